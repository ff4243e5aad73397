// The walk over the marked files, end to end: the program run on the headless harness with
// GIF pictures that Pillow makes for the test, driven by a script and seen through its
// snapshots and trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/colour_reference.h"
#include "support/run_program.h"

namespace {

// Pillow makes the test pictures: one colour each, at a size that decides the display mode
// it is shown in.
bool MakePictures(const std::string& folder)
{
    const std::string script =
        "import sys\n"
        "from PIL import Image\n"
        "for name, size, colour in (('A', (320, 200), (255, 0, 0)), ('B', (640, 480), (0, 255, 0)),\n"
        "                           ('C', (800, 600), (0, 0, 255))):\n"
        "    Image.new('RGB', size, colour).save(sys.argv[1] + '/' + name + '.GIF')\n";
    std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + folder + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

struct Snapshot {
    std::string mode;
    long beeps = -1;
    long clock = -1;
    std::string json;
};

Snapshot ReadSnapshot(const TempFolder& folder, const std::string& name)
{
    Snapshot snap;
    snap.json = folder.Read("snaps/" + name + ".json");
    std::smatch match;
    if (std::regex_search(snap.json, match, std::regex("\"mode\": \"([^\"]*)\""))) snap.mode = match[1];
    if (std::regex_search(snap.json, match, std::regex("\"beeps\": ([0-9]+)"))) snap.beeps = std::stol(match[1]);
    if (std::regex_search(snap.json, match, std::regex("\"clock_ms\": ([0-9]+)"))) snap.clock = std::stol(match[1]);
    return snap;
}

std::vector<std::string> TraceLines(const TempFolder& folder, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(folder.Read("trace.txt"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

class WalkTest : public ::testing::Test {
protected:
    // The pictures are made once for all the tests. Three sizes, three modes: 13h, 101h
    // and 103h tell them apart.
    static void SetUpTestSuite()
    {
        if (!PillowAvailable()) return;
        pictures = new TempFolder;
        picturesMade = MakePictures(pictures->path());
    }
    static void TearDownTestSuite()
    {
        delete pictures;
        pictures = nullptr;
    }

    void SetUp() override
    {
        if (!pictures) GTEST_SKIP() << "python3-pil is not installed";
        ASSERT_TRUE(picturesMade);
        std::filesystem::create_directories(folder.path() + "/snaps");
        for (const char* name : {"A.GIF", "B.GIF", "C.GIF"})
            std::filesystem::copy_file(pictures->path() + "/" + name, folder.path() + "/" + name);
    }

    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& script)
    {
        std::map<std::string, std::string> variables{{"KALEIDON_SNAPSHOTS", folder.path() + "/snaps"},
                                                     {"KALEIDON_TRACE", folder.path() + "/trace.txt"}};
        if (!script.empty()) variables["KALEIDON_SCRIPT"] = folder.Write("script.txt", script);
        return RunProgram(KALEIDON_BINARY, arguments, variables, folder.path());
    }

    TempFolder folder;
    static inline TempFolder* pictures = nullptr;
    static inline bool picturesMade = false;
};

TEST_F(WalkTest, SlideShowRunsInOrderWithFadesAndRepeatsUntilEscape)
{
    ProgramRun run = Run({"/D5", "/F3", "*.GIF"},
                         "snap a1\n"
                         "wait 5500\n"     // A's pause runs out by itself
                         "snap b1\n"
                         "key Space\n"     // B's is cut short
                         "snap c1\n"
                         "key Space\n"
                         "snap a2\n"       // after the last picture the first again
                         "key Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    Snapshot a1 = ReadSnapshot(folder, "a1"), b1 = ReadSnapshot(folder, "b1");
    Snapshot c1 = ReadSnapshot(folder, "c1"), a2 = ReadSnapshot(folder, "a2");
    EXPECT_EQ(a1.mode, "0x13");
    EXPECT_NE(a1.json.find("[63, 0, 0]"), std::string::npos);   // red on screen
    EXPECT_EQ(b1.mode, "0x101");
    EXPECT_NE(b1.json.find("[0, 63, 0]"), std::string::npos);
    EXPECT_EQ(c1.mode, "0x103");
    EXPECT_NE(c1.json.find("[0, 0, 63]"), std::string::npos);
    EXPECT_EQ(a2.mode, "0x13");

    // A stood for its five seconds (whole seconds of the clock), then faded out and B in:
    // 2 x 64 steps of 9 ms (/F3 is 3 squared).
    EXPECT_GE(b1.clock - a1.clock, 4000 + 1152);
    // Space goes on at once; the fades still take their time.
    EXPECT_GE(c1.clock - b1.clock, 1152);
    EXPECT_LT(c1.clock - b1.clock, 4000);
    EXPECT_LT(a2.clock - c1.clock, 4000);

    // Escape ends the show on the text screen.
    std::vector<std::string> modes = TraceLines(folder, "mode");
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back(), "mode text");
}

TEST_F(WalkTest, WithoutADelayOrFadesSlidesFollowEachOther)
{
    ProgramRun run = Run({"/D0", "*.GIF"}, "wait 300\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    std::vector<std::string> modes = TraceLines(folder, "mode");
    // Each picture starts its mode; A, B, C and A again at least.
    std::vector<std::string> shown;
    for (const std::string& line : modes)
        if (line != "mode text" && (shown.empty() || shown.back() != line)) shown.push_back(line);
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], "mode 0x13");
    EXPECT_EQ(shown[1], "mode 0x101");
    EXPECT_EQ(shown[2], "mode 0x103");
    EXPECT_EQ(shown[3], "mode 0x13");
    EXPECT_EQ(modes.back(), "mode text");
}

TEST_F(WalkTest, TextAndUnsupportedFilesDropOutOfAShowWithBeeps)
{
    folder.Write("NOTE.TXT", "hello\r\n");
    folder.Write("X.DAT", "data");
    folder.Write("SHOW.LST", "A.GIF\r\nNOTE.TXT\r\nX.DAT\r\nB.GIF\r\n");
    ProgramRun run = Run({"/D5", "@SHOW.LST"},
                         "snap a1\nkey Space\n"
                         "snap b1\nkey Space\n"
                         "snap a2\nkey Space\n"
                         "snap b2\nkey Esc\n");
    // The show went on, but one file of the list could not be shown: the run says so.
    // A text file in a show is passed over by design and is no failure.
    ASSERT_EQ(run.status, 65) << run.errorOutput;
    EXPECT_EQ(run.errorOutput, "kaleidon: X.DAT: File type NOT supported.\n");
    Snapshot a1 = ReadSnapshot(folder, "a1"), b1 = ReadSnapshot(folder, "b1");
    Snapshot a2 = ReadSnapshot(folder, "a2"), b2 = ReadSnapshot(folder, "b2");
    EXPECT_EQ(a1.mode, "0x13");
    EXPECT_EQ(b1.mode, "0x101");
    EXPECT_EQ(a2.mode, "0x13");
    EXPECT_EQ(b2.mode, "0x101");
    // After B (name order): NOTE.TXT and X.DAT each drop out with an error beep (two
    // tones), then A is shown with its done beep. The second time round they are gone.
    EXPECT_EQ(a2.beeps - b1.beeps, 2 + 2 + 1);
    EXPECT_EQ(b2.beeps - a2.beeps, 1);
    EXPECT_EQ(TraceLines(folder, "beep 660").size(), 2u);
}

TEST_F(WalkTest, AFileOfAnUnknownTypeAloneIsRefusedWithAMessage)
{
    folder.Write("X.DAT", "data");
    ProgramRun run = Run({"X.DAT"}, "snap refused\nkey Enter\n");
    ASSERT_EQ(run.status, 65) << run.errorOutput;
    EXPECT_EQ(run.errorOutput, "kaleidon: X.DAT: File type NOT supported.\n");
    std::string screen = folder.Read("snaps/refused.txt");
    EXPECT_NE(screen.find("File type NOT supported."), std::string::npos) << screen;
    EXPECT_EQ(ReadSnapshot(folder, "refused").mode, "text");
}

TEST_F(WalkTest, ATextFileAloneIsShownInTheTextViewer)
{
    folder.Write("NOTE.TXT", "hello from the note\r\nsecond line\r\n");
    ProgramRun run = Run({"NOTE.TXT"}, "snap note\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    std::string screen = folder.Read("snaps/note.txt");
    EXPECT_NE(screen.find("hello from the note"), std::string::npos) << screen;
    EXPECT_NE(screen.find("second line"), std::string::npos) << screen;
}

TEST_F(WalkTest, DisplayOnlyShowsOneSlideAndEndsByItself)
{
    // No script at all: /R waits its delay on the clock and the program ends.
    ProgramRun run = Run({"/R", "/D2", "A.GIF"}, "");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    std::vector<std::string> modes = TraceLines(folder, "mode");
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back(), "mode text");
    std::vector<std::string> graphics;
    for (const std::string& mode : modes)
        if (mode != "mode text") graphics.push_back(mode);
    ASSERT_FALSE(graphics.empty());
    EXPECT_EQ(graphics.back(), "mode 0x13");
    EXPECT_TRUE(TraceLines(folder, "beep").empty());
}

TEST_F(WalkTest, ASingleViewRunsTheKeysAndEscapeReturnsToText)
{
    ProgramRun run = Run({"B.GIF"}, "snap view\nkey h\nsnap legend\nkey Space\nsnap again\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_EQ(ReadSnapshot(folder, "view").mode, "0x101");
    EXPECT_EQ(ReadSnapshot(folder, "legend").mode, "0x101");
    EXPECT_EQ(ReadSnapshot(folder, "again").mode, "0x101");
    // The done beep after drawing; the legend adds none.
    EXPECT_EQ(ReadSnapshot(folder, "again").beeps, 1);
    EXPECT_EQ(TraceLines(folder, "mode").back(), "mode text");
}

}  // namespace
