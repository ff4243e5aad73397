// The PCX reader's decoding: the run-length code, and the planes of each line made into the
// stored row for each of the four layouts.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "readers/pcx_read.h"
#include "readers/true_colour.h"

namespace pcx {

namespace {

constexpr int kImageDataOffset = kHeaderBytes;
// Bit planes: 8 pixels a byte, no line longer than kMaxSourcePixels pixels (a picture
// wider than 1280 is shown reduced).
constexpr int kMaxBitPlaneBytes = (kMaxSourcePixels + 7) / 8;
// Colour planes: only the first kMaxSourcePixels bytes of each plane line can hold a pixel.
constexpr int kColourPlanes = 3;

uint8_t BitPlaneLine[4 * kMaxBitPlaneBytes];
uint8_t ColourPlaneLine[kColourPlanes][kMaxSourcePixels];

PcxRead& Read(ReaderContext& context) { return *static_cast<PcxRead*>(context.format); }

// One plane of 1 or 8 bits: the decoded line is the stored row.
void DecodeOnePlane(ReaderContext& context)
{
    // The picture kept in the store is still there: it is used unchanged.
    if (context.request.imageAlreadyStored) return;
    const int lineBytes = context.lineBytes;
    for (int row = 0; row < context.height; ++row) {
        PcxRun run;
        DecodeBytes(context.file, run, context.line, lineBytes, std::min(lineBytes, kMaxSourcePixels));
        if (!FramePutSourceLine(context, context.line, row, lineBytes)) return;
    }
}

// Three or four planes of 1 bit: pixel x takes bit k from plane k.
void DecodeBitPlanes(ReaderContext& context)
{
    const int planes = Read(context).header.planes;
    const int planeBytes = Read(context).header.bytesPerLine;
    const int width = context.width;   // at most 8 x planeBytes
    for (int row = 0; row < context.height; ++row) {
        PcxRun run;
        // Plane by plane, the run going on from one plane into the next as in one line;
        // of each plane only the bytes that can hold a pixel are kept.
        for (int k = 0; k < planes; ++k)
            DecodeBytes(context.file, run, BitPlaneLine + k * kMaxBitPlaneBytes, planeBytes,
                        std::min(planeBytes, kMaxBitPlaneBytes));
        std::memset(context.line, 0, static_cast<size_t>(width));
        for (int k = 0; k < planes; ++k) {
            const uint8_t* plane = BitPlaneLine + k * kMaxBitPlaneBytes;
            const uint8_t bit = static_cast<uint8_t>(1 << k);
            for (int x = 0; x < width; ++x)
                if (plane[x >> 3] & (0x80 >> (x & 7))) context.line[x] |= bit;
        }
        if (!FramePutSourceLine(context, context.line, row, width)) return;
    }
}

// Three planes of 8 bits: one line's red, green and blue planes as pixels.
bool RewindColourPlanes(ReaderContext& context) { return SeekTo(context.file, kImageDataOffset); }

bool ReadColourPlanes(ReaderContext& context, uint8_t* rgb)
{
    const PcxHeader& header = Read(context).header;
    const int planeBytes = header.bytesPerLine;
    const int keep = std::min(planeBytes, kMaxSourcePixels);
    PcxRun run;
    // A plane line shorter than the picture leaves its last pixels 0.
    if (keep < context.width) std::memset(ColourPlaneLine, 0, sizeof ColourPlaneLine);
    for (int k = 0; k < header.planes; ++k)
        DecodeBytes(context.file, run, k < kColourPlanes ? ColourPlaneLine[k] : nullptr, planeBytes,
                    k < kColourPlanes ? keep : 0);
    for (int x = 0; x < context.width; ++x, rgb += 3) {
        rgb[0] = ColourPlaneLine[0][x];
        rgb[1] = ColourPlaneLine[1][x];
        rgb[2] = ColourPlaneLine[2][x];
    }
    return true;
}

}  // namespace

void DecodeBytes(ByteReader& file, PcxRun& run, uint8_t* out, int count, int keep)
{
    int produced = 0;
    while (produced < count) {
        if (run.count == 0) {
            int code = ReadByte(file);
            if (code < 0) {
                // The file ends inside the picture: what is missing is shown as 0.
                run.value = 0;
                run.count = count - produced;
            } else if ((code & 0xC0) == 0xC0) {
                // A count of 0 (byte C0h) writes nothing but still takes its data byte.
                run.count = code & 0x3F;
                int value = ReadByte(file);
                run.value = static_cast<uint8_t>(value < 0 ? 0 : value);
                continue;
            } else {
                run.value = static_cast<uint8_t>(code);
                run.count = 1;
            }
        }
        int n = std::min(run.count, count - produced);
        if (produced < keep) std::memset(out + produced, run.value, static_cast<size_t>(std::min(n, keep - produced)));
        produced += n;
        run.count -= n;
    }
}

void DecodePcxImage(ReaderContext& context)
{
    if (!SeekTo(context.file, kImageDataOffset)) {
        ImageStatus = kStatusFailed;
        return;
    }
    switch (Read(context).layout) {
    case Layout::PackedBits:
    case Layout::Bytes: DecodeOnePlane(context); break;
    case Layout::BitPlanes: DecodeBitPlanes(context); break;
    case Layout::ColourPlanes:
        // The palette is made by the reduction, so a picture already in the store is
        // reduced again to have it.
        ReduceTrueColour(context, TrueColourSource{RewindColourPlanes, ReadColourPlanes}, ColourCountRow());
        break;
    }
}

}  // namespace pcx
