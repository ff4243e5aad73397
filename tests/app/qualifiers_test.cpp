#include <functional>

#include "app_test_support.h"
#include "platform/dos.h"

namespace {

std::string BadArgument(const std::string& word) { return Shown("Argument " + word + " unknown or bad value"); }

struct QualifierCase {
    std::vector<std::string> words;
    std::vector<std::string> messages;   // texts of the error windows, in order
    std::function<void(const SettingsRecord&)> check;
};

void ExpectMasks(const SettingsRecord& s, const char* slot0, const std::vector<int>& enabled)
{
    EXPECT_STREQ(s.FileMasks[0], slot0);
    for (int slot = 1; slot < kMaskSlots; ++slot) {
        bool on = std::find(enabled.begin(), enabled.end(), slot) != enabled.end();
        EXPECT_STREQ(s.FileMasks[slot], on ? kMaskExtensions[slot] : " ") << "slot " << slot;
    }
}

class QualifierTest : public AppTest, public ::testing::WithParamInterface<QualifierCase> {};

TEST_P(QualifierTest, SetsFieldsAndReportsBadValues)
{
    const QualifierCase& c = GetParam();
    Parse(c.words);
    std::vector<std::string> expected;
    for (const std::string& message : c.messages) expected.push_back(Shown(message));
    EXPECT_EQ(Messages(), expected);
    c.check(Settings);
    EXPECT_EQ(RunMode, 0);
    EXPECT_EQ(ArrayMode, 0);
}

const QualifierCase kQualifierCases[] = {
    // Printer port, colours, beeps: exact words, any case.
    {{"/PF"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.PrinterPort, 99); }},
    {{"/pf", "/p2"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.PrinterPort, 1); }},
    {{"/P2", "/P1"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.PrinterPort, 0); }},
    {{"/AW", "/FN", "/NB", "/NLAM", "/PC", "/AS"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.ArrayBackground, 1);
         EXPECT_EQ(s.BwForeground, 2);
         EXPECT_EQ(s.BeepAfterDisplay, 0);
         EXPECT_EQ(s.UseXmemForArray, 0);
         EXPECT_EQ(s.PrintCompression, 1);
         EXPECT_EQ(s.ShowImageSizes, 1);
     }},
    {{"/AP", "/R"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.AutoPlot, 1);
         EXPECT_EQ(s.DisplayOnly, 1);
     }},
    // Printer models and their short names.
    {{"/PTPJXL3"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.PrinterModel, 4);
         EXPECT_STREQ(s.PrinterName, "XL300");
     }},
    {{"/ptdj5c"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.PrinterModel, 6);
         EXPECT_STREQ(s.PrinterName, "550C");
     }},
    {{"/PTLJ4", "/PTPJXL"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.PrinterModel, 2);
         EXPECT_STREQ(s.PrinterName, "XL");
     }},
    // The families ignore members they do not know, silently.
    {{"/PTX", "/PSX", "/MXYZ", "/PS", "/M"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.PrinterModel, 0);
         EXPECT_EQ(s.PrintStyle, 0);
         ExpectMasks(s, "", {});
     }},
    {{"/PSCS"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.PrintStyle, 12); }},
    {{"/PSBB"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.PrintStyle, 5); }},
    // /PTM is the top margin, not a printer model.
    {{"/PTM1.5"}, {}, [](const SettingsRecord& s) {
         EXPECT_FLOAT_EQ(s.TopMargin, 1.5f);
         EXPECT_EQ(s.PrinterModel, 0);
     }},
    // File masks.
    {{"/MGIF", "/mjpg"}, {}, [](const SettingsRecord& s) { ExpectMasks(s, " ", {1, 7}); }},
    {{"/mpng"}, {}, [](const SettingsRecord& s) { ExpectMasks(s, " ", {11}); }},
    {{"/MDIS"}, {}, [](const SettingsRecord& s) { ExpectMasks(s, " ", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}); }},
    {{"/MTGA", "/MALL"}, {}, [](const SettingsRecord& s) { ExpectMasks(s, "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}); }},
    // Codes without values.
    {{"/UPSA"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.HpglSize, 4); }},
    {{"/UPSB"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.HpglSize, 0); }},
    {{"/WN", "/CO"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.HpglLineWeight, 0);
         EXPECT_EQ(s.PaletteMethod, 1);
     }},
    {{"/WH", "/CS"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.HpglLineWeight, 2);
         EXPECT_EQ(s.PaletteMethod, 0);
     }},
    {{"/cf"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.PaletteMethod, 3); }},
    {{"/CF", "/COD"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.PaletteMethod, 2); }},
    {{"/CFINE"}, {"Argument /CFINE unknown or bad value"}, [](const SettingsRecord& s) { EXPECT_EQ(s.PaletteMethod, 2); }},
    {{"/LO103", "/LO107"}, {}, [](const SettingsRecord& s) {
         const uint16_t expected[kLockSlots] = {0, 0, 0x103, 0, 0x107};
         for (int slot = 0; slot < kLockSlots; ++slot) EXPECT_EQ(s.LockedModes[slot], expected[slot]);
     }},
    {{"/AM105"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.ArrayWidth, 1024);
         EXPECT_EQ(s.ArrayHeight, 768);
     }},
    {{"/AM100"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.ArrayWidth, 640);
         EXPECT_EQ(s.ArrayHeight, 400);
     }},
    // Slide delay: a missing value reads 0, the range is 0-999, a huge number never wraps.
    {{"/D"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.SlideDelay, 0); }},
    {{"/D999"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.SlideDelay, 999); }},
    {{"/D12x"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.SlideDelay, 12); }},
    {{"/D1000"}, {BadArgument("/D1000")}, [](const SettingsRecord& s) { EXPECT_EQ(s.SlideDelay, 5); }},
    {{"/D-1"}, {BadArgument("/D-1")}, [](const SettingsRecord& s) { EXPECT_EQ(s.SlideDelay, 5); }},
    {{"/D65537"}, {BadArgument("/D65537")}, [](const SettingsRecord& s) { EXPECT_EQ(s.SlideDelay, 5); }},
    {{"/D99999999999"}, {BadArgument("/D99999999999")}, [](const SettingsRecord& s) { EXPECT_EQ(s.SlideDelay, 5); }},
    {{"/D" + std::string(60, '9')}, {BadArgument("/D" + std::string(60, '9'))},
     [](const SettingsRecord& s) { EXPECT_EQ(s.SlideDelay, 5); }},
    // Fixed top margin comes before fade speed; fade speed is stored squared.
    {{"/F2", "/ftm0.1"}, {}, [](const SettingsRecord& s) {
         EXPECT_FLOAT_EQ(s.FixedTopMargin, 0.1f);
         EXPECT_EQ(s.FadeSpeed, 4);
     }},
    {{"/FTM1.5"}, {BadArgument("/FTM1.5")}, [](const SettingsRecord& s) { EXPECT_EQ(s.FixedTopMargin, 99.0f); }},
    {{"/FTM-0.1"}, {BadArgument("/FTM-0.1")}, [](const SettingsRecord& s) { EXPECT_EQ(s.FixedTopMargin, 99.0f); }},
    {{"/FTM1e400"}, {BadArgument("/FTM1e400")}, [](const SettingsRecord& s) { EXPECT_EQ(s.FixedTopMargin, 99.0f); }},
    {{"/F3"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.FadeSpeed, 9); }},
    {{"/F10"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.FadeSpeed, 100); }},
    {{"/F3", "/F11"}, {BadArgument("/F11")}, [](const SettingsRecord& s) { EXPECT_EQ(s.FadeSpeed, 0); }},
    {{"/F4294967299"}, {BadArgument("/F4294967299")}, [](const SettingsRecord& s) { EXPECT_EQ(s.FadeSpeed, 0); }},
    // Index drive.
    {{"/IDc"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.IndexDrive, 'C');
         EXPECT_EQ(s.IndexDriveOverride, 1);
     }},
    {{"/IDz9"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.IndexDrive, 'Z'); }},
    {{"/IDc", "/ID"}, {BadArgument("/ID")}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.IndexDrive, 'C');
         EXPECT_EQ(s.IndexDriveOverride, 0);
     }},
    {{"/ID1"}, {BadArgument("/ID1")}, [](const SettingsRecord& s) { EXPECT_EQ(s.IndexDriveOverride, 0); }},
    // The other two-colour mode has no range of its own, but must fit its field.
    {{"/SV106"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.OtherBwMode, 106); }},
    {{"/SV106", "/SV70000"}, {BadArgument("/SV70000")}, [](const SettingsRecord& s) { EXPECT_EQ(s.OtherBwMode, 106); }},
    // Print width: too wide, then too narrow.
    {{"/PW12"}, {BadArgument("/PW12")}, [](const SettingsRecord& s) { EXPECT_FLOAT_EQ(s.PrintWidth, 10.5f); }},
    {{"/PW0"}, {BadArgument("/PW0")}, [](const SettingsRecord& s) { EXPECT_FLOAT_EQ(s.PrintWidth, 0.5f); }},
    {{"/PW10.5"}, {}, [](const SettingsRecord& s) { EXPECT_FLOAT_EQ(s.PrintWidth, 10.5f); }},
    {{"/pw.75"}, {}, [](const SettingsRecord& s) { EXPECT_FLOAT_EQ(s.PrintWidth, 0.75f); }},
    {{"/PW1e39"}, {BadArgument("/PW1e39")}, [](const SettingsRecord& s) { EXPECT_FLOAT_EQ(s.PrintWidth, 10.5f); }},
    {{"/PW-1e39"}, {BadArgument("/PW-1e39")}, [](const SettingsRecord& s) { EXPECT_FLOAT_EQ(s.PrintWidth, 0.5f); }},
    // Gamma: 0 (no correction) is allowed, a bad value is left for the start-up rules.
    {{"/PG"}, {}, [](const SettingsRecord& s) { EXPECT_FLOAT_EQ(s.Gamma, 0.0f); }},
    {{"/PG2"}, {}, [](const SettingsRecord& s) { EXPECT_FLOAT_EQ(s.Gamma, 2.0f); }},
    {{"/PG1.5", "/PG2.5"}, {BadArgument("/PG2.5")}, [](const SettingsRecord& s) { EXPECT_EQ(s.Gamma, 99.0f); }},
    // Margins: no range, 99 centres; they must still fit a float.
    {{"/PLM99", "/PTM99"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.LeftMargin, 99.0f);
         EXPECT_EQ(s.TopMargin, 99.0f);
     }},
    {{"/PTM1e39", "/PLM-1e39"}, {BadArgument("/PTM1e39"), BadArgument("/PLM-1e39")}, [](const SettingsRecord& s) {
         EXPECT_FLOAT_EQ(s.TopMargin, 0.25f);
         EXPECT_FLOAT_EQ(s.LeftMargin, 0.25f);
     }},
    // Rotation.
    {{"/PA270"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.Rotation, 270); }},
    {{"/PA90", "/PA45"}, {BadArgument("/PA45")}, [](const SettingsRecord& s) { EXPECT_EQ(s.Rotation, 0); }},
    {{"/PA4294967386"}, {BadArgument("/PA4294967386")}, [](const SettingsRecord& s) { EXPECT_EQ(s.Rotation, 0); }},
    {{"/PA65626"}, {BadArgument("/PA65626")}, [](const SettingsRecord& s) { EXPECT_EQ(s.Rotation, 0); }},
    // Resolution: a bad value is reported but kept for the start-up rules.
    {{"/PR600"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.Resolution, 600); }},
    {{"/PR100"}, {BadArgument("/PR100")}, [](const SettingsRecord& s) { EXPECT_EQ(s.Resolution, 100); }},
    {{"/PR65836"}, {BadArgument("/PR65836")}, [](const SettingsRecord& s) { EXPECT_NE(s.Resolution, 300); }},
    // Array generation words (their values are checked when arrays are made).
    {{"/AFout"}, {"/AD,/AFx,/AEx & @FILE are all req'd"},
     [](const SettingsRecord& s) { EXPECT_STREQ(s.ArrayFilePrefix, "OUT"); }},
    {{"/AE" + std::string(500, 'g')}, {"/AD,/AFx,/AEx & @FILE are all req'd"},
     [](const SettingsRecord& s) { EXPECT_EQ(std::string(s.ArrayFileType), std::string(80, 'G')); }},
    {{"/AD3"}, {"/AD,/AFx,/AEx & @FILE are all req'd"}, [](const SettingsRecord& s) { EXPECT_EQ(s.ArrayDimension, 3); }},
    {{"/AD65539"}, {BadArgument("/AD65539"), "/AD,/AFx,/AEx & @FILE are all req'd"},
     [](const SettingsRecord& s) { EXPECT_EQ(s.ArrayDimension, 0); }},
    // Unknown words beginning with "/".
    {{"/PX"}, {"Argument /PX unknown or bad value"}, [](const SettingsRecord&) {}},
    {{"/PL1", "/PCX", "/", "/P1X"}, {BadArgument("/PL1"), BadArgument("/PCX"), BadArgument("/"), BadArgument("/P1X")},
     [](const SettingsRecord& s) { EXPECT_EQ(s.PrintCompression, 0); }},
    {{"/" + std::string(500, 'Q')}, {BadArgument("/" + std::string(500, 'Q'))}, [](const SettingsRecord&) {}},
};

