#include "print/packbits.h"

namespace {

constexpr int kLongestLiteral = 127;
constexpr int kLongestRepeat = 127;     // repeats beyond the first byte: 128 bytes in all
constexpr uint8_t kNoOperation = 0x80;

// Where the packed bytes go, and the literal bytes not yet written.
struct Packer {
    uint8_t* out;
    uint8_t flip;
    int length = 0;
    uint8_t literal[kLongestLiteral] = {};
    int pending = 0;

    void FlushLiteral()
    {
        if (pending == 0) return;
        out[length++] = static_cast<uint8_t>(pending - 1);
        for (int i = 0; i < pending; ++i) out[length++] = static_cast<uint8_t>(literal[i] ^ flip);
        pending = 0;
    }
};

}  // namespace

int PackRasterRow(const uint8_t* row, int count, uint8_t* out, uint8_t flip)
{
    Packer packer{out, flip};
    int p = 0;
    while (p < count) {
        // Bytes after p equal to the byte before them: the run beyond its first byte.
        int repeats = 0;
        while (repeats < kLongestRepeat && p + repeats + 1 < count && row[p + repeats + 1] == row[p + repeats])
            ++repeats;
        if (repeats == 0 && packer.pending < kLongestLiteral) {
            packer.literal[packer.pending++] = row[p++];
            continue;
        }
        // A full literal run is written out and the same byte looked at again; even two
        // equal bytes end the literal run and go out as a repeat.
        packer.FlushLiteral();
        if (repeats > 0) {
            out[packer.length++] = static_cast<uint8_t>(256 - repeats);
            out[packer.length++] = static_cast<uint8_t>(row[p] ^ flip);
            p += repeats + 1;
        }
    }
    packer.FlushLiteral();
    // Packed rows always leave with an even length; the printer skips the pad count.
    if (packer.length % 2 != 0) out[packer.length++] = kNoOperation;
    return packer.length;
}
