// The driver of the replay test: a fuzz target built with the normal compiler, without
// libFuzzer, runs each file of the folders (or each file) named on its command line once,
// in name order, naming each on the error output first. A reader fault shows as a crash or
// a sanitizer report after the input's name; a clean pass ends with status 0, the count of
// inputs and the slowest of them.
//
// With --seconds=N an input that runs longer than N seconds ends the replay at once with
// status 3 and its name: a reader that stalls on a small hostile file fails the test
// instead of holding it until ctest's own timeout. The limit is meant for stalls only and
// is set generously (fuzz/replay.cmake).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr int kTimedOut = 3;

// What the alarm handler writes: prepared before each input, since a handler may only
// make async-signal-safe calls.
char timeoutMessage[1024];
size_t timeoutLength = 0;

void OnAlarm(int)
{
    ssize_t ignored = write(STDERR_FILENO, timeoutMessage, timeoutLength);
    (void)ignored;
    _exit(kTimedOut);
}

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(path)) {
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
    } else {
        inputs.push_back(path);
    }
    return inputs;
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned limit = 0;
    int first = 1;
    if (first < argc && std::strncmp(argv[first], "--seconds=", 10) == 0) {
        limit = static_cast<unsigned>(std::strtoul(argv[first] + 10, nullptr, 10));
        ++first;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--seconds=N] FOLDER_OR_FILE...\n", argv[0]);
        return 2;
    }
    if (limit > 0) std::signal(SIGALRM, OnAlarm);
    size_t count = 0;
    double slowest = 0;
    std::string slowestName;
    for (int a = first; a < argc; ++a) {
        for (const auto& input : InputsOf(argv[a])) {
            std::ifstream file(input, std::ios::binary);
            if (!file) {
                std::fprintf(stderr, "cannot read %s\n", input.string().c_str());
                return 1;
            }
            std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            const std::string name = input.filename().string();
            // Named before it runs, so that a sanitizer report follows the input's name.
            std::fprintf(stderr, "%s\n", name.c_str());
            const int written = std::snprintf(timeoutMessage, sizeof timeoutMessage,
                                              "%s ran longer than the limit of %u s\n", name.c_str(), limit);
            timeoutLength = std::min(sizeof timeoutMessage - 1, static_cast<size_t>(std::max(written, 0)));
            const auto start = std::chrono::steady_clock::now();
            alarm(limit);
            // An empty vector's data() may be null; libFuzzer never passes null.
            static const uint8_t kNothing = 0;
            LLVMFuzzerTestOneInput(data.empty() ? &kNothing : data.data(), data.size());
            alarm(0);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (seconds > slowest) {
                slowest = seconds;
                slowestName = name;
            }
            ++count;
        }
    }
    std::printf("%zu inputs replayed; the slowest, %s, took %.2f s\n", count, slowestName.c_str(), slowest);
    return 0;
}
