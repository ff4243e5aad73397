// The whole decoding of a TIFF picture: the codings, layouts and orientations the strips'
// row-by-row reading does not take. The file is read into memory once; each strip or tile
// (of each plane, when the samples lie in planes of their own) is decoded into a buffer of
// its own size, the predictor undone, its samples (16-bit ones cut to 8) put in place in
// chunky order, and the picture turned by its orientation. The rows are then handed out as
// the strips' reading hands out its rows.
//
// The work a small file can cause is bounded: a strip or tile takes the bytes its byte
// count gives (or, without one, up to the next strip's or tile's start), cut at the end of
// the file, and all of them together no more than the file's size once over; what a strip
// or tile does not hold stays zero, as a row the strips' reading cannot read.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/settings.h"
#include "readers/tiff_decoders.h"
#include "readers/tiff_read.h"

namespace {

constexpr uint16_t kTypeShort = 3;
// Larger files are read up to this much: no picture the store holds needs more.
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;

std::vector<uint8_t> FileBytes;   // the file from the TIFF section's start
std::vector<uint8_t> Picture;     // the decoded rows, turned
size_t PictureRowBytes = 0;
bool Built = false, Held = false;
int NextRow = 0;

bool PartsCoding() { return Tiff.compression == kTiffNoCompression || Tiff.compression == kTiffPackBits; }
bool PartsLayout()
{
    const bool samples = Tiff.samplesPerPixel == 1 || (Tiff.samplesPerPixel == 3 && Tiff.photometric == kTiffRgb);
    return samples && !Tiff.tiled && Tiff.planar == 1 && Tiff.bitsPerSample != 16;
}

bool UncodedYCbCr() { return Tiff.photometric == kTiffYCbCr && Tiff.compression != kTiffJpeg; }

// What a YCbCr strip or tile does not hold is black: luma 0, both chroma samples 128 (all
// three 0 would be a dark green). `at` counts the samples before `p`, three a pixel.
void FillBlackYCbCr(uint8_t* p, size_t n, size_t at)
{
    for (size_t i = 0; i < n; ++i) p[i] = (at + i) % 3 == 0 ? 0 : 128;
}

bool Subsampled()
{
    return UncodedYCbCr() && Tiff.subsampling[0] * Tiff.subsampling[1] > 1;
}

// Bits of a sample once stored: 16-bit samples are cut to 8.
int StoredBits() { return Tiff.bitsPerSample == 16 ? 8 : Tiff.bitsPerSample; }

size_t RowBytes(size_t width, int bits, int samples) { return (width * static_cast<size_t>(bits) * static_cast<size_t>(samples) + 7) / 8; }

// Up to `wanted` values of an array tag; those beyond the file are left out.
std::vector<uint32_t> LoadArray(const TiffArray& array, size_t wanted)
{
    std::vector<uint32_t> values;
    const size_t size = array.type == kTypeShort ? 2 : 4;
    const size_t count = std::min<size_t>(array.count, wanted);
    const auto value = [&](const uint8_t* p) { return size == 2 ? uint32_t{TiffGet16(p)} : TiffGet32(p); };
    if (count * size <= 4) {
        for (size_t i = 0; i < count; ++i) values.push_back(value(array.field + i * size));
        return values;
    }
    const uint64_t at = TiffGet32(array.field);
    for (size_t i = 0; i < count; ++i) {
        const uint64_t p = at + i * size;
        if (p + size > FileBytes.size()) break;
        values.push_back(value(FileBytes.data() + p));
    }
    return values;
}

bool LoadFile(ByteReader& file)
{
    uint64_t size = 0;
    if (!ByteReaderSize(file, size) || size <= Tiff.base || !SeekTo(file, Tiff.base)) return false;
    const uint64_t bytes = std::min(size - Tiff.base, kMaxFileBytes);
    FileBytes.resize(static_cast<size_t>(bytes));
    FileBytes.resize(ReadBytes(file, FileBytes.data(), FileBytes.size()));
    return true;
}

uint8_t ReverseBits(uint8_t v)
{
    v = static_cast<uint8_t>((v & 0xF0) >> 4 | (v & 0x0F) << 4);
    v = static_cast<uint8_t>((v & 0xCC) >> 2 | (v & 0x33) << 2);
    return static_cast<uint8_t>((v & 0xAA) >> 1 | (v & 0x55) << 1);
}

// One sample of a row of `bits`-bit samples (16-bit ones in the file's byte order, cut to
// their high byte).
unsigned GetSample(const uint8_t* row, size_t index, int bits)
{
    switch (bits) {
    case 1: return row[index >> 3] >> (7 - (index & 7)) & 1;
    case 4: return index & 1 ? row[index >> 1] & 0x0F : row[index >> 1] >> 4;
    case 16: {
        const uint8_t* p = row + 2 * index;
        return Tiff.bigEndian ? p[0] : p[1];
    }
    default: return row[index];
    }
}

void PutSample(uint8_t* row, size_t index, int bits, unsigned value)
{
    switch (bits) {
    case 1: {
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (index & 7));
        row[index >> 3] = static_cast<uint8_t>(value ? row[index >> 3] | mask : row[index >> 3] & ~mask);
        break;
    }
    case 4: {
        uint8_t& byte = row[index >> 1];
        byte = static_cast<uint8_t>(index & 1 ? (byte & 0xF0) | (value & 0x0F) : (byte & 0x0F) | (value & 0x0F) << 4);
        break;
    }
    default: row[index] = static_cast<uint8_t>(value); break;
    }
}

