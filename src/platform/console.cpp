#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "platform/video_state.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

struct Console {
    int left = 1, top = 1, right = kColumns, bottom = kRows;
    uint8_t attribute = 0x07;
    uint8_t normalAttribute = 0x07;
};

Console& C()
{
    static Console console;
    return console;
}

// The adapter's state lives as long as the program, in one place: looked up once, as
// the console touches it for every character it writes.
VideoState& Video()
{
    static VideoState& state = MutableVideoState();
    return state;
}

uint8_t* Cell(int column, int row)   // 1-based screen coordinates
{
    return Video().textMemory.data() + ((row - 1) * kColumns + (column - 1)) * 2;
}

// The cursor lives in the video state (the BIOS keeps it), in 0-based screen cells.
int ScreenX() { return Video().cursorColumn + 1; }
int ScreenY() { return Video().cursorRow + 1; }
void SetScreenCursor(int x, int y)
{
    Video().cursorColumn = x - 1;
    Video().cursorRow = y - 1;
}

void ScrollWindowUp()
{
    Console& c = C();
    for (int row = c.top; row < c.bottom; ++row)
        std::memmove(Cell(c.left, row), Cell(c.left, row + 1), (c.right - c.left + 1) * 2);
    for (int column = c.left; column <= c.right; ++column) {
        Cell(column, c.bottom)[0] = ' ';
        Cell(column, c.bottom)[1] = c.attribute;
    }
}

void Bell()
{
    Sound(800);
    Delay(100);
    NoSound();
}

// In a graphics mode the console writes through the BIOS, which draws the character in
// the foreground colour on colour 0 at its cell: 8 x 16 cells, 8 x 8 in mode 13h.
void DrawGraphicsCell(int x, int y, unsigned char ch, uint8_t attribute)
{
    VideoState& s = Video();
    const BitmapFont& font = s.height <= 200 ? GraphicsFont8x8() : TextFont8x16();
    const uint8_t* glyph = font.Glyph(ch);
    uint8_t colour = attribute & 0x0F;
    for (int row = 0; row < font.height; ++row) {
        int py = (y - 1) * font.height + row;
        if (py >= s.height) return;
        for (int bit = 0; bit < 8; ++bit) {
            int px = (x - 1) * 8 + bit;
            if (px >= s.width) break;
            bool on = glyph[row] & (0x80 >> bit);
            size_t address = static_cast<size_t>(py) * s.bytesPerLine;
            if (s.kind == ScreenKind::mono) {
                uint8_t mask = static_cast<uint8_t>(0x80 >> (px & 7));
                uint8_t& byte = s.memory[address + px / 8];
                byte = on && colour ? (byte | mask) : (byte & ~mask);
            } else {
                s.memory[address + px] = on ? colour : 0;
            }
        }
    }
}

void WriteOne(unsigned char ch)
{
    Console& c = C();
    int x = ScreenX(), y = ScreenY();
    switch (ch) {
    case '\a': Bell(); return;
    case '\b': if (x > c.left) --x; break;
    case '\r': x = c.left; break;
    case '\n': ++y; break;
    default:
        Cell(x, y)[0] = ch;
        Cell(x, y)[1] = c.attribute;
        if (Video().kind != ScreenKind::text) DrawGraphicsCell(x, y, ch, c.attribute);
        ++x;
        break;
    }
    if (x > c.right) {
        x = c.left;
        ++y;
    }
    if (y > c.bottom) {
        ScrollWindowUp();
        y = c.bottom;
    }
    SetScreenCursor(x, y);
}

bool ValidRectangle(int left, int top, int right, int bottom)
{
    return left >= 1 && top >= 1 && right <= kColumns && bottom <= kRows && left <= right && top <= bottom;
}

}  // namespace

void ConsoleTextMode(int mode)
{
    (void)mode;   // only C80 exists on this adapter
    VideoSetMode(kTextMode);
    Console& c = C();
    c.left = c.top = 1;
    c.right = kColumns;
    c.bottom = kRows;
    c.attribute = c.normalAttribute;
}

