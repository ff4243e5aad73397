// Drawing for the sample pictures: thick lines, discs and a plain stroked lettering, each
// handing the pixels it covers to a plot(x, y) callable, so the same shapes serve true-colour
// and indexed pictures.
#pragma once

#include <algorithm>
#include <cmath>
#include <string_view>

// Every pixel whose centre lies within thickness / 2 of the segment (round ends). Walks the
// major axis and tests only a narrow band across it, so long thin lines stay cheap.
template <typename Plot>
void DrawLine(double x0, double y0, double x1, double y1, double thickness, Plot&& plot)
{
    const double half = std::max(thickness / 2, 0.5);
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    // m: the major coordinate, n: the minor one.
    const double m0 = steep ? y0 : x0, m1 = steep ? y1 : x1, n0 = steep ? x0 : y0, n1 = steep ? x1 : y1;
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    const int first = static_cast<int>(std::floor(std::min(m0, m1) - half));
    const int last = static_cast<int>(std::ceil(std::max(m0, m1) + half));
    for (int m = first; m <= last; ++m) {
        double along = m1 != m0 ? std::clamp((m - m0) / (m1 - m0), 0.0, 1.0) : 0.0;
        double centre = n0 + along * (n1 - n0);
        const int low = static_cast<int>(std::floor(centre - 2 * half - 1)), high = static_cast<int>(std::ceil(centre + 2 * half + 1));
        for (int n = low; n <= high; ++n) {
            int x = steep ? n : m, y = steep ? m : n;
            double t = length2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0) : 0.0;
            double ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
            if (ex * ex + ey * ey <= half * half) plot(x, y);
        }
    }
}

template <typename Plot>
void FillDisc(double cx, double cy, double radius, Plot&& plot)
{
    for (int y = static_cast<int>(std::floor(cy - radius)); y <= static_cast<int>(std::ceil(cy + radius)); ++y)
        for (int x = static_cast<int>(std::floor(cx - radius)); x <= static_cast<int>(std::ceil(cx + radius)); ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) plot(x, y);
}

template <typename Plot>
void FillRect(int left, int top, int width, int height, Plot&& plot)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) plot(x, y);
}

// The strokes of one character on a grid 4 units wide and 6 high (y downward): polylines
// of two-digit points "xy", separated by blanks; nullptr for characters not drawn.
const char* GlyphStrokes(char c);

// Lettering: capitals, digits and a few signs; a character cell is 6 units wide.
inline double TextWidth(std::string_view text, double height) { return text.empty() ? 0 : (text.size() * 6 - 2) * height / 6; }

template <typename Plot>
void StrokeText(std::string_view text, double left, double top, double height, double thickness, Plot&& plot)
{
    double unit = height / 6;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* strokes = GlyphStrokes(text[i]);
        if (!strokes) continue;
        double originX = left + static_cast<double>(i) * 6 * unit;
        double lastX = 0, lastY = 0;
        bool pen = false;
        for (const char* p = strokes; *p; ) {
            if (*p == ' ') {
                pen = false;
                ++p;
                continue;
            }
            double x = originX + (p[0] - '0') * unit, y = top + (p[1] - '0') * unit;
            if (pen) DrawLine(lastX, lastY, x, y, thickness, plot);
            else if (p[2] == ' ' || p[2] == '\0') DrawLine(x, y, x, y, thickness, plot);   // a dot
            lastX = x, lastY = y, pen = true;
            p += 2;
        }
    }
}
