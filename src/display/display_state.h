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

#include "display/palette.h"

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

// ---- Mode choice and mode changes ---------------------------------------------------

// Automatic mode choice for an image of at least minWidth x minHeight (callers pass the
// packed-pixel model and 8 bits). Sets the current mode, its information, the screen
// area, the pan-needed flags and ImageHeader.colourView, and returns the mode number, or
// kNoMode (the state left unchanged) when no mode fits and none is larger: the caller
// then shows "Can't find adequate VESA 8-bit mode".
uint16_t FindVesaMode(int minWidth, int minHeight, int memoryModel, int bitsPerPixel);

// The "SELECT VESA MODE" menu for an image of the given size; the answer is left in
// ViewOutcome (27 or 1: the caller does not go on). Not shown in batch mode.
void SelectVesaMode(int imageWidth, int imageHeight);

// The "SELECT DISPLAY SIZE" menu for plots; the plot-size code goes to PlotSizeCode.
void SelectDisplaySize(int imageWidth, int imageHeight);
// FIT 98, 2x 97, 4x 96, A 4, B 0, C 1.
extern int16_t PlotSizeCode;

// (Re)starts the graphics library with the BGI256 driver in the current mode's BGI256
// mode, sets the mode itself, loads the working palette and gives the mouse the screen's
// range. Returns false after a library failure (reported, a key waited for).
bool EnterGraphicsMode();
// The two-colour displays: 999 through the BIOS mode Settings.OtherBwMode, otherwise the
// MCGA driver's 640 x 480 mode. No graphics adapter: "No graphics card", false. A library
// failure ends the program.
bool EnterTwoColourMode();
// Back to text from a two-colour display; GraphicsActive 0, ViewOutcome 27.
void LeaveTwoColourMode();

// "+" and "-" of the colour viewer: the next smaller / larger 256-colour mode, keeping the
// view centred. Only DoneBeep when there is no such step or the search gives the mode in
// use. Return true when the mode changed.
bool ZoomIn();
bool ZoomOut();

// ---- Palettes ---------------------------------------------------------------------

extern ScreenPalette WorkingPalette;     // what is on screen; the colour adjustments change it
extern ScreenPalette StandardPalette;    // arrays, index pages, the standard reduction
extern ScreenPalette GrayRampPalette;    // eight-bit grey images
// Maps r x 36 + g x 6 + b (each 0..5) to the StandardPalette entry of that cube colour.
extern uint8_t CubeIndexTable[216];

// The indices used to write text and draw frames over the image on screen.
struct UiColourSet {
    uint8_t black = 0, white = 255, red = 1, green = 2, blue = 3;
};
extern UiColourSet UiColours;

// Entries 0..215 the 6 x 6 x 6 cube (levels 0, 12, 25, 37, 50, 63), 216..230 greys 4..60,
// 231 white, then 0 black, 253 white, 254 red, 255 green; 232..252 untouched. Also fills
// CubeIndexTable and sets the UI colours to 0, 253, 254, 255.
void BuildStandardPalette(ScreenPalette& palette);
// Two-colour pictures in a 256-colour mode: 0 black, every other entry white, 100 red,
// 101 green, 102 blue, red for the bytes with one bit clear; UI colours 0, 1, 100, 101, 102.
void BuildTwoColourPalette(ScreenPalette& palette);
// Entry i = (i / 4, i / 4, i / 4).
void BuildGrayRamp(ScreenPalette& palette);
// Chooses the five UI colours from the palette now on screen (the working palette).
void ChooseUiColours(const ScreenPalette& palette);

// All 256 entries into the DAC: through the BIOS (1012h) in mode 107h, otherwise through
// the ports at the start of a vertical retrace with interrupts off.
void LoadPalette(const ScreenPalette& palette);
// Video BIOS 12h BL=31h AL=0: the next mode set loads the default palette.
void EnableDefaultPaletteLoading();

// ---- Screen access ----------------------------------------------------------------

// The shared row buffer: a row of up to 1280 bytes plus slack (odd transfers of the line
// store and resampling run one to four bytes past the row).
constexpr int kMaxRowBytes = 1280;
constexpr int kRowBufferBytes = 1284;
extern uint8_t RowBuffer[kRowBufferBytes];

// Copies `width` bytes of screen row row + rowOffset from column x into RowBuffer,
// switching banks in the middle of the span when it crosses a window. Widths beyond the
// buffer are cut to it.
void ReadScreenSpan(int row, int x, int rowOffset, int width);

// The outline of (x1, y1)-(x2, y2), one pixel every gap + 1 pixels, set to `colour` or
// XORed with it. Coordinates are clamped to the screen; colour 150 is drawn as 170. Both
// windows are left at bank 0.
void DrawFrame(int x1, int y1, int x2, int y2, int gap, int colour, bool xorMode);