// The bytes of an array tag of bytes (the JPEG tables); empty when they lie beyond the file.
std::vector<uint8_t> ByteArray(const TiffArray& array)
{
    if (array.count <= 4) return std::vector<uint8_t>(array.field, array.field + array.count);
    const uint64_t at = TiffGet32(array.field);
    if (at + array.count > FileBytes.size()) return {};
    return std::vector<uint8_t>(FileBytes.begin() + static_cast<ptrdiff_t>(at), FileBytes.begin() + static_cast<ptrdiff_t>(at + array.count));
}

std::vector<uint8_t> JpegTables;

// The byte-oriented codings into `out`; the bytes made.
size_t DecodeBytes(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize)
{
    switch (Tiff.compression) {
    case kTiffNoCompression: {
        const size_t n = std::min(inSize, outSize);
        std::memcpy(out, in, n);
        return n;
    }
    case kTiffPackBits: return TiffUnpackBits(in, inSize, out, outSize);
    case kTiffLzw: return TiffLzwDecode(in, inSize, out, outSize);
    default: return TiffInflate(in, inSize, out, outSize);
    }
}

// A strip's or tile's bytes decoded into `out` (cleared first); the bytes made.
size_t DecodeSegment(const uint8_t* in, size_t inSize, std::vector<uint8_t>& out, size_t rowBytes, int width, int rows,
                     int samples)
{
    std::fill(out.begin(), out.end(), 0);
    switch (Tiff.compression) {
    case kTiffNoCompression:
    case kTiffPackBits:
    case kTiffLzw:
    case kTiffDeflate:
    case kTiffDeflateOld: {
        if (!Subsampled()) {
            const size_t made = DecodeBytes(in, inSize, out.data(), out.size());
            if (UncodedYCbCr()) FillBlackYCbCr(out.data() + made, out.size() - made, made);
            return made;
        }
        const int across = Tiff.subsampling[0], down = Tiff.subsampling[1];
        std::vector<uint8_t> units(TiffSubsampledBytes(width, rows, across, down));
        const size_t made = DecodeBytes(in, inSize, units.data(), units.size());
        FillBlackYCbCr(out.data(), out.size(), 0);
        TiffUnpackSubsampled(units.data(), made, out.data(), width, rows, across, down);
        return made == 0 ? 0 : out.size();
    }
    case kTiffJpeg:
        return TiffJpegDecode(JpegTables.data(), JpegTables.size(), in, inSize, out.data(), width, rows, samples, Tiff.photometric);
    default: {
        FaxParameters p;
        p.coding = Tiff.compression == kTiffFaxRle ? FaxCoding::ModifiedHuffman
                   : Tiff.compression == kTiffFax3 ? FaxCoding::Group3
                                                   : FaxCoding::Group4;
        p.twoDimensional = (Tiff.t4Options & 1) != 0;
        p.width = width;
        p.rows = rows;
        p.rowBytes = rowBytes;
        return static_cast<size_t>(TiffFaxDecode(in, inSize, out.data(), p)) * rowBytes;
    }
    }
}

// Whether the samples are shown as something else than they stand: extra samples, CMYK,
// YCbCr (but not JPEG's, which the library gives as RGB), a palette index with alpha.
bool ConvertsColour()
{
    return Tiff.samplesPerPixel != Tiff.colourSamples || Tiff.photometric == kTiffSeparated || UncodedYCbCr();
}

