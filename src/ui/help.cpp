#include "ui/help.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/process_state.h"
#include "core/settings.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/video.h"
#include "platform/xms.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/text_ui.h"

namespace {

// Every page sits in a frame of the same width; the topics of the menu start at column 5
// of the list window, the text viewer's page further in so that it stays over its text.
constexpr int kFrameInner = 55;
constexpr int kTopicColumn = 5;
constexpr int kTopicBottom = 20;         // frames of the topics fill the list window
constexpr int kInfoBottom = 18;
constexpr int kPromptIndent = 18;
// The list window the pages are drawn in, whoever calls them.
constexpr int kListLeft = 1, kListTop = 3, kListRight = 80, kListBottom = 22;

constexpr const char* kContinue = "(Any key to continue)";
constexpr const char* kExit = "(Any key to exit)";

struct PageLine {
    int row;
    int column;
    const char* text;
};

struct HelpScreen {
    std::span<const PageLine> lines;
    int promptColumn;     // 0: indented from the frame's text column
    bool last;
};

void Repeat(char c, int count)
{
    for (int i = 0; i < count; ++i) ConsolePutChar(static_cast<unsigned char>(c));
}

// Side rows from `top` to `bottom`, then the two borders over the first and the last.
void DrawFrame(int column, int top, int bottom)
{
    ConsoleSetAttribute(TextColours::TitleAttr);
    for (int row = top; row <= bottom; ++row) {
        ConsoleGotoXY(column, row);
        ConsolePrintf("\xB3%*.*s\xB3", kFrameInner, kFrameInner, " ");
    }
    ConsoleGotoXY(column, top);
    ConsolePutChar(0xDA);
    Repeat('\xC4', 16);
    ConsolePuts("  KALEIDON HELP INFO  ");
    Repeat('\xC4', 17);
    ConsolePutChar(0xBF);
    ConsoleGotoXY(column, bottom);
    DrawBoxBottom(kFrameInner);
}

void PutAt(int column, int row, const char* text)
{
    ConsoleGotoXY(column, row);
    ConsolePuts(text);
}

void Prompt(int column, int row, const char* prompt)
{
    ConsoleGotoXY(column, row);
    ConsolePrintf("%*s%s", kPromptIndent, "", prompt);
}

// One framed topic of the menu: its lines, the prompt on the row above the bottom border,
// and a wait for a key or a click.
void ShowTopicScreen(const HelpScreen& screen)
{
    DrawFrame(kTopicColumn, 1, kTopicBottom);
    for (const PageLine& line : screen.lines) PutAt(line.column, line.row, line.text);
    const char* prompt = screen.last ? kExit : kContinue;
    if (screen.promptColumn) PutAt(screen.promptColumn, kTopicBottom - 1, prompt);
    else Prompt(kTopicColumn + 1, kTopicBottom - 1, prompt);
    WaitKeyOrClick();
}

void ShowTopic(std::span<const HelpScreen> screens)
{
    for (const HelpScreen& screen : screens) ShowTopicScreen(screen);
}

// --- page 1: the adapter, memory, disk and printer --------------------------------------

uint32_t FarPointerAt(int offset)
{
    return VesaInfo[offset] | VesaInfo[offset + 1] << 8 | static_cast<uint32_t>(VesaInfo[offset + 2]) << 16 |
           static_cast<uint32_t>(VesaInfo[offset + 3]) << 24;
}

// BIOS text may hold anything; control codes would move the cursor or beep.
void PutBiosCharacter(uint8_t c) { ConsolePutChar(c < 0x20 ? ' ' : c); }

constexpr int kInfoColumn = 6;
constexpr int kValueColumn = 26;         // values follow the 20-character labels
constexpr int kFirstModeRow = 7, kLastModeRow = 12;
constexpr int kModesPerRow = 5;
constexpr int kOemCharacters = 35;

void VesaRows()
{
    ConsoleGotoXY(kInfoColumn, 3);
    ConsolePuts("    VESA Signature: ");
    if (NoVesa) {
        ConsolePuts("Not Available");
        return;
    }
    for (int i = 0; i < 4; ++i) PutBiosCharacter(VesaInfo[i]);

    ConsoleGotoXY(kInfoColumn, 4);
    ConsolePrintf("    VESA Version  : v%d.%02d", VesaInfo[5], VesaInfo[4]);

    ConsoleGotoXY(kInfoColumn, 5);
    ConsolePuts("    OEM String    : ");
    size_t available = 0;
    const uint8_t* oem = FarPointer(FarPointerAt(6), &available);
    for (size_t i = 0; oem && i < available && i < kOemCharacters && oem[i] != 0; ++i) PutBiosCharacter(oem[i]);

    ConsoleGotoXY(kInfoColumn, 6);
    ConsolePuts("    Capabilities  : ");
    for (int byte = 10; byte < 14; ++byte)
        for (int bit = 7; bit >= 0; --bit) ConsolePutChar((VesaInfo[byte] >> bit) & 1 ? '1' : '0');

    // Five modes a row; a long list stops at the row above the memory figures.
    ConsoleGotoXY(kInfoColumn, kFirstModeRow);
    ConsolePuts("    Modes         : ");
    const uint8_t* list = FarPointer(FarPointerAt(14), &available);
    int row = kFirstModeRow, onRow = 0;
    for (size_t i = 0; list && i + 1 < available; i += 2) {
        uint16_t mode = static_cast<uint16_t>(list[i] | list[i + 1] << 8);
        if (mode == 0xFFFF) break;
        if (onRow == kModesPerRow) {
            if (row == kLastModeRow) break;
            ConsoleGotoXY(kInfoColumn, ++row);
            ConsolePrintf("%20s", "");
            onRow = 0;
        }
        char hex[5];
        HexWord(mode, hex);
        ConsolePrintf("%sh ", hex);
        ++onRow;
    }
}

void MemoryRows()
{
    ConsoleGotoXY(kInfoColumn, 13);
    uint16_t largestKb = 0;
    uint8_t error = 0;
    if (XmsDriverPresent()) {
        ConsolePuts("  XMEM available  :          (bytes)");
        XmsQueryFree(&largestKb, &error);
        ConsoleGotoXY(kValueColumn, 13);
        ConsolePrintf("%lu", static_cast<unsigned long>(largestKb) * 1024UL);
    } else {
        ConsolePuts("  XMEM available  : Not Available");
    }

    ConsoleGotoXY(kInfoColumn, 14);
    ConsolePrintf("  RAM available   : %lu (bytes)", kFarHeapFreeBytes);

    ConsoleGotoXY(kInfoColumn, 15);
    DosDiskFree disk{};
    if (DosGetDiskFree(0, &disk) == 0) {
        // The product can pass 32 bits on paper; DOS answers keep it within 2^31 - 1.
        uint64_t bytes = static_cast<uint64_t>(disk.availableClusters) * disk.sectorsPerCluster * disk.bytesPerSector;
        if (bytes > 0x7FFFFFFFULL) bytes = 0x7FFFFFFFULL;
        ConsolePrintf("  Free Disk Space : %ld (bytes)", static_cast<long>(bytes));
    } else {
        ConsolePuts("  Free Disk Space : Not Available");
    }

    ConsoleGotoXY(kInfoColumn, 16);
    const char* port = Settings.PrinterPort == 0 ? "LPT1" : Settings.PrinterPort == 1 ? "LPT2" : "FILE";
    ConsolePrintf("  Printer Port%4s: %s", "", port);
}

void InformationPage()
{
    DrawFrame(kTopicColumn, 1, kInfoBottom);
    VesaRows();
    MemoryRows();
    Prompt(kInfoColumn, kInfoBottom - 1, kExit);
    WaitKeyOrClick();
}

// --- the fixed topics ------------------------------------------------------------------

constexpr int kText = 6;     // text lines start one column inside the frame
constexpr int kKeys = 8;     // key tables of the graphics topic

constexpr PageLine kFilesScreen1[] = {
    {3, kText, "While file list is displayed on screen you may:"},
    {4, kText, "- View single file by moving cursor to it with arrow"},
    {5, kText, "  keys or mouse and pressing <CR> or Left Mouse Button."},
    {7, kText, "- View multiple files as slide show.  Mark the files"},
    {8, kText, "  with the <spacebar> or Right Mouse Button, and"},
    {9, kText, "  press <CR> or Left Mouse Button to start."},
    {11, kText, "- View multiple files as array on screen.  Mark the"},
    {12, kText, "  files as for slides, and then press <A> or move mouse"},
    {13, kText, "  cursor to the word Array on bottom of screen & press"},
    {14, kText, "  Left Mouse Button."},
    {16, kText, "- Mark all files by pressing <M> or unmark all files by"},
    {17, kText, "  pressing <U>.  You can also place the mouse cursor on"},
    {18, kText, "  the words on bottom of screen to activate them."},
};
constexpr PageLine kFilesScreen2[] = {
    {3, kText, "- Delete single or multiple files.  Move cursor to"},
    {4, kText, "  desired file or mark multiple files and then press"},
    {5, kText, "  <DEL> on keyboard. You will be asked to confirm."},
    {7, kText, "- Change to another directory. You can press <C> and"},
    {8, kText, "  keyin the new directory path (this keyin may include"},
    {9, kText, "  new disk drive).  You can also just move cursor to"},
    {10, kText, "  one of the light blue directory names on the screen"},
    {11, kText, "  and press <CR> or Left Mouse Button. The .. will take"},
    {12, kText, "  you back one directory level, and the . will take you"},
    {13, kText, "  back to root directory."},
    {15, kText, "- Press <G> to automatically Generate multiple pages of"},
    {16, kText, "  arrays and Save them as GIF, PCX, BMP, JPG or PNG."},
    {18, kText, "- <ESC> will exit program"},
};
constexpr PageLine kFilesScreen3[] = {
    {3, kText, "- Press <S> to Search filenames for a matching string"},
    {4, kText, "  and mark them as Selected.  A match will occur if"},
    {5, kText, "  exact search string appears anywhere in the filename."},
    {6, kText, "  Ex:  search string of .GIF will select all files with"},
    {7, kText, "  extension of .GIF.  Don't use wildcard characters *"},
    {8, kText, "  or ? since they are searched literally."},
    {10, kText, "- Press <P> to printout all selected files."},
    {12, kText, "- Press <R> to Rename a single selected file."},
};
constexpr HelpScreen kFilesTopic[] = {
    {kFilesScreen1, 0, false},
    {kFilesScreen2, 0, false},
    {kFilesScreen3, 0, true},
};

// The colour keys fill the frame: their heading sits on the first row inside it.
constexpr PageLine kGraphicsScreen1[] = {
    {2, kText, "While displaying in a VESA mode (* for arrays):"},
    {3, kKeys, "F1/F2    Dec/Inc RED        F3/F4   Dec/Inc GREEN"},
    {4, kKeys, "F5/F6    Dec/Inc BLUE       F7/F8   Dec/Inc CONTRAST"},
    {5, kKeys, "F9/F10   Dec/Inc BRIGHT     ALT F8  Invert Colors"},
    {6, kKeys, "ALT F9   Change to GRAY     ALT F10 Restore Palette"},
    {7, kKeys, "O        Options Menu"},
    {8, kKeys, "F        Filter image (Blur/Sharpen/Edge/Mosaic)"},
    {9, kKeys, "P        Send XMEM contents to printer (BW or Color)"},
    {10, kKeys, "G / N    Save screen as GIF / PNG file (*)"},
    {11, kKeys, "B        Save screen as BMP (256 color) file (*)"},
    {12, kKeys, "Z        Save screen as Zoft PCX (256 color) file (*)"},
    {13, kKeys, "J        Save screen as JPG (16M color) file (*)"},
    {14, kKeys, "C        Crop screen & save as Color file (*)"},
    {15, kKeys, "S        Scale XMEM to screen & save as Color file"},
    {16, kKeys, "V        Display current color palette"},
    {17, kKeys, "+/-      Zoom in/out (change resolution)"},
    {18, kKeys, "H or ?   Graphics Help"},
};
constexpr PageLine kGraphicsScreen2[] = {
    {3, kText, "While displaying in a B & W mode:"},
    {5, kKeys, "P        Send XMEM contents to printer"},
    {6, kKeys, "I        Save XMEM contents as an IMG file"},
    {7, kKeys, "Z        Save XMEM contents as an PCX (2 color) file"},
    {8, kKeys, "N        Save XMEM contents as a PNG (2 color) file"},
};
constexpr PageLine kGraphicsScreen3[] = {
    {3, kText, "In both Color and B & W modes pan screen with:"},
    {4, kText, " (make sure the NUMLOCK key is on to use keypad)"},
    {5, kKeys, "HOME     Top left of image"},
    {6, kKeys, "END      Bottom right of image"},
    {7, kKeys, "Page Up  Move up approx. 1 inch"},
    {8, kKeys, "Page Dn  Move down approx. 1 inch"},
    {10, kText, "The arrow keys on either numeric keypad or separate"},
    {11, kText, "arrow keypad pan the image approx. 1/4 inch in that"},
    {12, kText, "direction. In addition, on the numeric keypad, the"},
    {13, kText, "1,3,7 & 9 keys pan the image diagonally and the 5"},
    {14, kText, "pans to center of image."},
    {15, kText, "Use the Control key with left or right arrows to"},
    {16, kText, "pan 1 inch left or right.  <ESC> will Exit program."},
};
constexpr HelpScreen kGraphicsTopic[] = {
    {kGraphicsScreen1, 23, false},
    {kGraphicsScreen2, 0, false},
    {kGraphicsScreen3, 0, true},
};

constexpr PageLine kMouseScreen[] = {
    {3, kText, "If you have a MS-compatible mouse installed, in most"},
    {4, kText, "cases the Left Button will act like the <CR> key, and"},
    {5, kText, "the Right Button will act like the <ESC> key.  Use"},
    {6, kText, "the Right Button to mark files for an array or a"},
    {7, kText, "Slideshow (like the <spacebar> key)."},
    {9, kText, "After displaying a large file in a Color VESA mode, pan"},
    {10, kText, "the image by holding down the Left Button to activate"},
    {11, kText, "the windowing icon."},
    {13, kText, "After pressing <C> to Crop an image, you may move"},
    {14, kText, "top left corner of cropping box with the Left Button,"},
    {15, kText, "and lower right corner with the Right Button."},
    {16, kText, "Press <CR> or both Left & Right buttons simultaneously"},
    {17, kText, "when ready to save the cropped image."},
};
constexpr HelpScreen kMouseTopic[] = {{kMouseScreen, 0, true}};

constexpr PageLine kQualifierScreen[] = {
    {4, kText, "Refer to KALEIDON.DOC for current qualifiers."},
    {6, kText, "24 bit pictures are shown with the palette of:"},
    {7, kText, "  /CS Standard    /CO Optimize    /COD Opt/Dith"},
    {8, kText, "  /CF Fine (fitted closely, best for photographs)"},
};
constexpr HelpScreen kQualifierTopic[] = {{kQualifierScreen, 0, true}};

// --- page 50: the text viewer's keys ---------------------------------------------------

constexpr int kViewerColumn = 12, kViewerTop = 4, kViewerBottom = 15;

void TextViewerPage()
{
    DrawFrame(kViewerColumn, kViewerTop, kViewerBottom);
    PutAt(kViewerColumn + 1, 6, "While viewing an ascii file, use the following keys:");
    PutAt(15, 8, "Pan Up a line     - UP ARROW or RIGHT MOUSE");
    PutAt(15, 9, "Pan Down a line   - DN ARROW or LEFT MOUSE");
    PutAt(15, 10, "Pan Up a screen   - PAGE UP");
    PutAt(15, 11, "Pan Down a screen - PAGE DN");
    PutAt(15, 12, "Quit              - ESC or Both LEFT & RIGHT MOUSE");
    Prompt(kViewerColumn + 1, kViewerBottom - 1, "(Any key to return)");
    WaitKeyOrClick();
}

}  // namespace

