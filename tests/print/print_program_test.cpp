// The print key end to end, the program run headless on a picture of the demo folder: a
// printer reached through a command gets the very bytes of the print file, and a printer
// that is off line or out of paper is told and the message stays until Escape; a printer
// that stops taking bytes, or a printer command that does not run, ends the job with the
// offline message and no done line.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include <png.h>

#include "print/pcl_decoder.h"
#include "support/colour_reference.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// A snapshot as RGB pixels (empty when it cannot be read).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool Uniform(int left, int top, int right, int bottom) const
    {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                for (int c = 0; c < 3; ++c)
                    if (rgb[(static_cast<size_t>(y) * width + x) * 3 + c] != rgb[(static_cast<size_t>(top) * width + left) * 3 + c])
                        return false;
        return true;
    }
};

Picture ReadPicture(const std::string& path)
{
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb = std::move(pixels);
    return picture;
}

class PrintProgramTest : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override
    {
        const fs::path picture = fs::path(KALEIDON_BINARY).parent_path() / "demo" / "SUNSET.GIF";
        if (!fs::exists(picture)) GTEST_SKIP() << "the build made no demo folder";
        fs::copy_file(picture, folder.path() + "/SUNSET.GIF");
        fs::create_directories(folder.path() + "/snaps");
    }

    ProgramRun Run(std::vector<std::string> arguments, const std::string& script, std::map<std::string, std::string> variables)
    {
        variables["KALEIDON_SCRIPT"] = folder.Write("script.txt", script);
        variables["KALEIDON_SNAPSHOTS"] = folder.path() + "/snaps";
        variables["KALEIDON_DRIVES"] = "C=" + folder.path();
        arguments.push_back("SUNSET.GIF");
        return RunProgram(KALEIDON_BINARY, arguments, variables, folder.path());
    }
};

TEST_F(PrintProgramTest, APrinterCommandReceivesTheBytesOfThePrintFile)
{
    // COLOR Scatter on a DeskJet 500C, packed rows, two inches wide.
    const std::vector<std::string> settings = {"/PTDJC", "/PSCS", "/PC", "/PW2"};
    // Each Escape after the screen is back: typed ahead, it would stop the redraw instead.
    const std::string script = "sync\nkey p\nsync\nkey Esc\nsync\nkey Esc\n";
    std::vector<std::string> toFile = settings;
    toFile.push_back("/PF");
    ProgramRun run = Run(toFile, script, {});
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    const std::string printFile = folder.Read("SUNSET.klp");
    ASSERT_FALSE(printFile.empty());

    run = Run(settings, script, {{"KALEIDON_LPT1", "|cat > out.pcl"}});
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    const std::string piped = folder.Read("out.pcl");
    EXPECT_EQ(piped.size(), printFile.size());
    EXPECT_TRUE(piped == printFile) << "the printer got other bytes than the print file holds";

    const pcl5::Decoded page = pcl5::Decode(piped);
    for (const std::string& problem : page.problems) ADD_FAILURE() << problem;
    EXPECT_EQ(page.planeCommand, -3);
    EXPECT_EQ(page.compressionModes, std::vector<int>{2});
    EXPECT_GT(page.rows.size(), 100u);
    EXPECT_EQ(page.afterRows, (std::vector<std::string>{"*rB", "*rC", "FF"}));
}

TEST_F(PrintProgramTest, APrinterNotReadyIsToldUntilEscape)
{
    for (const char* state : {"offline", "paperout"}) {
        SCOPED_TRACE(state);
        // Another key leaves the message up; Escape takes it away and shows the picture again.
        ProgramRun run = Run({}, "sync\nsnap before\nkey p\nsnap told\nkey a\nkey Enter\nsnap still\nkey Esc\nsnap after\nkey Esc\n",
                             {{"KALEIDON_LPT1", state}});
        ASSERT_EQ(run.status, 0) << run.errorOutput;
        const std::string before = folder.Read("snaps/before.png");
        const std::string told = folder.Read("snaps/told.png");
        ASSERT_FALSE(before.empty());
        EXPECT_NE(told, before) << "no message on the screen";
        EXPECT_EQ(folder.Read("snaps/still.png"), told) << "the message went before Escape";
        EXPECT_EQ(folder.Read("snaps/after.png"), before);
        EXPECT_FALSE(fs::exists(folder.path() + "/SUNSET.klp"));
    }
}

