// The graphics library's text: the 8 x 8 bitmap font scaled by whole multiples, and the
// two stroked fonts drawn as lines, horizontal or turned a quarter counter-clockwise.
//
// Justification places the text's box (text width by text height; turned, the other way
// round) against the given point: left/top put the box's first column/row on it,
// right/bottom its last, centre its middle. The box of a stroked font reaches from the
// top of the capitals to the lowest descender. Text is drawn in the current colour and
// always copied: the write mode is for lines and rectangles.
#include <cmath>
#include <cstring>

#include "platform/bgi.h"
#include "platform/bgi_internal.h"
#include "platform/fonts.h"

namespace {

using bgi::G;

// Pixels per font unit at the native size (4): the triplex capitals stand 21 pixels above
// a 7-pixel descent; the small font at a third of that, 7-pixel capitals in a 9-pixel box,
// so that a name written bottom-aligned 8 rows below a cell's top stays inside the cell.
constexpr double kTriplexUnit = 1.0;
constexpr double kSmallUnit = 1.0 / 3.0;

struct TextScale {
    const StrokeFont* stroke = nullptr;   // null: the bitmap font
    int multiple = 1;                     // bitmap font: pixels per font pixel
    double sx = 1, sy = 1;                // stroked: pixels per font unit
};

TextScale CurrentScale()
{
    const bgi::Graph& g = G();
    TextScale scale;
    if (g.font == kDefaultFont) {
        // The bitmap font knows no user size: size 0 draws it at size 1.
        scale.multiple = g.charSize < 1 ? 1 : g.charSize;
        return scale;
    }
    scale.stroke = g.font == kTriplexFont ? &TriplexStrokeFont() : &SmallStrokeFont();
    double unit = g.font == kTriplexFont ? kTriplexUnit : kSmallUnit;
    if (g.charSize == kUserCharSize) {
        scale.sx = unit * g.multX / g.divX;
        scale.sy = unit * g.multY / g.divY;
    } else {
        scale.sx = scale.sy = unit * g.charSize / 4.0;
    }
    return scale;
}

int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

const StrokeGlyph* GlyphOf(const StrokeFont& font, unsigned char c)
{
    // Characters the font does not have take the room of a space.
    size_t index = (c >= 32 && c <= 126) ? c - 32u : 0u;
    return index < font.glyphs.size() ? &font.glyphs[index] : nullptr;
}

// The advance of the whole text in font units.
long StrokeUnits(const StrokeFont& font, const char* text)
{
    long units = 0;
    for (const char* p = text; *p; ++p)
        if (const StrokeGlyph* glyph = GlyphOf(font, static_cast<unsigned char>(*p))) units += glyph->right - glyph->left;
    return units;
}

int WidthOf(const TextScale& scale, const char* text)
{
    if (!scale.stroke) return static_cast<int>(std::strlen(text)) * 8 * scale.multiple;
    return Round(StrokeUnits(*scale.stroke, text) * scale.sx);
}

int HeightOf(const TextScale& scale)
{
    if (!scale.stroke) return 8 * scale.multiple;
    return Round((scale.stroke->capHeight + scale.stroke->descent) * scale.sy);
}

// The first column (row) of a box of `size` pixels justified against `at`:
// 0 = box starts there, 1 = centred, 2 = box ends there.
int BoxStart(int at, int size, int justify)
{
    if (justify == 1) return at - size / 2;
    if (justify == 2) return at - size + 1;
    return at;
}

// Where the text goes on the screen: the text's own coordinates, u along the text from
// its start and v down from the top of its box, map to (left + u, top + v) when
// horizontal and to (left + v, start - u) when turned.
struct Placement {
    bool vertical = false;
    int left = 0, top = 0;    // horizontal: the box's top-left corner
    int start = 0;            // turned: the row where the text begins (its bottom)
    int ScreenX(int u, int v) const { return vertical ? left + v : left + u; }
    int ScreenY(int u, int v) const { return vertical ? start - u : top + v; }
};

Placement Place(int x, int y, int width, int height)
{
    const bgi::Graph& g = G();
    Placement place;
    place.vertical = g.direction == kVertDir;
    if (!place.vertical) {
        place.left = BoxStart(x, width, g.hJustify);
        place.top = BoxStart(y, height, 2 - g.vJustify);   // kTopText (2) starts the box at y
    } else {
        place.left = BoxStart(x, height, g.hJustify);
        // The turned text runs upward from `start`: bottom justification starts it at y.
        place.start = BoxStart(y, width, 2 - g.vJustify) + width - 1;
    }
    return place;
}

void DrawBitmapText(const char* text, const TextScale& scale, const Placement& place, uint8_t value)
{
    const BitmapFont& font = GraphicsFont8x8();
    const int n = scale.multiple;
    for (size_t i = 0; text[i]; ++i) {
        const uint8_t* rows = font.Glyph(static_cast<uint8_t>(text[i]));
        int cellU = static_cast<int>(i) * 8 * n;
        for (int r = 0; r < 8 && r < font.height; ++r) {
            for (int c = 0; c < 8;) {
                if (!(rows[r] & (0x80 >> c))) {
                    ++c;
                    continue;
                }
                int run = c;
                while (run < 8 && (rows[r] & (0x80 >> run))) ++run;
                // Font pixels c..run-1 of row r: an n-by-n block each.
                for (int k = 0; k < n; ++k) {
                    if (!place.vertical) {
                        int y = place.ScreenY(0, r * n + k);
                        bgi::FillSpan(y, place.ScreenX(cellU + c * n, 0), place.ScreenX(cellU + run * n - 1, 0), value, kCopyPut);
                    } else {
                        // Turned, a font row becomes a screen column: one pixel wide per step.
                        int x = place.ScreenX(0, r * n + k);
                        for (int u = cellU + c * n; u < cellU + run * n; ++u)
                            bgi::WritePixel(x, place.ScreenY(u, 0), value, kCopyPut);
                    }
                }
                c = run;
            }
        }
    }
}

void DrawStrokeText(const char* text, const TextScale& scale, const Placement& place, uint8_t value)
{
    const StrokeFont& font = *scale.stroke;
    long pen = 0;   // font units along the text
    for (const char* p = text; *p; ++p) {
        const StrokeGlyph* glyph = GlyphOf(font, static_cast<unsigned char>(*p));
        if (!glyph) continue;
        int lastX = 0, lastY = 0;
        for (const StrokeGlyph::Point& point : glyph->points) {
            int u = Round((pen + point.x - glyph->left) * scale.sx);
            int v = Round((point.y + font.capHeight) * scale.sy);
            int x = place.ScreenX(u, v), y = place.ScreenY(u, v);
            if (point.penDown) bgi::DrawLine(lastX, lastY, x, y, 0xFFFF, kNormWidth, value, kCopyPut);
            lastX = x;
            lastY = y;
        }
        pen += glyph->right - glyph->left;
    }
}

void DrawText(int x, int y, const char* text)
{
    TextScale scale = CurrentScale();
    Placement place = Place(x, y, WidthOf(scale, text), HeightOf(scale));
    uint8_t value = bgi::PixelValue(G().colour);
    if (scale.stroke) DrawStrokeText(text, scale, place, value);
    else DrawBitmapText(text, scale, place, value);
}

}  // namespace

void BgiOutText(const char* text)
{
    if (!text || !bgi::BeginDrawing()) return;
    bgi::Graph& g = G();
    DrawText(g.x, g.y, text);
    if (g.direction == kHorizDir && g.hJustify == kLeftText) g.x += BgiTextWidth(text);
    bgi::EndDrawing();
}

void BgiOutTextXY(int x, int y, const char* text)
{
    if (!text || !bgi::BeginDrawing()) return;
    DrawText(x, y, text);
    bgi::EndDrawing();
}

int BgiTextWidth(const char* text) { return text ? WidthOf(CurrentScale(), text) : 0; }

int BgiTextHeight(const char* text) { return text ? HeightOf(CurrentScale()) : 0; }
