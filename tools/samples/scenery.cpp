// Photo-like pictures: landscapes by day and at sunset, an evening sky, shaded balls.
#include "samples/pictures.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "samples/draw.h"
#include "samples/noise.h"
#include "samples/shading.h"

namespace {

// Computes a landscape pixel by pixel from formulas, without drawing shapes. The constructor works
// out the crest rows once, and At then asks each layer from front to back. Rows count downwards,
// so a smaller y is higher in the picture. The object doesn't change after construction.
struct Scene {
    int width, height;
    Light light;
    double horizon;
    std::vector<double> front, mid;   // the hills' crest rows, per column
    std::vector<double> treeBase;     // the crest row under each tree

    // The ridge functions read width, height and horizon, so these are set in the initialiser list
    // before the body fills the tables.
    Scene(int w, int h, Light l) : width(w), height(h), light(l), horizon(0.62 * h)
    {
        for (int x = 0; x < width; ++x) {
            front.push_back(FrontRidge(x));
            mid.push_back(MidRidge(x));
        }
        // The foot of a tree lies two rows below the crest, so the trunk overlaps the hill and no
        // gap shows on a slope.
        for (double spot : kTreeSpots) treeBase.push_back(FrontRidge(spot * width) + 2);
    }

    // Tree positions as fractions of the width. treeBase has one entry for each, in the same
    // order.
    static constexpr double kTreeSpots[] = {0.07, 0.13, 0.21, 0.83, 0.9, 0.95};

    Rgb Sky(double x, double y) const
    {
        static constexpr Stop kDay[] = {{0, {38, 86, 178}}, {0.6, {96, 150, 220}}, {1, {206, 226, 240}}};
        static constexpr Stop kSunset[] = {{0, {22, 26, 72}}, {0.35, {92, 52, 122}}, {0.72, {232, 112, 72}}, {1, {255, 204, 116}}};
        // v runs from 0 at the top edge to 1 at the horizon, where the clamp holds it for any y
        // further down.
        double v = std::clamp(y / horizon, 0.0, 1.0);
        Rgb c = light == Light::Day ? Gradient(kDay, v) : Gradient(kSunset, v);

        // Clouds: stretched noise, denser high up.
        double n = Fbm(x / (0.30 * width), y / (0.07 * height), 11, 5);
        // Noise below 0.52 leaves the sky clear. The second factor thins the clouds to 40 percent
        // of their cover at the horizon.
        double cover = SmoothStep(0.52, 0.74, n) * (1 - 0.6 * v);
        Rgb cloud = light == Light::Day ? Mix(Rgb{255, 255, 255}, Rgb{170, 180, 200}, v * 0.8 + (n - 0.6))
                                        : Mix(Rgb{120, 60, 110}, Rgb{255, 150, 110}, v * 1.3);
        c = Mix(c, cloud, cover * 0.85);

        // The sun and its glow.
        double sunX = light == Light::Day ? 0.78 * width : 0.64 * width;
        double sunY = light == Light::Day ? 0.16 * height : horizon - 0.17 * height;
        double radius = (light == Light::Day ? 0.045 : 0.06) * height;
        double d = std::hypot(x - sunX, y - sunY);
        Rgb glow = light == Light::Day ? Rgb{255, 250, 220} : Rgb{255, 170, 80};
        c = Add(c, glow, (light == Light::Day ? 0.35 : 0.55) * std::exp(-d / (0.22 * height)));
        // SmoothStep gets its limits in falling order, which turns the curve round: 0 at the rim,
        // 1 from 2.5 pixels inside it. This softens the edge of the disc.
        if (d < radius) c = Mix(c, light == Light::Day ? Rgb{255, 252, 235} : Rgb{255, 236, 160}, SmoothStep(radius, radius - 2.5, d));
        return c;
    }

    double FarRidge(double x) const { return horizon - height * (0.03 + 0.11 * Fbm(x / (0.28 * width), 0.5, 3, 5)); }

