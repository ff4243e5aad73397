// The options menu driven as a user drives it: keys (and the mouse where only the mouse
// can reach an entry), the pages read back from the text screen, the settings checked after.
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "options/config_file.h"
#include "options/options_menu.h"
#include "platform/speaker.h"
#include "ui/input.h"
#include "ui/text_ui.h"
#include "ui/ui_test_support.h"

namespace {

// The text screen holds code page 437 bytes, in which 0xFB is the square root sign, used here as a
// check mark.
constexpr char kCheck = '\xFB';
// Text-mode attributes with the background in the high half: 27 is 0x1B, light cyan on blue; 23 is
// 0x17, light grey on blue; 75 is 0x4B, light cyan on red.
constexpr uint8_t kNormalAttr = 27, kDisabledAttr = 23, kHighlightAttr = 75;

// Expected rows are written with '*' where the check mark stands.
std::string WithChecks(std::string text)
{
    // Every asterisk is replaced, so an expected row cannot contain a literal one.
    for (char& c : text)
        if (c == '*') c = kCheck;
    return text;
}

// The screen rows of the menus: the list window starts at screen row 3 and every page's
// frame at its first row, so entry i stands on screen row i + 4.
int EntryScreenRow(int entry) { return entry + 4; }

struct PageGeometry {
    int firstColumn, width;   // the inside of the frame, screen columns
};
// The main page fills columns 25 to 54 and the other pages columns 26 to 53, both ends included.
constexpr PageGeometry kMainPage{25, 30};
constexpr PageGeometry kSubPage{26, 28};

// Runs the menu against a scripted user. A test queues keys or mouse actions on User(), then calls
// Step() for one round of one page or OptionsMenu() for the whole menu, and finally looks at
// Settings, the page globals, the beep count and the text memory. Nothing happens while keys are
// being queued.
class OptionsMenuTest : public AppTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the lines below replace the front end it
        // leaves behind.
        AppTest::SetUp();
        // The error windows of the fixture are not used here: a stand-in user types.
        auto user = std::make_unique<TestUser>();
        // The plain pointer is taken before ownership moves to the front end. It stays usable only
        // while that front end is installed.
        user_ = user.get();
        SetFrontEnd(std::move(user));
        // Tests run without a mouse unless they call WithMouse(). The reset follows the change of
        // configuration here and there, so the mouse state is set up for the new value.
        MutableConfig().mousePresent = false;
        MouseReset();
        MotionThreshold = 0;
        // The window starts on screen row 3, which the fixed row numbers in the helpers below rely
        // on.
        ConsoleWindow(1, 3, 80, 22);
        // As start-up leaves them: the printing fields decided for the DeskJet.
        ValidateSettings();
        OptionsPage = PrinterPage = MasksChanged = 0;
        // Taken last, so that beeps during set-up are not counted against the test.
        beepsAtStart_ = BeepCount();
    }

    void TearDown() override
    {
        // The page variables are globals and would otherwise carry over into the next test.
        OptionsPage = PrinterPage = MasksChanged = 0;
        AppTest::TearDown();
    }

    void WithMouse()
    {
        MutableConfig().mousePresent = true;
        MouseReset();
    }

    TestUser& User() { return *user_; }

    // Down presses that move the highlight from `from` onto `to` when the cursor skips
    // the disabled entries.
    void MoveDown(int to, const std::set<int>& disabled, int from = 1)
    {
        // Counts one press per enabled entry after the start. From entry 1 to entry 9 of the main
        // page, with 7 disabled, that is 7 presses for entries 2 to 9. The target must be enabled
        // itself, or the highlight stops one entry short.
        for (int entry = from + 1; entry <= to; ++entry)
            if (!disabled.count(entry)) User().Key(KeyCode::down);
    }
    // Leave `from` at 1 except on the filename mask page, whose first entry is disabled and whose
    // highlight starts on 2.
    void Choose(int entry, const std::set<int>& disabled, int from = 1)
    {
        MoveDown(entry, disabled, from);
        User().Key(KeyCode::enter);
    }
    // An empty text sends Enter alone, which is how the tests leave a field without typing.
    void TypeLine(const std::string& text)
    {
        User().Type(text);
        User().Key(KeyCode::enter);
    }

    // One step of the menu on the given page.
    int Step(int optionsPage, int printerPage = 0)
    {
        OptionsPage = static_cast<int16_t>(optionsPage);
        PrinterPage = static_cast<int16_t>(printerPage);
        // A result of 0 means that the menu is over, anything else that another page follows. Keys
        // left in the queue would be taken by the next step, so they count as a failure here.
        int result = OptionsMenuStep();
        EXPECT_TRUE(User().Finished()) << "keys left over";
        return result;
    }

    // One error signal raises the beep counter by two, hence the halving. The count runs from
    // SetUp, so inside a loop it covers all the cases so far; tests that need a figure per case
    // take their own starting value.
    int ErrorBeeps() const { return static_cast<int>(BeepCount() - beepsAtStart_) / 2; }

    static std::string EntryText(const PageGeometry& page, int entry)
    {
        return ScreenText(EntryScreenRow(entry), page.firstColumn, page.firstColumn + page.width - 1);
    }
    static uint8_t ScreenAttr(int column, int row)
    {
        // Each of the 80 cells in a row takes two bytes, the character and then its attribute, and
        // rows and columns count from 1. The final + 1 picks the attribute.
        return CurrentVideoState().textMemory[((row - 1) * 80 + column - 1) * 2 + 1];
    }
    static uint8_t EntryAttr(const PageGeometry& page, int entry)
    {
        // Looks at the first inside column only. Entry 1 of the main page is on screen row 5,
        // column 25, so its attribute is byte (4 * 80 + 24) * 2 + 1 = 689.
        return CurrentVideoState().textMemory[((EntryScreenRow(entry) - 1) * 80 + page.firstColumn - 1) * 2 + 1];
    }
    // The title on the top border, without the border.
    static std::string TitleShown()
    {
        // The title shares its row with the frame, so the line and corner characters are dropped
        // first and the blanks around the title after that.
        std::string row = ScreenText(3, 20, 60);
        std::string title;
        for (char c : row)
            if (c != '\xC4' && c != '\xDA' && c != '\xBF') title += c;
        // On a blank row the search finds nothing and returns npos, so this erases the whole
        // string. The next line then starts from npos + 1, which is 0, and is harmless.
        title.erase(0, title.find_first_not_of(' '));
        title.erase(title.find_last_not_of(' ') + 1);
        return title;
    }

    // Slot 0 takes the mode, "" for all files or " " for the listed types. Each type slot gets its
    // own extension when enabled and a single blank when not.
    static void SetMasks(const std::string& mode, const std::set<int>& enabled)
    {
        std::strcpy(Settings.FileMasks[0], mode.c_str());
        for (int slot = 1; slot < kMaskSlots; ++slot)
            std::strcpy(Settings.FileMasks[slot], enabled.count(slot) ? kMaskExtensions[slot] : " ");
    }
    static std::set<int> EnabledMasks()
    {
        // A slot has to hold either exactly its extension or a single blank. Other contents are
        // reported as a failure and not quietly taken as switched off.
        std::set<int> enabled;
        for (int slot = 1; slot < kMaskSlots; ++slot)
            if (std::strcmp(Settings.FileMasks[slot], kMaskExtensions[slot]) == 0) {
                enabled.insert(slot);
            } else {
                EXPECT_STREQ(Settings.FileMasks[slot], " ") << "slot " << slot;
            }
        return enabled;
    }

private:
    // Not owned: the front end installed in SetUp holds the object.
    TestUser* user_ = nullptr;
    uint32_t beepsAtStart_ = 0;
};

// Slot numbers of the file types. On the filename mask page the entry of a type is its slot plus
// 3, so GIF, slot 1, is entry 4 and PNG, slot 11, is entry 14.
const std::set<int> kAllTypes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// ---- What each page shows --------------------------------------------------------------

struct PageCase {
    const char* name;
    // Runs after the defaults have been set and validated, so it names just the fields that
    // differ.
    std::function<void()> setup;
    int optionsPage, printerPage;
    const char* title;
    // One string per entry from the top. Trailing blanks may be left out, since the test pads each
    // row to the inside width of the page.
    std::vector<const char*> rows;
    // Entry numbers count from 1, as they do throughout these tests.
    std::set<int> disabled;
};

