// The real tone output. The game's thread only hands tones over; one background thread owns every
// SDL call, and SDL's audio thread renders the square waves from the shared FIFO.
//
// The device is open only while a run of tones sounds: SDL keeps writing silence to a paused
// device once per buffer, and its ALSA back end polls for hot-plugged cards ten times a second as
// long as the audio subsystem is up. So a run initialises the subsystem and opens the device, and
// once the console says the run is over and the last sample has drained, both are shut again;
// between runs nothing wakes.
//
// SDL is not linked but loaded, on the background thread when the first run begins: linked, it
// and the fifty libraries it pulls in would be mapped at every start, costing more start-up time
// and memory than the rest of the program, though a game without a death never sounds a tone.
// Only the first run's start waits for the load, and the console's timing never does.
// Units: tone lengths in timer steps and in samples at 48 kHz.
#include "platform/SdlToneOutput.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <dlfcn.h>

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

// 256 frames (5.3 ms) at a time. A sound server runs its whole graph at the smallest buffer any
// stream asks for, and the first tone waits for one of them to pass through the server before it
// is heard: on PipeWire 1024 frames made the first tone of a death 53 ms late, 256 make it about
// 20 ms. The cost, some 190 wake-ups a second, is paid only while a run sounds: between runs the
// device is shut and nothing wakes.
constexpr int kBufferFrames = 256;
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

// The SDL functions the output calls, looked up in the loaded library.
struct SdlFunctions {
    decltype(&SDL_LogSetOutputFunction) logSetOutputFunction = nullptr;
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
    decltype(&SDL_Quit) quit = nullptr;
};

template <typename Function>
bool LookUp(void* library, const char* name, Function& function) {
    void* address = dlsym(library, name);
    function = reinterpret_cast<Function>(address);
    return address != nullptr;
}

// Loads SDL and finds every function the output calls, and silences SDL's and ALSA's printing;
// false if the library or any of the functions is missing, and then nothing of it is used.
// SDL, once in use, is never closed: it and the ALSA library it links keep their configuration
// in globals, and unloading them would only strand that memory on the way out.
bool LoadSdl(const SoundLibraries& names, SdlFunctions& sdl) {
    // Lazy binding: of SDL's hundreds of functions and its libraries' thousands only the few the
    // output calls are ever bound, so the load takes less of the first tone's time.
    void* library = dlopen(names.sdl, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) return false;
    SdlFunctions found;
    const bool complete = LookUp(library, "SDL_LogSetOutputFunction", found.logSetOutputFunction) &&
                          LookUp(library, "SDL_SetHint", found.setHint) &&
                          LookUp(library, "SDL_InitSubSystem", found.initSubSystem) &&
                          LookUp(library, "SDL_QuitSubSystem", found.quitSubSystem) &&
                          LookUp(library, "SDL_OpenAudioDevice", found.openAudioDevice) &&
                          LookUp(library, "SDL_PauseAudioDevice", found.pauseAudioDevice) &&
                          LookUp(library, "SDL_CloseAudioDevice", found.closeAudioDevice) &&
                          LookUp(library, "SDL_Quit", found.quit);
    if (!complete) {
        dlclose(library);
        return false;
    }
    sdl = found;
    sdl.logSetOutputFunction(IgnoreSdlLog, nullptr);
    // ALSA prints through its own handler, set before SDL first opens it. SDL links the library,
    // so this load only finds the copy already mapped; without it SDL plays through another back
    // end, or not at all, and has nothing of ALSA's to print.
    if (void* alsa = dlopen(names.alsa, RTLD_LAZY | RTLD_LOCAL)) {
        decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
        if (LookUp(alsa, "snd_lib_error_set_handler", setErrorHandler))
            setErrorHandler(IgnoreAlsaError);
    }
    return true;
}

}  // namespace

long long ToneRunEndSample(long long runSteps) {
    return runSteps * kToneSampleRateHz * 5 / kStepsPerFiveSeconds;
}

// Every change the background thread waits for is made, and signalled, with the mutex held: a
// signal sent after the lock is let go is just as sound, but then a thread checker can no
// longer tell which lock the condition belongs to, and reports every such signal.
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
    bool runHeard = false;  // the device has taken samples of the latest run
    std::chrono::steady_clock::time_point runHeardAt;
    const SoundLibraries libraries;
    SdlFunctions sdl;  // the background thread's alone, once loaded
    std::thread worker;

    explicit Shared(SoundLibraries names) : libraries(names) {}

    void run();
    void serveRun(std::unique_lock<std::mutex>& lock);
    SDL_AudioDeviceID openDevice();
    bool render(std::int16_t* out, int count);
    static void SDLCALL Fill(void* userdata, Uint8* stream, int length);
};

