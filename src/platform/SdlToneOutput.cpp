// The real tone output. The game's thread only hands tones over; one background thread owns every
// SDL call, and SDL's audio thread renders the square waves from the shared FIFO.
//
// The device is open only while a run of tones sounds: SDL keeps writing silence to a paused
// device once per buffer, and its ALSA back end polls for hot-plugged cards ten times a second as
// long as the audio subsystem is up. So a run initialises the subsystem and opens the device, and
// once the console says the run is over and the last sample has drained, both are shut again;
// between runs nothing wakes.
// Units: tone lengths in timer steps and in samples at 48 kHz.
#include "platform/SdlToneOutput.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace sneer {
namespace {

// 582.6 steps a second is 2913 steps in 5 seconds; whole numbers keep every run's end exact.
constexpr long long kStepsPerFiveSeconds = 2913;
static_assert(kStepsPerFiveSeconds - kToneStepsPerSecond * 5 < 1e-9 &&
              kStepsPerFiveSeconds - kToneStepsPerSecond * 5 > -1e-9);

// 1024 frames (21 ms) at a time: the fewest wake-ups while sounding. Latency does not matter,
// since the console keeps the timing and the tones only follow it.
constexpr int kBufferFrames = 1024;
// Loud enough to hear, well clear of clipping after the sound server's mixing.
constexpr std::int16_t kAmplitude = 6000;
// The device's own buffers still play the last samples after the callback has handed them over;
// closing sooner would cut the end of the last tone.
constexpr auto kDrainMargin = std::chrono::milliseconds(250);

// Sample n of a tone, counted from the tone's start, where its wave starts on a rising edge.
std::int16_t SquareSample(int toneHz, long long n) {
    // Above half the sample rate a square wave cannot be sampled: it would fold back to an
    // audible, wrong pitch, while a speaker's tone that high is beyond hearing. So it is silence
    // that keeps its time.
    if (toneHz <= 0 || 2LL * toneHz > kToneSampleRateHz) return 0;
    const long long halfPeriod = n * 2 * toneHz / kToneSampleRateHz;
    return halfPeriod % 2 == 0 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
}

// SDL and ALSA report failures on standard error, which is the game's screen: a machine without
// sound must play in silence, not scribble over the board.
void SDLCALL IgnoreSdlLog(void*, int, SDL_LogPriority, const char*) {}
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

long long ToneRunEndSample(long long runSteps) {
    return runSteps * kToneSampleRateHz * 5 / kStepsPerFiveSeconds;
}

struct SdlToneOutput::Shared {
    struct Tone {
        int toneHz;
        long long samples;
        long long rendered = 0;
    };

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Tone> tones;    // the front one is sounding; popped once fully rendered
    long long runSteps = 0;    // steps queued since the run began, for the carried fraction
    bool idle = true;          // the console says every queued tone has ended
    bool closeNow = false;     // stop: close without letting the device drain
    bool quit = false;         // the output is being destroyed
    bool runFailed = false;    // the device would not open for this run: its tones pass silently
    bool noThread = false;     // no background thread could be started: everything is silent
    bool sessionOpen = false;  // a device is open and may render
    long finishedOpenAttempts = 0;
    std::thread worker;

    void run();
    void serveRun(std::unique_lock<std::mutex>& lock);
    SDL_AudioDeviceID openDevice();
    bool render(std::int16_t* out, int count);
    static void SDLCALL Fill(void* userdata, Uint8* stream, int length);
};

// The background thread: waits with no deadline until a run begins, then holds the device open
// for it.
void SdlToneOutput::Shared::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return quit || !tones.empty(); });
        if (quit) break;
        lock.unlock();
        const SDL_AudioDeviceID device = openDevice();
        lock.lock();
        ++finishedOpenAttempts;
        if (device == 0) {
            // One attempt per run: trying again for each of its tones would only repeat the
            // failure. The next run tries afresh, in case a device has appeared.
            if (!idle) runFailed = true;
            tones.clear();
            continue;
        }
        sessionOpen = true;
        lock.unlock();
        SDL_PauseAudioDevice(device, 0);
        lock.lock();
        serveRun(lock);
        sessionOpen = false;
        lock.unlock();
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        lock.lock();
    }
    lock.unlock();
    SDL_Quit();
}