// Draws each page once and compares the text and the colour of every entry. The queued Escape ends
// the step after the page has been drawn, and the drawing stays on the screen to be read.
TEST_F(OptionsMenuTest, EveryPageShowsItsEntriesChecksAndDisabledEntries)
{
    auto none = [] {};
    const std::vector<PageCase> cases = {
        {"main page at start", none, 0, 0, "OPTIONS MENU",
         {" Printer Setup    : -->       ", " Array Setup      : -->       ", " Slide Setup      : -->       ",
          " Filename Mask    : -->       ", " HPGL Setup       : -->       ", " Misc Setup       : -->       ",
          "                              ", " B & W Foreground : Black    *", "                    White     ",
          "                    None      ", " 24 bit Palette   : Standard  ", "                    Optimize  ",
          "                    Opt/Dith *", "                    Fine      ", " Beep aftr Display: No        ",
          "                    Yes      *", " SAVE CONFIGURATION           "},
         {7}},
        {"main page, other choices",
         [] {
             Settings.BwForeground = 2;
             Settings.PaletteMethod = 0;
             Settings.BeepAfterDisplay = 0;
         },
         0, 0, "OPTIONS MENU",
         {" Printer Setup    : -->       ", " Array Setup      : -->       ", " Slide Setup      : -->       ",
          " Filename Mask    : -->       ", " HPGL Setup       : -->       ", " Misc Setup       : -->       ",
          "                              ", " B & W Foreground : Black     ", "                    White     ",
          "                    None     *", " 24 bit Palette   : Standard *", "                    Optimize  ",
          "                    Opt/Dith  ", "                    Fine      ", " Beep aftr Display: No       *",
          "                    Yes       ", " SAVE CONFIGURATION           "},
         {7}},
        {"main page, fine palette", [] { Settings.PaletteMethod = 3; }, 0, 0, "OPTIONS MENU",
         {" Printer Setup    : -->       ", " Array Setup      : -->       ", " Slide Setup      : -->       ",
          " Filename Mask    : -->       ", " HPGL Setup       : -->       ", " Misc Setup       : -->       ",
          "                              ", " B & W Foreground : Black    *", "                    White     ",
          "                    None      ", " 24 bit Palette   : Standard  ", "                    Optimize  ",
          "                    Opt/Dith  ", "                    Fine     *", " Beep aftr Display: No        ",
          "                    Yes      *", " SAVE CONFIGURATION           "},
         {7}},
        {"printer setup", none, 1, 0, "PRINTER SETUP (Type DJ)",
         {" Printer Adjmts   : -->     ", " Print Style      : -->     ", " Printer Model    : -->     ",
          " Printer Port     : -->     ", "", "", "", "", "", "", "", "", "", "", "", ""},
         {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"print adjustments, DeskJet", none, 1, 1, "PRINT ADJUSTMTS (Type DJ)",
         {" Width (in)       :  8.00", " Rotation (deg)   :     0 *", "                       90", "                      180",
          "                      270", " Top Margin  (in) :  0.25", " Left Margin (in) :  0.25",
          " Resolution (dpi) :    75", "                      150", "                      300 *",
          "                      600", "                       90", "                      180",
          " Gamma Correction :  1.25", " Print Compression:    No *", "                      Yes"},
         {11, 12, 13}},
        {"print adjustments, PaintJet across the page",
         [] {
             // The resolution is not set here and stands at the validated 300 dpi, which this
             // model lacks. Showing the page changes it to 180, so the check mark is expected on
             // entry 13. Entries 8 to 11 are disabled in place of 11 to 13.
             Settings.PrinterModel = 1;
             std::strcpy(Settings.PrinterName, "PJ");
             Settings.PrintWidth = 9.5f;
             Settings.Rotation = 270;
             Settings.TopMargin = 99.0f;
             Settings.LeftMargin = 1.5f;
             Settings.Gamma = 0.0f;
             Settings.PrintCompression = 1;
         },
         1, 1, "PRINT ADJUSTMTS (Type PJ)",
         {" Width (in)       :  9.50", " Rotation (deg)   :     0", "                       90", "                      180",
          "                      270 *", " Top Margin  (in) : 99.00", " Left Margin (in) :  1.50",
          " Resolution (dpi) :    75", "                      150", "                      300",
          "                      600", "                       90", "                      180 *",
          " Gamma Correction :  0.00", " Print Compression:    No", "                      Yes *"},
         {8, 9, 10, 11}},
        {"print adjustments, LaserJet 4 at 600 dpi",
         [] {
             // With this model the 600 dpi entry is enabled; only the 90 and 180 dpi entries
             // remain disabled.
             Settings.PrinterModel = 7;
             std::strcpy(Settings.PrinterName, "LJ4");
             Settings.Resolution = 600;
         },
         1, 1, "PRINT ADJUSTMTS (Type LJ4)",
         {" Width (in)       :  8.00", " Rotation (deg)   :     0 *", "                       90", "                      180",
          "                      270", " Top Margin  (in) :  0.25", " Left Margin (in) :  0.25",
          " Resolution (dpi) :    75", "                      150", "                      300",
          "                      600 *", "                       90", "                      180",
          " Gamma Correction :  1.25", " Print Compression:    No *", "                      Yes"},
         {12, 13}},
        {"print style, black-and-white model", none, 1, 2, "PRINT STYLE (Type DJ)",
         {"Style :  B&W Square       * ", "         B&W Diamond", "         B&W Vertical", "         B&W Horizontal",
          "         B&W Bayer", "         B&W Scatter", "         COLOR Square", "         COLOR Diamond",
          "         COLOR Vertical", "         COLOR Horizontal", "         COLOR Bayer", "         COLOR Scatter"},
         {7, 8, 9, 10, 11, 12}},
        {"print style, colour model",
         [] {
             // A model that prints in colour enables all twelve styles. The style number equals
             // the entry number, so 10 puts the mark on COLOR Horizontal.
             Settings.PrinterModel = 4;
             std::strcpy(Settings.PrinterName, "XL300");
             Settings.PrintStyle = 10;
         },
         1, 2, "PRINT STYLE (Type XL300)",
         {"Style :  B&W Square", "         B&W Diamond", "         B&W Vertical", "         B&W Horizontal",
          "         B&W Bayer", "         B&W Scatter", "         COLOR Square", "         COLOR Diamond",
          "         COLOR Vertical", "         COLOR Horizontal *", "         COLOR Bayer", "         COLOR Scatter"},
         {}},
        {"printer model",
         [] {
             // The page does not list the models by number: model 6 stands on row 3. From top to
             // bottom the rows are models 0, 3, 6, 5, 7, 1, 2 and 4.
             Settings.PrinterModel = 6;
             std::strcpy(Settings.PrinterName, "550C");
         },
         1, 3, "PRINTER MODEL (Type 550C)",
         {"   HP DeskJet/DeskJet 500", "   HP DeskJet 500C", "   HP DeskJet 550C        *", "   HP LaserJet 2/3",
          "   HP LaserJet 4", "   HP PaintJet", "   HP PaintJet XL", "   HP PaintJet XL300"},
         {}},
        {"printer port", [] { Settings.PrinterPort = 99; }, 1, 4, "PRINTER PORT/FILE",
         {"  Use Port LPT1:", "  Use Port LPT2:", "  Print to File:          *"},
         {}},
        {"array setup", none, 2, 0, "ARRAY SETUP",
         {" Array Background : Black *", "                    White", "", " Show Image Sizes : Yes",
          "                    No    *", "", " Default VESA Mode: 100h", "    (for arrays)    101h  *",
          "                    103h", "                    105h", "                    107h"},
         {3, 6}},
        {"array setup, other choices",
         [] {
             // No mode number is stored, just the size; 1280 x 1024 has to bring the mark to 107h.
             Settings.ArrayBackground = 1;
             Settings.ShowImageSizes = 1;
             Settings.ArrayWidth = 1280;
             Settings.ArrayHeight = 1024;
         },
         2, 0, "ARRAY SETUP",
         {" Array Background : Black", "                    White *", "", " Show Image Sizes : Yes   *",
          "                    No", "", " Default VESA Mode: 100h", "    (for arrays)    101h",
          "                    103h", "                    105h", "                    107h  *"},
         {3, 6}},
        {"slide setup shows the fade speed as typed",
         [] {
             // The stored 9 is the square of the speed, so the page shows 3.
             Settings.SlideDelay = 120;
             Settings.FadeSpeed = 9;
         },
         3, 0, "SLIDE SETUP",
         {"  Delay Time (sec) : 120", "  Fade Speed (0-10):   3", "", ""},
         {3, 4}},
        {"filename mask, all files", none, 4, 0, "FILENAME MASK",
         {"Include following in listing", "            All files :   *", " All displayable files:",
          "            GIF files :   *", "            PCX files :   *", "            BMP files :   *",
          "            IMG files :   *", "            TIF files :   *", "            TGA files :   *",
          "            JPG files :   *", "            IFF files :   *", "            LBM files :   *",
          "            MAC files :   *", "            PNG files :   *"},
         {1}},
        {"filename mask, GIF and JPEG", [] { SetMasks(" ", {1, 7}); }, 4, 0, "FILENAME MASK",
         {"Include following in listing", "            All files :", " All displayable files:",
          "            GIF files :   *", "            PCX files :", "            BMP files :",
          "            IMG files :", "            TIF files :", "            TGA files :",
          "            JPG files :   *", "            IFF files :", "            LBM files :",
          "            MAC files :", "            PNG files :"},
         {1}},
        {"hpgl setup",
         [] {
             // Neither number follows the order of the rows: weight 2 is Half, the second choice,
             // and size 4 is A, the first one.
             Settings.HpglLineWeight = 2;
             Settings.HpglSize = 4;
         },
         5, 0, "HPGL SETUP",
         {" HPGL line weights: None", "                    Half  *", "                    Full", "",
          " Default HPGL size:    A  *", "                       B", "                       C"},
         {4}},
        {"misc setup at start", none, 6, 0, "MISC SETUP",
         {"  Use XMEM for array: Yes *", "                      No", "", "  Fixed Top Margin  : 0.10", "",
          "  Override KNX drive: Yes", "                      No  *", "      Drive to use", "  (0=current or A-Z): n/a",
          "", "  Other BW SVGA mode: 0", "", "  Lockout VESA Modes: 100h", "                      101h",
          "                      103h", "                      105h", "                      107h"},
         {3, 5, 8, 9, 10, 12}},
        {"misc setup, index drive and lock-outs",
         [] {
             // With the override on, the drive entries 8 and 9 become enabled and are missing from
             // the disabled set below. Lock slots 1 and 4 are entries 14 and 17, since slot 0 is
             // entry 13.
             Settings.UseXmemForArray = 0;
             Settings.FixedTopMargin = 0.5f;
             Settings.IndexDriveOverride = 1;
             Settings.IndexDrive = 'D';
             Settings.OtherBwMode = 106;
             Settings.LockedModes[1] = 0x101;
             Settings.LockedModes[4] = 0x107;
         },
         6, 0, "MISC SETUP",
         {"  Use XMEM for array: Yes", "                      No  *", "", "  Fixed Top Margin  : 0.50", "",
          "  Override KNX drive: Yes *", "                      No", "      Drive to use", "  (0=current or A-Z): D",
          "", "  Other BW SVGA mode: 106", "", "  Lockout VESA Modes: 100h", "                      101h*",
          "                      103h", "                      105h", "                      107h*"},
         {3, 5, 10, 12}},
    };

    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each set-up changes just a few fields, so the record starts afresh, or one case would
        // leak into the next.
        SetDefaultSettings();
        ValidateSettings();
        c.setup();
        // Wipes the previous page, so text left over from it cannot pass for the page under test.
        ConsoleSetAttribute(0);
        ConsoleClearScreen();
        User().Key(KeyCode::escape);
        Step(c.optionsPage, c.printerPage);

        // The geometry comes from the case and not from OptionsPage, which the Escape has already
        // changed by now.
        const PageGeometry& page = c.optionsPage == 0 ? kMainPage : kSubPage;
        EXPECT_EQ(TitleShown(), c.title);
        // The highlight starts on the first enabled entry; the mask page has a heading as entry 1.
        const int initial = c.optionsPage == 4 ? 2 : 1;
        for (int entry = 1; entry <= static_cast<int>(c.rows.size()); ++entry) {
            SCOPED_TRACE("entry " + std::to_string(entry));
            std::string expected = WithChecks(c.rows[entry - 1]);
            expected.resize(page.width, ' ');
            EXPECT_EQ(EntryText(page, entry), expected);
            // The highlight is tested for first because it covers the normal colour of the entry
            // it stands on.
            uint8_t attr = entry == initial ? kHighlightAttr : c.disabled.count(entry) ? kDisabledAttr : kNormalAttr;
            EXPECT_EQ(EntryAttr(page, entry), attr);
        }
        // The bottom border closes the page right after its last entry.
        EXPECT_EQ(ScreenText(EntryScreenRow(static_cast<int>(c.rows.size())) + 1, page.firstColumn, page.firstColumn),
                  "\xC4");
    }
}

