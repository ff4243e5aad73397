#include <functional>

#include "app_test_support.h"

namespace {

const char* const kTooBig = "Margin + Print Width TOO BIG";

TEST(SettingsDefaults, ResetPutsBackEveryInitialValue)
{
    Settings.PrintWidth = 3.0f;
    Settings.Resolution = 600;
    std::strcpy(Settings.PrinterName, "LJ4");
    std::strcpy(Settings.FileMasks[0], " ");
    Settings.LockedModes[2] = 0x103;
    SetDefaultSettings();
    EXPECT_FLOAT_EQ(Settings.PrintWidth, 8.0f);
    EXPECT_EQ(Settings.Resolution, 0);
    EXPECT_STREQ(Settings.PrinterName, "DJ");
    EXPECT_STREQ(Settings.FileMasks[0], "");
    EXPECT_STREQ(Settings.FileMasks[10], " ");
    EXPECT_EQ(Settings.LockedModes[2], 0);
    EXPECT_EQ(Settings.SlideDelay, 5);
    EXPECT_EQ(Settings.HpglSize, 1);
    EXPECT_EQ(Settings.PaletteMethod, 2);
    EXPECT_EQ(Settings.ArrayHeight, 480);
}

TEST(SettingsDefaults, MaskExtensionsInSlotOrder)
{
    const char* const expected[kMaskSlots] = {"", ".GIF", ".PCX", ".BMP", ".IMG", ".TIF",
                                              ".TGA", ".JPG", ".IFF", ".LBM", ".MAC", ".PNG"};
    for (int slot = 0; slot < kMaskSlots; ++slot) EXPECT_STREQ(kMaskExtensions[slot], expected[slot]);
}

// The qualifiers as the user gives them, then the start-up rules.
struct ValidationCase {
    std::vector<std::string> words;
    std::vector<std::string> messages;   // from the rules (qualifier reports included)
    std::function<void(const SettingsRecord&)> check;
};

class ValidationTest : public AppTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ValidationTest, StartUpRules)
{
    Parse(GetParam().words);
    ValidateSettings();
    EXPECT_EQ(Messages(), GetParam().messages);
    GetParam().check(Settings);
}

