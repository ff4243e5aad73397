#include "ui/text_ui.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/process_state.h"
#include "core/run_status.h"
#include "core/settings.h"
#include "core/display_state.h"
#include "platform/bgi.h"
#include "platform/console.h"
#include "ui/input.h"

namespace {

constexpr char kTopLeft = '\xDA', kHorizontal = '\xC4', kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0', kBottomRight = '\xD9', kVertical = '\xB3';

void Repeat(char c, int count)
{
    for (int i = 0; i < count; ++i) ConsolePutChar(static_cast<unsigned char>(c));
}

// The error window: 41 columns by 6 rows, the message in a field of 37 characters.
constexpr int kErrorInnerWidth = 39;
constexpr int kErrorMessageWidth = 37;

// The rows the message may take, and where a long one is broken: at a blank (which goes)
// or after a folder separator (which stays), else at the full width. A message that does
// not fit ends in "..." on the last row.
constexpr int kErrorMessageRows = 3;

// The rows of `message`; false when it does not fit them whole.
bool WrapMessage(const char* message, std::string (&lines)[kErrorMessageRows], int& count)
{
    std::string rest = message;
    count = 0;
    while (!rest.empty() && count < kErrorMessageRows) {
        if (rest.size() <= static_cast<size_t>(kErrorMessageWidth)) {
            lines[count++] = rest;
            rest.clear();
            break;
        }
        size_t cut = kErrorMessageWidth;
        size_t blank = rest.rfind(' ', kErrorMessageWidth);
        size_t separator = rest.find_last_of("\\/", kErrorMessageWidth - 1);
        // A blank is the better break when it comes after the last separator, or when what
        // follows it (a path) then stands whole on the next row.
        bool restFits = blank != std::string::npos && rest.size() - blank - 1 <= static_cast<size_t>(kErrorMessageWidth);
        if (blank != std::string::npos && blank > 0 && (separator == std::string::npos || blank >= separator || restFits))
            cut = blank;
        else if (separator != std::string::npos && separator > 0)
            cut = separator + 1;
        lines[count++] = rest.substr(0, cut);
        rest.erase(0, cut < rest.size() && rest[cut] == ' ' ? cut + 1 : cut);
    }
    if (count == 0) count = 1;
    if (rest.empty()) return true;
    std::string& last = lines[kErrorMessageRows - 1];
    last = last.substr(0, kErrorMessageWidth - 3) + "...";
    return false;
}

void ErrorWindowText(int column, int row, const char* message)
{
    ConsoleInfo saved{};
    ConsoleGetInfo(&saved);
    ConsoleSetAttribute(TextColours::ErrorAttr);

    ConsoleGotoXY(column, row);
    ConsolePutChar(static_cast<unsigned char>(kTopLeft));
    Repeat(kHorizontal, 16);
    ConsolePuts(" ERROR ");
    Repeat(kHorizontal, 16);
    ConsolePutChar(static_cast<unsigned char>(kTopRight));

    // A message of one line stands in the middle row; a longer one (a path) fills the
    // three rows from the top.
    std::string lines[kErrorMessageRows];
    int count = 0;
    WrapMessage(message, lines, count);
    const int first = count == 1 ? 1 : 0;
    for (int i = 0; i < kErrorMessageRows; ++i) {
        const char* line = i >= first && i - first < count ? lines[i - first].c_str() : "";
        ConsoleGotoXY(column, row + 1 + i);
        ConsolePrintf("%c %-*.*s %c", kVertical, kErrorMessageWidth, kErrorMessageWidth, line, kVertical);
    }
    ConsoleGotoXY(column, row + 4);
    ConsolePrintf("%c%6s(Press any key to continue)%6s%c", kVertical, "", "", kVertical);
    ConsoleGotoXY(column, row + 5);
    DrawBoxBottom(kErrorInnerWidth);

    WaitKeyOrClick();

    // The box stays: whoever called redraws what it covers.
    ConsoleGotoXY(saved.cursorX, saved.cursorY);
    ConsoleSetAttribute(saved.attribute);
}

// Corners of the message bar at the top left of a graphics screen.
constexpr int kBarRight = 300, kBarBottom = 10;

void ErrorBarGraphics(const char* message)
{
    // The bar lies in the first bank; both windows must show it for the save and restore.
    SetBank(0, 0);
    SetBank(1, 0);
    size_t size = BgiImageSize(0, 0, kBarRight, kBarBottom);
    void* saved = size ? std::malloc(size) : nullptr;
    if (!saved) {
        AllocationFailureLine();
        return;
    }
    BgiGetImage(0, 0, kBarRight, kBarBottom, saved);

    BgiSetFillStyle(kSolidFill, UiColours.black);
    BgiBar(0, 0, kBarRight, kBarBottom);
    BgiSetColour(UiColours.red);
    BgiRectangle(0, 0, kBarRight, kBarBottom);
    BgiOutTextXY(2, 2, message);

    WaitKeyOrClick();

    BgiPutImage(0, 0, saved, kCopyPut);
    std::free(saved);
}

}  // namespace

void DrawBoxTop(int width)
{
    ConsolePutChar(static_cast<unsigned char>(kTopLeft));
    Repeat(kHorizontal, width);
    ConsolePutChar(static_cast<unsigned char>(kTopRight));
}

void DrawBoxBottom(int width)
{
    ConsolePutChar(static_cast<unsigned char>(kBottomLeft));
    Repeat(kHorizontal, width);
    ConsolePutChar(static_cast<unsigned char>(kBottomRight));
}

void ShowErrorBox(int column, int row, const char* message)
{
    if (!message) message = "";
    RememberShownMessage(message);
    ErrorBeep();
    // While arrays are drawn unattended nobody is there to press a key: the beep must do.
    if (ArrayMode) return;
    if (GraphicsActive)
        ErrorBarGraphics(message);
    else
        ErrorWindowText(column, row, message);
}

bool FitsErrorBox(const char* message)
{
    std::string lines[kErrorMessageRows];
    int count = 0;
    return WrapMessage(message ? message : "", lines, count);
}

void InvalidOptionMessage() { ShowErrorBox(24, 10, "Invalid Option Selected"); }

void BadArgumentMessage(const char* argument)
{
    if (ArrayMode) {
        ErrorBeep();
        return;
    }
    std::string text = "Argument ";
    text += argument ? argument : "";
    text += " unknown or bad value";
    ShowErrorBox(24, 10, text.c_str());
}

void HexWord(uint16_t value, char out[5])
{
    std::snprintf(out, 5, "%04X", static_cast<unsigned>(value));
}
