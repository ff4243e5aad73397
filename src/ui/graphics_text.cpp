#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// Messages start at (2, 2) in a bar whose one-line form ends on row 10; further lines follow
// 8 rows apart (more for a taller font).
constexpr int kMessageX = 2, kMessageY = 2, kBarBottom = 10, kLineStep = 8;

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

// How many of the first characters of `text` fit between x and `right` (the last column
// they may use) in the current font.
size_t CharactersWithin(const char* text, int x, int right)
{
    size_t length = std::strlen(text);
    std::string part(text, length);
    while (length > 0 && x + BgiTextWidth(part.c_str()) > right + 1) part.resize(--length);
    return length;
}

// The lines of a message that do not run past `right`: each broken after its last blank,
// or after a folder separator, that leaves it short enough, or cut where nothing does.
std::vector<std::string> MessageLines(const char* text, int x, int right)
{
    std::vector<std::string> lines;
    std::string rest = text;
    while (!rest.empty()) {
        size_t fits = CharactersWithin(rest.c_str(), x, right);
        if (fits == 0) fits = 1;   // a bar too narrow for one character still ends
        if (fits >= rest.size()) {
            lines.push_back(rest);
            break;
        }
        size_t breakAt = rest.find_last_of(" \\/", fits);
        size_t take = breakAt != std::string::npos && breakAt > 0 ? breakAt + (rest[breakAt] != ' ') : fits;
        if (take > fits) take = fits;
        lines.push_back(rest.substr(0, take));
        rest.erase(0, take);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace

int GraphicsPrint(int x, int y, const char* format, ...)
{
    char text[kMessageBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Nothing is drawn past the screen's right edge: a long name would run off it.
    text[CharactersWithin(text, x, BgiMaxX())] = 0;
    BgiOutTextXY(x, y, text);
    return static_cast<int>(std::strlen(text));
}

int GraphicsPrintLines(int x, int y, int right, const char* text)
{
    const std::vector<std::string> lines = MessageLines(text, x, right);
    const int step = MessageLineStep();
    for (size_t i = 0; i < lines.size(); ++i) BgiOutTextXY(x, y + static_cast<int>(i) * step, lines[i].c_str());
    return static_cast<int>(lines.size());
}

int MessageLineStep()
{
    const int height = BgiTextHeight("M");
    return height > kLineStep ? height : kLineStep;
}

void MessageBarWait(int right, int colour, const char* text, void (*sound)())
{
    if (right > BgiMaxX()) right = BgiMaxX();
    const int lines = static_cast<int>(MessageLines(text, kMessageX, right - 1).size());
    const int bottom = kBarBottom + (lines - 1) * MessageLineStep();
    // The bar lies in the first bank; both windows must show it for the save and restore.
    DisplayState.currentBank = kNoBank;
    SwitchBank(0);
    size_t size = BgiImageSize(0, 0, right, bottom);
    void* saved = size ? std::malloc(size) : nullptr;
    if (!saved) {
        AllocationFailureLine();
        return;
    }
    BgiGetImage(0, 0, right, bottom, saved);

    BgiSetFillStyle(kSolidFill, UiColours.black);
    BgiBar(0, 0, right, bottom);
    BgiSetColour(colour);
    BgiRectangle(0, 0, right, bottom);
    GraphicsPrintLines(kMessageX, kMessageY, right - 1, text);
    if (sound) sound();
    WaitKeyOrClick();

    DisplayState.currentBank = kNoBank;
    SwitchBank(0);
    BgiPutImage(0, 0, saved, kCopyPut);
    std::free(saved);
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
