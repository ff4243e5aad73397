// Line art and test charts: the colour-bar test card, the spiral, the string figure and
// the gray chart.
#include "samples/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "samples/draw.h"
#include "samples/shading.h"

// The fields are filled pixel by pixel first; circle, cross and lettering go over them, so they
// must come last. graySteps must be at least 2, because the gray level divides by graySteps - 1.
RgbImage TestCard(int width, int height, int graySteps)
{
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    RgbImage image(width, height);
    const int barsEnd = height * 58 / 100, reverseEnd = height * 66 / 100;
    // For each bar, the index of the bar colour shown below it, with -1 for black: the colours run
    // backwards with black between them.
    static constexpr int kReverse[7] = {6, -1, 4, -1, 2, -1, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int bar = x * 7 / width;
            Rgb c;
            if (y < barsEnd) {
                c = kBarColours[bar];
            } else if (y < reverseEnd) {
                c = kReverse[bar] < 0 ? black : kBarColours[kReverse[bar]];
            } else if (x < width * 5 / 7) {
                // x stays below width * 5 / 7 here, so the last step is graySteps - 1 and comes
                // out white. With width 640 and 16 steps the field is 457 pixels wide: x = 456
                // gives step 15 and v = 255, while step 1 gives v = 17.
                int step = x * graySteps / (width * 5 / 7);
                uint8_t v = static_cast<uint8_t>(step * 255 / (graySteps - 1));
                c = {v, v, v};
            } else {
                c = white;
            }
            image.at(x, y) = c;
        }
    // Circle and cross, for the geometry.
    double cx = width / 2.0, cy = height * 0.46, radius = height * 0.36, line = std::max(2.0, height / 160.0);
    for (int i = 0; i < 720; ++i) {
        double a0 = i * kPi / 360, a1 = (i + 1) * kPi / 360;
        DrawLine(cx + radius * std::cos(a0), cy + radius * std::sin(a0), cx + radius * std::cos(a1), cy + radius * std::sin(a1), line,
                 Plotter(image, white));
    }
    DrawLine(cx - height * 0.06, cy, cx + height * 0.06, cy, line, Plotter(image, white));
    DrawLine(cx, cy - height * 0.06, cx, cy + height * 0.06, line, Plotter(image, white));
    // Title and size in the white block.
    double left = width * 5.0 / 7 + width * 0.02, blockWidth = width * 2.0 / 7 - width * 0.04;
    // Eight letters take (8 * 6 - 2) / 6 = 7.67 text heights, as TextWidth counts them, so the
    // name just fits the block; the second limit holds for wide, flat pictures. At 640 x 480 the
    // width decides and gives about 20.5.
    double textHeight = std::min(blockWidth / 7.67, height * 0.08);
    StrokeText("KALEIDON", left, reverseEnd + height * 0.05, textHeight, std::max(1.5, textHeight / 7), Plotter(image, black));
    char size[32];
    std::snprintf(size, sizeof size, "%dX%d", width, height);
    StrokeText(size, left, reverseEnd + height * 0.05 + textHeight * 1.8, textHeight * 0.7, std::max(1.0, textHeight / 10),
               Plotter(image, black));
    return image;
}

IndexedImage Spiral(int width, int height)
{
    IndexedImage image(width, height, 0);
    image.palette = {{8, 12, 40}, {34, 50, 100}};
    for (const Rgb& c : CyclicRainbow(14, 0.8)) image.palette.push_back(c);
    for (int x = 0; x < width; x += 20) DrawLine(x, 0, x, height - 1, 1, Plotter(image, uint8_t{1}));
    for (int y = 0; y < height; y += 20) DrawLine(0, y, width - 1, y, 1, Plotter(image, uint8_t{1}));

    // Two interleaved Archimedean arms; the colour changes every quarter turn.
    const double cx = width / 2.0, cy = height / 2.0, reach = 0.47 * std::min(width, height), turns = 6;
    const double thickness = std::max(2.0, height / 90.0);
    for (int arm = 0; arm < 2; ++arm) {
        double lastX = cx, lastY = cy;
        for (double theta = 0; theta <= turns * 2 * kPi; theta += 0.01) {
            double r = reach * theta / (turns * 2 * kPi);
            double a = theta + arm * kPi;
            double x = cx + r * std::cos(a), y = cy + r * std::sin(a) * 0.92;
            // Quarter turns are counted modulo 14, and the second arm starts 7 entries on. Along a
            // ray from the centre the next band outward is the other arm, half a turn later: 2
            // quarters + 7 = 9 entries on, modulo 14, so neighbouring bands differ in colour.
            uint8_t colour = static_cast<uint8_t>(2 + (static_cast<int>(theta / (kPi / 2)) + arm * 7) % 14);
            DrawLine(lastX, lastY, x, y, thickness, Plotter(image, colour));
            lastX = x, lastY = y;
        }
    }
    double textHeight = std::max(8.0, height / 24.0);
    StrokeText("SPIRAL", textHeight, height - textHeight * 2, textHeight, std::max(1.0, textHeight / 7), Plotter(image, uint8_t{15}));
    return image;
}

