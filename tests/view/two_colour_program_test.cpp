// The two-colour path end to end: the program run headless on a hand-made MacPaint picture,
// chosen from the file list and shown in the standard VGA two-colour mode from the mode
// menu; Z saves it from the store as a one-plane PCX that netpbm reads back equal to the
// picture, and P prints a page through the two-colour job.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// A plain MacPaint file: the 512-byte header, then 720 lines of 72 bytes, each a literal
// PackBits run. Line y has a black bar across its first y / 10 bytes.
std::string MacPaint()
{
    std::string file(512, '\0');
    file[3] = 2;
    for (int y = 0; y < 720; ++y) {
        file += static_cast<char>(71);
        for (int x = 0; x < 72; ++x) file += static_cast<char>(x < y / 10 ? 0xFF : (x == 71 ? 0x01 : 0x00));
    }
    return file;
}

TEST(TwoColourProgram, AMacPaintPictureShownInTheTwoColourModeIsSavedAndPrinted)
{
    if (std::system("command -v macptopbm >/dev/null && command -v pcxtoppm >/dev/null") != 0)
        GTEST_SKIP() << "netpbm is not installed";
    TempFolder folder;
    folder.Write("ZEBRA.MAC", MacPaint());
    fs::create_directories(folder.path() + "/snaps");
    // The logo, the file list's last entry (ZEBRA.MAC after SCRIPT.TXT), the mode menu:
    // down from 105h past 107h to the standard VGA two-colour mode.
    const std::string script = folder.Write("script.txt",
                                            "sync\nkey Esc\nsync\nkey End\nkey Enter\nsync\n"
                                            "key Down\nkey Down\nkey Enter\nsnap mono\n"
                                            "key z\ntype n\nkey Enter\ntype out\nkey Enter\nsnap saved\nkey Esc\n"
                                            "key p\nsync\nkey Esc\nsnap after\nkey Esc\nsync\nkey Esc\n");
    ProgramRun run = RunProgram(KALEIDON_BINARY, {},
                                {{"KALEIDON_SCRIPT", script},
                                 {"KALEIDON_SNAPSHOTS", folder.path() + "/snaps"},
                                 {"KALEIDON_DRIVES", "C=" + folder.path()},
                                 {"KALEIDON_LPT1", folder.path() + "/lpt1.prn"}},
                                folder.path());
    ASSERT_EQ(run.status, 0) << run.errorOutput;

    ASSERT_TRUE(fs::exists(folder.path() + "/OUT.PCX"));
    const std::string compare = "cd '" + folder.path() +
                                "' && macptopbm ZEBRA.MAC > want.pbm 2>/dev/null && pcxtoppm OUT.PCX | ppmtopgm | "
                                "pgmtopbm -threshold > got.pbm && cmp -s want.pbm got.pbm";
    EXPECT_EQ(std::system(compare.c_str()), 0) << "the saved PCX shows the picture";

    // The snapshot of the two-colour screen is 640 x 480 (PNG header: width and height at 16).
    const std::string png = folder.Read("snaps/mono.png");
    ASSERT_GT(png.size(), 24u);
    auto be32 = [&](size_t at) {
        return static_cast<unsigned char>(png[at]) << 24 | static_cast<unsigned char>(png[at + 1]) << 16 |
               static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 640);
    EXPECT_EQ(be32(20), 480);
    EXPECT_EQ(folder.Read("snaps/after.png"), png) << "the picture drawn again after the print";

    const std::string page = folder.Read("lpt1.prn");
    EXPECT_NE(page.find("\x1b*r1A"), std::string::npos);
    EXPECT_NE(page.find("\x1b*rB"), std::string::npos);
}

// Escape at either question of the two-colour save calls the save off, whatever was typed
// before it: no file, and the picture is still there for the next key.
TEST(TwoColourProgram, EscapeAtTheSaveQuestionsSavesNothing)
{
    struct Case { const char* name; const char* keys; };
    const Case cases[] = {
        {"IMG name", "key i\ntype n\nkey Enter\ntype abc\nkey Esc\n"},
        {"PCX name", "key z\ntype n\nkey Enter\ntype abc\nkey Esc\n"},
        {"reverse question", "key i\ntype y\nkey Esc\ntype abc\nkey Enter\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.Write("ZEBRA.MAC", MacPaint());
        fs::create_directories(folder.path() + "/snaps");
        const std::string script = folder.Write(
            "script.txt", std::string("sync\nkey Esc\nsync\nkey End\nkey Enter\nsync\n"
                                      "key Down\nkey Down\nkey Enter\nsnap mono\n") +
                              c.keys + "snap after\nkey Esc\nsync\nkey Esc\n");
        ProgramRun run = RunProgram(KALEIDON_BINARY, {},
                                    {{"KALEIDON_SCRIPT", script},
                                     {"KALEIDON_SNAPSHOTS", folder.path() + "/snaps"},
                                     {"KALEIDON_DRIVES", "C=" + folder.path()}},
                                    folder.path());
        ASSERT_EQ(run.status, 0) << run.errorOutput;
        for (const char* saved : {"ABC.IMG", "ABC.PCX", "ABC", "N.IMG", "Y.IMG"})
            EXPECT_FALSE(fs::exists(folder.path() + "/" + saved)) << saved;
        EXPECT_EQ(folder.Read("snaps/after.png"), folder.Read("snaps/mono.png"));
    }
}

}  // namespace
