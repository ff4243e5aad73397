// The graphics library (in the manner of the BGI): drivers and modes, drawing primitives,
// write modes, line styles, the 8 x 8 default font and two stroked fonts (small and
// triplex), and screen-rectangle save and restore. It draws into the same emulated video
// memory the program writes directly, switching the VESA window as its driver would: after
// a drawing call the window may stand on another bank.
#pragma once

#include <cstddef>
#include <cstdint>

// Drivers.
enum : int {
    kBgiDetect = 0,
    kBgiCga = 1,
    kBgiMcga = 2,          // mode 5: 640 x 480 two colours (BIOS mode 11h)
    kBgi256 = 100,         // the user driver "BGI256": modes 0..5 = 13h, 100h, 101h, 103h, 105h, 107h
};
constexpr int kBgiMcgaHigh = 5;

// graphresult() codes.
enum : int {
    kGrOk = 0, kGrNoInitGraph = -1, kGrNotDetected = -2, kGrFileNotFound = -3,
    kGrInvalidDriver = -4, kGrNoLoadMem = -5, kGrFontNotFound = -8, kGrInvalidMode = -10,
    kGrError = -11, kGrInvalidFont = -13, kGrInvalidFontNum = -14, kGrInvalidVersion = -18,
};

// Fonts and text.
enum : int { kDefaultFont = 0, kTriplexFont = 1, kSmallFont = 2 };
enum : int { kHorizDir = 0, kVertDir = 1 };
enum : int { kLeftText = 0, kCenterText = 1, kRightText = 2 };        // horizontal
enum : int { kBottomText = 0, kTopText = 2 };                         // vertical (centre is 1)
constexpr int kUserCharSize = 0;

// Write modes (putimage ops share the first two).
enum : int { kCopyPut = 0, kXorPut = 1, kOrPut = 2, kAndPut = 3, kNotPut = 4 };

// Line styles and fill patterns.
enum : int { kSolidLine = 0, kDottedLine = 1, kCenterLine = 2, kDashedLine = 3, kUserBitLine = 4 };
enum : int { kNormWidth = 1, kThickWidth = 3 };
enum : int { kEmptyFill = 0, kSolidFill = 1 };

// Driver registration (the program links its drivers and fonts in).
int BgiInstallUserDriver(const char* name);        // "BGI256" → kBgi256
int BgiRegisterDriver(int driver);                 // >= 0, or a negative error
int BgiRegisterFont(int font);                     // >= 0, or a negative error
void BgiDetectGraph(int* driver, int* mode);       // kBgiMcga/kBgiMcgaHigh on this adapter

void BgiInitGraph(int* driver, int* mode, const char* path);
void BgiCloseGraph();
int BgiGraphResult();                               // the last error, then reset to kGrOk
const char* BgiErrorMessage(int code);

int BgiMaxX();
int BgiMaxY();
int BgiMaxColour();
void BgiClearDevice();
void BgiSetColour(int colour);
int BgiGetColour();
void BgiSetBkColour(int colour);
void BgiSetFillStyle(int pattern, int colour);
void BgiSetWriteMode(int mode);                    // kCopyPut or kXorPut, for lines
void BgiSetLineStyle(int style, uint16_t pattern, int thickness);

void BgiPutPixel(int x, int y, int colour);
int BgiGetPixel(int x, int y);
void BgiLine(int x1, int y1, int x2, int y2);
void BgiMoveTo(int x, int y);
void BgiLineTo(int x, int y);
int BgiGetX();
int BgiGetY();
void BgiRectangle(int left, int top, int right, int bottom);
void BgiBar(int left, int top, int right, int bottom);   // filled, no outline
void BgiCircle(int x, int y, int radius);

void BgiSetTextStyle(int font, int direction, int size);
void BgiSetUserCharSize(int multX, int divX, int multY, int divY);
void BgiSetTextJustify(int horizontal, int vertical);
void BgiOutText(const char* text);                 // at the current position; moves it for left-justified horizontal text
void BgiOutTextXY(int x, int y, const char* text);
int BgiTextWidth(const char* text);
int BgiTextHeight(const char* text);

// Screen rectangles: a 4-byte header (width - 1, height - 1, 16-bit each) then the pixels.
size_t BgiImageSize(int left, int top, int right, int bottom);
void BgiGetImage(int left, int top, int right, int bottom, void* buffer);
void BgiPutImage(int left, int top, const void* buffer, int op);

// For tests and the front ends: whether the library is started, and its driver and mode.
bool BgiActive();