const ValidationCase kValidationCases[] = {
    // Defaults: DeskJet, 300 dpi, style 1, gamma 1.25, fixed top 0.1.
    {{}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.Rotation, 0);
         EXPECT_EQ(s.Resolution, 300);
         EXPECT_EQ(s.PrintStyle, 1);
         EXPECT_FLOAT_EQ(s.Gamma, 1.25f);
         EXPECT_FLOAT_EQ(s.FixedTopMargin, 0.1f);
         EXPECT_FLOAT_EQ(s.LeftMargin, 0.25f);
     }},
    // A width beyond a portrait page turns the print.
    {{"/PW9"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.Rotation, 90); }},
    {{"/PW9", "/PA180"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.Rotation, 90); }},
    {{"/PW9", "/PA270"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.Rotation, 270); }},
    {{"/PW8"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.Rotation, 0); }},
    // Margin and width together must fit the page.
    {{"/PLM0.5", "/PW8"}, {kTooBig}, [](const SettingsRecord& s) {
         EXPECT_FLOAT_EQ(s.LeftMargin, 0.25f);
         EXPECT_EQ(s.Rotation, 0);
     }},
    {{"/PLM99", "/PW8"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.LeftMargin, 99.0f); }},
    {{"/PLM0.25", "/PW8"}, {}, [](const SettingsRecord& s) { EXPECT_FLOAT_EQ(s.LeftMargin, 0.25f); }},
    {{"/PA90", "/PTM1", "/PW10"}, {kTooBig}, [](const SettingsRecord& s) {
         EXPECT_FLOAT_EQ(s.TopMargin, 0.25f);
         EXPECT_FLOAT_EQ(s.LeftMargin, 0.25f);
     }},
    {{"/PA270", "/PTM99", "/PW10.5"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.TopMargin, 99.0f); }},
    // The left margin only counts in portrait, the top margin only across the page.
    {{"/PA90", "/PLM5", "/PW5"}, {}, [](const SettingsRecord& s) { EXPECT_FLOAT_EQ(s.LeftMargin, 5.0f); }},
    {{"/PTM7", "/PW5"}, {}, [](const SettingsRecord& s) { EXPECT_FLOAT_EQ(s.TopMargin, 7.0f); }},
    // Resolution, gamma, style and fixed margin per model.
    {{"/PTLJ4", "/PR600"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.Resolution, 600);
         EXPECT_FLOAT_EQ(s.Gamma, 1.5f);
         EXPECT_EQ(s.PrintStyle, 1);
         EXPECT_FLOAT_EQ(s.FixedTopMargin, 0.0f);
     }},
    {{"/PTLJ4", "/PR240"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.Resolution, 300);
         EXPECT_FLOAT_EQ(s.Gamma, 1.25f);
     }},
    {{"/PTDJ", "/PR600"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.Resolution, 300);
         EXPECT_FLOAT_EQ(s.Gamma, 1.25f);
     }},
    {{"/PTPJ"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.Resolution, 180);
         EXPECT_EQ(s.PrintStyle, 7);
         EXPECT_FLOAT_EQ(s.Gamma, 1.25f);
         EXPECT_FLOAT_EQ(s.FixedTopMargin, 0.0f);
     }},
    {{"/PTPJXL", "/PR300"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.Resolution, 180); }},
    {{"/PTPJ", "/PR90"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.Resolution, 90); }},
    {{"/PR100"}, {Shown("Argument /PR100 unknown or bad value")}, [](const SettingsRecord& s) { EXPECT_EQ(s.Resolution, 300); }},
    {{"/PTPJ", "/PR100"}, {Shown("Argument /PR100 unknown or bad value")}, [](const SettingsRecord& s) { EXPECT_EQ(s.Resolution, 180); }},
    {{"/PR65836"}, {Shown("Argument /PR65836 unknown or bad value")}, [](const SettingsRecord& s) { EXPECT_EQ(s.Resolution, 300); }},
    {{"/PTDJC", "/PR240"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.Resolution, 240);
         EXPECT_EQ(s.PrintStyle, 7);
         EXPECT_FLOAT_EQ(s.Gamma, 1.5f);
         EXPECT_FLOAT_EQ(s.FixedTopMargin, 0.1f);
     }},
    {{"/PTDJ5C"}, {}, [](const SettingsRecord& s) {
         EXPECT_FLOAT_EQ(s.Gamma, 1.5f);
         EXPECT_FLOAT_EQ(s.FixedTopMargin, 0.05f);
     }},
    {{"/PTPJXL3"}, {}, [](const SettingsRecord& s) {
         EXPECT_EQ(s.Resolution, 300);
         EXPECT_FLOAT_EQ(s.Gamma, 1.5f);
         EXPECT_FLOAT_EQ(s.FixedTopMargin, 0.0f);
     }},
    // Black-and-white printers never keep a colour style; colour printers keep any style.
    {{"/PTLJ", "/PSCQ"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.PrintStyle, 1); }},
    {{"/PTLJ", "/PSBS"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.PrintStyle, 6); }},
    {{"/PTPJ", "/PSBD"}, {}, [](const SettingsRecord& s) { EXPECT_EQ(s.PrintStyle, 2); }},
    // Values given by the user stay.
    {{"/PG0", "/FTM0.3"}, {}, [](const SettingsRecord& s) {
         EXPECT_FLOAT_EQ(s.Gamma, 0.0f);
         EXPECT_FLOAT_EQ(s.FixedTopMargin, 0.3f);
     }},
    {{"/PTDJC", "/PG3"}, {Shown("Argument /PG3 unknown or bad value")}, [](const SettingsRecord& s) { EXPECT_FLOAT_EQ(s.Gamma, 1.5f); }},
};

INSTANTIATE_TEST_SUITE_P(Words, ValidationTest, ::testing::ValuesIn(kValidationCases));

}  // namespace
