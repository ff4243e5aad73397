#include "display/shell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/process_state.h"
#include "core/settings.h"
#include "core/version.h"
#include "display/display_modes.h"
#include "platform/bgi.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/video.h"
#include "ui/input.h"
#include "ui/text_ui.h"

int Bgi256Driver = kBgi256;

namespace {

uint8_t savedDac[256 * 3];
uint8_t savedRegisters[17];

long SecondsOfDay()
{
    DosTime time;
    DosGetTime(&time);
    return (time.hour * 60L + time.minute) * 60L + time.second;
}

// Rotates entries first+1 .. last one place down; entry `last` takes the old `first`.
void RotateDown(ScreenPalette& palette, int first, int last)
{
    uint8_t keep[3];
    std::memcpy(keep, palette.rgb[first], 3);
    std::memmove(palette.rgb[first], palette.rgb[first + 1], static_cast<size_t>(last - first) * 3);
    std::memcpy(palette.rgb[last], keep, 3);
}

// The logo's banner: 29 one-row strips of rows 205..233, x 152..488. Rows 205..232 carry
// the version text, row 233 is blank. The band rolls upward through 40 positions, of which
// only 205..232 are ever drawn.
class Banner {
public:
    static constexpr int kFirstRow = 205, kTextRows = 28, kPositions = 40, kLeft = 152, kRight = 488;

    bool Capture()
    {
        char text[64];
        std::snprintf(text, sizeof text, "Version %s - %s", kVersionText, kVersionDate);
        BgiSetTextJustify(kCenterText, kTopText);
        BgiSetColour(UiColours.black);
        BgiOutTextXY(321, 206, text);
        BgiSetColour(254);
        BgiOutTextXY(320, 205, text);
        size_t size = BgiImageSize(kLeft, 0, kRight, 0);
        for (int i = 0; i <= kTextRows; ++i) {
            strips_[i] = static_cast<uint8_t*>(std::malloc(size));
            if (!strips_[i]) return false;
            BgiGetImage(kLeft, kFirstRow + i, kRight, kFirstRow + i, strips_[i]);
        }
        for (int k = 0; k < kPositions; ++k) position_[k] = kFirstRow + k;
        return true;
    }

    void Draw()
    {
        for (int k = 0; k < kPositions; ++k)
            if (position_[k] < kFirstRow + kTextRows) BgiPutImage(kLeft, position_[k], Strip(k), kCopyPut);
    }

    void Roll()
    {
        int last = position_[kPositions - 1];
        for (int k = kPositions - 1; k > 0; --k) position_[k] = position_[k - 1];
        position_[0] = last;
    }

    ~Banner()
    {
        for (uint8_t* strip : strips_) std::free(strip);
    }

private:
    // Strips 28..39 of the cycle are all the blank strip (row 233).
    const uint8_t* Strip(int k) const { return strips_[k < kTextRows ? k : kTextRows]; }

    uint8_t* strips_[kTextRows + 1] = {};
    int position_[kPositions] = {};
};

}  // namespace

void SaveTextPalette()
{
    VideoGetDacBlock(0, 256, savedDac);
    VideoGetPaletteRegisters(savedRegisters);
}

void ReturnToTextMode()
{
    BgiCloseGraph();
    VideoSetMode(kTextMode);
    VideoSetDacBlock(0, 256, savedDac);
    VideoSetPaletteRegisters(savedRegisters);
    GraphicsActive = 0;
    ViewOutcome = 27;
}

void RestoreTextPalette()
{
    VideoSetDacBlock(0, 256, savedDac);
    VideoSetPaletteRegisters(savedRegisters);
}

int ModeAvailable(uint16_t mode)
{
    if (mode == 999) return Settings.OtherBwMode != 0;
    if (NoVesa) return 0;
    uint32_t far = VesaInfo[14] | VesaInfo[15] << 8 | static_cast<uint32_t>(VesaInfo[16]) << 16 |
                   static_cast<uint32_t>(VesaInfo[17]) << 24;
    size_t available = 0;
    const uint8_t* list = FarPointer(far, &available);
    bool listed = false;
    for (size_t i = 0; list && i + 1 < available; i += 2) {
        uint16_t entry = static_cast<uint16_t>(list[i] | list[i + 1] << 8);
        if (entry == 0xFFFF) break;
        if (entry == mode) {
            listed = true;
            break;
        }
    }
    if (!listed) return 0;
    for (uint16_t locked : Settings.LockedModes)
        if (locked == mode) return 0;
    return 1;
}

void CycleColours(int seconds)
{
    long duration = seconds == 0 ? 32767 : seconds;
    Banner banner;
    bool withBanner = LogoShowing && DisplayState.mode != kMode13;
    if (withBanner && !banner.Capture()) {
        AllocationFailureLine();
        Delay(250);
        return;
    }
    long start = SecondsOfDay();
    for (int pass = 1;; ++pass) {
        long elapsed = SecondsOfDay() - start;
        if (elapsed < 0) elapsed += 24L * 3600;   // past midnight
        if (elapsed >= duration || AnyKeyOrButton()) break;
        RotateDown(WorkingPalette, 1, 215);
        RotateDown(WorkingPalette, 216, 251);
        LoadPalette(WorkingPalette);
        if (withBanner) {
            banner.Draw();
            if (pass % 6 == 0) banner.Roll();
        }
    }
    Delay(250);
}

void CriticalErrorHandler() { ErrorBeep(); }

void ExitScreen()
{
    ConsoleSetCursorType(kNormalCursor);
    HidePointer();
    ConsoleSetAttribute(2);
    ConsoleWindow(1, 1, 80, 25);
    ConsoleClearScreen();
    ConsolePuts("\r\n");
    ConsoleInfo info;
    ConsoleGetInfo(&info);
    ConsoleSetAttribute(info.normalAttribute);
}

