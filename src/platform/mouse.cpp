#include "platform/mouse.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/config.h"
#include "platform/frontend.h"
#include "platform/input.h"

namespace {

struct ButtonCounter {
    uint16_t presses = 0;
    uint16_t lastX = 0, lastY = 0;
};

struct Driver {
    int x = 320, y = 100;
    int minX = 0, maxX = 639, minY = 0, maxY = 199;
    uint8_t buttons = 0;
    uint8_t unseen = 0;              // presses the program has not looked at yet
    int pointerFlag = -1;            // shown when 0 (the driver's internal counter)
    ButtonCounter counters[2];
    int motionX = 0, motionY = 0;    // in eighths of a mickey, so slow ratios lose nothing
    uint16_t ratioX = 8, ratioY = 16;
    // The default range of the current video mode, for the reset.
    int modeWidth = 640, modeHeight = 200;
};

Driver& D()
{
    static Driver driver;
    return driver;
}

bool Present() { return Config().mousePresent; }

void BeforeRead() { ActiveFrontEnd().InputRead(!InAbortTest()); }

void FoundNothing()
{
    bool userWait = !InAbortTest();
    if (userWait) ClockIdle(1);
    ActiveFrontEnd().InputIdle(userWait);
}

void Clamp()
{
    Driver& d = D();
    d.x = std::clamp(d.x, d.minX, d.maxX);
    d.y = std::clamp(d.y, d.minY, d.maxY);
}

}  // namespace

uint16_t MouseDriverReset(uint16_t* buttons)
{
    if (!Present()) {
        if (buttons) *buttons = 0;
        return 0;
    }
    Driver& d = D();
    d.minX = 0;
    d.maxX = d.modeWidth - 1;
    d.minY = 0;
    d.maxY = d.modeHeight - 1;
    d.x = d.modeWidth / 2;
    d.y = d.modeHeight / 2;
    d.pointerFlag = -1;
    d.counters[0] = d.counters[1] = ButtonCounter{};
    d.motionX = d.motionY = 0;
    d.ratioX = 8;
    d.ratioY = 16;
    if (buttons) *buttons = 2;
    return 0xFFFF;
}

void MouseDriverShowPointer()
{
    if (Present() && D().pointerFlag < 0) ++D().pointerFlag;
}

void MouseDriverHidePointer()
{
    if (Present()) --D().pointerFlag;
}

uint16_t MouseDriverState(uint16_t* x, uint16_t* y)
{
    if (!Present()) {
        *x = *y = 0;
        return 0;
    }
    BeforeRead();
    Driver& d = D();
    *x = static_cast<uint16_t>(d.x);
    *y = static_cast<uint16_t>(d.y);
    // A press seen for the first time is news; a button still held, or none, is not, so a
    // loop waiting for a release lets the clock run.
    bool news = d.unseen != 0;
    d.unseen = 0;
    if (!news) FoundNothing();
    return d.buttons;
}

void MouseDriverSetPosition(uint16_t x, uint16_t y)
{
    if (!Present()) return;
    D().x = static_cast<int16_t>(x);
    D().y = static_cast<int16_t>(y);
    Clamp();
}

uint16_t MouseDriverPresses(uint16_t button, uint16_t* count, uint16_t* x, uint16_t* y)
{
    *count = 0;
    *x = *y = 0;
    if (!Present()) return 0;
    BeforeRead();
    Driver& d = D();
    if (button < 2) {
        ButtonCounter& counter = d.counters[button];
        *count = counter.presses;
        *x = counter.lastX;
        *y = counter.lastY;
        counter.presses = 0;
        d.unseen &= static_cast<uint8_t>(~(1u << button));
    }
    if (*count == 0) FoundNothing();
    return d.buttons;
}

void MouseDriverSetXRange(int16_t minimum, int16_t maximum)
{
    if (!Present()) return;
    D().minX = std::min(minimum, maximum);
    D().maxX = std::max(minimum, maximum);
    Clamp();
}

void MouseDriverSetYRange(int16_t minimum, int16_t maximum)
{
    if (!Present()) return;
    D().minY = std::min(minimum, maximum);
    D().maxY = std::max(minimum, maximum);
    Clamp();
}

void MouseDriverMotion(int16_t* dx, int16_t* dy)
{
    *dx = *dy = 0;
    if (!Present()) return;
    BeforeRead();
    Driver& d = D();
    *dx = static_cast<int16_t>(d.motionX / 8);
    *dy = static_cast<int16_t>(d.motionY / 8);
    d.motionX -= *dx * 8;
    d.motionY -= *dy * 8;
}

void MouseDriverSetMickeyRatio(uint16_t horizontal, uint16_t vertical)
{
    if (!Present()) return;
    D().ratioX = horizontal ? horizontal : 1;
    D().ratioY = vertical ? vertical : 1;
}

MouseView MouseCurrentView()
{
    const Driver& d = D();
    return MouseView{d.x, d.y, d.minX, d.maxX, d.minY, d.maxY, d.buttons, Present() && d.pointerFlag >= 0};
}

void MouseMoveTo(int x, int y)
{
    Driver& d = D();
    int oldX = d.x, oldY = d.y;
    d.x = x;
    d.y = y;
    Clamp();
    // The ratio is mickeys per 8 pixels: motion counts in the mouse's own units.
    d.motionX += (d.x - oldX) * d.ratioX;
    d.motionY += (d.y - oldY) * d.ratioY;
}

void MouseSetButtons(uint8_t buttons)
{
    Driver& d = D();
    buttons &= 3;
    uint8_t pressed = buttons & static_cast<uint8_t>(~d.buttons);
    for (int b = 0; b < 2; ++b) {
        if (pressed & (1 << b)) {
            ButtonCounter& counter = d.counters[b];
            if (counter.presses < 0xFFFF) ++counter.presses;
            counter.lastX = static_cast<uint16_t>(d.x);
            counter.lastY = static_cast<uint16_t>(d.y);
        }
    }
    d.unseen |= pressed;
    d.buttons = buttons;
}

uint8_t MouseUnseenPresses() { return D().unseen; }

void MouseVideoModeChanged(int width, int height, bool textMode)
{
    Driver& d = D();
    // The driver's virtual screen: 640 x 200 in text mode and in mode 13h (x doubled).
    d.modeWidth = textMode ? 640 : (width == 320 ? 640 : width);
    d.modeHeight = textMode ? 200 : height;
    d.minX = 0;
    d.maxX = d.modeWidth - 1;
    d.minY = 0;
    d.maxY = d.modeHeight - 1;
    Clamp();
}
