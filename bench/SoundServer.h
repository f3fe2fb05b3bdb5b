// A PipeWire server of the bench's own, for the first tone's lateness on a real sound server:
// pipewire, wireplumber and pipewire-pulse started without systemd in a private runtime folder,
// with a private D-Bus session bus (wireplumber will not run without one) and one null sink
// whose rate is SDL's, so that nothing resamples and a tone's samples can be counted. A recorder
// on the sink's monitor stamps every block of samples with the steady-clock instant it arrived.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/TempDirectory.h"

namespace sneer::bench {

class SoundServer {
public:
    // Starts the servers and waits until the sink and the session manager are there; throws
    // std::runtime_error when a server is missing or does not come up.
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // What a client of this server needs in its environment.
    const std::vector<std::pair<std::string, std::string>>& clientEnv() const { return env_; }

    // Starts recording the sink's monitor and waits until the recorder is linked to it.
    void startRecording();
    struct Block {
        std::chrono::steady_clock::time_point arrived;
        std::size_t endSample;  // the index one past its last sample in samples()
    };
    // All recorded so far: the samples at the sink's rate and the blocks they came in.
    std::pair<std::vector<std::int16_t>, std::vector<Block>> recorded();

private:
    void start(const std::vector<std::string>& argv, const std::string& log);
    bool waitFor(const std::vector<std::string>& command, const std::string& text);
    void readRecorder();

    testing::TempDirectory dir_;
    std::vector<std::pair<std::string, std::string>> env_;
    std::vector<pid_t> servers_;  // in the order started; ended in the reverse
    pid_t recorder_ = -1;
    int recorderOut_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    std::vector<Block> blocks_;
    std::string carry_;  // an odd byte left over from the last read
};

}  // namespace sneer::bench
