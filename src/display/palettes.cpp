/*
 * Builds fixed 256-entry palettes, picks the indices the interface draws with, and loads a palette
 * into the DAC. The builders only fill the structure they are given; the screen changes when
 * LoadPalette runs. The standard and two-colour builders and ChooseUiColours also replace the
 * shared UiColours, while the grey ramp leaves it alone.
 */
#include <cstring>

#include "display/display_modes.h"
#include "platform/video.h"

ScreenPalette WorkingPalette;
ScreenPalette StandardPalette;
ScreenPalette GrayRampPalette;
// Turns 36 r + 6 g + b into a palette index for the dithering; all zero until BuildStandardPalette
// fills it.
uint8_t CubeIndexTable[216];

namespace {

void SetEntry(ScreenPalette& palette, int index, uint8_t red, uint8_t green, uint8_t blue)
{
    palette.rgb[index][0] = red;
    palette.rgb[index][1] = green;
    palette.rgb[index][2] = blue;
}

}  // namespace

void BuildStandardPalette(ScreenPalette& palette)
{
    // Six levels per component, 63 / 5 apart and truncated: 0, 12, 25, 37, 50, 63.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                int index = r * 36 + g * 6 + b;
                SetEntry(palette, index, static_cast<uint8_t>(r * 126 / 10), static_cast<uint8_t>(g * 126 / 10),
                         static_cast<uint8_t>(b * 126 / 10));
                CubeIndexTable[index] = static_cast<uint8_t>(index);
            }
    // Greys 4, 8, ..., 60 take 216..230 and white takes 231, so the dithering's 216 + level / 4
    // stays on this ramp: level 63 gives 231.
    for (int k = 0; k < 15; ++k) {
        uint8_t grey = static_cast<uint8_t>(4 * (k + 1));
        SetEntry(palette, 216 + k, grey, grey, grey);
    }
    SetEntry(palette, 231, 63, 63, 63);
    SetEntry(palette, 0, 0, 0, 0);
    // Entries 232..252 are not written and keep what the palette held before.
    SetEntry(palette, 253, 63, 63, 63);
    SetEntry(palette, 254, 63, 0, 0);
    SetEntry(palette, 255, 0, 63, 0);
    // Blue is the cube's pure blue.
    UiColours = UiColourSet{0, 253, 254, 255, 5};
}

// Suits the bytes ExpandBits makes: a clear bit is 0 and shows black, a set bit is 80h, 40h, ...,
// 01h and shows white.
void BuildTwoColourPalette(ScreenPalette& palette)
{
    SetEntry(palette, 0, 0, 0, 0);
    for (int i = 1; i < 256; ++i) SetEntry(palette, i, 63, 63, 63);
    SetEntry(palette, 100, 63, 0, 0);
    SetEntry(palette, 101, 0, 63, 0);
    SetEntry(palette, 102, 0, 0, 63);
    // The bytes with exactly one bit clear: a frame XORed with 255 over white shows red.
    for (int bit = 0; bit < 8; ++bit) SetEntry(palette, 0xFF ^ (1 << bit), 63, 0, 0);
    // XORing 255 over a black 0 gives 255, so a frame over black shows white.
    SetEntry(palette, 255, 63, 63, 63);
    UiColours = UiColourSet{0, 1, 100, 101, 102};
}

void BuildGrayRamp(ScreenPalette& palette)
{
    // Four neighbouring indices share one 6-bit level: 0..3 give 0, 252..255 give 63.
    for (int i = 0; i < 256; ++i) {
        uint8_t level = static_cast<uint8_t>(i / 4);
        SetEntry(palette, i, level, level, level);
    }
}

void ChooseUiColours(const ScreenPalette& palette)
{
    UiColourSet chosen{0, 255, 1, 2, 3};
    uint8_t darkest[3] = {63, 63, 63};
    uint8_t lightest[3] = {0, 0, 0};
    int bestRed = 0, bestGreen = 0, bestBlue = 0;
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = palette.rgb[i];
        // All three components must be no brighter than the best so far: after (10,10,10), an
        // entry (0,0,20) is passed over. Equal entries replace it, so the last duplicate wins.
        if (c[0] <= darkest[0] && c[1] <= darkest[1] && c[2] <= darkest[2]) {
            chosen.black = static_cast<uint8_t>(i);
            std::memcpy(darkest, c, 3);
        }
        if (c[0] >= lightest[0] && c[1] >= lightest[1] && c[2] >= lightest[2]) {
            chosen.white = static_cast<uint8_t>(i);
            std::memcpy(lightest, c, 3);
        }
        // The strict comparison keeps the first of equal reds; with no match the index stays at
        // its starting value.
        if (c[1] <= 20 && c[2] <= 20 && c[0] > bestRed) {
            chosen.red = static_cast<uint8_t>(i);
            bestRed = c[0];
        }
        if (c[0] <= 20 && c[2] <= 20 && c[1] > bestGreen) {
            chosen.green = static_cast<uint8_t>(i);
            bestGreen = c[1];
        }
        if (c[0] <= 20 && c[1] <= 20 && c[2] > bestBlue) {
            chosen.blue = static_cast<uint8_t>(i);
            bestBlue = c[2];
        }
    }
    UiColours = chosen;
}

void LoadPalette(const ScreenPalette& palette)
{
    if (DisplayState.mode == kMode107) {
        VideoSetDacBlock(0, 256, &palette.rgb[0][0]);
        return;
    }
    // Start at the beginning of a vertical retrace so that the whole table changes unseen.
    while (PortRead(0x3DA) & 8) {
    }
    // The first loop lets a retrace already under way run out, since too little of it might be
    // left for 768 writes.
    while (!(PortRead(0x3DA) & 8)) {
    }
    // The DAC takes red, green and blue in turn and advances by itself, so an interrupt handler
    // touching these ports midway would shift the remaining entries.
    DisableInterrupts();
    PortWrite(0x3C8, 0);
    for (const auto& entry : palette.rgb) {
        PortWrite(0x3C9, entry[0]);
        PortWrite(0x3C9, entry[1]);
        PortWrite(0x3C9, entry[2]);
    }
    EnableInterrupts();
}

void EnableDefaultPaletteLoading() { VideoDefaultPaletteLoading(0); }