// Joins point i of a circle to point 2i; the chords together outline a cardioid. Index 0 is the
// black ink, index 1 the white paper.
IndexedImage StringArt(int width, int height)
{
    IndexedImage image(width, height, 1);
    image.palette = {{0, 0, 0}, {255, 255, 255}};
    auto ink = Plotter(image, uint8_t{0});
    const double cx = width / 2.0, cy = height / 2.0, radius = 0.45 * std::min(width, height);
    const int points = 200;
    auto at = [&](int i, double* x, double* y) {
        double a = 2 * kPi * i / points - kPi / 2;
        *x = cx + radius * std::cos(a);
        *y = cy + radius * std::sin(a);
    };
    for (int i = 0; i < points; ++i) {
        double x0, y0, x1, y1;
        at(i, &x0, &y0);
        // The modulo carries 2i round the circle again: i = 150 ends at point 100. For i = 0 both
        // ends coincide and DrawLine leaves a dot.
        at(i * 2 % points, &x1, &y1);
        DrawLine(x0, y0, x1, y1, 1, ink);
        // The rim piece to the next point. i + 1 = 200 is a full turn and lands on point 0, so it
        // needs no modulo.
        at(i + 1, &x1, &y1);
        DrawLine(x0, y0, x1, y1, 3, ink);
    }
    DrawLine(8, 8, width - 9, 8, 3, ink);
    DrawLine(width - 9, 8, width - 9, height - 9, 3, ink);
    DrawLine(width - 9, height - 9, 8, height - 9, 3, ink);
    DrawLine(8, height - 9, 8, 8, 3, ink);
    double textHeight = std::max(8.0, height / 30.0);
    StrokeText("CARDIOID", 24, height - 24 - textHeight, textHeight, 2, ink);
    return image;
}

// Builds a page of mock writing: heading, paragraphs, signature, then specks. The variation comes
// from one sequence with a fixed seed, so the page repeats exactly, and an added, dropped or moved
// call of next changes what is drawn after it.
IndexedImage LetterPage(int width, int height)
{
    IndexedImage image(width, height, 1);
    image.palette = {{0, 0, 0}, {255, 255, 255}};
    auto ink = Plotter(image, uint8_t{0});
    uint32_t seed = 12345;
    auto next = [&seed](int below) {
        // Unsigned arithmetic wraps by definition. The upper half is used because the low bits of
        // such a generator repeat after short periods. below is the divisor and must be positive.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(below));
    };
    const double margin = width * 0.08, line = height / 48.0;
    StrokeText("KALEIDON  DEMO LETTER", margin, line * 2, line * 1.2, 3, ink);
    DrawLine(margin, line * 4, width - margin, line * 4, 3, ink);
    double y = line * 6;
    // Both loops stop ten line heights above the bottom, which keeps the text clear of the
    // signature.
    for (int paragraph = 0; paragraph < 5 && y < height - line * 10; ++paragraph) {
        int lines = 4 + next(4);
        for (int l = 0; l < lines && y < height - line * 10; ++l, y += line) {
            double x = margin + (l == 0 ? line * 2 : 0);
            double end = width - margin - (l + 1 == lines ? next(width / 2) : next(static_cast<int>(line * 2)));
            while (x < end) {
                double word = line * (0.8 + next(40) / 10.0);
                if (x + word > end) break;
                // A word: letters as short strokes standing on the line, a few with tails.
                for (double lx = x; lx < x + word; lx += line * 0.35) {
                    double top = y + line * (next(3) == 0 ? 0.15 : 0.35);
                    double bottom = y + line * (next(8) == 0 ? 0.95 : 0.75);
                    DrawLine(lx, top, lx, bottom, 2, ink);
                    if (next(2)) DrawLine(lx, y + line * 0.55, lx + line * 0.25, y + line * 0.55, 2, ink);
                }
                x += word + line * 0.45;
            }
        }
        y += line * 0.8;
    }
    // The signature: a loop drawn in one stroke.
    double sx = width * 0.6, sy = height - line * 6;
    for (int i = 0; i < 120; ++i) {
        double a0 = i * 0.25, a1 = (i + 1) * 0.25;
        DrawLine(sx + i * line * 0.05 + std::cos(a0) * line * 0.6, sy + std::sin(a0 * 1.5) * line * 0.8,
                 sx + (i + 1) * line * 0.05 + std::cos(a1) * line * 0.6, sy + std::sin(a1 * 1.5) * line * 0.8, 2, ink);
    }
    for (int speck = 0; speck < 300; ++speck) {
        int x = next(width), yy = next(height);
        DrawLine(x, yy, x, yy, 2, ink);
    }
    return image;
}

// Three bands: a smooth ramp, sixteen even steps, and rings that grow finer outward. The palette
// maps each index to the same gray, so a pixel's index is also its gray value.
IndexedImage GrayChart(int width, int height)
{
    IndexedImage image(width, height);
    for (int level = 0; level < 256; ++level) {
        uint8_t v = static_cast<uint8_t>(level);
        image.palette.push_back({v, v, v});
    }
    const int third = height / 3;
    // With the phase pi * r2 / scale the rings run at r / scale cycles per pixel. At the left and
    // right edges r is width / 2, which gives 0.45, just under the 0.5 that a pixel grid can still
    // show.
    const double cx = width / 2.0, cy = (2 * third + height) / 2.0, scale = (width / 2.0) / 0.45;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int value;
            if (y < third) {
                value = x * 255 / (width - 1);
            } else if (y < 2 * third) {
                value = (x * 16 / width) * 17;
            } else {
                double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                value = static_cast<int>(std::lround(127.5 + 127.5 * std::cos(kPi * r2 / scale)));
            }
            image.at(x, y) = static_cast<uint8_t>(value);
        }
    return image;
}