// ---- Choices that set a field at once ---------------------------------------------------

struct ChoiceCase {
    const char* name;
    int optionsPage, printerPage;
    int entry;
    // Called after the step, so it reads the live global and not a value captured while the table
    // was built.
    std::function<int()> field;
    int expected;
};

TEST_F(OptionsMenuTest, ChoosingAnEntrySetsItsFieldAndShowsThePageAgain)
{
    // The braces widen the stored value to int and refuse a narrowing conversion, which gives all
    // these readers the one return type that the table needs.
    auto bw = [] { return int{Settings.BwForeground}; };
    auto palette = [] { return int{Settings.PaletteMethod}; };
    auto beep = [] { return int{Settings.BeepAfterDisplay}; };
    auto page = [] { return int{OptionsPage}; };
    auto printerPage = [] { return int{PrinterPage}; };
    auto rotation = [] { return int{Settings.Rotation}; };
    auto resolution = [] { return int{Settings.Resolution}; };
    auto compression = [] { return int{Settings.PrintCompression}; };
    auto style = [] { return int{Settings.PrintStyle}; };
    auto port = [] { return int{Settings.PrinterPort}; };
    auto background = [] { return int{Settings.ArrayBackground}; };
    auto sizes = [] { return int{Settings.ShowImageSizes}; };
    // Packs both sizes into one number so that a single comparison covers them: 640 x 400 becomes
    // 6400400. This works as long as the height stays below 10000.
    auto arrayMode = [] { return Settings.ArrayWidth * 10000 + Settings.ArrayHeight; };
    auto weight = [] { return int{Settings.HpglLineWeight}; };
    auto hpglSize = [] { return int{Settings.HpglSize}; };
    auto xmem = [] { return int{Settings.UseXmemForArray}; };
    auto override = [] { return int{Settings.IndexDriveOverride}; };
    // One bit per occupied lock slot, so a wrong extra slot shows up as well. Entry 13 is slot 0
    // and gives 1; entry 17 is slot 4 and gives 16.
    auto locks = [] {
        int bits = 0;
        for (int slot = 0; slot < kLockSlots; ++slot) bits |= Settings.LockedModes[slot] ? 1 << slot : 0;
        return bits;
    };
    // The bit set above tells only that a slot is filled; this one checks that it holds the mode
    // number itself.
    auto lock101 = [] { return int{Settings.LockedModes[1]}; };

    const std::vector<ChoiceCase> cases = {
        {"printer setup page", 0, 0, 1, page, 1},
        {"array setup page", 0, 0, 2, page, 2},
        {"misc setup page", 0, 0, 6, page, 6},
        {"foreground white", 0, 0, 9, bw, 1},
        {"foreground none", 0, 0, 10, bw, 2},
        {"palette standard", 0, 0, 11, palette, 0},
        {"palette optimize", 0, 0, 12, palette, 1},
        {"palette fine", 0, 0, 14, palette, 3},
        {"no beep", 0, 0, 15, beep, 0},
        {"print adjustments page", 1, 0, 1, printerPage, 1},
        {"printer port page", 1, 0, 4, printerPage, 4},
        {"rotation 180", 1, 1, 4, rotation, 180},
        {"rotation 270", 1, 1, 5, rotation, 270},
        {"75 dpi", 1, 1, 8, resolution, 75},
        {"150 dpi", 1, 1, 9, resolution, 150},
        {"compression on", 1, 1, 16, compression, 1},
        {"B&W scatter", 1, 2, 6, style, 6},
        {"LPT2", 1, 4, 2, port, 1},
        {"print to file", 1, 4, 3, port, 99},
        {"white array background", 2, 0, 2, background, 1},
        {"show sizes", 2, 0, 4, sizes, 1},
        {"array mode 100h", 2, 0, 7, arrayMode, 640 * 10000 + 400},
        {"array mode 105h", 2, 0, 10, arrayMode, 1024 * 10000 + 768},
        {"line weight half", 5, 0, 2, weight, 2},
        {"line weight none", 5, 0, 1, weight, 0},
        {"hpgl size A", 5, 0, 5, hpglSize, 4},
        {"hpgl size B", 5, 0, 6, hpglSize, 0},
        {"no XMEM for arrays", 6, 0, 2, xmem, 0},
        {"index drive override on", 6, 0, 6, override, 1},
        {"lock out 100h", 6, 0, 13, locks, 1},
        {"lock out 107h", 6, 0, 17, locks, 16},
        {"lock out 101h keeps the mode number", 6, 0, 14, lock101, 0x101},
    };
    const std::set<int> mainDisabled = {7}, printerSetupDisabled = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::set<int> adjustmentsDisabled = {11, 12, 13}, styleDisabled = {7, 8, 9, 10, 11, 12};
    const std::set<int> nothingDisabled;
    const std::set<int> arrayDisabled = {3, 6}, hpglDisabled = {4}, miscDisabled = {3, 5, 8, 9, 10, 12};

    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetDefaultSettings();
        ValidateSettings();
        // The set decides how many Down presses reach the entry; a wrong one would choose a
        // neighbour. Pages 3 and 4 have no case in the table, and one added for them would need
        // its own set here.
        const std::set<int>* disabled = &mainDisabled;
        if (c.optionsPage == 1)
            disabled = c.printerPage == 0   ? &printerSetupDisabled
                       : c.printerPage == 1 ? &adjustmentsDisabled
                       : c.printerPage == 2 ? &styleDisabled
                                            : &nothingDisabled;
        if (c.optionsPage == 2) disabled = &arrayDisabled;
        if (c.optionsPage == 5) disabled = &hpglDisabled;
        if (c.optionsPage == 6) disabled = &miscDisabled;
        Choose(c.entry, *disabled);
        // A choice keeps the menu running, so the result must not be 0.
        EXPECT_NE(Step(c.optionsPage, c.printerPage), 0);
        EXPECT_EQ(c.field(), c.expected);
        // The counter is not reset between cases, so a single error signal fails this case and
        // those after it.
        EXPECT_EQ(ErrorBeeps(), 0);
        // A choice on a page below the main page leaves the user on it.
        if (c.optionsPage >= 2) {
            EXPECT_EQ(OptionsPage, c.optionsPage);
        }
        // The printer setup page itself is left out, because choosing there moves on to one of its
        // subpages.
        if (c.optionsPage == 1 && c.printerPage != 0) {
            EXPECT_EQ(OptionsPage, 1);
            EXPECT_EQ(PrinterPage, c.printerPage);
        }
    }
}

