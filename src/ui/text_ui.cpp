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

// A message longer than its field goes on in the row below it, cut at the field's width
// (the first row stays what it always showed); one that does not fit both rows ends in
// "..." there.
constexpr int kErrorMessageRows = 2;

// The rows of `message`; false when it does not fit them whole.
bool WrapMessage(const char* message, std::string (&lines)[kErrorMessageRows])
{
    const std::string text = message;
    const size_t width = kErrorMessageWidth;
    for (int i = 0; i < kErrorMessageRows; ++i) lines[i] = i * width < text.size() ? text.substr(i * width, width) : "";
    if (text.size() <= kErrorMessageRows * width) return true;
    std::string& last = lines[kErrorMessageRows - 1];
    last = last.substr(0, width - 3) + "...";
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

    std::string lines[kErrorMessageRows];
    WrapMessage(message, lines);
    ConsoleGotoXY(column, row + 1);
    ConsolePrintf("%c%*s%c", kVertical, kErrorInnerWidth, "", kVertical);
    for (int i = 0; i < kErrorMessageRows; ++i) {
        ConsoleGotoXY(column, row + 2 + i);
        ConsolePrintf("%c %-*.*s %c", kVertical, kErrorMessageWidth, kErrorMessageWidth, lines[i].c_str(), kVertical);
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

// The right edge of the error bar at the top left of a graphics screen.
constexpr int kBarRight = 300;

void ErrorBarGraphics(const char* message) { MessageBarWait(kBarRight, UiColours.red, message, nullptr); }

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
    return WrapMessage(message ? message : "", lines);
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
