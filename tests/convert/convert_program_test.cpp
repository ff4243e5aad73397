// The built program's conversion run, as a user starts it: no screen, the report on the
// error output, the status, and nothing left behind for a file that was not converted.
#include <gtest/gtest.h>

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

}  // namespace