// Values of a tag of RATIONALs into `values`; those the file does not hold keep theirs.
void LoadRationals(const TiffArray& array, double* values, size_t wanted)
{
    const uint64_t at = TiffGet32(array.field);
    for (size_t i = 0; i < wanted && i < array.count; ++i) {
        const uint64_t p = at + 8 * i;
        if (p + 8 > FileBytes.size()) return;
        const uint32_t denominator = TiffGet32(FileBytes.data() + p + 4);
        if (denominator != 0) values[i] = static_cast<double>(TiffGet32(FileBytes.data() + p)) / denominator;
    }
}

// Alpha is laid over the screen's background: black, or white on an array page with a
// white background.
uint8_t BackgroundLevel(const ViewRequest& request)
{
    return request.arrayMode && Settings.ArrayBackground == 1 ? 255 : 0;
}

// The chunky 8-bit samples of `stored` turned into gray or RGB pixels in place of them.
void ShowColours(const ViewRequest& request, std::vector<uint8_t>& stored)
{
    TiffColourModel model;
    model.photometric = Tiff.photometric == kTiffYCbCr && Tiff.compression == kTiffJpeg ? kTiffRgb : Tiff.photometric;
    model.samples = Tiff.samplesPerPixel;
    model.shown = Tiff.colourSamples;
    model.composite = Tiff.composite;
    model.associated = Tiff.extraSamples == 1;
    model.background = BackgroundLevel(request);
    uint8_t palette[256][3] = {};
    if (model.photometric == kTiffPalette) {
        // The colour map's 16-bit values, all red, then green, then blue, cut to 8 bits.
        for (size_t i = 0; i < 3 * 256; ++i) {
            const uint64_t p = uint64_t{Tiff.colourMapOffset} + 2 * i;
            if (p + 2 > FileBytes.size()) break;
            palette[i % 256][i / 256] = static_cast<uint8_t>(TiffGet16(FileBytes.data() + p) >> 8);
        }
        model.palette = palette;
    }
    if (model.photometric == kTiffYCbCr) {
        if (Tiff.ycbcrCoefficients.count >= 3) LoadRationals(Tiff.ycbcrCoefficients, model.luma, 3);
        if (Tiff.referenceBlackWhite.count >= 6) LoadRationals(Tiff.referenceBlackWhite, model.reference, 6);
    }
    const size_t pixels = static_cast<size_t>(Tiff.storedWidth) * Tiff.storedHeight;
    std::vector<uint8_t> shown(pixels * static_cast<size_t>(model.shown));
    TiffConvertColour(stored.data(), shown.data(), pixels, model);
    stored.swap(shown);
}

struct Geometry {
    int segmentWidth = 0, segmentHeight = 0;
    int across = 0, down = 0, planes = 1, samples = 1;   // samples per pixel of one segment
};

Geometry Layout()
{
    Geometry g;
    g.planes = Tiff.planar == 2 ? Tiff.samplesPerPixel : 1;
    g.samples = Tiff.samplesPerPixel / g.planes;
    const int width = Tiff.storedWidth, height = Tiff.storedHeight;
    if (Tiff.tiled) {
        g.segmentWidth = static_cast<int>(Tiff.tileWidth);
        g.segmentHeight = static_cast<int>(Tiff.tileLength);
        g.across = (width + g.segmentWidth - 1) / g.segmentWidth;
    } else {
        g.segmentWidth = width;
        g.segmentHeight = static_cast<int>(std::min<uint32_t>(Tiff.rowsPerStrip, static_cast<uint32_t>(height)));
        g.across = 1;
    }
    g.down = g.segmentHeight > 0 ? (height + g.segmentHeight - 1) / g.segmentHeight : 0;
    return g;
}

// Puts a decoded segment's rows and columns in place in `stored` (rows of `storedRowBytes`).
void Place(const std::vector<uint8_t>& segment, size_t segmentRowBytes, const Geometry& g, int column, int top, int plane,
           std::vector<uint8_t>& stored, size_t storedRowBytes)
{
    const int bits = Tiff.bitsPerSample, outBits = StoredBits(), spp = Tiff.samplesPerPixel;
    const int x0 = column * g.segmentWidth, y0 = top;
    const int columns = std::min(g.segmentWidth, Tiff.storedWidth - x0);
    const int rows = std::min(g.segmentHeight, Tiff.storedHeight - y0);
    for (int r = 0; r < rows; ++r) {
        const uint8_t* from = segment.data() + segmentRowBytes * static_cast<size_t>(r);
        uint8_t* to = stored.data() + storedRowBytes * static_cast<size_t>(y0 + r);
        if (g.planes == 1 && bits == outBits && (static_cast<size_t>(x0) * bits * spp) % 8 == 0) {
            const size_t at = static_cast<size_t>(x0) * bits * spp / 8;
            const size_t n = std::min(RowBytes(static_cast<size_t>(columns), bits, spp), storedRowBytes - at);
            std::memcpy(to + at, from, n);
            continue;
        }
        for (int x = 0; x < columns; ++x)
            for (int s = 0; s < g.samples; ++s) {
                const size_t source = static_cast<size_t>(x) * g.samples + s;
                const size_t target = static_cast<size_t>(x0 + x) * spp + (g.planes == 1 ? s : plane);
                PutSample(to, target, outBits, GetSample(from, source, bits));
            }
    }
}

