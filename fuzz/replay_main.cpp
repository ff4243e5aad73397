// The driver of the replay test: a fuzz target built with the normal compiler, without
// libFuzzer, runs each file of the folders (or each file) named on its command line once,
// in name order, naming each on the error output first. A reader fault shows as a crash or
// a sanitizer report after the input's name; a clean pass ends with status 0 and the count
// of inputs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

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
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER_OR_FILE...\n", argv[0]);
        return 2;
    }
    size_t count = 0;
    for (int a = 1; a < argc; ++a) {
        for (const auto& input : InputsOf(argv[a])) {
            std::ifstream file(input, std::ios::binary);
            if (!file) {
                std::fprintf(stderr, "cannot read %s\n", input.string().c_str());
                return 1;
            }
            std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // Named before it runs, so that a sanitizer report follows the input's name.
            std::fprintf(stderr, "%s\n", input.filename().string().c_str());
            // An empty vector's data() may be null; libFuzzer never passes null.
            static const uint8_t kNothing = 0;
            LLVMFuzzerTestOneInput(data.empty() ? &kNothing : data.data(), data.size());
            ++count;
        }
    }
    std::printf("%zu inputs replayed\n", count);
    return 0;
}