    Rgb Mountain(double x, double y) const
    {
        // The + 1 keeps the divisor above zero where the ridge comes down to the horizon.
        double depth = std::clamp((y - FarRidge(x)) / (horizon - FarRidge(x) + 1), 0.0, 1.0);
        Rgb rock = light == Light::Day ? Mix(Rgb{118, 132, 172}, Rgb{150, 170, 196}, depth)
                                       : Mix(Rgb{92, 58, 110}, Rgb{150, 86, 110}, depth);
        double texture = Fbm(x / 18.0, y / 10.0, 5, 3) - 0.5;
        return Scale(rock, 1 + 0.25 * texture);
    }

    Rgb Above(double x, double y) const { return y < FarRidge(x) ? Sky(x, y) : Mountain(x, y); }

    double MidRidge(double x) const
    {
        // side is 0 in the middle column and 1 at the left edge. For a height of 100 the horizon
        // is at 62, so before the noise is taken off the crest is at row 78 in the middle and 51
        // at the edge. The water therefore shows in the middle, between hills that rise above the
        // horizon.
        double side = std::pow(std::abs(2 * x / width - 1), 1.6);
        return horizon + height * (0.16 - 0.27 * side - 0.05 * Fbm(x / (0.12 * width), 2.5, 7, 4));
    }

    double FrontRidge(double x) const
    {
        return height * (0.84 + 0.05 * std::sin(x / width * 5.2 + 1.0) + 0.04 * Fbm(x / (0.1 * width), 7.5, 9, 4));
    }

    Rgb Water(double x, double y) const
    {
        double below = y - horizon;
        double ripple = std::sin(below * 0.9 + 6 * Fbm(x / 40.0, below / 6.0, 13, 3)) * (1 + below * 0.08);
        // The reflection calls Above with a row as far over the horizon as this one is under it,
        // stretched by 5 percent. The ripple can push x past the picture's edge, which works
        // because Above computes its ridge and doesn't look it up in a table. Hills and trees are
        // not reflected.
        Rgb mirrored = Above(x + ripple, horizon - below * 1.05);
        Rgb tint = light == Light::Day ? Rgb{30, 70, 110} : Rgb{40, 20, 60};
        double streak = SmoothStep(0.6, 0.8, Fbm(x / 120.0, below / 2.0, 17, 3));
        return Add(Mix(mirrored, tint, 0.28), Rgb{255, 255, 255}, 0.12 * streak);
    }

    Rgb Hill(double x, double y, double ridge, bool front) const
    {
        // depth is 0 at the crest and reaches 1 a quarter of the picture's height below it. The
        // colour called near belongs to the crest, far to the foot.
        double depth = std::clamp((y - ridge) / (0.25 * height), 0.0, 1.0);
        Rgb near, far;
        if (light == Light::Day) {
            near = front ? Rgb{40, 92, 32} : Rgb{74, 128, 56};
            far = front ? Rgb{22, 60, 20} : Rgb{50, 96, 42};
        } else {
            near = front ? Rgb{44, 26, 44} : Rgb{82, 44, 70};
            far = front ? Rgb{20, 12, 24} : Rgb{54, 30, 54};
        }
        Rgb c = Mix(near, far, depth);
        double grass = Fbm(x / 6.0, y / 3.0, front ? 19 : 23, 3) - 0.5;
        c = Scale(c, 1 + 0.35 * grass);
        // Light along the crest.
        double rim = SmoothStep(3, 0, y - ridge);
        return Add(c, light == Light::Day ? Rgb{120, 140, 60} : Rgb{200, 100, 60}, 0.35 * rim);
    }

    // Conifers along the front hill: a trunk and three layers of branches.
    bool Tree(double x, double y) const
    {
        for (size_t i = 0; i < std::size(kTreeSpots); ++i) {
            double spot = kTreeSpots[i], cx = spot * width, base = treeBase[i];
            double size = height * (0.12 + 0.05 * std::sin(spot * 40));
            double top = base - size;
            if (y < top || y > base) continue;
            if (std::abs(x - cx) < size * 0.03 && y > base - size * 0.2) return true;
            // The fraction starts again at 0 for each third of the tree, which makes the three
            // layers. With size 100 and y 50 rows below the top, (y - top) / size * 3 is 1.5, so
            // local is 0.5 and half is 20 * 0.85 * 0.85 = 14.45 pixels.
            double local = std::fmod((y - top) / size * 3, 1.0);   // position within a layer
            double half = size * 0.2 * (0.35 + local) * (0.6 + (y - top) / size * 0.5);
            // Branches end 15 percent above the base, so only the trunk shows below them.
            if (y < base - size * 0.15 && std::abs(x - cx) < half) return true;
        }
        return false;
    }

