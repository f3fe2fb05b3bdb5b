// The bench's own PipeWire server: each daemon a child of the bench with its output in a log in
// the private folder, found ready by its socket or by asking the server, and ended by its pid.
#include "bench/SoundServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/SdlToneOutput.h"
#include "tests/support/Subprocess.h"

namespace sneer::bench {

namespace {

using namespace std::chrono_literals;
constexpr auto kReadyTimeout = 10s;
constexpr char kSink[] = "bench-sink";

void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

}  // namespace

SoundServer::SoundServer() {
    const std::string run = dir_.file("run");
    const std::string config = dir_.file("config");
    std::filesystem::create_directories(run);
    chmod(run.c_str(), 0700);
    const std::string rate = std::to_string(kToneSampleRateHz);
    // The graph's rate is the sink's, SDL's; the sink is mono like the tones.
    WriteFile(config + "/pipewire/pipewire.conf.d/bench-sink.conf",
              "context.properties = { default.clock.rate = " + rate +
                  " default.clock.allowed-rates = [ " + rate +
                  " ] }\n"
                  "context.objects = [ { factory = adapter args = {\n"
                  "  factory.name = support.null-audio-sink node.name = \"" +
                  kSink + "\"\n  media.class = Audio/Sink audio.rate = " + rate +
                  " audio.channels = 1 audio.position = [ MONO ] } } ]\n");
    // No hardware to watch, and no logind to ask about Bluetooth seats.
    WriteFile(config + "/wireplumber/main.lua.d/51-bench.lua",
              "alsa_monitor.enabled = false\nlibcamera_monitor.enabled = false\n"
              "v4l2_monitor.enabled = false\n");
    WriteFile(config + "/wireplumber/bluetooth.lua.d/51-bench.lua",
              "bluez_monitor.enabled = false\n");
    const std::string bus = run + "/bus";
    env_ = {{"XDG_RUNTIME_DIR", run},
            {"XDG_CONFIG_HOME", config},
            {"PIPEWIRE_RUNTIME_DIR", run},
            {"PULSE_RUNTIME_PATH", run + "/pulse"},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus}};
    auto socket = [&](const std::string& path) {
        return waitFor({"/bin/sh", "-c", "test -S " + testing::ShellQuote(path) + " && echo ok"},
                       "ok");
    };
    start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus},
          "dbus.log");
    if (!socket(bus)) throw std::runtime_error("the private D-Bus bus did not come up");
    start({"pipewire"}, "pipewire.log");
    if (!socket(run + "/pipewire-0")) throw std::runtime_error("pipewire did not come up");
    start({"wireplumber"}, "wireplumber.log");
    start({"pipewire-pulse"}, "pipewire-pulse.log");
    if (!socket(run + "/pulse/native")) throw std::runtime_error("pipewire-pulse did not come up");
    if (!waitFor({"pw-cli", "ls", "Node"}, std::string("node.name = \"") + kSink + "\"") ||
        !waitFor({"pw-cli", "ls", "Client"}, "application.name = \"WirePlumber\""))
        throw std::runtime_error("the sink or wireplumber did not come up");
    // wireplumber has chosen the only sink as the default once the metadata names it.
    if (!waitFor({"pw-metadata", "0", "default.audio.sink"}, kSink))
        throw std::runtime_error("wireplumber chose no default sink");
}

SoundServer::~SoundServer() {
    if (recorder_ > 0) {
        kill(recorder_, SIGTERM);
        testing::WaitForChild(recorder_, std::chrono::steady_clock::now() + 5s);
    }
    if (reader_.joinable()) reader_.join();
    if (recorderOut_ >= 0) close(recorderOut_);
    for (auto server = servers_.rbegin(); server != servers_.rend(); ++server) {
        kill(*server, SIGTERM);
        testing::WaitForChild(*server, std::chrono::steady_clock::now() + 5s);
    }
}

void SoundServer::start(const std::vector<std::string>& argv, const std::string& log) {
    const int out = open(dir_.file(log).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    testing::ChildOptions options;
    options.env.set = env_;
    options.in = in;
    options.out = out;
    options.err = out;
    servers_.push_back(testing::StartChild(argv, options));
    close(in);
    close(out);
}

// Asks again every 20 ms until the command's output holds text; false after the timeout.
bool SoundServer::waitFor(const std::vector<std::string>& command, const std::string& text) {
    testing::RunOptions options;
    options.env.set = env_;
    const auto deadline = std::chrono::steady_clock::now() + kReadyTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (testing::RunProgram(command, options).out.find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

void SoundServer::startRecording() {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the recorder");
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    testing::ChildOptions options;
    options.env.set = env_;
    options.in = in;
    options.out = pipeFds[1];
    // Its latency the tones' buffer, 256 frames: the graph runs at the smallest any stream asks
    // for, so it neither sets a smaller quantum than the game's nor holds a bigger buffer of its
    // own, which would add its length to every arrival. Its output unbuffered, as pw-record
    // writes through stdio, which would hold 4096 bytes.
    recorder_ = testing::StartChild({"stdbuf", "-o0", "pw-record", "--target", kSink, "-P",
                                     "stream.capture.sink=true", "--rate",
                                     std::to_string(kToneSampleRateHz), "--channels", "1",
                                     "--format", "s16", "--latency", "256", "-"},
                                    options);
    close(in);
    close(pipeFds[1]);
    recorderOut_ = pipeFds[0];
    reader_ = std::thread([this] { readRecorder(); });
    if (!waitFor({"pw-link", "-l"}, std::string("|<- ") + kSink + ":monitor_MONO"))
        throw std::runtime_error("the recorder was not linked to the sink");
}

void SoundServer::readRecorder() {
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(recorderOut_, buffer, sizeof buffer);
        const auto arrived = std::chrono::steady_clock::now();
        if (got <= 0) return;
        std::lock_guard lock(mutex_);
        carry_.append(buffer, static_cast<std::size_t>(got));
        const std::size_t whole = carry_.size() / 2;
        const std::size_t at = samples_.size();
        samples_.resize(at + whole);
        std::memcpy(samples_.data() + at, carry_.data(), whole * 2);
        carry_.erase(0, whole * 2);
        blocks_.push_back({arrived, samples_.size()});
    }
}

std::pair<std::vector<std::int16_t>, std::vector<SoundServer::Block>> SoundServer::recorded() {
    std::lock_guard lock(mutex_);
    return {samples_, blocks_};
}

}  // namespace sneer::bench
