// The lines of an IFF BODY: uncompressed or ByteRun1, and their bit planes turned into
// one value per pixel.
#include <cstring>

#include "readers/iff_read.h"

namespace {

// ByteRun1: a count byte n of 0 to 127 copies the next n + 1 bytes, 129 to 255 repeats the
// next byte 257 - n times, 128 does nothing. Runs may cross from one plane into the next;
// what a run gives beyond the end of the line is dropped.
bool ReadPackedLine(ByteReader& file, uint8_t* out, int count)
{
    int produced = 0;
    while (produced < count) {
        int n = ReadByte(file);
        if (n < 0) return false;
        if (n < 128) {
            if (!ReadExact(file, out + produced, static_cast<size_t>(n + 1))) return false;
            produced += n + 1;
        } else if (n > 128) {
            int value = ReadByte(file);
            if (value < 0) return false;
            std::memset(out + produced, value, static_cast<size_t>(257 - n));
            produced += 257 - n;
        }
    }
    return true;
}

}  // namespace

bool IffReadSourceLine(ByteReader& file)
{
    if (Iff.compression == 0) return ReadExact(file, Iff.source, static_cast<size_t>(Iff.sourceBytes));
    return ReadPackedLine(file, Iff.source, Iff.sourceBytes);
}

void IffPlanesToIndices(uint8_t* line, int planes)
{
    std::memset(line, 0, static_cast<size_t>(Iff.width));
    for (int p = 0; p < planes; ++p) {
        const uint8_t* plane = Iff.source + p * Iff.planeBytes;
        const uint8_t bit = static_cast<uint8_t>(1u << p);
        for (int x = 0; x < Iff.width; ++x)
            if (plane[x >> 3] & (0x80 >> (x & 7))) line[x] |= bit;
    }
}
