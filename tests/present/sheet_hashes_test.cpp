// Contact sheets as they are, kept as hashes so that a change of a single byte of a page or
// its index fails: pictures of every format with a reader, taken from the corpus, laid out
// unattended in two modes and sizes. Any work on how cells are decoded or sampled must
// leave these pages as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/byte_hash.h"
#include "support/corpus.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Every fifth well-formed file of each folder, at most eight, named for the folder: a mix
// of depths, compressions and sizes that stays the same as long as the corpus does. A CMYK
// TIFF that the TIFF reader is yet to learn is passed over: its cell would change then.
void CopyMixedPictures(const fs::path& to)
{
    const std::vector<std::pair<std::string, std::string>> folders{
        {"bmp", "BMP"}, {"gif", "GIF"}, {"pcx", "PCX"}, {"tga", "TGA"}, {"jpeg", "JPG"},
        {"img", "IMG"}, {"mac", "MAC"}, {"tiff", "TIF"}, {"iff", "LBM"}};
    for (const auto& [folder, extension] : folders) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(fs::path(KALEIDON_CORPUS) / folder))
            if (entry.is_regular_file() && entry.path().filename() != "imagers__cmyk_u8_edge_case.tif")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        int copied = 0;
        for (size_t i = 0; i < files.size() && copied < 8; i += 5) {
            const std::string name = folder.substr(0, 2) + std::to_string(10 + copied) + "." + extension;
            CopyCorpusFile(files[i], to / name);
            ++copied;
        }
    }
}

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The hash of every file the run wrote, in name order. An index file's first line is the
// folder it was written in, which is a new temporary folder each time: it is left out.
std::string PagesHash(const fs::path& folder, const std::string& prefix, int* pages)
{
    std::vector<fs::path> written;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) written.push_back(entry.path());
    std::sort(written.begin(), written.end());
    ByteHash hash;
    for (const auto& path : written) {
        hash.Add(path.filename().string());
        std::string bytes = FileBytes(path);
        if (path.extension() == ".KNX") bytes.erase(0, bytes.find('\n'));
        hash.Add(bytes);
    }
    *pages = static_cast<int>(written.size());
    return hash.Hex();
}

TEST(SheetHashes, MixedCorpusPicturesGiveTheSamePagesAsBefore)
{
    SKIP_WITHOUT_CORPUS();
    struct Case {
        std::vector<std::string> qualifiers;
        std::string prefix;
        int files;
        const char* hash;
    };
    const std::vector<Case> cases{
        {{"/AD6", "/AM101", "/AFSA", "/AEGIF"}, "SA", 4, "dd2d55610e1e7893"},
        {{"/AD12", "/AM107", "/AFSB", "/AEGIF"}, "SB", 2, "78f8498c5ee41c33"},
        {{"/AD8", "/AM105", "/AFSC", "/AEPCX"}, "SC", 2, "59f663efdb23d2c7"},
    };
    for (const Case& c : cases) {
        // A folder of its own for each layout, so that no page becomes a picture of the next.
        TempFolder folder;
        CopyMixedPictures(folder.path());
        std::vector<std::string> arguments = c.qualifiers;
        arguments.push_back("/AS");
        arguments.push_back("*.*");
        const ProgramRun run = RunProgram(KALEIDON_BINARY, arguments, {}, folder.path());
        // One BMP of the corpus (a crafted one) cannot be read: its cell stays empty and the
        // run ends with the status of a bad input.
        EXPECT_EQ(run.status, 65) << c.prefix << ": " << run.errorOutput;
        int files = 0;
        const std::string hash = PagesHash(folder.path(), c.prefix, &files);
        EXPECT_EQ(files, c.files) << c.prefix;
        EXPECT_EQ(hash, c.hash) << c.prefix;
    }
}

}  // namespace
