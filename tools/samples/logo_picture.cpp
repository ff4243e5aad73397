// The start-up logo, drawn for the program's colour rotation.
#include "samples/pictures.h"

#include <algorithm>
#include <cmath>

#include "samples/draw.h"
#include "samples/shading.h"

IndexedImage Logo(int width, int height, bool bannerGap)
{
    IndexedImage image(width, height, 0);
    // 0 background; 1..215 a rainbow round the colour circle; 216..251 gold rising and
    // falling; 252..255 are never drawn (254 is white for the program's version line).
    image.palette.push_back({0, 0, 0});
    for (const Rgb& c : CyclicRainbow(215, 0.85)) image.palette.push_back(c);
    // One full cosine period over 36 entries: brightest at 216, darkest at 234 and rising again up
    // to 251, so the last entry joins the first without a jump.
    for (int i = 0; i < 36; ++i)
        image.palette.push_back(Mix(Rgb{150, 84, 8}, Rgb{255, 246, 200}, 0.5 + 0.5 * std::cos(2 * kPi * i / 36)));
    image.palette.push_back({48, 48, 48});
    image.palette.push_back({128, 128, 128});
    image.palette.push_back({255, 255, 255});
    image.palette.push_back({0, 0, 0});

    // Rounding down rather than toward zero keeps the steps even for negative values, where a
    // plain cast would give -0.5 and 0.5 the same colour.
    auto rainbow = [](double v) { return static_cast<uint8_t>(1 + Mod(static_cast<int>(std::floor(v)), 215)); };
    auto gold = [](double v) { return static_cast<uint8_t>(216 + Mod(static_cast<int>(std::floor(v)), 36)); };
    const double s = height / 480.0;   // the layout is made for 640 x 480

    // Bands across the top and the bottom.
    const int band = static_cast<int>(std::lround(0.08 * height));
    for (int y = 0; y < height; ++y) {
        if (y >= band && y < height - band) continue;
        // Dividing by s keeps the pattern the same share of the picture at any size; the sine
        // bends the stripes by up to 10 palette entries.
        for (int x = 0; x < width; ++x) image.at(x, y) = rainbow(x * 0.8 / s + y * 1.2 / s + 10 * std::sin(x / (30 * s)));
    }
    for (int x = 0; x < width; ++x) {
        image.at(x, band) = gold(x / (4 * s));
        image.at(x, height - band - 1) = gold(x / (4 * s));
    }

    // Title: gold letters in a rainbow outline.
    const char* title = "KALEIDON";
    // The smaller of a height limit and a width limit, so that a narrow picture shrinks the title.
    // At 640 x 480 these are 72 and about 71.8.
    double titleHeight = std::min(0.15 * height, 0.86 * width / 7.67);
    double titleLeft = (width - TextWidth(title, titleHeight)) / 2, titleTop = bannerGap ? 0.14 * height : 0.15 * height;
    double stroke = std::max(2.0, titleHeight / 7);
    // The wider stroke has to be drawn first: the gold pass then covers its middle and leaves only
    // the rim as the outline.
    StrokeText(title, titleLeft, titleTop, titleHeight, stroke + 6 * s + 2, [&](int x, int y) {
        if (image.inside(x, y)) image.at(x, y) = rainbow(x * 1.5 / s);
    });
    StrokeText(title, titleLeft, titleTop, titleHeight, stroke, [&](int x, int y) {
        if (image.inside(x, y)) image.at(x, y) = gold(x / (5 * s) + y / (3 * s));
    });
    const char* subtitle = "VIEW  CONVERT  PRINT";
    double subHeight = 0.035 * height;
    double subTop = titleTop + titleHeight + 0.06 * height;
    StrokeText(subtitle, (width - TextWidth(subtitle, subHeight)) / 2, subTop, subHeight, std::max(1.5, subHeight / 6),
               [&](int x, int y) {
                   if (image.inside(x, y)) image.at(x, y) = rainbow(x * 0.6 / s + 100);
               });

    // Three kaleidoscope rosettes: eightfold mirrored patterns whose colours run outward
    // as the palette turns.
    const double rosetteY = 0.73 * height;
    // At 640 x 480 the middle rosette reaches down to about row 437, just short of the gold line
    // at row 441.
    const struct {
        double x, radius;
    } rosettes[] = {{0.5 * width, 0.18 * height}, {0.17 * width, 0.12 * height}, {0.83 * width, 0.12 * height}};
    for (const auto& rosette : rosettes)
        for (int y = static_cast<int>(rosetteY - rosette.radius); y <= static_cast<int>(rosetteY + rosette.radius); ++y)
            for (int x = static_cast<int>(rosette.x - rosette.radius); x <= static_cast<int>(rosette.x + rosette.radius); ++x) {
                if (!image.inside(x, y)) continue;
                double dx = x - rosette.x, dy = y - rosetteY, r = std::hypot(dx, dy) / rosette.radius;
                if (r > 1) continue;
                double a = std::atan2(dy, dx);
                // Adding a full turn keeps the fmod argument positive. The result is the distance
                // from the middle of a 45-degree sector, so the angles pi/16 and 3 pi/16 both give
                // pi/16, and neighbouring sectors meet without a break.
                double wedge = std::abs(std::fmod(a + 2 * kPi, kPi / 4) - kPi / 8);   // 0..pi/8, mirrored
                if (r > 0.93) {
                    // The angle runs from -pi to pi and gives -36 to 36, two whole gold cycles, so
                    // the rim closes without a seam.
                    image.at(x, y) = gold(a * 36 / kPi);
                    continue;
                }
                double v = 0.5 * std::sin(10 * r + 6 * wedge * 8 / kPi) + 0.5 * std::cos(14 * wedge * 8 / kPi - 4 * r);
                // The pattern shifts the colour by 0 to 80 entries, while the radius term takes
                // away one full rainbow from centre to edge.
                image.at(x, y) = rainbow((v + 1) * 40 - r * 215);
            }

    if (bannerGap) {
        // The program writes its version line over rows 205..233 from x 152 to 488.
        const int gapTop = static_cast<int>(200 * s), gapBottom = static_cast<int>(240 * s);
        for (int y = gapTop; y < gapBottom && y < height; ++y)
            for (int x = 0; x < width; ++x) image.at(x, y) = 0;
    }
    return image;
}