// The background thread: waits with no deadline until a run begins, then holds the device open
// for it. SDL is looked for once, when the first run begins: a library that is missing then
// does not appear while the program runs.
void SdlToneOutput::Shared::run() {
    bool looked = false;
    bool loaded = false;
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return quit || !tones.empty(); });
        if (quit) break;
        lock.unlock();
        if (!looked) {
            loaded = LoadSdl(libraries, sdl);
            looked = true;
        }
        const SDL_AudioDeviceID device = loaded ? openDevice() : 0;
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
        sdl.pauseAudioDevice(device, 0);
        lock.lock();
        serveRun(lock);
        sessionOpen = false;
        lock.unlock();
        sdl.closeAudioDevice(device);
        sdl.quitSubSystem(SDL_INIT_AUDIO);
        lock.lock();
    }
    lock.unlock();
    if (loaded) sdl.quit();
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
    // The terminal's signals belong to the game, which restores the terminal on SIGTERM.
    sdl.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl.initSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec wanted{};
    wanted.freq = kToneSampleRateHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kBufferFrames;
    wanted.callback = &Fill;
    wanted.userdata = this;
    // No changes allowed: SDL converts for the device, so the waves stay exact at 48 kHz.
    const SDL_AudioDeviceID device = sdl.openAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) sdl.quitSubSystem(SDL_INIT_AUDIO);
    return device;
}

// Renders the next count samples, silence once the tones run out; true if they ran out here.
bool SdlToneOutput::Shared::render(std::int16_t* out, int count) {
    bool drained = false;
    int i = 0;
    if (!runHeard && !tones.empty()) {
        runHeard = true;
        runHeardAt = std::chrono::steady_clock::now();
    }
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
    std::lock_guard lock(shared.mutex);
    // While the device is being shut, tones queued meanwhile wait whole for the next one.
    if (!shared.sessionOpen) {
        std::fill(out, out + count, std::int16_t{0});
        return;
    }
    if (shared.render(out, count)) shared.wake.notify_all();
}

SdlToneOutput::SdlToneOutput(SoundLibraries libraries)
    : shared_(std::make_unique<Shared>(libraries)) {}

SdlToneOutput::~SdlToneOutput() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->tones.clear();
        shared_->quit = true;
        shared_->wake.notify_all();
    }
    if (shared_->worker.joinable()) shared_->worker.join();
}

void SdlToneOutput::queueTone(int toneHz, int steps) {
    if (steps <= 0) return;
    std::lock_guard lock(shared_->mutex);
    // The background thread starts with the first tone, not with the program: a game
    // without a death never needs it, and a second thread would make every change to the
    // process's memory at start-up cost a round of the other cores. It inherits the signal
    // mask of the game's thread, which keeps the terminal's signals blocked outside its waits.
    if (!shared_->worker.joinable() && !shared_->noThread) {
        try {
            shared_->worker = std::thread([shared = shared_.get()] { shared->run(); });
        } catch (const std::system_error&) {
            shared_->noThread = true;
        }
    }
    if (shared_->noThread || shared_->runFailed) return;
    // Tones that follow without a gap share one run and its carried fraction; once every
    // tone has been rendered the next one begins a fresh run.
    if (shared_->tones.empty()) {
        shared_->runSteps = 0;
        shared_->runHeard = false;
    }
    const long long start = ToneRunEndSample(shared_->runSteps);
    shared_->runSteps += steps;
    shared_->tones.push_back({toneHz, ToneRunEndSample(shared_->runSteps) - start});
    shared_->idle = false;
    shared_->closeNow = false;
    shared_->wake.notify_all();
}

void SdlToneOutput::idle() {
    std::lock_guard lock(shared_->mutex);
    shared_->idle = true;
    shared_->runFailed = false;
    // Tones still waiting for a device that is slow to open have had their time: playing
    // them now would sound long after the event they belong to.
    if (!shared_->sessionOpen) shared_->tones.clear();
    shared_->wake.notify_all();
}

void SdlToneOutput::stop() {
    std::lock_guard lock(shared_->mutex);
    shared_->tones.clear();
    shared_->idle = true;
    shared_->closeNow = true;
    shared_->runFailed = false;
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

std::chrono::steady_clock::time_point SdlToneOutput::latestRunHeardAt() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->runHeardAt;
}

}  // namespace sneer
