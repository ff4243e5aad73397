#include "options/config_file.h"

#include "app_test_support.h"

namespace {

using ConfigFileTest = AppTest;

// A setting of every saved field away from its default.
void ChangeEverySavedField()
{
    SettingsRecord& s = Settings;
    s.PrinterPort = 99;
    s.ArrayBackground = 1;
    s.BwForeground = 2;
    s.BeepAfterDisplay = 0;
    s.UseXmemForArray = 0;
    s.PrinterModel = 3;
    std::strcpy(s.PrinterName, "DJC");
    s.PrintCompression = 1;
    std::strcpy(s.FileMasks[0], " ");
    std::strcpy(s.FileMasks[1], ".GIF");
    std::strcpy(s.FileMasks[6], ".TGA");
    std::strcpy(s.FileMasks[11], ".PNG");
    s.ShowImageSizes = 1;
    s.HpglSize = 4;
    s.PrintStyle = 9;
    s.SlideDelay = 12;
    s.FadeSpeed = 49;
    s.IndexDrive = 'D';
    s.IndexDriveOverride = 1;
    s.OtherBwMode = 106;
    s.PrintWidth = 6.5f;
    s.FixedTopMargin = 0.05f;
    s.Gamma = 1.75f;
    s.TopMargin = 99.0f;
    s.LeftMargin = 0.75f;
    s.Rotation = 270;
    s.Resolution = 150;
    s.LockedModes[1] = 0x101;
    s.LockedModes[4] = 0x107;
    s.HpglLineWeight = 2;
    s.PaletteMethod = 0;
    s.ArrayWidth = 1024;
    s.ArrayHeight = 768;
    // Command-line settings are never saved.
    s.AutoPlot = 1;
    s.DisplayOnly = 1;
    std::strcpy(s.ArrayFilePrefix, "OUT");
    std::strcpy(s.ArrayFileType, "GIF");
    s.ArrayDimension = 4;
    std::strcpy(s.FileListName, "LIST");
}

const char* const kChangedText =
    ";KALEIDON CONFIGURATION FILE\n"
    "/PF\n/AW\n/FN\n/NB\n/NLAM\n/PTDJC\n/PC\n/MGIF\n/MTGA\n/MPNG\n/AS\n/UPSA\n/PSCV\n"
    "/D12\n/F7\n/IDD\n/SV106\n"
    "/PW6.50\n/FTM0.05\n/PG1.75\n/PTM99.00\n/PLM0.75\n"
    "/PA270\n/PR150\n/LO101\n/LO107\n/WH\n/CS\n/AM105\n";

const char* const kValidatedDefaultsText =
    ";KALEIDON CONFIGURATION FILE\n"
    "/P1\n/AB\n/FB\n/PTDJ\n/MALL\n/UPSC\n/PSBQ\n"
    "/D5\n/F0\n"
    "/PW8.00\n/FTM0.10\n/PG1.25\n/PTM0.25\n/PLM0.25\n"
    "/PA0\n/PR300\n/WF\n/COD\n/AM101\n";

void ExpectSavedFieldsEqual(const SettingsRecord& a, const SettingsRecord& b)
{
    EXPECT_EQ(a.PrinterPort, b.PrinterPort);
    EXPECT_EQ(a.ArrayBackground, b.ArrayBackground);
    EXPECT_EQ(a.BwForeground, b.BwForeground);
    EXPECT_EQ(a.BeepAfterDisplay, b.BeepAfterDisplay);
    EXPECT_EQ(a.UseXmemForArray, b.UseXmemForArray);
    EXPECT_EQ(a.TopMargin, b.TopMargin);
    EXPECT_EQ(a.PrinterModel, b.PrinterModel);
    EXPECT_STREQ(a.PrinterName, b.PrinterName);
    EXPECT_EQ(a.PrintWidth, b.PrintWidth);
    EXPECT_EQ(a.PrintCompression, b.PrintCompression);
    EXPECT_EQ(a.PrintStyle, b.PrintStyle);
    EXPECT_EQ(a.LeftMargin, b.LeftMargin);
    EXPECT_EQ(a.FixedTopMargin, b.FixedTopMargin);
    EXPECT_EQ(a.Gamma, b.Gamma);
    EXPECT_EQ(a.Rotation, b.Rotation);
    EXPECT_EQ(a.Resolution, b.Resolution);
    EXPECT_EQ(a.HpglSize, b.HpglSize);
    EXPECT_EQ(a.SlideDelay, b.SlideDelay);
    EXPECT_EQ(a.FadeSpeed, b.FadeSpeed);
    EXPECT_EQ(a.IndexDrive, b.IndexDrive);
    EXPECT_EQ(a.IndexDriveOverride, b.IndexDriveOverride);
    EXPECT_EQ(a.OtherBwMode, b.OtherBwMode);
    EXPECT_EQ(a.HpglLineWeight, b.HpglLineWeight);
    EXPECT_EQ(a.PaletteMethod, b.PaletteMethod);
    EXPECT_EQ(a.ArrayWidth, b.ArrayWidth);
    EXPECT_EQ(a.ArrayHeight, b.ArrayHeight);
    EXPECT_EQ(a.ShowImageSizes, b.ShowImageSizes);
    for (int slot = 0; slot < kMaskSlots; ++slot) EXPECT_STREQ(a.FileMasks[slot], b.FileMasks[slot]) << slot;
    for (int slot = 0; slot < kLockSlots; ++slot) EXPECT_EQ(a.LockedModes[slot], b.LockedModes[slot]) << slot;
}

TEST_F(ConfigFileTest, WritesOneQualifierPerLineInOrder)
{
    ChangeEverySavedField();
    ASSERT_TRUE(WriteConfigFile());
    EXPECT_EQ(ReadHostFile("KALEIDON.CFG"), kChangedText);

    SetDefaultSettings();
    ValidateSettings();
    ASSERT_TRUE(WriteConfigFile());
    EXPECT_EQ(ReadHostFile("KALEIDON.CFG"), kValidatedDefaultsText);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConfigFileTest, ReadingBackReproducesEverySavedField)
{
    ChangeEverySavedField();
    const SettingsRecord saved = Settings;
    ASSERT_TRUE(WriteConfigFile());
    SetDefaultSettings();
    ReadConfigFile();
    EXPECT_TRUE(Messages().empty());
    ExpectSavedFieldsEqual(Settings, saved);
    // Nothing the command line alone sets came back.
    EXPECT_EQ(Settings.AutoPlot, 0);
    EXPECT_EQ(Settings.DisplayOnly, 0);
    EXPECT_STREQ(Settings.ArrayFilePrefix, "");
    EXPECT_STREQ(Settings.ArrayFileType, "");
    EXPECT_EQ(Settings.ArrayDimension, 0);
    EXPECT_STREQ(Settings.FileListName, "");
    EXPECT_EQ(RunMode, 0);
}

TEST_F(ConfigFileTest, SavedFromTheParsedCommandLineReadsBackTheSame)
{
    Parse({"/PTLJ4", "/PR600", "/F3", "/PW9", "/MDIS", "/IDz", "/PLM99", "/PG0", "/LO100"});
    ValidateSettings();
    const SettingsRecord saved = Settings;
    ASSERT_TRUE(WriteConfigFile());
    EXPECT_NE(ReadHostFile("KALEIDON.CFG").find("\n/F3\n"), std::string::npos);
    SetDefaultSettings();
    ReadConfigFile();
    ExpectSavedFieldsEqual(Settings, saved);
    EXPECT_EQ(Settings.FadeSpeed, 9);
    EXPECT_TRUE(Messages().empty());
}

// Every palette setting is written as its own word and read back; the fine palette's word
// is one files written before it never held, so such a file (here the word of Opt/Dith
// beside another setting) still reads as it did.
TEST_F(ConfigFileTest, EveryPaletteSettingRoundTripsAndOlderFilesReadAsBefore)
{
    const struct {
        int16_t method;
        const char* word;
    } cases[] = {{0, "\n/CS\n"}, {1, "\n/CO\n"}, {2, "\n/COD\n"}, {3, "\n/CF\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        SetDefaultSettings();
        ValidateSettings();
        Settings.PaletteMethod = c.method;
        ASSERT_TRUE(WriteConfigFile());
        const std::string text = ReadHostFile("KALEIDON.CFG");
        EXPECT_NE(text.find(c.word), std::string::npos) << text;
        SetDefaultSettings();
        Settings.PaletteMethod = c.method == 0 ? 1 : 0;
        ReadConfigFile();
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Settings.PaletteMethod, c.method);
    }

    SetDefaultSettings();
    WriteHostFile("KALEIDON.CFG", ";KALEIDON CONFIGURATION FILE\n/P2\n/CO\n/AM105\n");
    ReadConfigFile();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Settings.PaletteMethod, 1);
    EXPECT_EQ(Settings.PrinterPort, 1);
    EXPECT_EQ(Settings.ArrayWidth, 1024);
}