INSTANTIATE_TEST_SUITE_P(Words, QualifierTest, ::testing::ValuesIn(kQualifierCases));

using CommandLineTest = AppTest;

TEST_F(CommandLineTest, ErrorWindowStandsAtColumn24Row10)
{
    Parse({"/PX"});
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(ScreenText(10, 24, 24), "\xDA");
    EXPECT_EQ(ScreenText(kMessageRow, kMessageColumn, kMessageColumn + 32), "Argument /PX unknown or bad value");
}

TEST_F(CommandLineTest, CurrentDriveForIndexDriveZero)
{
    Parse({"/ID0"});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Settings.IndexDrive, 'A' + DosGetDrive());
    EXPECT_EQ(Settings.IndexDrive, 'C');
    EXPECT_EQ(Settings.IndexDriveOverride, 1);
}

TEST_F(CommandLineTest, OneFileNameRunsThatFile)
{
    std::strcpy(Settings.FileMasks[0], " ");
    Parse({"/D3", "Holiday.gif"});
    EXPECT_EQ(RunMode, 1);
    EXPECT_STREQ(Settings.FileListName, "Holiday.gif");
    EXPECT_STREQ(Settings.FileMasks[0], "");
    EXPECT_EQ(Settings.SlideDelay, 3);
    EXPECT_FALSE(std::filesystem::exists(Host("KLFILLST.TMP")));
}

