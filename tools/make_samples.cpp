// Draws the demo folder: sample pictures in every format and layout the program reads,
// a short README.TXT, and (with --logo) the start-up logos KALEIDON.LGO and KALEIDON.LGX.
//
//   make_samples FOLDER [--logo FOLDER] [--expected FOLDER]
//
// --expected writes, for each picture NAME, NAME.ppm: what a decoder should show for it
// (the tests compare independent decoders against these).
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "samples/catalogue.h"

namespace {

void Save(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void SaveWithExpected(const std::filesystem::path& folder, const std::filesystem::path& expected, const SampleFile& file)
{
    Save(folder / file.name, file.bytes);
    if (!expected.empty()) Save(expected / (file.name + ".ppm"), EncodePpm(file.expected));
}

int Usage()
{
    std::fprintf(stderr, "usage: make_samples FOLDER [--logo FOLDER] [--expected FOLDER]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::filesystem::path folder, logo, expected;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--logo") == 0 && i + 1 < argc) logo = argv[++i];
        else if (std::strcmp(argv[i], "--expected") == 0 && i + 1 < argc) expected = argv[++i];
        else if (argv[i][0] != '-' && folder.empty()) folder = argv[i];
        else return Usage();
    }
    if (folder.empty()) return Usage();
    try {
        for (const auto& path : {folder, logo, expected})
            if (!path.empty()) std::filesystem::create_directories(path);
        MakeEachSample([&](const SampleFile& file) { SaveWithExpected(folder, expected, file); });
        std::string readme = DemoReadme();
        Save(folder / "README.TXT", Bytes(readme.begin(), readme.end()));
        if (!logo.empty())
            for (bool vesa : {true, false}) SaveWithExpected(logo, expected, MakeLogo(vesa));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_samples: %s\n", error.what());
        return 1;
    }
    return 0;
}