TEST_F(OptionsMenuTest, LockOutTogglesBackOff)
{
    // Slot 2 belongs to entry 15. Choosing the entry of a mode that is already locked out has to
    // empty the slot.
    Settings.LockedModes[2] = 0x103;
    Choose(15, {3, 5, 8, 9, 10, 12});
    Step(6);
    EXPECT_EQ(Settings.LockedModes[2], 0);
}

TEST_F(OptionsMenuTest, EscapeGoesUpOneLevelAndOnlyTheMainPageEnds)
{
    struct Case {
        // Escape leads from a printer subpage to printer setup, from there to the main page, and
        // from the main page out of the menu. The last case uses a page number that does not
        // exist: it ends the menu too and leaves page 0 behind.
        int optionsPage, printerPage;
        int result, pageAfter, printerPageAfter;
    } cases[] = {
        {0, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 1, 1, 1, 0}, {1, 2, 1, 1, 0}, {1, 3, 1, 1, 0},
        {1, 4, 1, 1, 0}, {2, 0, 1, 0, 0}, {3, 0, 1, 0, 0}, {4, 0, 1, 0, 0}, {5, 0, 1, 0, 0},
        {6, 0, 1, 0, 0}, {9, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.optionsPage) + "/" + std::to_string(c.printerPage));
        User().Key(KeyCode::escape);
        // Only zero or not zero matters, so both sides are reduced to that before they are
        // compared.
        EXPECT_EQ(Step(c.optionsPage, c.printerPage) != 0, c.result != 0);
        EXPECT_EQ(OptionsPage, c.pageAfter);
        EXPECT_EQ(PrinterPage, c.printerPageAfter);
    }
}

// ---- Typed values ----------------------------------------------------------------------

struct TypedCase {
    const char* name;
    int optionsPage, printerPage, entry;
    std::function<void()> setup;
    std::string typed;
    std::function<void()> check;
    // Counted in error signals, each of which is two counts of BeepCount().
    int errorBeeps;
};