TEST_F(CommandLineTest, FileListWord)
{
    std::strcpy(Settings.FileMasks[0], " ");
    Parse({"@pics.lst"});
    EXPECT_EQ(RunMode, 2);
    EXPECT_STREQ(Settings.FileListName, "pics.lst");
    EXPECT_STREQ(Settings.FileMasks[0], "");
}

TEST_F(CommandLineTest, OverlongNamesAreCutToTheirField)
{
    const std::string name(500, 'n');
    Parse({"@" + name});
    EXPECT_EQ(std::string(Settings.FileListName), name.substr(0, sizeof Settings.FileListName - 1));
    Parse({name + ".gif"});
    EXPECT_EQ(RunMode, 1);
    EXPECT_EQ(std::strlen(Settings.FileListName), sizeof Settings.FileListName - 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CommandLineTest, QuotedWildcardWritesTheTemporaryList)
{
    WriteHostFile("a.gif", "x");
    WriteHostFile("B.GIF", "x");
    WriteHostFile("c.pcx", "x");
    WriteHostFile(".hidden.gif", "x");
    std::filesystem::create_directories(Host("dir.gif"));
    Parse({"*.GIF"});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(RunMode, 2);
    EXPECT_STREQ(Settings.FileListName, "C:\\KLFILLST.TMP");
    ASSERT_TRUE(std::filesystem::exists(Host("KLFILLST.TMP")));
    std::vector<std::string> lines = Lines(ReadHostFile("KLFILLST.TMP"));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"A.GIF", "B.GIF"}));
}