TEST_F(ConfigFileTest, MaskModeWithoutSlotsReadsBackAsAllFiles)
{
    std::strcpy(Settings.FileMasks[0], " ");
    ASSERT_TRUE(WriteConfigFile());
    std::string text = ReadHostFile("KALEIDON.CFG");
    EXPECT_EQ(text.find("/M"), std::string::npos);
    SetDefaultSettings();
    ReadConfigFile();
    EXPECT_STREQ(Settings.FileMasks[0], "");
}

TEST_F(ConfigFileTest, WordsCountNotLines)
{
    WriteHostFile("KALEIDON.CFG",
                  "; remember /NB\n"
                  "\t/PTLJ4   /pr600 ;\n"
                  ";/D9 comment words\r\n"
                  "@LIST other.gif /D\n");
    ReadConfigFile();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Settings.BeepAfterDisplay, 0);
    EXPECT_EQ(Settings.PrinterModel, 7);
    EXPECT_EQ(Settings.Resolution, 600);
    // ";/D9" is a word of its own that begins with ";": ignored. "/D" alone reads 0.
    EXPECT_EQ(Settings.SlideDelay, 0);
    EXPECT_STREQ(Settings.FileListName, "");
    EXPECT_EQ(RunMode, 0);
}

TEST_F(ConfigFileTest, CommandLineOnlyWordsAreReported)
{
    WriteHostFile("KALEIDON.CFG", "/AP\n/R\n/AFOUT\n/AD3\n/PX\n/PW12\n");
    ReadConfigFile();
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              Shown("Argument /AP unknown or bad value"), Shown("Argument /R unknown or bad value"),
                              Shown("Argument /AFOUT unknown or bad value"), Shown("Argument /AD3 unknown or bad value"),
                              Shown("Argument /PX unknown or bad value"), Shown("Argument /PW12 unknown or bad value")}));
    EXPECT_EQ(Settings.AutoPlot, 0);
    EXPECT_EQ(Settings.DisplayOnly, 0);
    EXPECT_STREQ(Settings.ArrayFilePrefix, "");
    EXPECT_EQ(Settings.ArrayDimension, 0);
    EXPECT_FLOAT_EQ(Settings.PrintWidth, 10.5f);
}

