// The display modes as the program uses them: the mode choice (automatic and from the
// "SELECT VESA MODE" menu), entering and leaving modes, zooming, the palettes the program
// builds and their loading into the DAC, and the few direct accesses to video memory other
// parts share (reading a span of a screen row, drawing a one-pixel frame). The display
// record and bank switching are in core/display_state.h.
#pragma once

#include <cstdint>

#include "core/display_state.h"
#include "core/palette.h"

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