TEST_F(PrintProgramTest, APrinterThatStopsTakingBytesEndsTheJobAfterAWait)
{
    // A command that never reads: the pipe fills early in the page, the port stays busy,
    // and after the wait the job gives up with the offline message and the program goes
    // on, the command stopped. A printer that takes everything shows no such message.
    const std::vector<std::string> settings = {"/PTDJC", "/PSCS", "/PC", "/PW8"};
    const std::string script = "sync\nkey p\nsync\nsnap done\nkey Esc\nsync\nkey Esc\n";
    ProgramRun run = Run(settings, script, {{"KALEIDON_LPT1", "|cat > /dev/null"}});
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    const std::string printed = folder.Read("snaps/done.png");

    const auto started = std::chrono::steady_clock::now();
    run = Run(settings, script, {{"KALEIDON_LPT1", "|echo $$ > pid; exec sleep 300"}});
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_LT(seconds, 120.0) << "the job waited for the command instead of giving up";
    const std::string gaveUp = folder.Read("snaps/done.png");
    ASSERT_FALSE(gaveUp.empty());
    EXPECT_NE(gaveUp, printed) << "no message on the screen";
    const pid_t pid = static_cast<pid_t>(std::stol(folder.Read("pid")));
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH) << "the printer command is still running";
}

// In mode 13h (320 pixels wide) "ERROR creating print file SUNSET.klp" is wider than the
// print's message box: the box widens to hold it, and nothing is drawn past the box.
TEST_F(PrintProgramTest, APrintFileMessageStaysInsideItsBoxIn13h)
{
    fs::create_directories(folder.path() + "/SUNSET.klp");   // a folder: the print file cannot be made
    ProgramRun run = Run({"/PF"}, "sync\nsnap screen\nkey p\nsnap message\nkey Esc\nsync\nkey Esc\n",
                         {{"KALEIDON_VESA", "none"}});
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    std::optional<PillowImage> screen = PillowDecode(folder.path() + "/snaps/screen.png", folder.path());
    std::optional<PillowImage> shot = PillowDecode(folder.path() + "/snaps/message.png", folder.path());
    ASSERT_TRUE(screen && shot && shot->width == 320 && screen->width == 320);
    auto at = [](const PillowImage& image, int x, int y) { return image.indices[static_cast<size_t>(y) * 320 + x]; };
    const int frame = at(*shot, 0, 0), fill = at(*shot, 1, 1);
    int right = 319;
    while (right > 0 && at(*shot, right, 5) != frame) --right;
    EXPECT_GT(right, 260) << "the box is widened for the message";
    for (int y = 0; y <= 32; ++y) {
        EXPECT_EQ(at(*shot, right, y), frame) << "the right outline, row " << y;
        if (y > 0 && y < 32) {
            EXPECT_EQ(at(*shot, right - 1, y), fill) << "row " << y;
        }
        for (int x = right + 1; x < 320; ++x) ASSERT_EQ(at(*shot, x, y), at(*screen, x, y)) << x << ", " << y;
    }
}

TEST_F(PrintProgramTest, APrinterCommandThatDoesNotRunIsTakenForAnOfflinePrinter)
{
    // The message box at the top left: "Printing image..." on its first line, the progress
    // line, then the done line at y 20 (8 x 8 text). A printer that takes the job shows the
    // done line; a command that fails, or that the shell cannot find, loses the job, which
    // ends with the offline message on the progress line and no done line.
    const std::string script = "sync\nkey p\nsync\nsnap done\nkey Esc\nsync\nkey Esc\n";
    ProgramRun run = Run({}, script, {{"KALEIDON_LPT1", "|cat > /dev/null"}});
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    const Picture printed = ReadPicture(folder.path() + "/snaps/done.png");
    ASSERT_GT(printed.width, 259);
    EXPECT_FALSE(printed.Uniform(1, 20, 258, 27)) << "no done line for a printer that took the job";
    EXPECT_FALSE(printed.Uniform(1, 10, 258, 17));

    for (const char* command : {"|false", "|kaleidon-no-such-printer-program"}) {
        SCOPED_TRACE(command);
        fs::remove(folder.path() + "/snaps/done.png");
        run = Run({}, script, {{"KALEIDON_LPT1", command}});
        ASSERT_EQ(run.status, 0) << run.errorOutput;
        const Picture failed = ReadPicture(folder.path() + "/snaps/done.png");
        ASSERT_EQ(failed.width, printed.width);
        EXPECT_TRUE(failed.Uniform(1, 20, 258, 27)) << "a done line for a job the printer never took";
        EXPECT_FALSE(failed.Uniform(1, 10, 258, 17)) << "no message on the progress line";
    }
}

}  // namespace