TEST_F(ConfigFileTest, OverlongWordsAreCut)
{
    WriteHostFile("KALEIDON.CFG", "/PW" + std::string(400, '1') + " /" + std::string(1000, 'X') + " /NB\n");
    ReadConfigFile();
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_FLOAT_EQ(Settings.PrintWidth, 10.5f);
    EXPECT_EQ(Settings.BeepAfterDisplay, 0);
}

TEST_F(ConfigFileTest, MissingFileIsSilent)
{
    ReadConfigFile();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Settings.SlideDelay, 5);
}

TEST_F(ConfigFileTest, UnwritableSettingsDirIsReported)
{
    std::strcpy(SettingsDir, "C:\\NOSUCH\\");
    EXPECT_FALSE(WriteConfigFile());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ERROR - Unable to open Config File"}));
}

TEST_F(ConfigFileTest, CommandLineWinsOverTheFile)
{
    WriteHostFile("KALEIDON.CFG", "/D7 /PTPJ /NB\n");
    ReadConfigFile();
    Parse({"/D9", "/PTLJ"});
    EXPECT_EQ(Settings.SlideDelay, 9);
    EXPECT_EQ(Settings.PrinterModel, 5);
    EXPECT_EQ(Settings.BeepAfterDisplay, 0);
}

}  // namespace
