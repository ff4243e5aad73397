// The GIF writer: the screen as a GIF87a file with one image and a 256-entry global colour
// table, compressed by GifLzwEncode.
#include <memory>

#include "writers/gif_encoder.h"
#include "writers/save_dialogue.h"
#include "writers/screen_files.h"
#include "writers/screen_pixels.h"
#include "writers/screen_writers.h"

char GifFileName[kSaveNameBytes];

namespace {

constexpr uint8_t kGlobalTable256 = 0xF7;   // table present, 8-bit resolution, 256 entries
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr int kMinimumCodeSize = 8;

// 6-bit components to 8 bits: 63 becomes 255, 32 becomes 129.
uint8_t Full(uint8_t component) { return static_cast<uint8_t>(component * 255 / 63); }

int NextPixel(void* context) { return NextScreenPixel(*static_cast<ScreenPixelSource*>(context)); }
int NextPixels(void* context, const uint8_t** pixels)
{
    return NextScreenPixelSpan(*static_cast<ScreenPixelSource*>(context), pixels);
}

bool WriteHead(ByteSink& sink, uint16_t width, uint16_t height, const ScreenPalette& palette)
{
    SinkWrite(sink, "GIF87a", 6);
    SinkPutLe16(sink, width);
    SinkPutLe16(sink, height);
    const uint8_t screen[3] = {kGlobalTable256, 0, 0};   // background 0, aspect 0
    SinkWrite(sink, screen, sizeof screen);
    for (const auto& entry : palette.rgb) {
        const uint8_t rgb[3] = {Full(entry[0]), Full(entry[1]), Full(entry[2])};
        SinkWrite(sink, rgb, sizeof rgb);
    }
    SinkPutByte(sink, kImageSeparator);
    SinkPutLe16(sink, 0);
    SinkPutLe16(sink, 0);
    SinkPutLe16(sink, width);
    SinkPutLe16(sink, height);
    return SinkPutByte(sink, 0);   // no local table, not interlaced
}

int WriteForDialogue(ByteSink& sink, const ScreenSaveJob& job)
{
    int result = WriteGifFile(sink, job.area, *job.palette);
    if (result == kGifEncodeNoTable) {
        // Header and trailer alone would make an empty picture that looks saved.
        StripError("Not enough memory for buffer");
        return 1;
    }
    if (sink.failed) StripError("error puting byte to OutGIF");
    return result == kGifEncodeOk ? 0 : 1;
}

}  // namespace

int WriteGifFile(ByteSink& sink, const ScreenRect& area, const ScreenPalette& palette)
{
    if (!SavableArea(area)) return kGifEncodeWriteFailed;
    const uint16_t width = static_cast<uint16_t>(area.right - area.left + 1);
    const uint16_t height = static_cast<uint16_t>(area.bottom - area.top + 1);
    if (!WriteHead(sink, width, height, palette)) return kGifEncodeWriteFailed;
    // The pixel source holds a whole screen row: kept off the stack.
    std::unique_ptr<ScreenPixelSource> source = std::make_unique<ScreenPixelSource>();
    StartScreenPixels(*source, area);
    int result = GifLzwEncode(kMinimumCodeSize, PixelFeed{NextPixel, source.get(), NextPixels}, sink);
    // After a failed write the data ends where it failed and the trailer is still tried.
    if (!SinkPutByte(sink, kTrailer) && result == kGifEncodeOk) result = kGifEncodeWriteFailed;
    return result;
}

int SaveScreenGif()
{
    ScreenSaveWriter writer{"GIF Filename: ", ".GIF", "Saving screen as GIF image...",
                            "ERROR closing OutGIF (%u) errno=%u", GifFileName};
    writer.writeFile = WriteForDialogue;
    return RunScreenSave(writer);
}