TEST_F(OptionsMenuTest, TypedValuesAreCheckedAgainstTheirRanges)
{
    auto none = [] {};
    // Each of these helpers returns a check that runs after the step. The expected value is
    // captured by copy, since the helper's parameter is gone by then.
    auto width = [](float w) { return [w] { EXPECT_FLOAT_EQ(Settings.PrintWidth, w); }; };
    auto rotationIs = [](int r) { return [r] { EXPECT_EQ(Settings.Rotation, r); }; };
    auto both = [](std::function<void()> a, std::function<void()> b) {
        return [a, b] {
            a();
            b();
        };
    };
    auto top = [](float m) { return [m] { EXPECT_FLOAT_EQ(Settings.TopMargin, m); }; };
    auto left = [](float m) { return [m] { EXPECT_FLOAT_EQ(Settings.LeftMargin, m); }; };
    auto gamma = [](float g) { return [g] { EXPECT_FLOAT_EQ(Settings.Gamma, g); }; };
    auto delay = [](int d) { return [d] { EXPECT_EQ(Settings.SlideDelay, d); }; };
    auto fade = [](int f) { return [f] { EXPECT_EQ(Settings.FadeSpeed, f); }; };
    auto fixedTop = [](float m) { return [m] { EXPECT_FLOAT_EQ(Settings.FixedTopMargin, m); }; };
    auto drive = [](char letter, int override) {
        return [letter, override] {
            EXPECT_EQ(Settings.IndexDrive, letter);
            EXPECT_EQ(Settings.IndexDriveOverride, override);
        };
    };
    auto otherBw = [](int mode) { return [mode] { EXPECT_EQ(Settings.OtherBwMode, mode); }; };
    // A page lying across leaves room for wide pictures. The width cases that use this see the
    // limit of 10.5 alone, without the further signal for turning the page.
    auto landscape = [] { Settings.Rotation = 90; };
    // The drive entries can be reached only with the override on. E differs from each letter the
    // cases expect after typing, so a change is visible.
    auto overrideOn = [] {
        Settings.IndexDriveOverride = 1;
        Settings.IndexDrive = 'E';
    };

    // Some cases meet two rules in turn. Typing 11 upright is cut to 10.5 with one signal, and
    // since that is still over 8 the page turns to 90 degrees with a second. A left margin of 0.5
    // is in range alone, but with the 8 inch width it makes 8.5, over the 8.25 allowed, and falls
    // back to 0.25. With a width of 6, a margin of 2.25 gives exactly 8.25 and stays.
    const std::vector<TypedCase> cases = {
        {"width in range", 1, 1, 1, none, "7.5", width(7.5f), 0},
        {"width too wide", 1, 1, 1, landscape, "12", width(10.5f), 1},
        {"width too narrow", 1, 1, 1, none, "0.2", width(0.5f), 1},
        {"no number reads as 0, then too narrow", 1, 1, 1, none, "abc", width(0.5f), 1},
        {"wide in portrait turns the page", 1, 1, 1, none, "9", both(width(9.0f), rotationIs(90)), 1},
        {"too wide in portrait: two beeps", 1, 1, 1, none, "11", both(width(10.5f), rotationIs(90)), 2},
        {"wide at 270 stays at 270", 1, 1, 1, [] { Settings.Rotation = 270; }, "9", rotationIs(270), 0},
        {"exactly 8 stays upright", 1, 1, 1, none, "8", rotationIs(0), 0},
        {"an exponent beyond every range", 1, 1, 1, landscape, "9e99", width(10.5f), 1},
        {"top margin centred", 1, 1, 6, none, "99", top(99.0f), 0},
        {"top margin too low", 1, 1, 6, none, "11", top(0.25f), 1},
        {"top margin at 10", 1, 1, 6, none, "10", top(10.0f), 0},
        {"top margin above the printer's own", 1, 1, 6, none, "0.1", top(0.1f), 0},
        {"top margin inside the printer's own", 1, 1, 6, none, "0.05", top(0.25f), 1},
        {"negative top margin", 1, 1, 6, none, "-1", top(0.25f), 1},
        {"left margin centred", 1, 1, 7, none, "99", left(99.0f), 0},
        {"left margin too far right", 1, 1, 7, none, "7.6", left(0.25f), 1},
        {"left margin too small", 1, 1, 7, none, "0.2", left(0.25f), 1},
        {"left margin and width too big for the paper", 1, 1, 7, none, "0.5", left(0.25f), 1},
        {"left margin that fits beside the picture", 1, 1, 7, [] { Settings.PrintWidth = 6.0f; }, "2.25",
         left(2.25f), 0},
        {"gamma in range", 1, 1, 14, none, "1.8", gamma(1.8f), 0},
        {"gamma off", 1, 1, 14, none, "0", gamma(0.0f), 0},
        {"gamma too big keeps the previous", 1, 1, 14, none, "3", gamma(1.25f), 1},
        {"gamma negative keeps the previous", 1, 1, 14, none, "-.5", gamma(1.25f), 1},
        {"gamma too big after a bad previous one", 1, 1, 14, [] { Settings.Gamma = 99.0f; }, "2.5", gamma(0.0f), 1},
        {"slide delay", 3, 0, 1, none, "120", delay(120), 0},
        {"slide delay 999", 3, 0, 1, none, "999", delay(999), 0},
        {"negative slide delay", 3, 0, 1, [] { Settings.SlideDelay = 30; }, "-1", delay(5), 1},
        {"fade speed 3 is kept squared", 3, 0, 2, none, "3", fade(9), 0},
        {"fade speed 10", 3, 0, 2, none, "10", fade(100), 0},
        {"fade speed 0", 3, 0, 2, [] { Settings.FadeSpeed = 16; }, "0", fade(0), 0},
        {"fade speed too fast", 3, 0, 2, [] { Settings.FadeSpeed = 16; }, "11", fade(0), 1},
        {"fixed top margin", 6, 0, 4, none, "0.5", fixedTop(0.5f), 0},
        {"fixed top margin 1", 6, 0, 4, none, "1", fixedTop(1.0f), 0},
        {"fixed top margin too big", 6, 0, 4, none, "2", fixedTop(0.0f), 1},
        {"index drive letter, lower case", 6, 0, 9, overrideOn, "d", drive('D', 1), 0},
        {"index drive 0 is the current drive", 6, 0, 9, overrideOn, "0", drive('C', 1), 0},
        {"index drive from the first line", 6, 0, 8, overrideOn, "Z", drive('Z', 1), 0},
        {"index drive that is no letter", 6, 0, 9, overrideOn, "?", drive('C', 0), 1},
        {"other two-colour mode", 6, 0, 11, none, "106", otherBw(106), 0},
        // Nothing typed: the setting keeps its value, with no beep.
        {"empty width", 1, 1, 1, [] { Settings.PrintWidth = 6.5f; }, "", width(6.5f), 0},
        {"empty gamma", 1, 1, 14, none, "", gamma(1.25f), 0},
        {"empty slide delay", 3, 0, 1, [] { Settings.SlideDelay = 30; }, "", delay(30), 0},
        {"empty fade speed", 3, 0, 2, [] { Settings.FadeSpeed = 16; }, "", fade(16), 0},
        {"empty index drive", 6, 0, 9, overrideOn, "", drive('E', 1), 0},
        {"empty other mode", 6, 0, 11, [] { Settings.OtherBwMode = 106; }, "", otherBw(106), 0},
    };
    // A case on a page that is not listed here makes at() throw, so a new page needs an entry of
    // its own.
    const std::map<int, std::set<int>> disabledByPage = {
        {1, {11, 12, 13}}, {3, {3, 4}}, {6, {3, 5, 10, 12}}};   // Misc: with the index drive override on

    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetDefaultSettings();
        ValidateSettings();
        // Has to run before the disabled entries are worked out, because it may switch the drive
        // override on.
        c.setup();
        uint32_t before = BeepCount();
        std::set<int> disabled = disabledByPage.at(c.optionsPage);
        // Without the override the two drive entries are skipped by the cursor, which makes two
        // presses fewer to anything below them.
        if (c.optionsPage == 6 && !Settings.IndexDriveOverride) disabled.insert({8, 9});
        Choose(c.entry, disabled);
        // These keys follow the Enter that opens the field; a second Enter closes it within the
        // same step.
        TypeLine(c.typed);
        EXPECT_NE(Step(c.optionsPage, c.printerPage), 0);
        c.check();
        EXPECT_EQ(static_cast<int>(BeepCount() - before) / 2, c.errorBeeps);
    }
}

