#include <cstdarg>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "ui/help.h"
#include "platform/video.h"
#include "screen_user_fixture.h"

namespace screen_user_test {
namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char text[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Rows of the page frame as they show on the screen (the list window starts at row 3).
constexpr int kListTop = 3;

std::string TopBorder(int frameColumn)
{
    std::string row(80, ' ');
    std::string border = "\xDA" + std::string(16, '\xC4') + "  KALEIDON HELP INFO  " + std::string(17, '\xC4') + "\xBF";
    row.replace(frameColumn - 1, border.size(), border);
    return row;
}
std::string BottomBorder(int frameColumn)
{
    std::string row(80, ' ');
    std::string border = "\xC0" + std::string(55, '\xC4') + "\xD9";
    row.replace(frameColumn - 1, border.size(), border);
    return row;
}
// A side row with `inside` starting in the frame's first inner column.
std::string SideRow(int frameColumn, const std::string& inside)
{
    EXPECT_LE(inside.size(), 55u) << inside;
    std::string row(80, ' ');
    row[frameColumn - 1] = '\xB3';
    row.replace(frameColumn, inside.size(), inside);
    row[frameColumn + 55] = '\xB3';
    return row;
}

// One screen of a page: its lines from window row `firstRow` on (relative to the frame's
// first inner column), and the prompt line on the row above the bottom border.
struct ExpectedScreen {
    int firstRow;
    std::vector<std::string> lines;
    std::string prompt;
};

void ExpectFramedScreen(const std::string& screen, const ExpectedScreen& expected, int frameColumn, int topRow,
                        int bottomRow)
{
    for (int row = topRow; row <= bottomRow; ++row) {
        std::string wanted;
        if (row == topRow) wanted = TopBorder(frameColumn);
        else if (row == bottomRow) wanted = BottomBorder(frameColumn);
        else if (row == bottomRow - 1) wanted = SideRow(frameColumn, expected.prompt);
        else {
            int index = row - expected.firstRow;
            bool text = index >= 0 && index < static_cast<int>(expected.lines.size());
            wanted = SideRow(frameColumn, text ? expected.lines[static_cast<size_t>(index)] : "");
        }
        EXPECT_EQ(RowOf(screen, row + kListTop - 1), wanted) << "window row " << row;
    }
}

const std::string kContinue = std::string(18, ' ') + "(Any key to continue)";
const std::string kExit = std::string(18, ' ') + "(Any key to exit)";

class HelpTest : public ScreenUserTest {
protected:
    void SetUp() override
    {
        ScreenUserTest::SetUp();
        ConsoleWindow(1, 3, 80, 22);
    }

    // Start-up's probe of the adapter, as far as the information page depends on it.
    static void ProbeAdapter()
    {
        uint16_t ax = VesaGetInfo(VesaInfo);
        NoVesa = (ax & 0xFF) != 0x4F || (ax >> 8) != 0;
    }

    // Opens the information page from the menu and returns the screen it showed.
    std::string InformationPage()
    {
        size_t base = user->seen.size();
        Key(KeyCode::enter);   // the first entry is highlighted
        Key(KeyCode::enter);   // any key leaves the page
        HelpMenu();
        EXPECT_TRUE(AllTaken());
        return Seen(base + 1);
    }

    // The page's rows 3..16 (inside the frame from column 6), screen rows 5..18.
    static std::string InfoRow(const std::string& screen, int windowRow)
    {
        return RowOf(screen, windowRow + kListTop - 1).substr(5, 55);
    }
    static std::string Padded(const std::string& text) { return text + std::string(55 - text.size(), ' '); }
};

// --- the menu --------------------------------------------------------------------------

TEST_F(HelpTest, MenuOffersTheFiveTopicsAndEscapeShowsNoPage)
{
    Key(KeyCode::escape);
    HelpMenu();

    ASSERT_TRUE(AllTaken());
    const std::string& menu = Seen(0);
    // Frame at column 23, row 2 of the list window, 25 wide; entries from row 4.
    EXPECT_EQ(RowOf(menu, 4).substr(22, 27), "\xDA\xC4\xC4\xC4SELECT HELP DESIRED\xC4\xC4\xC4\xBF");
    const char* entries[] = {" VESA Information/Memory ", " File directory options  ", " Graphics screen options ",
                             " Using a mouse           ", " Command Line Qualifiers "};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(RowOf(menu, 6 + i).substr(23, 25), entries[i]);
    EXPECT_EQ(RowOf(menu, 11).substr(22, 27), "\xC0" + std::string(25, '\xC4') + "\xD9");
    // Escape returns straight to the caller: no page was drawn.
    EXPECT_EQ(ScreenNow().find("KALEIDON HELP INFO"), std::string::npos);
}

TEST_F(HelpTest, CallerWindowAndAttributeAreKept)
{
    ConsoleWindow(2, 3, 78, 23);
    ConsoleSetAttribute(112);
    Key(KeyCode::enter);
    ShowHelpPage(kTextViewerHelpPage);
    ConsoleInfo info{};
    ConsoleGetInfo(&info);
    EXPECT_EQ(info.windowLeft, 2);
    EXPECT_EQ(info.windowTop, 3);
    EXPECT_EQ(info.windowRight, 78);
    EXPECT_EQ(info.windowBottom, 23);
    EXPECT_EQ(info.attribute, 112);
}

TEST_F(HelpTest, UnknownPageReturnsAtOnce)
{
    for (int page : {0, 6, 49, 51, -1}) ShowHelpPage(page);   // no key queued: a wait would fail
    EXPECT_EQ(ScreenNow(), std::string(2000, ' '));
}

// --- page 1 ----------------------------------------------------------------------------

TEST_F(HelpTest, WithoutVesaTheAdapterRowsSayNotAvailableAndTheRestRemains)
{
    MutableConfig().vesaPresent = false;
    ProbeAdapter();
    ASSERT_EQ(NoVesa, 1);
    Settings.PrinterPort = 99;

    std::string page = InformationPage();

    EXPECT_EQ(InfoRow(page, 3), Padded("    VESA Signature: Not Available"));
    for (int row = 4; row <= 12; ++row) EXPECT_EQ(InfoRow(page, row), Padded("")) << "row " << row;
    EXPECT_EQ(InfoRow(page, 13).substr(0, 19), "  XMEM available  :");
    EXPECT_EQ(InfoRow(page, 14), Padded(Format("  RAM available   : %lu (bytes)", kFarHeapFreeBytes)));
    EXPECT_EQ(InfoRow(page, 15).substr(0, 20), "  Free Disk Space : ");
    EXPECT_EQ(InfoRow(page, 16), Padded("  Printer Port    : FILE"));
    EXPECT_EQ(InfoRow(page, 17), Padded(kExit));
    EXPECT_EQ(RowOf(page, 18 + kListTop - 1), BottomBorder(5));
    EXPECT_EQ(RowOf(page, kListTop), TopBorder(5));
}

TEST_F(HelpTest, WithVesaTheAdapterFactsAreShown)
{
    ProbeAdapter();
    ASSERT_EQ(NoVesa, 0);

    std::string page = InformationPage();

    EXPECT_EQ(InfoRow(page, 3), Padded("    VESA Signature: VESA"));
    EXPECT_EQ(InfoRow(page, 4), Padded("    VESA Version  : v1.02"));
    EXPECT_EQ(InfoRow(page, 5), Padded("    OEM String    : KALEIDON emulated VGA/VESA adapter"));
    EXPECT_EQ(InfoRow(page, 6), Padded("    Capabilities  : " + std::string(32, '0')));
    EXPECT_EQ(InfoRow(page, 7), Padded("    Modes         : 0100h 0101h 0103h 0105h 0107h "));
    EXPECT_EQ(InfoRow(page, 8), Padded(""));
}

TEST_F(HelpTest, CapabilityBitsGoByteByByteFromTheHighBit)
{
    ProbeAdapter();
    VesaInfo[10] = 0x01;
    VesaInfo[13] = 0x80;
    std::string page = InformationPage();
    EXPECT_EQ(InfoRow(page, 6),
              Padded("    Capabilities  : 00000001" + std::string(16, '0') + "10000000"));
}

TEST_F(HelpTest, ModesRunFiveToARowAndALongListStopsAboveTheMemoryRows)
{
    MutableConfig().vesaModes = {0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107};
    ProbeAdapter();
    std::string page = InformationPage();
    EXPECT_EQ(InfoRow(page, 7), Padded("    Modes         : 0100h 0101h 0102h 0103h 0104h "));
    EXPECT_EQ(InfoRow(page, 8), Padded(std::string(20, ' ') + "0105h 0106h 0107h "));

    // Forty modes need eight rows; six fit between the mode label and the memory rows.
    std::vector<uint16_t> many;
    for (uint16_t mode = 0x100; mode < 0x128; ++mode) many.push_back(mode);
    MutableConfig().vesaModes = many;
    ProbeAdapter();
    page = InformationPage();
    EXPECT_EQ(InfoRow(page, 12), Padded(std::string(20, ' ') + "0119h 011Ah 011Bh 011Ch 011Dh "));
    EXPECT_EQ(InfoRow(page, 13).substr(0, 19), "  XMEM available  :");
    EXPECT_EQ(page.find("011Eh"), std::string::npos);
    for (int row = 1; row <= 18; ++row) {
        std::string line = RowOf(page, row + kListTop - 1);
        EXPECT_TRUE(line[4] != ' ' && line[60] != ' ') << "frame broken on window row " << row;
    }
}

// The extended-memory figure is written over the blank field of its row, from column 26.
std::string XmemRow(const std::string& figure)
{
    std::string row = "  XMEM available  :          (bytes)";
    return row.replace(20, figure.size(), figure);
}

TEST_F(HelpTest, MemoryFiguresAreLive)
{
    XmsReset(4096);
    std::string page = InformationPage();
    EXPECT_EQ(InfoRow(page, 13), Padded(XmemRow("4194304")));

    // A block in use leaves less; the figure is the largest block that can still be had.
    uint16_t handle = 0;
    uint8_t error = 0;
    ASSERT_EQ(XmsAllocate(1024, &handle, &error), 1);
    page = InformationPage();
    EXPECT_EQ(InfoRow(page, 13), Padded(XmemRow("3145728")));

    XmsReset(65535);
    page = InformationPage();
    EXPECT_EQ(InfoRow(page, 13), Padded(XmemRow("67107840")));

    XmsReset(0);
    page = InformationPage();
    EXPECT_EQ(InfoRow(page, 13), Padded("  XMEM available  : Not Available"));
}

TEST_F(HelpTest, FreeDiskSpaceIsTheCurrentDrives)
{
    std::string page = InformationPage();
    std::string row = InfoRow(page, 15);
    ASSERT_EQ(row.substr(0, 20), "  Free Disk Space : ");
    size_t end = row.find(' ', 20);
    ASSERT_EQ(row.substr(end, 8), " (bytes)");
    long long shown = std::stoll(row.substr(20, end - 20));

    DosDiskFree disk{};
    ASSERT_EQ(DosGetDiskFree(0, &disk), 0);
    EXPECT_EQ(shown, static_cast<long long>(disk.availableClusters) * disk.sectorsPerCluster * disk.bytesPerSector);
    // DOS keeps the figure below 2 GB; other programs write to the same disk meanwhile.
    constexpr double kDosLimit = 2147483647.0;
    double host = static_cast<double>(fs::space(folder).available);
    EXPECT_GT(shown, 0);
    EXPECT_NEAR(static_cast<double>(shown), host < kDosLimit ? host : kDosLimit, 64.0 * 1024 * 1024);
}

TEST_F(HelpTest, PrinterPortFollowsTheSetting)
{
    struct Case {
        int16_t port;
        const char* shown;
    };
    for (Case c : {Case{0, "LPT1"}, Case{1, "LPT2"}, Case{99, "FILE"}}) {
        Settings.PrinterPort = c.port;
        std::string page = InformationPage();
        EXPECT_EQ(InfoRow(page, 16), Padded(std::string("  Printer Port    : ") + c.shown));
    }
}

// --- the fixed topics -------------------------------------------------------------------

struct TopicCase {
    const char* name;
    int entry;    // in the menu
    std::vector<ExpectedScreen> screens;
};
std::ostream& operator<<(std::ostream& out, const TopicCase& c) { return out << c.name; }

std::vector<TopicCase> Topics()
{
    const std::string keys = "  ";   // key tables stand two columns further in
    return {
        {"files",
         2,
         {
             {3,
              {"While file list is displayed on screen you may:",
               "- View single file by moving cursor to it with arrow",
               "  keys or mouse and pressing <CR> or Left Mouse Button.",
               "",
               "- View multiple files as slide show.  Mark the files",
               "  with the <spacebar> or Right Mouse Button, and",
               "  press <CR> or Left Mouse Button to start.",
               "",
               "- View multiple files as array on screen.  Mark the",
               "  files as for slides, and then press <A> or move mouse",
               "  cursor to the word Array on bottom of screen & press",
               "  Left Mouse Button.",
               "",
               "- Mark all files by pressing <M> or unmark all files by",
               "  pressing <U>.  You can also place the mouse cursor on",
               "  the words on bottom of screen to activate them."},
              kContinue},
             {3,
              {"- Delete single or multiple files.  Move cursor to",
               "  desired file or mark multiple files and then press",
               "  <DEL> on keyboard. You will be asked to confirm.",
               "",
               "- Change to another directory. You can press <C> and",
               "  keyin the new directory path (this keyin may include",
               "  new disk drive).  You can also just move cursor to",
               "  one of the light blue directory names on the screen",
               "  and press <CR> or Left Mouse Button. The .. will take",
               "  you back one directory level, and the . will take you",
               "  back to root directory.",
               "",
               "- Press <G> to automatically Generate multiple pages of",
               "  arrays and Save them as GIF, PCX, BMP, JPG or PNG.",
               "",
               "- <ESC> will exit program"},
              kContinue},
             {3,
              {"- Press <S> to Search filenames for a matching string",
               "  and mark them as Selected.  A match will occur if",
               "  exact search string appears anywhere in the filename.",
               "  Ex:  search string of .GIF will select all files with",
               "  extension of .GIF.  Don't use wildcard characters *",
               "  or ? since they are searched literally.",
               "",
               "- Press <P> to printout all selected files.",
               "",
               "- Press <R> to Rename a single selected file."},
              kExit},
         }},
        {"graphics",
         3,
         {
             {2,
              {"While displaying in a VESA mode (* for arrays):",
               keys + Format("F1/F2    Dec/Inc RED%8sF3/F4   Dec/Inc GREEN", ""),
               keys + Format("F5/F6    Dec/Inc BLUE%7sF7/F8   Dec/Inc CONTRAST", ""),
               keys + Format("F9/F10   Dec/Inc BRIGHT%5sALT F8  Invert Colors", ""),
               keys + Format("ALT F9   Change to GRAY%5sALT F10 Restore Palette", ""),
               keys + "O        Options Menu",
               keys + "F        Filter image (Blur/Sharpen/Edge/Mosaic)",
               keys + "P        Send XMEM contents to printer (BW or Color)",
               keys + "G / N    Save screen as GIF / PNG file (*)",
               keys + "B        Save screen as BMP (256 color) file (*)",
               keys + "Z        Save screen as Zoft PCX (256 color) file (*)",
               keys + "J        Save screen as JPG (16M color) file (*)",
               keys + "C        Crop screen & save as Color file (*)",
               keys + "S        Scale XMEM to screen & save as Color file",
               keys + "V        Display current color palette",
               keys + "+/-      Zoom in/out (change resolution)",
               keys + "H or ?   Graphics Help"},
              // This prompt stands at window column 23, one left of the others.
              std::string(17, ' ') + "(Any key to continue)"},
             {3,
              {"While displaying in a B & W mode:",
               "",
               keys + "P        Send XMEM contents to printer",
               keys + "I        Save XMEM contents as an IMG file",
               keys + "Z        Save XMEM contents as an PCX (2 color) file",
               keys + "N        Save XMEM contents as a PNG (2 color) file"},
              kContinue},
             {3,
              {"In both Color and B & W modes pan screen with:",
               " (make sure the NUMLOCK key is on to use keypad)",
               keys + "HOME     Top left of image",
               keys + "END      Bottom right of image",
               keys + "Page Up  Move up approx. 1 inch",
               keys + "Page Dn  Move down approx. 1 inch",
               "",
               "The arrow keys on either numeric keypad or separate",
               "arrow keypad pan the image approx. 1/4 inch in that",
               "direction. In addition, on the numeric keypad, the",
               "1,3,7 & 9 keys pan the image diagonally and the 5",
               "pans to center of image.",
               "Use the Control key with left or right arrows to",
               "pan 1 inch left or right.  <ESC> will Exit program."},
              kExit},
         }},
        {"mouse",
         4,
         {
             {3,
              {"If you have a MS-compatible mouse installed, in most",
               "cases the Left Button will act like the <CR> key, and",
               "the Right Button will act like the <ESC> key.  Use",
               "the Right Button to mark files for an array or a",
               "Slideshow (like the <spacebar> key).",
               "",
               "After displaying a large file in a Color VESA mode, pan",
               "the image by holding down the Left Button to activate",
               "the windowing icon.",
               "",
               "After pressing <C> to Crop an image, you may move",
               "top left corner of cropping box with the Left Button,",
               "and lower right corner with the Right Button.",
               "Press <CR> or both Left & Right buttons simultaneously",
               "when ready to save the cropped image."},
              kExit},
         }},
        {"qualifiers",
         5,
         {{4,
           {"Refer to KALEIDON.DOC for current qualifiers.", "", "24 bit pictures are shown with the palette of:",
            "  /CS Standard    /CO Optimize    /COD Opt/Dith", "  /CF Fine (fitted closely, best for photographs)"},
           kExit}}},
    };
}

class TopicTest : public HelpTest, public ::testing::WithParamInterface<TopicCase> {};

TEST_P(TopicTest, EveryScreenShowsItsTextInTheFrameAndWaitsForAKey)
{
    const TopicCase& c = GetParam();
    for (int i = 1; i < c.entry; ++i) Key(KeyCode::down);
    Key(KeyCode::enter);
    for (size_t i = 0; i < c.screens.size(); ++i) Key(KeyCode::escape);   // any key goes on, Escape too

    HelpMenu();

    ASSERT_TRUE(AllTaken());
    for (size_t i = 0; i < c.screens.size(); ++i) {
        SCOPED_TRACE("screen " + std::to_string(i + 1));
        ExpectFramedScreen(Seen(static_cast<size_t>(c.entry) + i), c.screens[i], 5, 1, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, TopicTest, ::testing::ValuesIn(Topics()),
                         [](const ::testing::TestParamInfo<TopicCase>& info) { return std::string(info.param.name); });

TEST_F(HelpTest, TextViewerPageListsItsKeys)
{
    Key(KeyCode::space);
    ShowHelpPage(kTextViewerHelpPage);
    ASSERT_TRUE(AllTaken());

    // Frame at window column 12, rows 4..15; the key list from column 15.
    std::string keys = "  ";
    ExpectedScreen expected{6,
                            {"While viewing an ascii file, use the following keys:",
                             "",
                             keys + "Pan Up a line     - UP ARROW or RIGHT MOUSE",
                             keys + "Pan Down a line   - DN ARROW or LEFT MOUSE",
                             keys + "Pan Up a screen   - PAGE UP",
                             keys + "Pan Down a screen - PAGE DN",
                             keys + Format("Quit%14s- ESC or Both LEFT & RIGHT MOUSE", "")},
                            std::string(18, ' ') + "(Any key to return)"};
    ExpectFramedScreen(Seen(0), expected, 12, 4, 15);
    for (int column = 12; column <= 68; ++column)
        EXPECT_EQ(AttributeNow(column, 6 + kListTop - 1), 27) << "column " << column;
}

}  // namespace
}  // namespace screen_user_test
