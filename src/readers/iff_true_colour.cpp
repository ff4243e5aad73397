// Amiga pictures whose pixels are colours, not colour-map indices: hold-and-modify (HAM6,
// HAM8) and deep ILBM (24 planes, or 32 whose last 8 are read over). Their lines are turned
// into red, green and blue of 8 bits and go through the colour reduction as the other
// readers' true-colour pictures do.
#include <cstring>

#include "readers/iff_read.h"
#include "readers/true_colour.h"

namespace {

// One line of hold-and-modify values; what each value puts into a modified component, and
// the bits of the component it keeps.
uint8_t Values[kMaxSourcePixels + 4];
uint8_t ModifyLevel[64];
uint8_t KeptBits = 0;

bool Rewind(ReaderContext& context) { return SeekTo(context.file, Iff.bodyStart); }

bool NextLine(ReaderContext& context)
{
    if (IffReadSourceLine(context.file)) return true;
    Iff.bodyShort = true;
    return false;
}

// The two top planes say what a pixel is, the planes below them give a value v: 0, the
// colour-map entry v; 1, 2, 3, the colour of the pixel on its left with v in the top bits
// of its blue, red or green (SetModifyLevels). A modifying first pixel of a line modifies the border colour,
// entry 0, as the Amiga's display does. A file of 5 or 7 planes has no top plane: its
// bits are 0, as the display supplies them.
bool ReadHoldModifyRow(ReaderContext& context, uint8_t* rgb)
{
    if (!NextLine(context)) return false;
    IffPlanesToIndices(Values, Iff.planes);
    const int bits = Iff.hamBits;
    const int mask = (1 << bits) - 1;
    uint8_t colour[3] = {Iff.colours[0][0], Iff.colours[0][1], Iff.colours[0][2]};
    for (int x = 0; x < Iff.width; ++x, rgb += 3) {
        const int value = Values[x] & mask;
        switch (Values[x] >> bits) {
        case 0: std::memcpy(colour, Iff.colours[value], 3); break;
        case 1: colour[2] = static_cast<uint8_t>((colour[2] & KeptBits) | ModifyLevel[value]); break;
        case 2: colour[0] = static_cast<uint8_t>((colour[0] & KeptBits) | ModifyLevel[value]); break;
        default: colour[1] = static_cast<uint8_t>((colour[1] & KeptBits) | ModifyLevel[value]); break;
        }
        std::memcpy(rgb, colour, 3);
    }
    return true;
}

// Planes 0 to 7 are red from its lowest bit up, 8 to 15 green, 16 to 23 blue.
bool ReadDeepRow(ReaderContext& context, uint8_t* rgb)
{
    if (!NextLine(context)) return false;
    std::memset(rgb, 0, static_cast<size_t>(Iff.width) * 3);
    for (int p = 0; p < kIffDeepPlanes; ++p) {
        const uint8_t* plane = Iff.source + p * Iff.planeBytes;
        const uint8_t bit = static_cast<uint8_t>(1u << (p & 7));
        uint8_t* component = rgb + p / 8;
        for (int x = 0; x < Iff.width; ++x)
            if (plane[x >> 3] & (0x80 >> (x & 7))) component[x * 3] |= bit;
    }
    return true;
}

// The value replaces the top bits of the component and the bits below them are kept from
// the pixel on the left, as the later Amiga chips (8 bits a component) and ilbmtoppm do: a
// green of 55h modified by 10 in HAM6 becomes A5h. Without a colour map the picture is
// gray, as ilbmtoppm shows it: the entries a ramp from black to white.
void SetModifyLevels()
{
    const int top = (1 << Iff.hamBits) - 1;
    KeptBits = static_cast<uint8_t>((1 << (8 - Iff.hamBits)) - 1);
    for (int v = 0; v <= top; ++v) {
        ModifyLevel[v] = static_cast<uint8_t>(v << (8 - Iff.hamBits));
        if (!Iff.colourMap) std::memset(Iff.colours[v], v * 255 / top, 3);
    }
}

}  // namespace

void IffDecodeTrueColour(ReaderContext& context)
{
    if (!Rewind(context)) {
        ImageStatus = kStatusFailed;
        return;
    }
    TrueColourSource source{Rewind, ReadDeepRow};
    if (Iff.pixels == IffPixels::HoldModify) {
        SetModifyLevels();
        source.readRow = ReadHoldModifyRow;
    }
    // The palette is made by the reduction: a picture already in the store is reduced
    // again to have it.
    ReduceTrueColour(context, source, ColourCountRow());
}
