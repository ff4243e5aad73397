// Text attributes, boxes, the error window, beeps, waits and the small graphics-mode text
// routines shared by every screen of the program.
#pragma once

#include <cstddef>
#include <cstdint>

// Text attributes (background x 16 + foreground), by the role the screens use them in.
namespace TextColours {
constexpr uint8_t MarkNumberAttr = 14;
constexpr uint8_t DirectoryAttr = 3;
constexpr uint8_t DialogAttr = 48;
constexpr uint8_t HotKeyAttr = 52;
constexpr uint8_t ErrorAttr = 79;
constexpr uint8_t CursorMarkedAttr = 74;
constexpr uint8_t CursorAttr = 64;
constexpr uint8_t HeaderAttr = 48;
constexpr uint8_t TitleAttr = 27;
constexpr uint8_t MarkedAttr = 10;
constexpr uint8_t FileAttr = 2;
constexpr uint8_t InputAttr = 14;
constexpr uint8_t TextViewAttr = 112;
constexpr uint8_t TextViewHighlightAttr = 116;
}  // namespace TextColours

// At the cursor in the current attribute: ┌ width × ─ ┐ / └ width × ─ ┘.
void DrawBoxTop(int width);
void DrawBoxBottom(int width);

// The error window at (column, row) of the current text window, or the one-line bar at the
// top of a graphics screen; waits for a key or click. Only beeps while ArrayMode is set.
void ShowErrorBox(int column, int row, const char* message);
// Whether the text window of ShowErrorBox shows `message` whole: 37 characters a row on
// up to two rows.
bool FitsErrorBox(const char* message);
void ErrorBeep();
void DoneBeep();
void WaitSeconds(int seconds);

// Graphics-mode text: formatted at a pixel position in the current colour, cut at the
// screen's right edge; returns the length drawn.
int GraphicsPrint(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
// A message from (x, y) in the current colour, wrapped so that no line runs past column
// `right`: broken at blanks and folder separators where it can be. Returns the lines drawn.
int GraphicsPrintLines(int x, int y, int right, const char* text);
// Pixel rows from one message line to the next.
int MessageLineStep();
// `text` in a bar at the top left of the screen, from (0, 0) to (right, 10), filled in UI
// black and outlined and written in `colour`; a message too long for one line makes the bar
// taller rather than run past it. `sound` (may be null) plays once it is shown, then the
// wait for a key or click, then what the bar covered is put back.
void MessageBarWait(int right, int colour, const char* text, void (*sound)());
// One line of input at the current graphics position (buffer holds at least 81 bytes).
void GraphicsInput(char* buffer, int eraseColour);
void BusyIndicatorStart();
void BusyIndicatorStep();
extern int16_t BusyIndicatorActive;
void AllocationFailureLine();

// Fixed messages.
void InvalidOptionMessage();
void BadArgumentMessage(const char* argument);

// Small helpers.
inline int16_t Min16(int16_t a, int16_t b) { return a < b ? a : b; }
inline int16_t Max16(int16_t a, int16_t b) { return a > b ? a : b; }
inline int32_t Min32(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t Max32(int32_t a, int32_t b) { return a > b ? a : b; }
inline float MinFloat(float a, float b) { return a < b ? a : b; }
inline float MaxFloat(float a, float b) { return a > b ? a : b; }
inline int32_t BytesForBits(int32_t bits) { return bits / 8 + (bits % 8 ? 1 : 0); }
// Four upper-case hexadecimal digits and a terminating zero into `out` (5 bytes).
void HexWord(uint16_t value, char out[5]);