    // The first layer that matches wins, so the tests must stay in this order. The middle hill
    // comes before the horizon test because its crest can lie above the horizon. x must be a valid
    // column, as it indexes front and mid.
    Rgb At(int x, int y) const
    {
        if (Tree(x, y)) return light == Light::Day ? Rgb{18, 48, 22} : Rgb{12, 8, 16};
        if (y >= front[x]) return Hill(x, y, front[x], true);
        if (y >= mid[x]) return Hill(x, y, mid[x], false);
        if (y >= horizon) return Water(x, y);
        return Above(x, y);
    }
};

}  // namespace

RgbImage Landscape(int width, int height, Light light)
{
    const Scene scene(width, height, light);
    RgbImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.at(x, y) = scene.At(x, y);
    return image;
}

RgbImage EveningSky(int width, int height)
{
    static constexpr Stop kSky[] = {{0, {30, 16, 70}}, {0.55, {120, 60, 130}}, {1, {250, 150, 80}}};
    RgbImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = Gradient(kSky, static_cast<double>(y) / (height - 1));
            double haze = Fbm(x / (0.25 * width), y / (0.05 * height), 29, 4);
            image.at(x, y) = Add(c, Rgb{255, 200, 220}, 0.18 * SmoothStep(0.5, 0.8, haze));
        }
    // A few stars high up.
    for (int i = 0; i < 60; ++i) {
        // The stars are written without an inside test, so this relies on Hash staying below 1.
        int x = static_cast<int>(Hash(i, 1, 31) * width), y = static_cast<int>(Hash(i, 2, 31) * height * 0.35);
        image.at(x, y) = Rgb{255, 255, 240};
    }
    return image;
}

// Draws on a copy, so the background stays as it was. The mask may be null; otherwise it gets one
// flag per pixel, row by row, true where a ball was drawn.
RgbImage Balls(const RgbImage& background, std::vector<bool>* mask)
{
    RgbImage image = background;
    const int width = image.width, height = image.height;
    if (mask) mask->assign(image.pixels.size(), false);
    struct Ball {
        double x, y, r, hue;
    };
    std::vector<Ball> balls;
    for (int i = 0; i < 9; ++i)
        balls.push_back({width * (0.1 + 0.8 * Hash(i, 3, 41)), height * (0.25 + 0.6 * Hash(i, 4, 41)),
                         height * (0.07 + 0.08 * Hash(i, 5, 41)), i / 9.0});
    // Balls lower in the picture are drawn later and cover those behind them. Each hue was set
    // before sorting and moves with its ball.
    std::sort(balls.begin(), balls.end(), [](const Ball& a, const Ball& b) { return a.y < b.y; });
    const double lx = -0.45, ly = -0.6, lz = 0.66;   // towards the light, unit length
    for (const Ball& ball : balls) {
        Rgb base = Hue(ball.hue, 0.85, 1.0);
        FillDisc(ball.x, ball.y, ball.r, [&](int x, int y) {
            if (!image.inside(x, y)) return;
            double nx = (x - ball.x) / ball.r, ny = (y - ball.y) / ball.r, nz2 = 1 - nx * nx - ny * ny;
            // Pixels on the rim can fall slightly outside the unit circle, where the root would be
            // of a negative number.
            double nz = nz2 > 0 ? std::sqrt(nz2) : 0;
            double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
            // This is the z part of 2(N·L)N - L. On the unlit side diffuse is 0 and the result is
            // -0.66, which the next line cuts to 0, so no highlight appears there.
            double reflect = 2 * diffuse * nz - lz;   // the reflected light's z: towards the viewer
            double specular = std::pow(std::max(0.0, reflect), 40);
            Rgb c = Scale(base, 0.18 + 0.82 * diffuse);
            image.at(x, y) = Add(c, Rgb{255, 255, 255}, 0.9 * specular);
            if (mask) (*mask)[static_cast<size_t>(y) * width + x] = true;
        });
    }
    return image;
}
