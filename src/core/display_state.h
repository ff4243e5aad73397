// The graphics adapter as the program uses it: the supported display modes, the state of
// the current display (one global record), the mode choice (automatic and from the
// "SELECT VESA MODE" menu), entering and leaving modes, zooming, bank switching over the
// VESA window, the palettes the program builds and their loading into the DAC, and the
// few direct accesses to video memory other parts share (reading a span of a screen row,
// drawing a one-pixel frame).
//
// Text, bars and lines in graphics modes go through the graphics library; image pixels
// are written straight into video memory by the program (renderer.h).
#pragma once

#include <cstdint>

#include "core/palette.h"

// ---- Modes ------------------------------------------------------------------------

// Mode numbers: the video BIOS mode 13h, the VESA 256-colour modes, and the internal
// numbers of the two two-colour displays.
constexpr uint16_t kMode13 = 0x13;
constexpr uint16_t kMode100 = 0x100;        // 640 x 400
constexpr uint16_t kMode101 = 0x101;        // 640 x 480
constexpr uint16_t kMode103 = 0x103;        // 800 x 600
constexpr uint16_t kMode105 = 0x105;        // 1024 x 768
constexpr uint16_t kMode107 = 0x107;        // 1280 x 1024
constexpr uint16_t kModeMono640 = 998;      // 640 x 480 x 2 through the MCGA driver
constexpr uint16_t kModeMono800 = 999;      // 800 x 600 x 2, BIOS mode from Settings.OtherBwMode
constexpr uint16_t kNoMode = 0xFFFF;        // the mode search found nothing

constexpr int kPackedPixelModel = 4;        // the memory model every search asks for
constexpr int kUnchainedModel = 5;          // unchained 256-colour modes, a fallback search
constexpr int kPlanarModel = 3;

// One supported mode: its number, resolution, colours, the BGI256 driver's mode number
// (-1 for the two-colour modes) and its line in the mode menu.
struct VesaMode {
    uint16_t number;
    int16_t width, height;
    int16_t colours;
    int16_t bgiMode;
    const char* menuLine;
};
constexpr int kVesaModeCount = 8;
extern const VesaMode VesaModes[kVesaModeCount];

// The BGI256 mode of a mode number; any mode not in the table maps to 0.
int Bgi256ModeOf(uint16_t mode);

// The fields of the VESA mode information block the program uses, after the geometry has
// been overwritten from the program's own table (the BIOS is not trusted for it).
struct ModeInfo {
    uint16_t attributes = 0;       // mode attributes word
    uint8_t windowAAttributes = 0; // bit 0 present, bit 1 readable, bit 2 writable
    uint8_t windowBAttributes = 0;
    uint16_t granularityKb = 64;
    uint16_t windowSizeKb = 64;
    uint16_t windowASegment = 0xA000;
    uint16_t windowBSegment = 0;
    uint16_t bytesPerScanLine = 320;
    uint16_t xResolution = 320;
    uint16_t yResolution = 200;
    uint8_t planes = 1;
    uint8_t bitsPerPixel = 8;
    uint8_t banks = 1;
    uint8_t memoryModel = kPackedPixelModel;
    uint8_t bankSize = 0;
};

// Fetches the mode information of `mode` (VESA function 01h) and overwrites planes, bits,
// banks, memory model and resolution from the program's table when its attributes word is
// non-zero. Mode 13h and a missing VESA BIOS give the fixed 320 x 200 facts with a 64 KB
// window at A000h. Returns false when the BIOS does not answer 004Fh.
bool FetchModeInfo(uint16_t mode, ModeInfo& info);

// ---- The current display ------------------------------------------------------------

struct DisplayStateRecord {
    uint16_t mode = kMode13;           // current mode number (998/999 for two-colour)
    uint16_t previousMode = kMode13;   // the mode before the last zoom
    ModeInfo info;                     // of the current mode
    // Sizes and offsets in image rows and bytes are 32-bit: a picture may have up to 65535
    // rows, and the renderer makes the area the whole picture while it draws it reduced.
    int32_t areaWidth = 320;           // the part of the screen the image uses
    int32_t areaHeight = 200;
    int16_t panHorizontal = 0;         // the image is at least as wide as the screen
    int16_t panVertical = 0;           // ... at least as high
    int32_t firstByte = 0;             // pan offsets: first image byte of a row shown
    int32_t firstRow = 0;              // ... and first image row shown
    int32_t rowBytes = 320;            // bytes of an image row shown per screen row
    uint8_t readWindow = 0;            // 0 window A, 1 window B
    uint8_t writeWindow = 0;
    uint16_t writeSegment = 0xA000;    // where the write window is seen
    uint16_t readSegment = 0xA000;     // where the read window is seen
    int16_t currentBank = 999;         // 999: no bank set yet, the next access sets it
    // Two-colour displays.
    int16_t monoDriver = 0;            // BGI driver (MCGA) for 998
    int16_t monoBgiMode = 0;           // its mode (high resolution)
    int16_t monoBiosMode = 0;          // the BIOS mode of 999
    int32_t monoRowBytes = 80;         // bytes per screen row: width / 8 rounded up
};
extern DisplayStateRecord DisplayState;

constexpr int16_t kNoBank = 999;

// Window size in bytes of the current mode (64 KB when the block gives none).
uint32_t WindowBytes();

// Works out the read and write windows and their segments from the current mode
// information: write is A when A is present and writable, else B when B is, else A at
// A000h; read is B when A is not present and readable and B is, else A.
void ChooseWindows();

// VESA function 05h for `window` (0 A, 1 B): DX = bank x window size / granularity.
// Nothing in mode 13h or while ImageHeader.colourView is 0.
void SetBank(int window, int bank);

// Sets both windows (write window first) to `bank` when it differs from the current bank
// and records it; kNoBank as the current bank forces the switch.
void SwitchBank(int bank);

// The indices used to write text and draw frames over the image on screen.
struct UiColourSet {
    uint8_t black = 0, white = 255, red = 1, green = 2, blue = 3;
};
extern UiColourSet UiColours;