TEST_F(OptionsMenuTest, TypingHappensInTheEntryItself)
{
    // The field stands over the value it replaces, in the input colours, and the page
    // shown next carries the new value.
    struct Case {
        int optionsPage, printerPage, entry;
        std::set<int> disabled;
        // The row counts from the top of the window, which starts on screen row 3, so 2 is added
        // to get the screen row.
        int column, row;
        int length;
        std::string shownAfter;
    } cases[] = {
        {1, 1, 1, {11, 12, 13}, 46, 3, 5, " Width (in)       :  7.00"},
        {1, 1, 6, {11, 12, 13}, 46, 8, 5, " Top Margin  (in) :  7.00"},
        {1, 1, 7, {11, 12, 13}, 46, 9, 5, " Left Margin (in) :  0.25"},   // no room beside the picture
        {1, 1, 14, {11, 12, 13}, 46, 16, 5, " Gamma Correction :  1.25"}, // too big
        {3, 0, 1, {3, 4}, 47, 3, 3, "  Delay Time (sec) :   7"},
        {3, 0, 2, {3, 4}, 48, 4, 2, "  Fade Speed (0-10):   7"},
        {6, 0, 4, {3, 5, 8, 9, 10, 12}, 48, 6, 5, "  Fixed Top Margin  : 0.00"},   // too big
        {6, 0, 11, {3, 5, 8, 9, 10, 12}, 48, 13, 3, "  Other BW SVGA mode: 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        SetDefaultSettings();
        ValidateSettings();
        std::string field;
        // Looks at the screen while the step is running and copies the field when its first cell
        // has the input colours. Each sighting replaces the one before, so the last state before
        // the field closes is what remains.
        User().observer = [&] {
            const int screenRow = c.row + 2;
            // The row and column pick the first cell of the field. The copy takes one column more
            // than its length, and the comparison below cuts it back.
            if (ScreenAttr(c.column, screenRow) == TextColours::InputAttr)
                field = ScreenText(screenRow, c.column, c.column + c.length);
        };
        Choose(c.entry, c.disabled);
        TypeLine("7");
        Step(c.optionsPage, c.printerPage);
        // The callback refers to variables of this round of the loop and must not outlive them.
        User().observer = nullptr;
        // While typing: the digit, then the placeholders, and the frame's inside after them.
        std::string expected = "7" + std::string(c.length - 1, '\xFE');
        // A 7 typed into a field of five cells leaves four placeholders behind it.
        EXPECT_EQ(field.substr(0, c.length), expected);

        // A second step draws the page again with the value now stored. This is where a refused
        // entry shows: a left margin of 7 beside an 8 inch picture is back at 0.25, and a gamma of
        // 7 has left 1.25 in place.
        User().Key(KeyCode::escape);
        Step(c.optionsPage, c.printerPage);
        std::string shown = EntryText(kSubPage, c.entry);
        EXPECT_EQ(shown.substr(0, c.shownAfter.size()), c.shownAfter);
    }
}

// ---- The paper rules of the Print Adjustments page ---------------------------------------

TEST_F(OptionsMenuTest, APictureWiderThanThePaperCannotBePrintedUpright)
{
    // Entries 2 to 5 stand for 0, 90, 180 and 270 degrees. A refused rotation goes back to the one
    // before, so 270 stays 270 and is not replaced by 90. In the last case the rotation is not
    // touched at all: the rule is applied after another choice on the page too, and turns the page
    // to 90.
    struct Case {
        const char* name;
        float width;
        int rotationBefore;
        int entry;                // a rotation entry (2..5) or the compression entry 16
        int rotationAfter;
        int errorBeeps;
    } cases[] = {
        {"9 inches, 0 chosen", 9.0f, 90, 2, 90, 1},
        {"9 inches, 180 chosen", 9.0f, 90, 4, 90, 1},
        {"9 inches at 270, 0 chosen", 9.0f, 270, 2, 270, 1},
        {"9 inches at 270, 180 chosen", 9.0f, 270, 4, 270, 1},
        {"9 inches, 270 chosen", 9.0f, 90, 5, 270, 0},
        {"8 inches, 0 chosen", 8.0f, 90, 2, 0, 0},
        {"9 inches upright, another entry chosen", 9.0f, 0, 16, 90, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDefaultSettings();
        ValidateSettings();
        // Set directly, because typing 9 on an upright page would already turn it and the last
        // case could not be set up.
        Settings.PrintWidth = c.width;
        Settings.Rotation = static_cast<int16_t>(c.rotationBefore);
        uint32_t before = BeepCount();
        Choose(c.entry, {11, 12, 13});
        Step(1, 1);
        EXPECT_EQ(Settings.Rotation, c.rotationAfter);
        EXPECT_EQ(static_cast<int>(BeepCount() - before) / 2, c.errorBeeps);
    }
}

TEST_F(OptionsMenuTest, MarginsThatPushThePictureOffThePaperAreReset)
{
    // The margin along the width of the picture is the one checked: left when upright, top when
    // across. Upright, margin plus width may reach 8.25; across, 10.75. Turning an 8 inch picture
    // with a top margin of 3 gives 11, so the top margin returns to 0.25. A margin of 99 means
    // centred and is exempt. The values on the limits are exact in binary, so rounding cannot tip
    // them.
    struct Case {
        const char* name;
        float width, top, left;
        int rotationBefore, entry;
        float topAfter, leftAfter;
        int errorBeeps;
    } cases[] = {
        {"upright: left margin + width over 8.25", 8.0f, 0.25f, 0.5f, 0, 16, 0.25f, 0.25f, 1},
        {"upright: centred left margin", 8.0f, 0.25f, 99.0f, 0, 16, 0.25f, 99.0f, 0},
        {"upright: exactly 8.25", 8.0f, 5.0f, 0.25f, 0, 16, 5.0f, 0.25f, 0},
        {"turning the page checks the top margin", 8.0f, 3.0f, 0.25f, 0, 3, 0.25f, 0.25f, 1},
        {"across: centred top margin", 10.0f, 99.0f, 3.0f, 90, 16, 99.0f, 3.0f, 0},
        {"across: top margin + width within 10.75", 10.0f, 0.75f, 3.0f, 90, 16, 0.75f, 3.0f, 0},
        {"turning upright checks the left margin", 6.0f, 0.25f, 3.0f, 90, 2, 0.25f, 0.25f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDefaultSettings();
        ValidateSettings();
        Settings.PrintWidth = c.width;
        Settings.TopMargin = c.top;
        Settings.LeftMargin = c.left;
        Settings.Rotation = static_cast<int16_t>(c.rotationBefore);
        uint32_t before = BeepCount();
        // The check runs after the choice has taken effect, so a case that turns the page is
        // measured against the new direction.
        Choose(c.entry, {11, 12, 13});
        Step(1, 1);
        EXPECT_FLOAT_EQ(Settings.TopMargin, c.topAfter);
        EXPECT_FLOAT_EQ(Settings.LeftMargin, c.leftAfter);
        EXPECT_EQ(static_cast<int>(BeepCount() - before) / 2, c.errorBeeps);
    }
}

// ---- Resolutions, styles and models --------------------------------------------------------

TEST_F(OptionsMenuTest, AResolutionTheModelCannotPrintOnlyBeeps)
{
    // The arrow keys skip disabled entries, so only a click can reach a resolution that the model
    // does not offer.
    WithMouse();
    struct Case {
        const char* name;
        int model;
        int entry;          // picked with the mouse
        // The PaintJet cases start from 180, which that model has. A value it lacks would be
        // changed when the page is shown, and the refusal could not be told apart from that.
        int resolutionBefore, resolutionAfter;
        int errorBeeps;
    } cases[] = {
        {"PaintJet, 300 dpi", 1, 10, 180, 180, 1},
        {"PaintJet, 75 dpi", 1, 8, 180, 180, 1},
        {"PaintJet, 90 dpi", 1, 12, 180, 90, 0},
        {"LaserJet 4, 600 dpi", 7, 11, 300, 600, 0},
        {"LaserJet 4, 180 dpi", 7, 13, 300, 300, 1},
        {"DeskJet, 600 dpi", 0, 11, 300, 300, 1},
        {"DeskJet 550C, 150 dpi", 6, 9, 300, 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDefaultSettings();
        Settings.PrinterModel = static_cast<int16_t>(c.model);
        Settings.Resolution = static_cast<int16_t>(c.resolutionBefore);
        uint32_t before = BeepCount();
        // Mouse positions count 8 units to a character cell, and the 3 lands inside it. Column 30
        // becomes 29 * 8 + 3 = 235, and entry 10, on screen row 14, becomes 13 * 8 + 3 = 107.
        User().MoveTo((30 - 1) * 8 + 3, (EntryScreenRow(c.entry) - 1) * 8 + 3);
        User().Press(1).Release();
        Step(1, 1);
        EXPECT_EQ(Settings.Resolution, c.resolutionAfter);
        EXPECT_EQ(static_cast<int>(BeepCount() - before) / 2, c.errorBeeps);
    }
}

TEST_F(OptionsMenuTest, DisabledEntriesOfEveryPageOnlyBeepWhenClicked)
{
    // The keyboard cannot reach these entries, so each is clicked.
    WithMouse();
    struct Case {
        int optionsPage, printerPage, entry;
    } cases[] = {{0, 0, 7}, {1, 0, 5}, {1, 0, 16}, {1, 2, 7}, {1, 2, 12},
                 {2, 0, 3}, {3, 0, 4}, {4, 0, 1}, {5, 0, 4}, {6, 0, 8}, {6, 0, 9}, {6, 0, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.optionsPage) + "/" + std::to_string(c.printerPage) + " entry " +
                     std::to_string(c.entry));
        SetDefaultSettings();
        ValidateSettings();
        SettingsRecord before;
        // Copied byte by byte because memcmp is used below: a plain assignment need not copy the
        // padding between the fields, and the comparison could then fail without any change.
        std::memcpy(&before, &Settings, sizeof before);
        uint32_t beeps = BeepCount();
        // Any column inside the frame would do; both of these lie within their page.
        const int column = c.optionsPage == 0 ? 30 : 31;
        User().MoveTo((column - 1) * 8 + 3, (EntryScreenRow(c.entry) - 1) * 8 + 3);
        User().Press(1).Release();
        EXPECT_NE(Step(c.optionsPage, c.printerPage), 0);
        // Two counts make one error signal, so a second signal would fail here.
        EXPECT_EQ(BeepCount() - beeps, 2u);
        EXPECT_EQ(std::memcmp(&before, &Settings, sizeof Settings), 0);
        EXPECT_EQ(OptionsPage, c.optionsPage);
        EXPECT_EQ(PrinterPage, c.printerPage);
    }
}

TEST_F(OptionsMenuTest, TheCursorSkipsColourStylesOfABlackAndWhitePrinter)
{
    // Up from the first style wraps past the six disabled colour styles to B&W Scatter.
    User().Key(KeyCode::up).Key(KeyCode::enter);
    Step(1, 2);
    EXPECT_EQ(Settings.PrintStyle, 6);

    // Style 6 is in force by now, yet the highlight starts on entry 1 again. One Up therefore
    // wraps to the last entry, which is enabled for a colour model.
    Settings.PrinterModel = 3;   // DeskJet 500C prints in colour
    std::strcpy(Settings.PrinterName, "DJC");
    User().Key(KeyCode::up).Key(KeyCode::enter);
    Step(1, 2);
    EXPECT_EQ(Settings.PrintStyle, 12);
}

TEST_F(OptionsMenuTest, AChosenModelIsPutRightOnlyWhenTheNextPageIsShown)
{
    // The page shown first already fits the model before the choice (PaintJet at 90 dpi,
    // or a DeskJet 500C at 240 dpi in a colour style).
    struct Case {
        const char* name;
        int modelBefore, resolutionBefore, styleBefore;
        // The row on the page, which differs from the model number below it; row 6, for example,
        // is model 1.
        int entry;
        int model;
        const char* printerName;
        int resolutionAfter, styleAfter;
    } cases[] = {
        {"DeskJet 500C to PaintJet", 3, 240, 8, 6, 1, "PJ", 180, 8},
        {"PaintJet to PaintJet XL", 1, 90, 7, 7, 2, "XL", 90, 7},
        {"PaintJet to LaserJet 4, colour style", 1, 90, 9, 5, 7, "LJ4", 300, 1},
        {"DeskJet 500C to LaserJet 4", 3, 150, 8, 5, 7, "LJ4", 150, 1},
        {"PaintJet to LaserJet 2/3", 1, 180, 12, 4, 5, "LJ", 300, 1},
        {"DeskJet 500C to LaserJet 2/3 keeps 240", 3, 240, 8, 4, 5, "LJ", 240, 1},
        {"PaintJet to DeskJet 500C", 1, 90, 8, 2, 3, "DJC", 300, 8},
        {"PaintJet to DeskJet 550C", 1, 180, 8, 3, 6, "550C", 300, 8},
        {"PaintJet to PaintJet XL300", 1, 90, 3, 8, 4, "XL300", 300, 3},
        {"PaintJet to DeskJet", 1, 90, 7, 1, 0, "DJ", 300, 1},
    };
    // Indexed by model number and not by row.
    const char* const names[] = {"DJ", "PJ", "XL", "DJC", "XL300", "LJ", "550C", "LJ4"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDefaultSettings();
        ValidateSettings();
        Settings.PrinterModel = static_cast<int16_t>(c.modelBefore);
        std::strcpy(Settings.PrinterName, names[c.modelBefore]);
        Settings.Resolution = static_cast<int16_t>(c.resolutionBefore);
        Settings.PrintStyle = static_cast<int16_t>(c.styleBefore);
        // Kept to show that these two do not follow the model, even though the resolution and the
        // style may.
        const float gamma = Settings.Gamma, fixedTop = Settings.FixedTopMargin;

        // The first step only records the model and its name. Resolution and style must still be
        // those from before, even where the new model cannot use them.
        Choose(c.entry, {});
        Step(1, 3);
        EXPECT_EQ(Settings.PrinterModel, c.model);
        EXPECT_STREQ(Settings.PrinterName, c.printerName);
        EXPECT_EQ(Settings.Resolution, c.resolutionBefore);
        EXPECT_EQ(Settings.PrintStyle, c.styleBefore);

        // Drawing the page again is what adjusts them. Going from PaintJet to LaserJet 4, 90 dpi
        // becomes 300 and the colour style 9 becomes 1; a value that the new model can use is
        // kept, such as 150 dpi on the LaserJet 4.
        User().Key(KeyCode::escape);
        Step(1, 3);
        EXPECT_EQ(TitleShown(), std::string("PRINTER MODEL (Type ") + c.printerName + ")");
        EXPECT_EQ(Settings.Resolution, c.resolutionAfter);
        EXPECT_EQ(Settings.PrintStyle, c.styleAfter);
        // Nothing else follows the model.
        EXPECT_FLOAT_EQ(Settings.Gamma, gamma);
        EXPECT_FLOAT_EQ(Settings.FixedTopMargin, fixedTop);
    }
}

// ---- File masks ------------------------------------------------------------------------

TEST_F(OptionsMenuTest, FilenameMaskChoices)
{
    // "All files" switches between everything and nothing, going by the mode in slot 0. The
    // displayable entry goes by the GIF slot: when GIF is off all types go on, and when it is on
    // they all go off. A single type flips its own slot, and the mode becomes a blank, so that the
    // slots decide from then on.
    struct Case {
        const char* name;
        std::string modeBefore;
        std::set<int> enabledBefore;
        int entry;
        std::string modeAfter;
        std::set<int> enabledAfter;
    } cases[] = {
        {"all files from one type", " ", {1}, 2, "", kAllTypes},
        {"all files again: nothing", "", kAllTypes, 2, " ", {}},
        {"all files at start: nothing", "", {}, 2, " ", {}},
        {"displayable without GIF", " ", {2, 3}, 3, " ", kAllTypes},
        {"displayable with GIF: nothing", " ", {1, 3}, 3, " ", {}},
        {"displayable from all files", "", kAllTypes, 3, " ", {}},
        {"GIF on", " ", {2}, 4, " ", {1, 2}},
        {"GIF off", " ", {1, 2}, 4, " ", {2}},
        {"MAC on from nothing", " ", {}, 13, " ", {10}},
        {"PNG on from nothing", " ", {}, 14, " ", {11}},
        {"JPG off from all files", "", kAllTypes, 10, " ", {1, 2, 3, 4, 5, 6, 8, 9, 10, 11}},
        // At start every file is listed though no type slot is filled: a type chosen
        // then is switched on, and becomes the only one listed.
        {"PCX at start", "", {}, 5, " ", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMasks(c.modeBefore, c.enabledBefore);
        // Cleared for each case, so the 1 expected below can only come from this choice.
        MasksChanged = 0;
        // Counting starts at 2, because the heading in entry 1 is disabled.
        Choose(c.entry, {1}, 2);
        EXPECT_NE(Step(4), 0);
        EXPECT_STREQ(Settings.FileMasks[0], c.modeAfter.c_str());
        EXPECT_EQ(EnabledMasks(), c.enabledAfter);
        EXPECT_EQ(MasksChanged, 1);
        EXPECT_EQ(OptionsPage, 4);
    }
}

TEST_F(OptionsMenuTest, LeavingTheFilenameMaskPageClearsAllMarks)
{
    FillTable({"A.GIF", "B.GIF", "C.PCX"});
    // Two different mark values are used, so clearing has to deal with both. MarkedCount is kept
    // separately from the marks and must be brought into line by hand.
    FileTable.marks[1] = 2;
    FileTable.marks[3] = 1;
    MarkedCount = 2;
    // Main page: Filename Mask is entry 4; then Escape twice.
    User().Key(KeyCode::down).Key(KeyCode::down).Key(KeyCode::down).Key(KeyCode::enter);
    User().Key(KeyCode::escape).Key(KeyCode::escape);
    OptionsMenu();
    EXPECT_TRUE(User().Finished());
    EXPECT_EQ(MarkedCount, 0);
    // Goes through the whole table and not just the three entries filled above.
    for (int entry = 0; entry < kFileTableSlots; ++entry) EXPECT_EQ(FileTable.marks[entry], 0) << entry;
    // No mask was chosen, so the marks went simply because the page was left, not because the
    // listing changed.
    EXPECT_EQ(MasksChanged, 0);
    EXPECT_STREQ(Settings.FileMasks[0], "");

    // Other pages leave the marks alone.
    FileTable.marks[2] = 1;
    MarkedCount = 1;
    User().Key(KeyCode::down).Key(KeyCode::enter).Key(KeyCode::escape).Key(KeyCode::escape);
    OptionsMenu();
    EXPECT_EQ(MarkedCount, 1);
    EXPECT_EQ(FileTable.marks[2], 1);
}

TEST_F(OptionsMenuTest, AllFilesTwiceListsOnlyDrivesAndDirectories)
{
    WriteHostFile("PICTURE.GIF", "GIF89a");
    WriteHostFile("PHOTO.JPG", "x");
    WriteHostFile("README.TXT", "x");
    // A folder is needed to tell an empty list of files from a scan that found nothing at all.
    std::filesystem::create_directories(Host("SUB"));

    struct Case {
        int times;
        std::set<std::string> files;
    } cases[] = {
        {1, {"PICTURE.GIF", "PHOTO.JPG", "README.TXT"}},
        {2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times);
        SetMasks(" ", {1});   // /MGIF
        // Main page entry 4, then "All files" (highlighted first) c.times, then out.
        User().Key(KeyCode::down).Key(KeyCode::down).Key(KeyCode::down).Key(KeyCode::enter);
        // From a single type, the first Enter lists everything; a second one clears the mode and
        // all the types.
        for (int i = 0; i < c.times; ++i) User().Key(KeyCode::enter);
        User().Key(KeyCode::escape).Key(KeyCode::escape);
        OptionsMenu();
        EXPECT_TRUE(User().Finished());
        // Tells that the masks were touched and the directory has to be read again. The test does
        // that itself in the next step.
        ASSERT_EQ(MasksChanged, 1);

        // Fills the file table by the masks now in force; entries count from 1 to EntryCount.
        ScanDirectory(0);
        std::set<std::string> files;
        bool directoryListed = false;
        for (int entry = 1; entry <= EntryCount; ++entry) {
            std::string name = FileTable.names[entry];
            // A leading blank marks an entry that is not a plain file, so the names without one
            // are the files.
            if (name == " SUB") directoryListed = true;
            if (name[0] != ' ') files.insert(name);
        }
        EXPECT_TRUE(directoryListed);
        EXPECT_EQ(files, c.files);
    }
}

// ---- The whole tree ----------------------------------------------------------------------

TEST_F(OptionsMenuTest, TheMenuComesBackToThePageTheUserIsOn)
{
    // Differs from the window of the fixture, so the end of the test can tell whether the menu put
    // back the window and colours of its caller.
    ConsoleWindow(1, 1, 80, 25);
    ConsoleSetAttribute(7);
    std::vector<std::string> titles;
    // Records a title only when it changes. Choosing White draws the array page a second time, yet
    // it appears once in the list.
    User().observer = [&] {
        std::string title = TitleShown();
        if (titles.empty() || titles.back() != title) titles.push_back(title);
    };
    User()
        .Key(KeyCode::enter)                                         // Printer Setup
        .Key(KeyCode::down).Key(KeyCode::down).Key(KeyCode::enter)   // Printer Model
        .Key(KeyCode::down).Key(KeyCode::down).Key(KeyCode::down).Key(KeyCode::down).Key(KeyCode::down)
        .Key(KeyCode::enter)                                         // HP PaintJet
        .Key(KeyCode::escape)                                        // back to Printer Setup
        .Key(KeyCode::escape)                                        // back to the main page
        .Key(KeyCode::down).Key(KeyCode::enter)                      // Array Setup
        .Key(KeyCode::down).Key(KeyCode::enter)                      // White
        .Key(KeyCode::escape)
        .Key(KeyCode::up).Key(KeyCode::up).Key(KeyCode::enter)       // Beep aftr Display: Yes
        .Key(KeyCode::escape);
    // Starts at No, so the choice of Yes near the end of the key sequence makes a visible change.
    // Two Up presses from entry 1 wrap to entry 17 and then reach 16.
    Settings.BeepAfterDisplay = 0;
    OptionsMenu();
    User().observer = nullptr;

    EXPECT_TRUE(User().Finished());
    EXPECT_EQ(Settings.PrinterModel, 1);
    // The model page was shown again after the choice, and that moved the resolution from 300 to
    // 180.
    EXPECT_EQ(Settings.Resolution, 180);
    EXPECT_EQ(Settings.ArrayBackground, 1);
    EXPECT_EQ(Settings.BeepAfterDisplay, 1);
    const std::vector<std::string> expected = {
        "OPTIONS MENU",          "PRINTER SETUP (Type DJ)", "PRINTER MODEL (Type DJ)", "PRINTER MODEL (Type PJ)",
        "PRINTER SETUP (Type PJ)", "OPTIONS MENU",          "ARRAY SETUP",             "OPTIONS MENU",
    };
    EXPECT_EQ(titles, expected);
    // The caller's window and colours are its own again.
    ConsoleInfo info{};
    ConsoleGetInfo(&info);
    EXPECT_EQ(info.windowTop, 1);
    EXPECT_EQ(info.windowBottom, 25);
    EXPECT_EQ(info.attribute, 7);
    EXPECT_EQ(OptionsPage, 0);
}

TEST_F(OptionsMenuTest, TheMenuStartsOnTheMainPageWhateverWasLeftBefore)
{
    // Stale values as an earlier call might leave them; the menu has to reset all three on entry.
    OptionsPage = 3;
    PrinterPage = 2;
    MasksChanged = 1;
    User().Key(KeyCode::escape);
    OptionsMenu();
    EXPECT_TRUE(User().Finished());
    EXPECT_EQ(TitleShown(), "OPTIONS MENU");
    EXPECT_EQ(MasksChanged, 0);
}

// ---- Saving --------------------------------------------------------------------------------

TEST_F(OptionsMenuTest, SaveConfigurationWritesWhatReadsBackTheSame)
{
    // Nearly every value differs from its default, so a field that failed to be written or read
    // would come back different.
    SettingsRecord& s = Settings;
    s.PrinterPort = 99;
    s.ArrayBackground = 1;
    s.BwForeground = 2;
    s.BeepAfterDisplay = 0;
    s.UseXmemForArray = 0;
    s.TopMargin = 1.75f;
    s.PrinterModel = 4;
    std::strcpy(s.PrinterName, "XL300");
    s.PrintWidth = 6.5f;
    s.PrintCompression = 1;
    s.PrintStyle = 9;
    s.LeftMargin = 99.0f;
    s.FixedTopMargin = 0.35f;
    s.Gamma = 1.8f;
    s.Rotation = 180;
    s.Resolution = 150;
    s.HpglSize = 4;
    s.SlideDelay = 42;
    // The square of 7, since only squares can make the trip through the file, which carries the
    // speed itself.
    s.FadeSpeed = 49;
    s.IndexDrive = 'D';
    s.IndexDriveOverride = 1;
    s.OtherBwMode = 106;
    s.HpglLineWeight = 2;
    s.PaletteMethod = 0;
    s.ArrayWidth = 800;
    s.ArrayHeight = 600;
    s.ShowImageSizes = 1;
    SetMasks(" ", {1, 4, 10});
    s.LockedModes[0] = 0x100;
    s.LockedModes[3] = 0x105;

    User().Key(KeyCode::up).Key(KeyCode::enter).Key(KeyCode::escape);   // up wraps to SAVE CONFIGURATION
    OptionsMenu();
    EXPECT_TRUE(User().Finished());
    // Taken after the menu has run, so the file is compared with the record as it stood once the
    // menu had closed.
    const SettingsRecord saved = Settings;

    const std::vector<std::string> lines = Lines(ReadHostFile("KALEIDON.CFG"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], ";KALEIDON CONFIGURATION FILE");

    SetDefaultSettings();
    ReadConfigFile();
    // Another name for the live record, so the checks below see what ReadConfigFile has just
    // stored.
    const SettingsRecord& r = Settings;
#define SAME(field) EXPECT_EQ(r.field, saved.field) << #field
// Allows for the tiny rounding that a number such as 0.35 can pick up on its way through decimal
// text. Both macros print the field name on a failure.
#define SAME_REAL(field) EXPECT_FLOAT_EQ(r.field, saved.field) << #field
    SAME(PrinterPort);
    SAME(ArrayBackground);
    SAME(BwForeground);
    SAME(BeepAfterDisplay);
    SAME(UseXmemForArray);
    SAME_REAL(TopMargin);
    SAME(PrinterModel);
    EXPECT_STREQ(r.PrinterName, saved.PrinterName);
    SAME_REAL(PrintWidth);
    SAME(PrintCompression);
    SAME(PrintStyle);
    SAME_REAL(LeftMargin);
    SAME_REAL(FixedTopMargin);
    SAME_REAL(Gamma);
    SAME(Rotation);
    SAME(Resolution);
    SAME(HpglSize);
    SAME(SlideDelay);
    SAME(FadeSpeed);
    SAME(IndexDrive);
    SAME(IndexDriveOverride);
    SAME(OtherBwMode);
    SAME(HpglLineWeight);
    SAME(PaletteMethod);
    SAME(ArrayWidth);
    SAME(ArrayHeight);
    SAME(ShowImageSizes);
    for (int slot = 0; slot < kMaskSlots; ++slot) EXPECT_STREQ(r.FileMasks[slot], saved.FileMasks[slot]) << slot;
    for (int slot = 0; slot < kLockSlots; ++slot) EXPECT_EQ(r.LockedModes[slot], saved.LockedModes[slot]) << slot;
#undef SAME
#undef SAME_REAL
}

TEST_F(OptionsMenuTest, SaveConfigurationReplacesAnOldFile)
{
    // The old file is not read in this test, so its settings must not influence the record. The
    // new file has to replace it whole; appending or merging would leave /NB and /PTLJ4 behind.
    WriteHostFile("KALEIDON.CFG", "/NB\n/PTLJ4\n/PR600\n");
    User().Key(KeyCode::up).Key(KeyCode::enter).Key(KeyCode::escape);
    OptionsMenu();
    const std::string text = ReadHostFile("KALEIDON.CFG");
    EXPECT_EQ(text.find("/NB"), std::string::npos);
    EXPECT_EQ(text.find("/PTLJ4"), std::string::npos);
    EXPECT_NE(text.find("/PTDJ\n"), std::string::npos);
    EXPECT_NE(text.find("/PR300\n"), std::string::npos);
}

}  // namespace