// Returns once the run is over and drained, or at once on stop or destruction.
void SdlToneOutput::Shared::serveRun(std::unique_lock<std::mutex>& lock) {
    while (!quit && !closeNow) {
        if (idle && tones.empty()) {
            const bool resumed = wake.wait_for(lock, kDrainMargin,
                                               [&] { return quit || closeNow || !tones.empty(); });
            if (!resumed) return;
        } else {
            wake.wait(lock, [&] { return quit || closeNow || (idle && tones.empty()); });
        }
    }
}

// Initialises SDL's audio and opens the default device, paused; 0 if there is none.
SDL_AudioDeviceID SdlToneOutput::Shared::openDevice() {
    SDL_LogSetOutputFunction(IgnoreSdlLog, nullptr);
    snd_lib_error_set_handler(IgnoreAlsaError);
    // The terminal's signals belong to the game, which restores the terminal on SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec wanted{};
    wanted.freq = kToneSampleRateHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kBufferFrames;
    wanted.callback = &Fill;
    wanted.userdata = this;
    // No changes allowed: SDL converts for the device, so the waves stay exact at 48 kHz.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device;
}

// Renders the next count samples, silence once the tones run out; true if they ran out here.
bool SdlToneOutput::Shared::render(std::int16_t* out, int count) {
    bool drained = false;
    int i = 0;
    while (i < count && !tones.empty()) {
        Tone& tone = tones.front();
        while (i < count && tone.rendered < tone.samples)
            out[i++] = SquareSample(tone.toneHz, tone.rendered++);
        if (tone.rendered == tone.samples) {
            tones.pop_front();
            drained = tones.empty();
        }
    }
    std::fill(out + i, out + count, std::int16_t{0});
    return drained;
}

// SDL's audio callback, on SDL's audio thread.
void SDLCALL SdlToneOutput::Shared::Fill(void* userdata, Uint8* stream, int length) {
    Shared& shared = *static_cast<Shared*>(userdata);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const int count = length / static_cast<int>(sizeof(std::int16_t));
    bool drained = false;
    {
        std::lock_guard lock(shared.mutex);
        // While the device is being shut, tones queued meanwhile wait whole for the next one.
        if (shared.sessionOpen)
            drained = shared.render(out, count);
        else
            std::fill(out, out + count, std::int16_t{0});
    }
    if (drained) shared.wake.notify_all();
}

SdlToneOutput::SdlToneOutput() : shared_(std::make_unique<Shared>()) {
    try {
        shared_->worker = std::thread([shared = shared_.get()] { shared->run(); });
    } catch (const std::system_error&) {
        shared_->noThread = true;
    }
}

SdlToneOutput::~SdlToneOutput() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->tones.clear();
        shared_->quit = true;
    }
    shared_->wake.notify_all();
    if (shared_->worker.joinable()) shared_->worker.join();
}

void SdlToneOutput::queueTone(int toneHz, int steps) {
    if (steps <= 0) return;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->noThread || shared_->runFailed) return;
        // Tones that follow without a gap share one run and its carried fraction; once every
        // tone has been rendered the next one begins a fresh run.
        if (shared_->tones.empty()) shared_->runSteps = 0;
        const long long start = ToneRunEndSample(shared_->runSteps);
        shared_->runSteps += steps;
        shared_->tones.push_back({toneHz, ToneRunEndSample(shared_->runSteps) - start});
        shared_->idle = false;
        shared_->closeNow = false;
    }
    shared_->wake.notify_all();
}

void SdlToneOutput::idle() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->idle = true;
        shared_->runFailed = false;
        // Tones still waiting for a device that is slow to open have had their time: playing
        // them now would sound long after the event they belong to.
        if (!shared_->sessionOpen) shared_->tones.clear();
    }
    shared_->wake.notify_all();
}

void SdlToneOutput::stop() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->tones.clear();
        shared_->idle = true;
        shared_->closeNow = true;
        shared_->runFailed = false;
    }
    shared_->wake.notify_all();
}

long SdlToneOutput::finishedOpenAttempts() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->finishedOpenAttempts;
}

bool SdlToneOutput::deviceOpen() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->sessionOpen;
}

}  // namespace sneer
