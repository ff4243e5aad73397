// The 256-colour PCX writer: the screen as a version 5 PCX file with one 8-bit plane,
// run-length encoded rows, top row first, and the 256-colour palette behind them.
#include <memory>

#include "writers/save_dialogue.h"
#include "writers/screen_files.h"
#include "writers/screen_pixels.h"
#include "writers/screen_writers.h"

char PcxFileName[kSaveNameBytes];

namespace {

constexpr uint8_t kManufacturer = 0x0A;
constexpr uint8_t kVersion = 5;
constexpr uint8_t kRunLength = 1;
constexpr uint8_t kPaletteMark = 0x0C;
constexpr int kHeaderBytes = 128;
constexpr int kLongestRun = 63;
constexpr uint8_t kCountFlag = 0xC0;

uint8_t Full(uint8_t component) { return static_cast<uint8_t>(component * 255 / 63); }

void PutLe16(uint8_t* at, int value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

int WriteForDialogue(ByteSink& sink, const ScreenSaveJob& job)
{
    return WritePcxFile(sink, job.area, *job.palette) ? 0 : 1;
}

}  // namespace

int PcxPackRow(const uint8_t* row, int n, uint8_t* out)
{
    int written = 0;
    for (int i = 0; i < n;) {
        int j = 0;
        while (i + j + 1 < n && j < kLongestRun && row[i + j] == row[i + j + 1]) ++j;
        if (j > 0) {
            out[written++] = static_cast<uint8_t>(kCountFlag | j);
            out[written++] = row[i];
            i += j;
        } else {
            if (row[i] >= kCountFlag) out[written++] = kCountFlag | 1;
            out[written++] = row[i];
            ++i;
        }
    }
    return written;
}

bool WritePcxFile(ByteSink& sink, const ScreenRect& area, const ScreenPalette& palette)
{
    if (!SavableArea(area)) return false;
    const int width = area.right - area.left + 1, height = area.bottom - area.top + 1;
    uint8_t header[kHeaderBytes] = {};
    header[0] = kManufacturer;
    header[1] = kVersion;
    header[2] = kRunLength;
    header[3] = 8;                     // bits per pixel
    PutLe16(header + 8, width - 1);    // x max; x min and y min stay 0
    PutLe16(header + 10, height - 1);
    header[65] = 1;                    // planes
    PutLe16(header + 66, width);       // bytes per line, not rounded to an even number
    PutLe16(header + 68, 1);           // palette information
    if (!SinkWrite(sink, header, sizeof header)) return false;

    std::unique_ptr<ScreenPixelSource> source = std::make_unique<ScreenPixelSource>();
    StartScreenPixels(*source, area);
    uint8_t row[kRowBufferBytes];
    uint8_t packed[2 * kRowBufferBytes];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) row[x] = static_cast<uint8_t>(NextScreenPixel(*source));
        int count = PcxPackRow(row, width, packed);
        if (!SinkWrite(sink, packed, static_cast<size_t>(count))) return false;
    }

    uint8_t tail[1 + 768];
    tail[0] = kPaletteMark;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) tail[1 + 3 * i + c] = Full(palette.rgb[i][c]);
    return SinkWrite(sink, tail, sizeof tail);
}

int SaveScreenPcx()
{
    ScreenSaveWriter writer{"PCX Filename: ", ".PCX", "Saving screen as PCX image...",
                            "ERROR closing Out256PCX (%u) errno=%u", PcxFileName};
    writer.writeFile = WriteForDialogue;
    return RunScreenSave(writer);
}
