// Direct accesses to video memory shared by the viewers, writers and filters: reading a
// span of a screen row and drawing a one-pixel frame, through the banked window.
#include <cstring>

#include "display/display_modes.h"
#include "platform/bgi.h"
#include "platform/video.h"

// Holds the result of ReadScreenSpan; the next successful call overwrites it from the start.
uint8_t RowBuffer[kRowBufferBytes];

namespace {

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// One pixel at (x, y) of a 256-colour mode: set, or XORed with the colour.
void FramePixel(int x, int y, uint8_t colour, bool xorMode)
{
    const DisplayStateRecord& d = DisplayState;
    uint32_t window = WindowBytes();
    // One byte per pixel: with 640 bytes per line and a 65536-byte window, (100, 205) is address
    // 131300, so bank 2, offset 228.
    uint32_t address = static_cast<uint32_t>(y) * d.info.bytesPerScanLine + static_cast<uint32_t>(x);
    SwitchBank(static_cast<int>(address / window));
    uint32_t offset = address % window;
    uint8_t* target = VideoWriteWindow(d.writeSegment) + offset;
    // XOR reads through the read window and writes through the write window, so both must show
    // this bank.
    if (xorMode) *target = static_cast<uint8_t>(VideoReadWindow(d.readSegment)[offset] ^ colour);
    else *target = colour;
}

}  // namespace

// Fills RowBuffer from its first byte, cutting the width to the buffer's size. A width of zero or
// less, or a start before video memory, leaves the buffer as it was.
void ReadScreenSpan(int row, int x, int rowOffset, int width)
{
    DisplayStateRecord& d = DisplayState;
    if (width <= 0) return;
    if (width > kRowBufferBytes) width = kRowBufferBytes;
    // Signed 64-bit arithmetic keeps a negative start recognisable instead of wrapping to a large
    // address.
    int64_t start64 = (int64_t{row} + rowOffset) * d.info.bytesPerScanLine + x;
    if (start64 < 0) return;
    uint32_t start = static_cast<uint32_t>(start64);
    uint32_t window = WindowBytes();
    int bank = static_cast<int>(start / window);
    uint32_t offset = start % window;
    SetBank(d.readWindow, bank);
    // Only the read window has moved; if writing uses another window, no single bank number
    // describes both.
    d.currentBank = d.readWindow == d.writeWindow ? static_cast<int16_t>(bank) : kNoBank;
    uint32_t length = static_cast<uint32_t>(width);
    if (offset + length <= window) {
        std::memcpy(RowBuffer, VideoReadWindow(d.readSegment) + offset, length);
        return;
    }
    // The span crosses a bank: at offset 65400 of a 65536-byte window, 640 bytes split into 136
    // here and 504 from the start of the next bank.
    uint32_t first = window - offset;
    std::memcpy(RowBuffer, VideoReadWindow(d.readSegment) + offset, first);
    SetBank(d.writeWindow, bank + 1);
    SetBank(d.readWindow, bank + 1);
    d.currentBank = static_cast<int16_t>(bank + 1);
    std::memcpy(RowBuffer + first, VideoReadWindow(d.readSegment), length - first);
}

// In XOR mode, a second call with the same arguments restores the pixels, provided nothing else
// changed them in between.
void DrawFrame(int x1, int y1, int x2, int y2, int gap, int colour, bool xorMode)
{
    const int maxX = BgiMaxX(), maxY = BgiMaxY();
    x1 = Clamp(x1, 0, maxX);
    x2 = Clamp(x2, 0, maxX);
    y1 = Clamp(y1, 0, maxY);
    y2 = Clamp(y2, 0, maxY);
    if (colour == 150) colour = 170;
    const uint8_t ink = static_cast<uint8_t>(colour);
    // A gap of 2 draws every third pixel; zero or a negative gap gives a solid line.
    const int step = gap < 0 ? 1 : gap + 1;

    DisplayState.currentBank = kNoBank;
    for (int x = x1; x < x2; x += step) FramePixel(x, y1, ink, xorMode);
    DisplayState.currentBank = kNoBank;
    for (int x = x1; x < x2; x += step) FramePixel(x, y2, ink, xorMode);
    DisplayState.currentBank = kNoBank;
    for (int y = y1; y < y2; y += step) FramePixel(x1, y, ink, xorMode);
    DisplayState.currentBank = kNoBank;
    for (int y = y1; y < y2; y += step) FramePixel(x2, y, ink, xorMode);

    // Leaves both windows on bank 0 with currentBank agreeing, so later bank switches start from a
    // known state.
    SetBank(DisplayState.writeWindow, 0);
    SetBank(DisplayState.readWindow, 0);
    DisplayState.currentBank = 0;
}
