#include "colour/screen_rows.h"

#include <cstring>

#include "display/display_modes.h"
#include "platform/video.h"

void ReadScreenRow(int row, uint8_t* pixels, int width)
{
    if (width <= 0) return;
    if (width > kMaxRowBytes) width = kMaxRowBytes;
    ReadScreenSpan(row, 0, 0, width);
    std::memcpy(pixels, RowBuffer, static_cast<size_t>(width));
}

void WriteScreenRow(int row, const uint8_t* pixels, int width)
{
    if (width <= 0 || row < 0) return;
    const DisplayStateRecord& d = DisplayState;
    if (d.mode == kMode13) {
        // Mode 13h is one linear frame of 64 KB: no banks.
        const uint32_t start = static_cast<uint32_t>(row) * d.info.bytesPerScanLine;
        if (start + static_cast<uint32_t>(width) > 0x10000u) return;
        std::memcpy(VideoWriteWindow(kVideoSegment) + start, pixels, static_cast<size_t>(width));
        return;
    }
    const uint32_t window = WindowBytes();
    const uint32_t address = static_cast<uint32_t>(row) * d.info.bytesPerScanLine;
    const int bank = static_cast<int>(address / window);
    const uint32_t offset = address % window;
    const uint32_t length = static_cast<uint32_t>(width);
    SwitchBank(bank);
    if (offset + length <= window) {
        std::memcpy(VideoWriteWindow(d.writeSegment) + offset, pixels, length);
        return;
    }
    // The row runs past the end of the window: the rest lies at the start of the next bank.
    const uint32_t first = window - offset;
    std::memcpy(VideoWriteWindow(d.writeSegment) + offset, pixels, first);
    SwitchBank(bank + 1);
    std::memcpy(VideoWriteWindow(d.writeSegment), pixels + first, length - first);
}