void ConsoleWindow(int left, int top, int right, int bottom)
{
    if (!ValidRectangle(left, top, right, bottom)) return;
    Console& c = C();
    c.left = left;
    c.top = top;
    c.right = right;
    c.bottom = bottom;
    SetScreenCursor(left, top);
}

void ConsoleClearScreen()
{
    Console& c = C();
    for (int row = c.top; row <= c.bottom; ++row)
        for (int column = c.left; column <= c.right; ++column) {
            Cell(column, row)[0] = ' ';
            Cell(column, row)[1] = c.attribute;
        }
    SetScreenCursor(c.left, c.top);
    MarkScreenChanged();
}

void ConsoleClearToEol()
{
    Console& c = C();
    int y = ScreenY();
    for (int column = ScreenX(); column <= c.right; ++column) {
        Cell(column, y)[0] = ' ';
        Cell(column, y)[1] = c.attribute;
    }
    MarkScreenChanged();
}

void ConsoleGotoXY(int x, int y)
{
    Console& c = C();
    int screenX = c.left + x - 1, screenY = c.top + y - 1;
    if (x < 1 || y < 1 || screenX > c.right || screenY > c.bottom) return;
    SetScreenCursor(screenX, screenY);
}

int ConsoleWhereX() { return ScreenX() - C().left + 1; }
int ConsoleWhereY() { return ScreenY() - C().top + 1; }

void ConsoleSetAttribute(uint8_t attribute) { C().attribute = attribute; }
void ConsoleTextColor(int colour)
{
    C().attribute = static_cast<uint8_t>((C().attribute & 0x70) | (colour & 0x8F));
}
void ConsoleTextBackground(int colour)
{
    C().attribute = static_cast<uint8_t>((C().attribute & 0x8F) | ((colour & 0x07) << 4));
}

void ConsoleGetInfo(ConsoleInfo* info)
{
    const Console& c = C();
    info->windowLeft = c.left;
    info->windowTop = c.top;
    info->windowRight = c.right;
    info->windowBottom = c.bottom;
    info->attribute = c.attribute;
    info->normalAttribute = c.normalAttribute;
    info->cursorX = ConsoleWhereX();
    info->cursorY = ConsoleWhereY();
}

void ConsoleSetCursorType(CursorShape shape)
{
    VideoState& s = Video();
    s.cursorVisible = shape != kNoCursor;
    s.cursorBlock = shape == kSolidCursor;
    MarkScreenChanged();
}

int ConsolePutChar(int c)
{
    WriteOne(static_cast<unsigned char>(c));
    MarkScreenChanged();
    return c;
}

int ConsolePuts(const char* text)
{
    int last = 0;
    for (const char* p = text; *p; ++p) {
        WriteOne(static_cast<unsigned char>(*p));
        last = static_cast<unsigned char>(*p);
    }
    MarkScreenChanged();
    return last;
}

int ConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        va_end(args);
        return length;
    }
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    for (int i = 0; i < length; ++i) WriteOne(static_cast<unsigned char>(text[i]));
    MarkScreenChanged();
    return length;
}

int ConsoleGetText(int left, int top, int right, int bottom, void* destination)
{
    if (!ValidRectangle(left, top, right, bottom)) return 0;
    auto* out = static_cast<uint8_t*>(destination);
    size_t width = static_cast<size_t>(right - left + 1) * 2;
    for (int row = top; row <= bottom; ++row, out += width) std::memcpy(out, Cell(left, row), width);
    return 1;
}

int ConsolePutText(int left, int top, int right, int bottom, const void* source)
{
    if (!ValidRectangle(left, top, right, bottom)) return 0;
    auto* in = static_cast<const uint8_t*>(source);
    size_t width = static_cast<size_t>(right - left + 1) * 2;
    for (int row = top; row <= bottom; ++row, in += width) std::memcpy(Cell(left, row), in, width);
    MarkScreenChanged();
    return 1;
}