TEST_F(CommandLineTest, ShellExpandedNamesBecomeOneList)
{
    Parse({"a.gif", "/NB", "pics/B.GIF", "c.pcx"});
    EXPECT_EQ(RunMode, 2);
    EXPECT_EQ(Settings.BeepAfterDisplay, 0);
    EXPECT_STREQ(Settings.FileListName, "C:\\KLFILLST.TMP");
    EXPECT_EQ(ReadHostFile("KLFILLST.TMP"), "a.gif\nB.GIF\nc.pcx\n");
}

TEST_F(CommandLineTest, QuotedWildcardAmongNamesAddsItsMatches)
{
    WriteHostFile("c.pcx", "x");
    WriteHostFile("d.bmp", "x");
    Parse({"a.gif", "*.PCX"});
    EXPECT_EQ(RunMode, 2);
    EXPECT_EQ(ReadHostFile("KLFILLST.TMP"), "a.gif\nC.PCX\n");
}

TEST_F(CommandLineTest, LastOfListAndNamesWins)
{
    Parse({"a.gif", "b.gif", "@LIST"});
    EXPECT_EQ(RunMode, 2);
    EXPECT_STREQ(Settings.FileListName, "LIST");

    Parse({"@LIST", "a.gif", "b.gif"});
    EXPECT_STREQ(Settings.FileListName, "C:\\KLFILLST.TMP");
    EXPECT_EQ(ReadHostFile("KLFILLST.TMP"), "a.gif\nb.gif\n");
}

