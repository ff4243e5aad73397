// The fax decoders: modified Huffman rows (compression 2), Group 3 rows after EOL codes,
// one- or two-dimensional (compression 3), and Group 4 rows (compression 4).
//
// A row is kept as the positions where its colour changes, starting white. A two-
// dimensional row is coded against the row above (the reference row; all white above the
// first): with b1 the first change of the reference row right of a0 to the colour opposite
// a0's, and b2 the change after it, a pass moves a0 to b2, a vertical code puts the next
// change at b1 - 3 ... b1 + 3, and a horizontal code gives two runs from a0.
//
// As libtiff does, a Group 3 row is found by its EOL (anything before it is skipped), and a
// Group 3 row that goes wrong ends there and the next row is looked for; in the other
// codings a row that goes wrong ends the data. Every code read takes at least one bit, and
// a row never takes more codes than the data has bits, so the work is bounded by the
// data's size and the rows wanted.
#include <cstring>
#include <vector>

#include "readers/tiff_decoders.h"
#include "readers/tiff_fax_codes.h"

namespace {

struct BitSource {
    const uint8_t* data;
    size_t bits;       // in all
    size_t at = 0;     // the next bit

    size_t Left() const { return at < bits ? bits - at : 0; }
    // The next 13 bits, zeros past the end: read from the three bytes that hold them.
    int Peek() const
    {
        const size_t byte = at >> 3, bytes = (bits + 7) >> 3;
        uint32_t window = 0;
        for (size_t i = 0; i < 3; ++i) window = window << 8 | (byte + i < bytes ? data[byte + i] : 0u);
        // Bits past the end of the data within its last byte are zeros too.
        const size_t end = bits > at ? bits - at : 0;
        const uint32_t value = window >> (24 - kFaxLookupBits - (at & 7)) & ((1u << kFaxLookupBits) - 1);
        return static_cast<int>(end >= static_cast<size_t>(kFaxLookupBits) ? value : value & ~((1u << (kFaxLookupBits - end)) - 1));
    }
    int Bit()
    {
        const size_t p = at++;
        return p < bits ? data[p >> 3] >> (7 - (p & 7)) & 1 : 0;
    }
};

// A code from `table`; false when none begins here or the data ends inside it.
bool ReadCode(BitSource& in, const FaxCode* table, int& value)
{
    const FaxCode code = table[in.Peek()];
    if (code.length == 0 || code.length > in.Left()) return false;
    in.at += code.length;
    value = code.value;
    return true;
}

// A run of one colour: make-up codes, then a terminating code (below 64).
bool ReadRun(BitSource& in, int black, int limit, int& run)
{
    const FaxCode* table = black ? FaxBlackCodes() : FaxWhiteCodes();
    run = 0;
    for (;;) {
        int value = 0;
        if (!ReadCode(in, table, value)) return false;
        run += value;
        if (run > limit) return false;
        if (value < 64) return true;
    }
}

using Changes = std::vector<int>;

void Change(Changes& row, int at, int width) { row.push_back(at < width ? at : width); }

// A one-dimensional row: runs of white and black in turn.
bool DecodeRow1D(BitSource& in, int width, Changes& row)
{
    int x = 0, black = 0;
    while (x < width) {
        int run = 0;
        if (!ReadRun(in, black, width - x + 2560, run)) return false;
        x += run;
        Change(row, x, width);
        black ^= 1;
    }
    return true;
}

// A two-dimensional row against `reference`, which ends in three changes at `width`.
bool DecodeRow2D(BitSource& in, int width, const Changes& reference, Changes& row)
{
    int a0 = -1, black = 0;
    size_t b = 0;
    while (a0 < width) {
        while (b > 0 && reference[b - 1] > a0) --b;
        while (reference[b] <= a0 || static_cast<int>(b & 1) != black) ++b;
        const int b1 = reference[b], b2 = reference[b + 1];
        int mode = 0;
        if (!ReadCode(in, FaxModeCodes(), mode)) return false;
        if (mode == kFaxPass) {
            a0 = b2;
        } else if (mode == kFaxHorizontal) {
            const int start = a0 < 0 ? 0 : a0;
            int run1 = 0, run2 = 0;
            if (!ReadRun(in, black, width - start + 2560, run1) || !ReadRun(in, black ^ 1, width + 2560, run2)) return false;
            Change(row, start + run1, width);
            Change(row, start + run1 + run2, width);
            a0 = start + run1 + run2;
        } else {
            static constexpr int kOffset[] = {0, 1, 2, 3, -1, -2, -3};
            const int a1 = b1 + kOffset[mode];
            if (a1 < 0 || a1 > width || a1 < a0) return false;
            Change(row, a1, width);
            a0 = a1;
            black ^= 1;
        }
    }
    return true;
}

// Black pixels [from, to) of a row as 1 bits: the partial bytes at either end by masks,
// the bytes between them whole.
void FillRun(uint8_t* out, int from, int to)
{
    if (from >= to) return;
    const int first = from >> 3, last = (to - 1) >> 3;
    const uint8_t head = static_cast<uint8_t>(0xFF >> (from & 7));
    const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - ((to - 1) & 7)));
    if (first == last) {
        out[first] = static_cast<uint8_t>(out[first] | (head & tail));
        return;
    }
    out[first] = static_cast<uint8_t>(out[first] | head);
    std::memset(out + first + 1, 0xFF, static_cast<size_t>(last - first - 1));
    out[last] = static_cast<uint8_t>(out[last] | tail);
}

