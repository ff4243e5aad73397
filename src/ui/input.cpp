#include "ui/input.h"

#include "core/process_state.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

int16_t PointerShown;
int16_t PointerColumn, PointerRow;
int16_t Buttons;
int16_t MotionX, MotionY;
int16_t MotionThreshold;
int16_t LastInputMouse;

namespace {

constexpr int kLeftButton = 1, kRightButton = 2, kBothButtons = 3;
// The pause after a click or a two-button press, so the hand is off the mouse before the
// next read.
constexpr uint32_t kClickPauseMs = 500;

void WaitForRelease()
{
    while (ReadPointer() != 0) {
    }
}

}  // namespace

int GetKey()
{
    int first = ConsoleReadKey();
    if (first != 0) return first;
    return ConsoleReadKey() * 256;
}

void MouseReset()
{
    uint16_t buttonCount = 0;
    MousePresent = static_cast<int16_t>(MouseDriverReset(&buttonCount));
    // The reset hides the driver's pointer.
    PointerShown = 0;
}

void ShowPointer()
{
    if (!MousePresent || PointerShown) return;
    MouseDriverShowPointer();
    PointerShown = 1;
}

void HidePointer()
{
    if (!MousePresent || !PointerShown) return;
    MouseDriverHidePointer();
    PointerShown = 0;
}

int ReadPointer()
{
    if (!MousePresent) {
        Buttons = 0;
        return 0;
    }
    uint16_t x = 0, y = 0;
    Buttons = static_cast<int16_t>(MouseDriverState(&x, &y));
    PointerColumn = static_cast<int16_t>(x / 8 + 1);
    PointerRow = static_cast<int16_t>(y / 8 + 1);
    return Buttons;
}

void ReadPointerPixels()
{
    if (!MousePresent) {
        Buttons = 0;
        return;
    }
    uint16_t x = 0, y = 0;
    Buttons = static_cast<int16_t>(MouseDriverState(&x, &y));
    PointerColumn = static_cast<int16_t>(x);
    PointerRow = static_cast<int16_t>(y);
}

void SetPointer(int x, int y)
{
    if (!MousePresent) return;
    MouseDriverSetPosition(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

void SetPointerRange(int xMin, int xMax, int yMin, int yMax)
{
    if (!MousePresent) return;
    MouseDriverSetXRange(static_cast<int16_t>(xMin), static_cast<int16_t>(xMax));
    MouseDriverSetYRange(static_cast<int16_t>(yMin), static_cast<int16_t>(yMax));
}

void SetMickeyRatio(int horizontal, int vertical)
{
    if (!MousePresent) return;
    MouseDriverSetMickeyRatio(static_cast<uint16_t>(horizontal), static_cast<uint16_t>(vertical));
}

void ReadMotion()
{
    if (!MousePresent) return;
    MouseDriverMotion(&MotionX, &MotionY);
}

int AbortRequested()
{
    // Called once per row by every long job: it peeks at what the user did, never waits.
    AbortTestScope scope;
    int abort = 0;
    if (MousePresent) {
        // Presses counted by the driver, not the button state: a short right click made
        // while a row was being decoded is not lost.
        uint16_t count = 0, x = 0, y = 0;
        MouseDriverPresses(1, &count, &x, &y);
        if (count != 0) abort = 1;
    }
    // A key is read and dropped unless it is Escape. An extended key is dropped whole:
    // left behind, its scan code would reach the next key read as a letter (Down as "P").
    if (KeyWaiting()) {
        int key = ConsoleReadKey();
        if (key == Key::Escape) abort = 1;
        else if (key == 0) ConsoleReadKey();
    }
    return abort;
}

int AnyKeyOrButton()
{
    ReadPointer();
    if (Buttons == kLeftButton || Buttons == kRightButton) return 1;
    if (!KeyWaiting()) return 0;
    int key = GetKey();
    return key == Key::Enter || key == Key::Escape || (key >= 32 && key <= 127);
}

int WaitKeyOrClick()
{
    for (;;) {
        // Keys first: a typed key wins over a held button.
        if (KeyWaiting()) return GetKey();
        int buttons = ReadPointer();
        if (buttons == 0) continue;
        // One click gives one code: the press is used up by waiting for the release.
        int key = (buttons & kLeftButton) ? Key::Enter : Key::Escape;
        WaitForRelease();
        Delay(kClickPauseMs);
        return key;
    }
}

int WaitKeyOrButtons()
{
    for (;;) {
        if (KeyWaiting()) return GetKey();
        int buttons = ReadPointer();
        if (buttons == kLeftButton || buttons == kRightButton) return buttons;
        if (buttons == kBothButtons) {
            Delay(kClickPauseMs);
            return Key::Enter;
        }
    }
}

int PollKeyOrButtons()
{
    if (KeyWaiting()) return GetKey();
    return ReadPointer();
}