void ShowHelpPage(int page)
{
    if ((page < 1 || page > 5) && page != kTextViewerHelpPage) return;
    ConsoleInfo saved{};
    ConsoleGetInfo(&saved);
    HidePointer();
    ConsoleWindow(kListLeft, kListTop, kListRight, kListBottom);
    switch (page) {
    case 1: InformationPage(); break;
    case 2: ShowTopic(kFilesTopic); break;
    case 3: ShowTopic(kGraphicsTopic); break;
    case 4: ShowTopic(kMouseTopic); break;
    case 5: ShowTopic(kQualifierTopic); break;
    default: TextViewerPage(); break;
    }
    ConsoleWindow(saved.windowLeft, saved.windowTop, saved.windowRight, saved.windowBottom);
    ConsoleGotoXY(saved.cursorX, saved.cursorY);
    ConsoleSetAttribute(saved.attribute);
}

void HelpMenu()
{
    static const char kTexts[6][kMenuTextBytes] = {
        "SELECT HELP DESIRED",       " VESA Information/Memory ", " File directory options  ",
        " Graphics screen options ", " Using a mouse           ", " Command Line Qualifiers ",
    };
    static const int16_t kStates[6] = {};
    ConsoleInfo saved{};
    ConsoleGetInfo(&saved);
    ConsoleWindow(kListLeft, kListTop, kListRight, kListBottom);
    int choice = MenuSelect(kTexts, kStates, 5, 23, 2, 25, 1, 1, 0);
    ShowHelpPage(choice);
    ConsoleWindow(saved.windowLeft, saved.windowTop, saved.windowRight, saved.windowBottom);
    ConsoleGotoXY(saved.cursorX, saved.cursorY);
    ConsoleSetAttribute(saved.attribute);
}
