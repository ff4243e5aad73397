// The built program's conversion run, as a user starts it: no screen, the report on the
// error output, the status, and nothing left behind for a file that was not converted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "convert_test_support.h"

namespace {

using convert_test::TreeOf;

TEST(ConvertProgram, ARunOverAFolderTree)
{
    TempFolder folder;
    // Files named as pictures that hold none: each fails with its reader's message.
    folder.Write("work/pics/a.gif", "GIF89a");
    folder.Write("work/pics/sub/b.pcx", std::string(128, '\0'));
    folder.Write("work/pics/sub/deeper/c.bmp", "BM");
    std::filesystem::create_directories(folder.path() + "/snaps");
    const std::map<std::string, std::string> variables = {{"KALEIDON_SNAPSHOTS", folder.path() + "/snaps"}};
    const std::string work = folder.path() + "/work";
    ProgramRun run = RunProgram(KALEIDON_BINARY, {"--convert=png", "--output=out", "--recursive", "--jobs=2", "pics"},
                                variables, work);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errorOutput, "pics/a.gif: Invalid GIF format\n"
                               "pics/sub/b.pcx: Invalid PCX format\n"
                               "pics/sub/deeper/c.bmp: Invalid BMP file\n"
                               "kaleidon: 0 converted, 0 skipped, 3 failed\n");
    EXPECT_EQ(TreeOf(work), (std::set<std::string>{"pics/", "pics/a.gif", "pics/sub/", "pics/sub/b.pcx", "pics/sub/deeper/",
                                                   "pics/sub/deeper/c.bmp"}))
        << "no output folder, no temporary file";
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() + "/snaps")) << "a screen was opened";

    ProgramRun usage = RunProgram(KALEIDON_BINARY, {"--convert=png", "pics", "missing.gif"}, variables, work);
    EXPECT_EQ(usage.status, 64);
    EXPECT_EQ(usage.errorOutput, "kaleidon: missing.gif: no such file or folder\n");
}

// Every file below `folder` with its bytes, by relative name.
std::map<std::string, std::string> FilesOf(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(folder).string()] = convert_test::ReadWhole(entry.path().string());
    return files;
}

TEST(ConvertProgram, CutShortFilesFailAndRunsRepeatExactly)
{
    TempFolder folder;
    const std::string pics = folder.path() + "/work/pics";
    std::filesystem::create_directories(pics + "/sub");
    const std::string make = "/usr/bin/python3 '" KALEIDON_TEST_SUPPORT "/convert_pictures.py' make '" + pics + "/sub'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // A picture cut off in its pixels: the viewer shows it with the rest black, the
    // converter must not write that as the picture.
    const std::string whole = convert_test::ReadWhole(pics + "/sub/rgb.tga");
    folder.Write("work/pics/cut.tga", whole.substr(0, whole.size() / 2));
    const std::map<std::string, std::string> none;
    const std::string work = folder.path() + "/work";

    ProgramRun one = RunProgram(KALEIDON_BINARY, {"--convert=png", "--output=one", "--recursive", "--jobs=1", "pics"}, none, work);
    ProgramRun eight = RunProgram(KALEIDON_BINARY, {"--convert=png", "--output=eight", "--recursive", "--jobs=8", "pics"}, none, work);
    EXPECT_EQ(one.status, 1) << one.errorOutput;
    EXPECT_NE(one.errorOutput.find("pics/cut.tga: cut short\n"), std::string::npos) << one.errorOutput;
    for (size_t at; (at = eight.errorOutput.find("eight/")) != std::string::npos;) eight.errorOutput.replace(at, 6, "one/");
    EXPECT_EQ(one.errorOutput, eight.errorOutput);
    const std::map<std::string, std::string> outputs = FilesOf(work + "/one");
    EXPECT_FALSE(outputs.count("cut.png")) << "nothing is left for the file that failed";
    EXPECT_TRUE(outputs.count("sub/pal256.png"));
    EXPECT_EQ(outputs, FilesOf(work + "/eight")) << "--jobs=1 and --jobs=8 write the same trees";

    // Again without --overwrite: nothing changes and every output is named.
    const auto before = std::filesystem::last_write_time(work + "/one/sub/pal256.png");
    ProgramRun again = RunProgram(KALEIDON_BINARY, {"--convert=png", "--output=one", "--recursive", "pics"}, none, work);
    EXPECT_EQ(again.status, 1);
    for (const auto& [name, bytes] : outputs)
        EXPECT_NE(again.errorOutput.find("one/" + name + " exists (--overwrite replaces it)"), std::string::npos) << name;
    EXPECT_EQ(FilesOf(work + "/one"), outputs);
    EXPECT_EQ(std::filesystem::last_write_time(work + "/one/sub/pal256.png"), before);

    // A folder of good files only ends 0.
    ProgramRun good = RunProgram(KALEIDON_BINARY, {"--convert=gif", "--output=gifs", "pics/sub"}, none, work);
    EXPECT_EQ(good.status, 0) << good.errorOutput;
}

}  // namespace
