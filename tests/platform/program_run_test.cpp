// The whole program driven as a user would: through the environment, a script and snapshots.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"

namespace {

TEST(ProgramRunTest, MalformedConfigurationStopsBeforeStartingWithStatus2)
{
    TempFolder folder;
    std::string badScript = folder.Write("bad.txt", "key Enter\nclick middle\n");
    struct Case {
        const char* variable;
        std::string value;
        const char* expected;
    };
    const Case cases[] = {
        {"KALEIDON_VESA", "101,xyz", "KALEIDON_VESA"},
        {"KALEIDON_DRIVES", "C:/", "KALEIDON_DRIVES"},
        {"KALEIDON_XMS_KB", "100000", "KALEIDON_XMS_KB"},
        {"KALEIDON_SCRIPT", badScript, "script line 2"},
        {"KALEIDON_SCRIPT", folder.path() + "/missing.txt", "KALEIDON_SCRIPT"},
    };
    for (const Case& c : cases) {
        // Each run sets a single variable, so status 2 and the message can come from that setting
        // alone. For the malformed script the message has to name the line instead of the
        // variable.
        ProgramRun run = RunProgram(KALEIDON_BINARY, {}, {{c.variable, c.value}}, folder.path());
        EXPECT_EQ(run.status, 2) << c.variable;
        EXPECT_NE(run.errorOutput.find(c.expected), std::string::npos) << run.errorOutput;
    }
}

TEST(ProgramRunTest, UsedUpScriptWritesExhaustedAndEndsWith75)
{
    TempFolder folder;
    // Escape ends the start-up logo; the file list is the first text screen.
    std::string script = folder.Write("script.txt", "sync\nkey Esc\nsnap first\n");
    ProgramRun run = RunProgram(KALEIDON_BINARY, {}, {{"KALEIDON_SCRIPT", script}, {"KALEIDON_SNAPSHOTS", folder.path()}},
                                folder.path());
    // After the snapshot the program waits for input again and finds the script used up. That wait
    // ends the run with 75 and leaves a last snapshot called "exhausted".
    EXPECT_EQ(run.status, 75) << run.errorOutput;
    EXPECT_TRUE(std::filesystem::exists(folder.path() + "/first.png"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() + "/first.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() + "/exhausted.json"));
}

TEST(ProgramRunTest, NoScriptEndsAtTheFirstWaitSayingSo)
{
    TempFolder folder;
    ProgramRun run = RunProgram(KALEIDON_BINARY, {}, {}, folder.path());
    EXPECT_EQ(run.status, 75);
    // A used-up script ends with 75 as well, so the message is what tells the two endings apart.
    EXPECT_NE(run.errorOutput.find("no display and no input script"), std::string::npos) << run.errorOutput;
}

TEST(ProgramRunTest, DemoScreensOfEveryKind)
{
    TempFolder folder;
    // Each snap is taken before the key that leaves its screen, so the names match the order in
    // which the demo shows its screens. Moving a key would put the wrong screen under a name.
    std::string script = folder.Write("script.txt",
                                      "snap text\nkey Space\n"
                                      "snap palette\nkey Space\n"
                                      "snap mono\nkey Space\n"
                                      "snap fonts\nkey Enter\n");
    std::string trace = folder.path() + "/trace.txt";
    ProgramRun run = RunProgram(KALEIDON_DEMO_BINARY, {},
                                {{"KALEIDON_SCRIPT", script}, {"KALEIDON_SNAPSHOTS", folder.path()}, {"KALEIDON_TRACE", trace}},
                                folder.path());
    // Status 0 means the demo ended by itself on the last key; a script that ran out first would
    // have given 75.
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    // The .txt file is expected for the text screen alone; graphics screens have no characters to
    // write out.
    for (const char* name : {"text.png", "text.txt", "text.json", "palette.png", "palette.json", "mono.png", "fonts.png"})
        EXPECT_TRUE(std::filesystem::exists(folder.path() + "/" + name)) << name;
    std::string text = folder.Read("text.txt");
    EXPECT_NE(text.find("D I R E C T O R Y"), std::string::npos);
    // The frame is drawn with code page 437 characters, which must arrive in the file as UTF-8.
    EXPECT_NE(text.find("┌"), std::string::npos);
    EXPECT_NE(folder.Read("palette.json").find("\"mode\": \"0x101\""), std::string::npos);
    EXPECT_NE(folder.Read("mono.json").find("\"mode\": \"0x11\""), std::string::npos);
    // The trace records mode changes as they happen, whereas the JSON files give the mode at the
    // time of a snapshot. Mode 0x103 is checked through the trace only.
    std::string events = folder.Read("trace.txt");
    EXPECT_NE(events.find("mode 0x101"), std::string::npos);
    EXPECT_NE(events.find("mode 0x11"), std::string::npos);
    EXPECT_NE(events.find("mode 0x103"), std::string::npos);
}

}  // namespace