struct ArrayCase {
    std::vector<std::string> words;
    bool generate;
};

class ArrayWordsTest : public AppTest, public ::testing::WithParamInterface<ArrayCase> {};

TEST_P(ArrayWordsTest, AllThreeWithAListTurnOnGeneration)
{
    WriteHostFile("a.gif", "x");
    Parse(GetParam().words);
    if (GetParam().generate) {
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(ArrayMode, 1);
        EXPECT_EQ(ArrayAutoSave, 1);
    } else {
        EXPECT_EQ(Messages(), (std::vector<std::string>{"/AD,/AFx,/AEx & @FILE are all req'd"}));
        EXPECT_EQ(ArrayMode, 0);
        EXPECT_EQ(ArrayAutoSave, 0);
    }
    EXPECT_EQ(Settings.ArrayDimension, 3);
}

INSTANTIATE_TEST_SUITE_P(Words, ArrayWordsTest, ::testing::Values(
    ArrayCase{{"/AD3", "/AFOUT", "/AEGIF", "@LIST"}, true},
    ArrayCase{{"@LIST", "/ad3", "/afout", "/aegif"}, true},
    ArrayCase{{"/AD3", "/AFOUT", "/AEGIF", "*.GIF"}, true},
    ArrayCase{{"/AD3", "/AFOUT", "/AEGIF", "a.gif", "b.gif"}, true},
    ArrayCase{{"/AD3"}, false},
    ArrayCase{{"/AD3", "/AFOUT", "/AEGIF"}, false},
    ArrayCase{{"/AD3", "/AEGIF", "@LIST"}, false},
    ArrayCase{{"/AD3", "/AFOUT", "/AEGIF", "a.gif"}, false}));

TEST(StripPrefix, RemovesLeadingCharactersInPlace)
{
    struct Case {
        int count;
        const char* text;
        const char* rest;
    };
    for (const Case& c : {Case{1, "@LIST", "LIST"}, Case{3, "/AFOUT", "OUT"}, Case{3, "/AF", ""},
                          Case{10, "abc", ""}, Case{0, "abc", "abc"}, Case{-2, "abc", "abc"}}) {
        char buffer[16];
        std::strcpy(buffer, c.text);
        StripPrefix(c.count, buffer);
        EXPECT_STREQ(buffer, c.rest) << c.count << " " << c.text;
    }
}

}  // namespace
