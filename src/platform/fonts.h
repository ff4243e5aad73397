// Fonts read at run time from Debian's packages: the PSF bitmap fonts of
// console-setup-linux (8 x 16 for the text screen, 8 x 8 for the graphics library's
// default font), arranged in code page 437 order through each font's Unicode table, and
// the Hershey stroked fonts of hershey-fonts-data for the small and triplex fonts.
// A missing font file is reported once on the error output with the package to install,
// and a plain built-in stand-in is used instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BitmapFont {
    int width = 8;
    int height = 16;
    // 256 glyphs in code page 437 order, `height` rows each, one byte per row (bit 7 left).
    std::vector<uint8_t> rows;
    const uint8_t* Glyph(uint8_t code) const { return rows.data() + code * height; }
};

const BitmapFont& TextFont8x16();
const BitmapFont& GraphicsFont8x8();

// The two bitmap fonts composed from their files (never from a copy; false, with the
// stand-in, when the files cannot be used), the keys of those files' bytes under which the
// build files its copies of them (platform/builtin_forms.h; 0 when a file cannot be read),
// and a font in the form of those copies.
bool ComposeTextFont8x16(BitmapFont& font);
bool ComposeGraphicsFont8x8(BitmapFont& font);
uint64_t TextFontKey();
uint64_t GraphicsFontKey();
std::vector<uint8_t> FontFormBytes(const BitmapFont& font);

// Code page 437 → Unicode (for .txt snapshots and font lookup).
char32_t Cp437ToUnicode(uint8_t code);

// A stroked font: glyphs for characters 32..126 as pen moves in font units, y down,
// with the baseline at y = 0 and the cap height `capHeight` units above it (negative y).
// Glyph x coordinates are relative to the glyph's centre line: a glyph drawn at pen
// position p puts its point x at p + (x - left).
struct StrokeGlyph {
    int left = 0, right = 0;            // advance = right - left
    // penDown: a line is drawn from the previous point to this one; otherwise the pen moves.
    struct Point { int x, y; bool penDown; };
    std::vector<Point> points;
};
struct StrokeFont {
    int capHeight = 21;                 // units from the baseline to the top of capitals
    int descent = 7;                    // units below the baseline
    std::vector<StrokeGlyph> glyphs;    // index = character - 32
};
const StrokeFont& SmallStrokeFont();
const StrokeFont& TriplexStrokeFont();

// The readers behind the fonts above, for tests: a PSF1 or PSF2 file (gzip-compressed or
// plain) arranged in code page 437 order, and a Hershey .jhf file. They return false with
// a reason and leave the font untouched when the file cannot be read or is malformed.
bool LoadPsfFont(const std::string& path, BitmapFont& font, std::string& error);
bool LoadHersheyFont(const std::string& path, StrokeFont& font, std::string& error);
