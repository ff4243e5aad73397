#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/display_state.h"
#include "platform/bgi.h"
#include "ui/input.h"
#include "ui/text_ui.h"

int16_t BusyIndicatorActive;

namespace {

// Every graphics-mode message fits one line well short of this.
constexpr int kMessageBytes = 140;

// GraphicsInput's buffer holds 81 bytes: 80 characters and the terminating zero.
constexpr int kInputCharacters = 80;
constexpr int kCharacterWidth = 8;

// The four boxes of the busy indicator, left to right along the top of the screen.
constexpr int kBusyBoxes = 4;
constexpr int kBusyLeft = 168, kBusyTop = 2, kBusyStep = 8, kBusySide = 6;
int busyLit = kBusyBoxes - 1;   // the box lit last (0-based); the first step lights box 0

void FillBusyBox(int box, int colour)
{
    int left = kBusyLeft + kBusyStep * box;
    BgiSetFillStyle(kSolidFill, colour);
    BgiBar(left + 1, kBusyTop + 1, left + kBusySide - 1, kBusyTop + kBusySide - 1);
}

void DrawCharacter(int x, int y, char c)
{
    const char text[2] = {c, 0};
    BgiOutTextXY(x, y, text);
}

}  // namespace

int GraphicsPrint(int x, int y, const char* format, ...)
{
    char text[kMessageBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    BgiOutTextXY(x, y, text);
    return static_cast<int>(std::strlen(text));
}

void GraphicsInput(char* buffer, int eraseColour)
{
    BgiSetTextStyle(kDefaultFont, kHorizDir, 1);
    int length = 0;
    buffer[0] = 0;
    for (;;) {
        int key = WaitKeyOrClick();
        if (key == Key::Enter) break;
        if (key == Key::Escape) {
            length = 0;
            break;
        }
        int x = BgiGetX(), y = BgiGetY();
        if (key == Key::Backspace) {
            if (length == 0) continue;
            // Drawing the character again in the background colour rubs it out.
            x -= kCharacterWidth;
            int colour = BgiGetColour();
            BgiSetColour(eraseColour);
            DrawCharacter(x, y, buffer[--length]);
            BgiSetColour(colour);
            BgiMoveTo(x, y);
        } else if (key >= 32 && key <= 122 && length < kInputCharacters) {
            buffer[length++] = static_cast<char>(key);
            DrawCharacter(x, y, static_cast<char>(key));
            BgiMoveTo(x + kCharacterWidth, y);
        }
    }
    buffer[length] = 0;
}

void BusyIndicatorStart()
{
    int colour = BgiGetColour();
    BgiSetColour(UiColours.red);
    BgiSetFillStyle(kSolidFill, UiColours.black);
    for (int box = 0; box < kBusyBoxes; ++box) {
        int left = kBusyLeft + kBusyStep * box;
        BgiBar(left, kBusyTop, left + kBusySide, kBusyTop + kBusySide);
        BgiRectangle(left, kBusyTop, left + kBusySide, kBusyTop + kBusySide);
    }
    BgiSetColour(colour);
    busyLit = kBusyBoxes - 1;
    BusyIndicatorActive = 1;
}

void BusyIndicatorStep()
{
    FillBusyBox(busyLit, UiColours.black);
    busyLit = (busyLit + 1) % kBusyBoxes;
    FillBusyBox(busyLit, UiColours.green);
}

void AllocationFailureLine()
{
    ErrorBeep();
    BgiSetColour(UiColours.red);
    GraphicsPrint(2, 2, "ERROR allocating message buffer ");
    WaitKeyOrClick();
}