// The segments' spans of the file: [start, end) for each, empty where it has none.
void Spans(const std::vector<uint32_t>& offsets, const std::vector<uint32_t>& counts, size_t segments,
           std::vector<size_t>& starts, std::vector<size_t>& ends)
{
    const size_t fileSize = FileBytes.size();
    std::vector<uint32_t> sorted(offsets);
    std::sort(sorted.begin(), sorted.end());
    starts.assign(segments, 0);
    ends.assign(segments, 0);
    for (size_t i = 0; i < segments && i < offsets.size(); ++i) {
        const size_t start = offsets[i];
        if (start >= fileSize) continue;
        size_t end = fileSize;
        if (i < counts.size() && counts[i] > 0) {
            end = std::min<size_t>(fileSize, start + counts[i]);
        } else {
            const auto next = std::upper_bound(sorted.begin(), sorted.end(), offsets[i]);
            if (next != sorted.end()) end = std::min<size_t>(fileSize, *next);
        }
        starts[i] = start;
        ends[i] = end;
    }
}

void Build(const ViewRequest& request)
{
    const Geometry g = Layout();
    const int outBits = StoredBits();
    size_t storedRowBytes = RowBytes(Tiff.storedWidth, outBits, Tiff.samplesPerPixel);
    std::vector<uint8_t> stored(storedRowBytes * Tiff.storedHeight, 0);
    if (UncodedYCbCr()) FillBlackYCbCr(stored.data(), stored.size(), 0);

    const size_t segments = static_cast<size_t>(g.across) * static_cast<size_t>(g.down) * static_cast<size_t>(g.planes);
    TiffArray offsetArray{Tiff.stripType, Tiff.stripCount, {}};
    std::memcpy(offsetArray.field, Tiff.stripField, sizeof offsetArray.field);
    // Early tiled files give the tiles' offsets and counts in the strips' tags.
    const bool tileTags = Tiff.tiled && Tiff.tileOffsets.count > 0;
    const std::vector<uint32_t> offsets = LoadArray(tileTags ? Tiff.tileOffsets : offsetArray, segments);
    const std::vector<uint32_t> counts = LoadArray(tileTags ? Tiff.tileCounts : Tiff.stripCounts, segments);
    std::vector<size_t> starts, ends;
    Spans(offsets, counts, segments, starts, ends);

    // Fill order 2: the bits of each byte of a strip or tile are reversed before it is
    // decoded, as libtiff does, but not a JPEG stream's, which libtiff leaves as it is, nor
    // plain and PackBits rows of the layouts the strips' own reading takes, which has always
    // taken their bytes as they stand. The tags' values elsewhere in the file stay as they are.
    const bool reversed = Tiff.fillOrder == 2 && Tiff.compression != kTiffJpeg && !(PartsCoding() && PartsLayout());
    std::vector<uint8_t> reversedSpan;

    if (Tiff.compression == kTiffJpeg) JpegTables = ByteArray(Tiff.jpegTables);
    const size_t segmentRowBytes = RowBytes(static_cast<size_t>(g.segmentWidth), Tiff.bitsPerSample, g.samples);
    std::vector<uint8_t> segment;
    size_t budget = FileBytes.size();
    for (size_t i = 0; i < segments; ++i) {
        const size_t span = ends[i] - starts[i];
        if (span == 0 || span > budget) continue;
        budget -= span;
        const size_t inPlane = i % (static_cast<size_t>(g.across) * g.down);
        const int plane = static_cast<int>(i / (static_cast<size_t>(g.across) * g.down));
        const int column = static_cast<int>(inPlane % g.across), top = static_cast<int>(inPlane / g.across) * g.segmentHeight;
        // A strip holds the picture's rows it covers; a tile is always whole.
        const int rows = Tiff.tiled ? g.segmentHeight : std::min(g.segmentHeight, Tiff.storedHeight - top);
        segment.resize(segmentRowBytes * static_cast<size_t>(rows));
        const uint8_t* in = FileBytes.data() + starts[i];
        if (reversed) {
            reversedSpan.resize(span);
            for (size_t k = 0; k < span; ++k) reversedSpan[k] = ReverseBits(in[k]);
            in = reversedSpan.data();
        }
        const size_t made = DecodeSegment(in, span, segment, segmentRowBytes, g.segmentWidth, rows, g.samples);
        if (made == 0) continue;
        Held = true;
        const bool predicted = Tiff.compression == kTiffLzw || Tiff.compression == kTiffDeflate || Tiff.compression == kTiffDeflateOld;
        if (predicted && Tiff.predictor == 2 && !Subsampled())
            TiffUndoPredictor(segment.data(), segmentRowBytes, rows, g.samples, Tiff.bitsPerSample, Tiff.bigEndian);
        Place(segment, segmentRowBytes, g, column, top, plane, stored, storedRowBytes);
    }
    JpegTables = std::vector<uint8_t>();
    const int shown = Tiff.colourSamples;
    if (ConvertsColour()) {
        ShowColours(request, stored);
        storedRowBytes = RowBytes(Tiff.storedWidth, outBits, shown);
    }
    FileBytes = std::vector<uint8_t>();

    PictureRowBytes = RowBytes(Tiff.width, outBits, shown);
    if (Tiff.orientation < 2 || Tiff.orientation > 8) {
        Picture.swap(stored);
        return;
    }
    // Turned a pixel at a time: samples below 8 bits one to a byte first.
    const int pixelBytes = outBits < 8 ? 1 : shown;
    const size_t pixels = static_cast<size_t>(Tiff.storedWidth) * Tiff.storedHeight;
    std::vector<uint8_t> unpacked(pixels * pixelBytes), turned(pixels * pixelBytes);
    for (int y = 0; y < Tiff.storedHeight; ++y) {
        const uint8_t* row = stored.data() + storedRowBytes * y;
        uint8_t* to = unpacked.data() + static_cast<size_t>(y) * Tiff.storedWidth * pixelBytes;
        if (outBits >= 8)
            std::memcpy(to, row, static_cast<size_t>(Tiff.storedWidth) * pixelBytes);
        else
            for (int x = 0; x < Tiff.storedWidth; ++x) to[x] = static_cast<uint8_t>(GetSample(row, static_cast<size_t>(x), outBits));
    }
    TiffOrient(unpacked.data(), turned.data(), Tiff.storedWidth, Tiff.storedHeight, pixelBytes, Tiff.orientation);
    Picture.assign(PictureRowBytes * Tiff.height, 0);
    for (int y = 0; y < Tiff.height; ++y) {
        const uint8_t* from = turned.data() + static_cast<size_t>(y) * Tiff.width * pixelBytes;
        uint8_t* row = Picture.data() + PictureRowBytes * y;
        if (outBits >= 8)
            std::memcpy(row, from, static_cast<size_t>(Tiff.width) * pixelBytes);
        else
            for (int x = 0; x < Tiff.width; ++x) PutSample(row, static_cast<size_t>(x), outBits, from[x]);
    }
}

}  // namespace

bool TiffNeedsWholeDecode()
{
    return !(PartsCoding() && PartsLayout()) || (Tiff.orientation >= 2 && Tiff.orientation <= 8);
}

bool TiffPictureRewind(ReaderContext& context)
{
    if (!Built) {
        Built = true;
        Held = false;
        if (LoadFile(context.file)) Build(context.request);
    }
    NextRow = 0;
    return Held;
}

void TiffPictureRow(uint8_t* out, int count)
{
    const size_t n = static_cast<size_t>(count);
    const size_t row = static_cast<size_t>(NextRow++);
    if (row >= Tiff.height || Picture.empty()) {
        std::memset(out, 0, n);
        return;
    }
    const size_t taken = std::min(n, PictureRowBytes);
    std::memcpy(out, Picture.data() + row * PictureRowBytes, taken);
    std::memset(out + taken, 0, n - taken);
}

void TiffPictureRelease()
{
    Picture = std::vector<uint8_t>();
    FileBytes = std::vector<uint8_t>();
    Built = Held = false;
    PictureRowBytes = 0;
    NextRow = 0;
}
