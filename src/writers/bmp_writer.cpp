// The BMP writer: the screen as an uncompressed 8-bit Windows bitmap, bottom row first,
// each row padded to a multiple of 4 bytes with the screen pixels right of the area.
#include <cstdlib>
#include <memory>

#include "ui/text_ui.h"
#include "writers/save_dialogue.h"
#include "writers/screen_files.h"
#include "writers/screen_pixels.h"
#include "writers/screen_writers.h"

char BmpFileName[kSaveNameBytes];

namespace {

constexpr uint32_t kInfoHeaderBytes = 40;

// The single results are not looked at: the sink keeps its first failure and refuses what follows,
// so one test at the end covers the whole head.
bool WriteHead(ByteSink& sink, int width, int height, const ScreenPalette& palette)
{
    const uint32_t padded = static_cast<uint32_t>(BmpPaddedRow(width));
    SinkWrite(sink, "BM", 2);
    // The size counts padded rows: 318 pixels padded to 320 over 200 rows give 64,000 bytes plus
    // the head. kBmpHeaderBytes is also written below as the offset of the pixels, so it must
    // equal all that this function writes.
    SinkPutLe32(sink, padded * static_cast<uint32_t>(height) + kBmpHeaderBytes);
    SinkPutLe32(sink, 0);
    SinkPutLe32(sink, kBmpHeaderBytes);
    SinkPutLe32(sink, kInfoHeaderBytes);
    SinkPutLe32(sink, static_cast<uint32_t>(width));
    SinkPutLe32(sink, static_cast<uint32_t>(height));   // positive: the bottom row comes first
    SinkPutLe16(sink, 1);                                // planes
    SinkPutLe16(sink, 8);                                // bits per pixel
    const uint8_t zeros[24] = {};                        // no compression, sizes, colour counts
    // Sixteen bytes of the info header are out by now; these 24 complete the 40 it declares.
    SinkWrite(sink, zeros, sizeof zeros);
    // Palette entries go out as blue, green, red and a zero byte, the reverse of the order in
    // `entry`.
    for (const auto& entry : palette.rgb) {
        // The 6-bit components times 4: 63 is written as 252.
        const uint8_t quad[4] = {static_cast<uint8_t>(entry[2] * 4), static_cast<uint8_t>(entry[1] * 4),
                                 static_cast<uint8_t>(entry[0] * 4), 0};
        SinkWrite(sink, quad, sizeof quad);
    }
    return !sink.failed;
}

int WriteForDialogue(ByteSink& sink, const ScreenSaveJob& job)
{
    return WriteBmpFile(sink, job.area, *job.palette, static_cast<uint8_t*>(job.writerData), job.strip) ? 0 : 1;
}

}  // namespace

// `row` must have room for one padded row. An area that is refused leaves the sink untouched,
// while a failed write leaves a partial file behind.
bool WriteBmpFile(ByteSink& sink, const ScreenRect& area, const ScreenPalette& palette, uint8_t* row,
                  const void* strip)
{
    if (!SavableArea(area)) return false;
    // Both edges belong to the area: left 0 and right 319 make 320 pixels.
    const int width = area.right - area.left + 1, height = area.bottom - area.top + 1;
    const int padded = BmpPaddedRow(width);
    if (!WriteHead(sink, width, height, palette)) return false;
    std::unique_ptr<ScreenPixelSource> source = std::make_unique<ScreenPixelSource>();
    StartScreenPixelsUp(*source, area, padded, strip);
    for (int y = 0; y < height; ++y) {
        // The source keeps its own place and moves up the screen, so `y` only counts rows; exactly
        // `padded` pixels must be taken for each.
        for (int x = 0; x < padded; ++x) row[x] = static_cast<uint8_t>(NextScreenPixelUp(*source));
        if (!SinkWrite(sink, row, static_cast<size_t>(padded))) return false;
    }
    return true;
}

int SaveScreenBmp()
{
    uint8_t* row = static_cast<uint8_t*>(std::malloc(kMaxRowBytes));
    if (!row) {
        ShowErrorBox(24, 10, "Not enough memory for buffer");
        return 1;
    }
    ScreenSaveWriter writer{"BMP Filename: ", ".BMP", "Saving screen as BMP image...",
                            "ERROR closing Out256BMP (%u) errno=%u", BmpFileName};
    writer.writeFile = WriteForDialogue;
    writer.writerData = row;
    int result = RunScreenSave(writer);
    // The writer only borrows the row through writerData, so it is freed once RunScreenSave has
    // returned.
    std::free(row);
    return result;
}