void FillRow(const Changes& row, int width, uint8_t* out)
{
    for (size_t i = 0; i < row.size(); i += 2) {
        const int from = row[i], to = i + 1 < row.size() ? row[i + 1] : width;
        FillRun(out, from, to < width ? to : width);
    }
}

// Skips to just past the next EOL (eleven or more 0 bits, then a 1); false at the end.
bool FindEol(BitSource& in)
{
    int zeros = 0;
    while (in.Left() > 0) {
        if (in.Bit() == 0) {
            if (zeros < 11) ++zeros;
        } else if (zeros >= 11) {
            return true;
        } else {
            zeros = 0;
        }
    }
    return false;
}

}  // namespace

int TiffFaxDecode(const uint8_t* in, size_t inSize, uint8_t* out, const FaxParameters& p)
{
    if (p.width <= 0 || p.rows <= 0) return 0;
    std::memset(out, 0, p.rowBytes * static_cast<size_t>(p.rows));
    BitSource source{in, inSize * 8};
    Changes reference, row;
    const auto endReference = [&](Changes& changes) {
        for (int i = 0; i < 3; ++i) changes.push_back(p.width);
    };
    endReference(reference);   // all white above the first row
    int rows = 0;
    while (rows < p.rows) {
        row.clear();
        bool decoded = false;
        if (p.coding == FaxCoding::Group3) {
            if (!FindEol(source)) break;
            const bool oneDimensional = !p.twoDimensional || source.Bit() == 1;
            decoded = oneDimensional ? DecodeRow1D(source, p.width, row) : DecodeRow2D(source, p.width, reference, row);
        } else if (p.coding == FaxCoding::Group4) {
            decoded = DecodeRow2D(source, p.width, reference, row);
        } else {
            decoded = DecodeRow1D(source, p.width, row);
            source.at = (source.at + 7) & ~size_t{7};
        }
        if (!decoded && p.coding != FaxCoding::Group3) break;
        FillRow(row, p.width, out + p.rowBytes * static_cast<size_t>(rows));
        ++rows;
        reference.swap(row);
        // A row cut short still has to end white for the next one's reference.
        if (reference.size() % 2 == 1 && !decoded) reference.push_back(p.width);
        endReference(reference);
    }
    return rows;
}
