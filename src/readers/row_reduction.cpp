#include "readers/row_reduction.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "display/xmem_store.h"
#include "platform/console.h"
#include "readers/reader_frame.h"
#include "ui/text_ui.h"

namespace {

// The largest block the store's driver gives (a 16-bit count of kilobytes), less a few
// kilobytes for the slack some readers ask beyond height x even(line).
constexpr int64_t kStoreBlockBytes = int64_t{65535 - 4} * 1024;

int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

int64_t StoredLineBytes(int64_t width, int factor, bool packedBits)
{
    int64_t pixels = CeilDiv(width, factor);
    return packedBits ? CeilDiv(pixels, 8) : pixels;
}

// The stored pixel a source pixel falls into, and how many source pixels a block of the
// last column holds.
int ColumnsIn(const RowReducer& r, int x) { return std::min(r.factor, r.sourceWidth - x * r.factor); }

void FinishAveraged(RowReducer& r)
{
    uint8_t* out = r.row.data();
    for (int x = 0; x < r.width; ++x) {
        const uint32_t n = static_cast<uint32_t>(ColumnsIn(r, x) * r.rowsIn);
        for (int c = 0; c < 3; ++c) {
            uint32_t& sum = r.sums[3 * static_cast<size_t>(x) + c];
            out[3 * x + c] = static_cast<uint8_t>((sum + n / 2) / n);
            sum = 0;
        }
    }
}

void FinishMajority(RowReducer& r)
{
    uint8_t* out = r.row.data();
    std::memset(out, 0, static_cast<size_t>(r.lineBytes));
    for (int x = 0; x < r.width; ++x) {
        const uint32_t n = static_cast<uint32_t>(ColumnsIn(r, x) * r.rowsIn);
        // White only where most of the block is white: at a tie the ink stays, so a stroke
        // one pixel wide is not lost between two blocks.
        if (2 * r.sums[static_cast<size_t>(x)] > n) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        r.sums[static_cast<size_t>(x)] = 0;
    }
}

void Gather(RowReducer& r, const uint8_t* source)
{
    const int k = r.factor;
    if (r.how == ReduceBy::Averaging) {
        uint32_t* sums = r.sums.data();
        for (int x = 0, sx = 0; x < r.width; ++x, sums += 3) {
            const int end = std::min(sx + k, r.sourceWidth);
            uint32_t red = 0, green = 0, blue = 0;
            for (const uint8_t* p = source + 3 * sx; sx < end; ++sx, p += 3) {
                red += p[0];
                green += p[1];
                blue += p[2];
            }
            sums[0] += red;
            sums[1] += green;
            sums[2] += blue;
        }
    } else {
        for (int sx = 0; sx < r.sourceWidth; ++sx)
            if (source[sx >> 3] & (0x80 >> (sx & 7))) ++r.sums[static_cast<size_t>(sx / k)];
    }
    ++r.rowsIn;
}

const uint8_t* FinishBlock(RowReducer& r, int& storedRow)
{
    if (r.block < 0 || r.rowsIn == 0) return nullptr;
    if (r.how == ReduceBy::Averaging)
        FinishAveraged(r);
    else
        FinishMajority(r);
    storedRow = r.block;
    r.block = -1;
    r.rowsIn = 0;
    return r.row.data();
}

}  // namespace

bool StoreHolds(int64_t rows, int64_t lineBytes) { return rows * XmemEven(static_cast<int32_t>(lineBytes)) <= kStoreBlockBytes; }

int ReductionFactor(int64_t width, int64_t height, bool packedBits)
{
    if (width <= 0 || height <= 0 || width > kMaxSourcePixels) return 0;
    for (int factor = 1;; ++factor) {
        const int64_t line = StoredLineBytes(width, factor, packedBits);
        if (line <= kMaxLineBytes && StoreHolds(CeilDiv(height, factor), line)) return factor;
    }
}

void ReducerStart(RowReducer& r, ReduceBy how, int factor, int sourceWidth, int sourceHeight)
{
    r.how = how;
    r.factor = std::max(factor, 1);
    r.sourceWidth = sourceWidth;
    r.sourceHeight = sourceHeight;
    r.width = static_cast<int>(CeilDiv(sourceWidth, r.factor));
    r.height = static_cast<int>(CeilDiv(sourceHeight, r.factor));
    r.lineBytes = how == ReduceBy::Majority ? (r.width + 7) / 8 : r.width;
    r.block = -1;
    r.rowsIn = 0;
    const size_t samples = how == ReduceBy::Averaging ? 3 * static_cast<size_t>(r.width) : static_cast<size_t>(r.width);
    r.sums.assign(how == ReduceBy::Sampling ? 0 : samples, 0);
    // Averaged rows are red, green, blue triples; the rest are the stored line itself.
    r.row.assign(samples + 4, 0);
}

const uint8_t* ReducerTake(RowReducer& r, const uint8_t* source, int sourceRow, int& storedRow)
{
    if (sourceRow < 0 || sourceRow >= r.sourceHeight) return nullptr;
    const int block = sourceRow / r.factor;
    if (r.how == ReduceBy::Sampling) {
        if (sourceRow % r.factor != 0) return nullptr;
        for (int x = 0, sx = 0; x < r.width; ++x, sx += r.factor) r.row[static_cast<size_t>(x)] = source[sx];
        storedRow = block;
        return r.row.data();
    }
    const uint8_t* finished = nullptr;
    if (block != r.block) {
        finished = FinishBlock(r, storedRow);
        r.block = block;
    }
    // The finished row stays intact: gathering writes only the sums.
    Gather(r, source);
    return finished;
}

const uint8_t* ReducerFinish(RowReducer& r, int& storedRow)
{
    if (r.how == ReduceBy::Sampling) return nullptr;
    return FinishBlock(r, storedRow);
}

void ReductionText(char* text, int size, int factor, int eighths)
{
    int numerator = std::clamp(eighths, 1, 8);
    int denominator = 8 * std::max(factor, 1);
    const int common = std::gcd(numerator, denominator);
    std::snprintf(text, static_cast<size_t>(size), "%d/%d", numerator / common, denominator / common);
}

void PanelReduction(const ViewRequest& request, int bottomRow, int factor, int eighths)
{
    if (!PanelWanted(request) || (factor <= 1 && eighths >= 8)) return;
    char fraction[16];
    ReductionText(fraction, sizeof fraction, factor, eighths);
    ConsoleSetAttribute(TextColours::TitleAttr);
    // In the bottom edge, under the facts: every panel row is taken by a format's facts.
    ConsoleGotoXY(5, bottomRow);
    ConsolePrintf(" Shown reduced %s ", fraction);
}
