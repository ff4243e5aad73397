// The save dialogue the screen writers share, driven by a stand-in user: the name typed
// and what becomes of it, the drive checked, an existing file, the index companion, the
// JPEG quality, unattended array pages, failed saves, and the screen left as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/speaker.h"
#include "writers/writer_fixture.h"

namespace {

class SaveDialogueTest : public WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        Show(kMode101);
        Paint(Busy);
        DisplayArea = Area(0, 0, 199, 149);
    }

    // What the user does, in order: "<Enter>", "<Esc>", or text typed.
    void Script(const std::vector<std::string>& steps)
    {
        for (const std::string& step : steps) {
            if (step == "<Enter>") User().Key(KeyCode::enter);
            else if (step == "<Esc>") User().Key(KeyCode::escape);
            else User().Type(step);
        }
    }
    // Runs `writer` with the user's steps; true when every step was taken.
    bool Run(int (*writer)(), const std::vector<std::string>& steps, int expectedResult = 0)
    {
        Script(steps);
        EXPECT_EQ(writer(), expectedResult);
        return User().Finished();
    }
    bool IsGif(const std::string& name) const
    {
        std::vector<uint8_t> bytes = HostBytes(name);
        return bytes.size() > 6 && std::string(bytes.begin(), bytes.begin() + 6) == "GIF87a";
    }
    void Remove(const std::string& name) const { std::filesystem::remove(HostPath(name)); }
    std::string Text(const std::string& name) const
    {
        std::vector<uint8_t> bytes = HostBytes(name);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(SaveDialogueTest, NamesAreCompletedAndCheckedOnTheirDrive)
{
    struct Case {
        const char* typed;
        const char* completed;
        int drive;
        const char* companion;
    } cases[] = {
        {"pic", "PIC.GIF", 0, "PIC.KNX"},
        {"pic.img", "PIC.IMG", 0, "PIC.KNX"},
        {"c:pic", "C:PIC.GIF", 3, "C:PIC.KNX"},
        {"a:\\sub\\page01", "A:\\SUB\\PAGE01.GIF", 1, "A:\\SUB\\PAGE01.KNX"},
        {"z:x.", "Z:X.", 26, "Z:X.KNX"},
        {":x", ":X.GIF", 0, ":X.KNX"},
        // A dot in a folder name neither stands for the extension nor cuts the index name.
        {"c:\\my.dir\\pic", "C:\\MY.DIR\\PIC.GIF", 3, "C:\\MY.DIR\\PIC.KNX"},
        {"..\\pic.bmp", "..\\PIC.BMP", 0, "..\\PIC.KNX"},
    };
    for (const Case& c : cases) {
        char name[kSaveNameBytes];
        std::snprintf(name, sizeof name, "%s", c.typed);
        CompleteSaveName(name, sizeof name, ".GIF");
        EXPECT_STREQ(name, c.completed);
        EXPECT_EQ(SaveNameDrive(name), c.drive) << c.typed;
        char companion[kSaveNameBytes + 4];
        IndexCompanionName(name, companion, sizeof companion);
        EXPECT_STREQ(companion, c.companion);
    }
}

TEST_F(SaveDialogueTest, TheTypedNameBecomesTheFile)
{
    struct Case {
        const char* typed;
        const char* file;
    } cases[] = {{"pic", "PIC.GIF"}, {"pic.img", "PIC.IMG"}, {"Shot.Gif", "SHOT.GIF"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(Run(SaveScreenGif, {c.typed, "<Enter>", "<Esc>"})) << c.typed;
        EXPECT_TRUE(IsGif(c.file)) << c.typed;
        EXPECT_EQ(std::string(GifFileName), c.file);
    }
}

TEST_F(SaveDialogueTest, ADriveLetterSavesOnThatDrive)
{
    TempFolder other;
    MutableConfig().drives = {DriveMapping{'C', folder_.path()}, DriveMapping{'D', other.path()}};
    DosReset("");
    DosSetDrive(3);   // D: is current
    EXPECT_TRUE(Run(SaveScreenGif, {"c:pic", "<Enter>", "<Esc>"}));
    EXPECT_TRUE(IsGif("PIC.GIF"));
    EXPECT_FALSE(std::filesystem::exists(other.path() + "/PIC.GIF"));
    EXPECT_TRUE(Run(SaveScreenGif, {"pic2", "<Enter>", "<Esc>"}));
    EXPECT_TRUE(std::filesystem::exists(other.path() + "/PIC2.GIF"));
    EXPECT_FALSE(HostExists("PIC2.GIF"));
}

TEST_F(SaveDialogueTest, AnExistingFileIsReplacedOnlyAfterYes)
{
    WriteHost("PIC.GIF", {'o', 'l', 'd'});
    WriteHost("PIC.KNX", {'i', 'n', 'd', 'e', 'x'});
    // Any answer but y brings the name prompt back; Escape there calls the save off.
    for (const char* answer : {"n", "yes", ""}) {
        uint32_t beeps = BeepCount();
        std::vector<std::string> steps = {"pic", "<Enter>"};
        if (*answer) steps.push_back(answer);
        steps.push_back("<Enter>");
        steps.push_back("<Esc>");
        EXPECT_TRUE(Run(SaveScreenGif, steps)) << answer;
        EXPECT_EQ(Text("PIC.GIF"), "old") << answer;
        EXPECT_TRUE(HostExists("PIC.KNX")) << answer;
        EXPECT_EQ(BeepCount(), beeps + 2) << answer;   // the error beep of the question
        EXPECT_FALSE(LastScreenSaveWritten()) << answer;   // an array page gets no index then
    }
    EXPECT_TRUE(Run(SaveScreenGif, {"pic", "<Enter>", "Y", "<Enter>", "<Esc>"}));
    EXPECT_TRUE(IsGif("PIC.GIF"));
    EXPECT_FALSE(HostExists("PIC.KNX"));
    EXPECT_TRUE(LastScreenSaveWritten());
}

TEST_F(SaveDialogueTest, EscapeAtThePromptSavesNothing)
{
    std::snprintf(GifFileName, kSaveNameBytes, "LAST.GIF");
    std::vector<uint8_t> before = Corner(639, 479);
    uint32_t beeps = BeepCount();
    EXPECT_TRUE(Run(SaveScreenGif, {"pic", "<Esc>"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
    EXPECT_STREQ(GifFileName, "LAST.GIF");
    EXPECT_EQ(BeepCount(), beeps);
    EXPECT_EQ(Corner(639, 479), before);
}

TEST_F(SaveDialogueTest, OverlongInputIsCutToTheInputLine)
{
    Run(SaveScreenGif, {std::string(100, 'a'), "<Enter>", "<Esc>"});
    EXPECT_EQ(std::string(GifFileName), std::string(80, 'A') + ".GIF");
}

TEST_F(SaveDialogueTest, EveryWriterSavesWhatTheScreenShowsAndLeavesItAsItWas)
{
    struct Case {
        int (*writer)();
        const char* file;
        std::vector<std::string> afterName;   // the JPEG quality
        const char* pillowMode;
    } cases[] = {
        {SaveScreenGif, "SHOT.GIF", {}, "P"},
        {SaveScreenBmp, "SHOT.BMP", {}, "P"},
        {SaveScreenPcx, "SHOT.PCX", {}, "P"},
        {SaveScreenJpeg, "SHOT.JPG", {"80", "<Enter>"}, "RGB"},
    };
    // An area that touches the top strip and the indicator's corner.
    DisplayArea = Area(0, 0, 300, 200);
    for (const Case& c : cases) {
        std::vector<uint8_t> before = Corner(639, 479);
        uint32_t beeps = BeepCount();
        std::vector<std::string> steps = {"shot", "<Enter>"};
        steps.insert(steps.end(), c.afterName.begin(), c.afterName.end());
        steps.push_back("<Esc>");
        EXPECT_TRUE(Run(c.writer, steps)) << c.file;
        EXPECT_EQ(BeepCount(), beeps + 1) << c.file;   // the done beep
        EXPECT_EQ(Corner(639, 479), before) << c.file;
        ASSERT_TRUE(HostExists(c.file)) << c.file;
        if (!PillowAvailable()) continue;
        std::optional<PillowImage> image = PillowDecode(HostPath(c.file), folder_.path());
        ASSERT_TRUE(image.has_value()) << c.file;
        EXPECT_EQ(image->width, 301) << c.file;
        EXPECT_EQ(image->height, 201) << c.file;
        EXPECT_EQ(image->mode, c.pillowMode) << c.file;
    }
    EXPECT_EQ(JpegQuality, 80);
}

TEST_F(SaveDialogueTest, TheJpegQualityIsAskedUntilItFits)
{
    struct Case {
        std::vector<std::string> answers;
        int quality;
        int refused;
    } cases[] = {
        {{"24", "96", "25"}, 25, 2},
        {{"95"}, 95, 0},
        {{""}, 75, 0},
        {{"abc", "0", "50"}, 50, 2},
    };
    for (const Case& c : cases) {
        JpegQuality = 60;
        std::vector<std::string> steps = {"q", "<Enter>"};
        for (const std::string& answer : c.answers) {
            if (!answer.empty()) steps.push_back(answer);
            steps.push_back("<Enter>");
        }
        steps.push_back("<Esc>");
        Remove("Q.JPG");
        uint32_t beeps = BeepCount();
        EXPECT_TRUE(Run(SaveScreenJpeg, steps)) << c.quality;
        EXPECT_EQ(JpegQuality, c.quality);
        EXPECT_EQ(BeepCount(), beeps + 2u * static_cast<uint32_t>(c.refused) + 1u) << c.quality;
        EXPECT_TRUE(HostExists("Q.JPG")) << c.quality;
    }
}

TEST_F(SaveDialogueTest, UnattendedArrayPagesUseThePresetNameWithoutAPrompt)
{
    ArrayMode = 1;
    ArrayAutoSave = 1;
    DisplayArea = Area(0, 0, 639, 479);
    JpegQuality = 40;
    struct Case {
        int (*writer)();
        char* name;
        const char* page;
        const char* companion;
    } cases[] = {
        {SaveScreenGif, GifFileName, "PAGE01.GIF", "PAGE01.KNX"},
        {SaveScreenBmp, BmpFileName, "PAGE02.BMP", "PAGE02.KNX"},
        {SaveScreenPcx, PcxFileName, "PAGE03.PCX", "PAGE03.KNX"},
        {SaveScreenJpeg, JpegFileName, "PAGE04.JPG", "PAGE04.KNX"},
    };
    for (const Case& c : cases) {
        std::snprintf(c.name, kSaveNameBytes, "%s", c.page);
        WriteHost(c.companion, {'o', 'l', 'd'});
        std::vector<uint8_t> before = Corner(639, 479);
        uint32_t beeps = BeepCount();
        // No step is queued: a prompt or a wait would fail the test.
        EXPECT_EQ(c.writer(), 0) << c.page;
        EXPECT_EQ(BeepCount(), beeps + 1) << c.page;
        EXPECT_TRUE(HostExists(c.page)) << c.page;
        EXPECT_FALSE(HostExists(c.companion)) << c.page;
        EXPECT_EQ(Corner(639, 479), before) << c.page;
    }
    EXPECT_EQ(JpegQuality, 40);
}

// Stand-ins for a writer's file step that fails.
int WritesThenFindsTheDiskFull(ByteSink& sink, const ScreenSaveJob&)
{
    SinkWrite(sink, "GIF87a", 6);
    sink.failed = true;
    sink.failureErrno = ENOSPC;
    return 0;
}
int GivesUp(ByteSink& sink, const ScreenSaveJob&)
{
    SinkWrite(sink, "partial", 7);
    return 1;
}

TEST_F(SaveDialogueTest, AFailedSaveLeavesNoFile)
{
    struct Case {
        int (*step)(ByteSink&, const ScreenSaveJob&);
        std::vector<std::string> steps;
        uint32_t beeps;
    } cases[] = {
        // The close error is shown (error beep, a key); no "Saved as", no done beep.
        {WritesThenFindsTheDiskFull, {"bad", "<Enter>", "<Esc>"}, 2},
        // The step told its own error.
        {GivesUp, {"bad", "<Enter>"}, 0},
    };
    for (const Case& c : cases) {
        char name[kSaveNameBytes] = "";
        ScreenSaveWriter writer{"GIF Filename: ", ".GIF", "Saving screen as GIF image...",
                                "ERROR closing OutGIF (%u) errno=%u", name};
        writer.writeFile = c.step;
        WriteHost("BAD.KNX", {'o', 'l', 'd'});
        std::vector<uint8_t> before = Corner(639, 479);
        uint32_t beeps = BeepCount();
        Script(c.steps);
        EXPECT_EQ(RunScreenSave(writer), 0);
        EXPECT_TRUE(User().Finished());
        EXPECT_EQ(BeepCount(), beeps + c.beeps);
        EXPECT_FALSE(HostExists("BAD.GIF"));
        EXPECT_FALSE(HostExists("BAD.KNX"));
        EXPECT_EQ(Corner(639, 479), before);
    }
}

}  // namespace
