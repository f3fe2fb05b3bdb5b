// Runs a fuzz target without libFuzzer: every file named (or found in a folder named) on the
// command line once, then, with --random N, N inputs from a fixed-seed generator, so a failure
// repeats exactly. A target reports a broken invariant by aborting, so any failure ends the run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void RunFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "replaying %s (%zu bytes)\n", path.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Random inputs of 0..2048 bytes; the bytes lean towards the printable ASCII and escape bytes
// that the targets give meaning to, with every other byte value still possible.
void RunRandom(long count) {
    std::mt19937 engine(20261222);
    std::uniform_int_distribution<int> length(0, 2048);
    std::uniform_int_distribution<int> any(0, 255);
    std::uniform_int_distribution<int> printable(32, 126);
    std::uniform_int_distribution<int> pick(0, 9);
    std::vector<std::uint8_t> input;
    for (long i = 0; i < count; ++i) {
        input.resize(static_cast<std::size_t>(length(engine)));
        for (auto& byte : input) {
            int kind = pick(engine);
            byte = static_cast<std::uint8_t>(kind < 5   ? any(engine)
                                             : kind < 9 ? printable(engine)
                                                        : 27);
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::fprintf(stderr, "ran %ld random inputs\n", count);
}

}  // namespace

int main(int argc, char** argv) {
    long files = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--random" && i + 1 < argc) {
            RunRandom(std::strtol(argv[++i], nullptr, 10));
            continue;
        }
        std::filesystem::path path(arg);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    RunFile(entry.path());
                    ++files;
                }
            }
        } else if (std::filesystem::exists(path)) {
            RunFile(path);
            ++files;
        } else {
            // A target with no kept inputs yet has no folder of them.
            std::fprintf(stderr, "no kept inputs at %s\n", arg.c_str());
        }
    }
    std::fprintf(stderr, "replayed %ld kept inputs\n", files);
    return 0;
}
