/*
 * Makes repeatable noise by hashing lattice points, blending the four around a position and
 * summing ever finer layers.
 */
#include "samples/noise.h"

#include <cmath>
#include <cstdint>

double Hash(int x, int y, int seed)
{
    // Unsigned arithmetic wraps by definition, also for negative coordinates.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return h / 4294967296.0;
}

namespace {

double ValueNoise(double x, double y, int seed)
{
    // Floor puts x = -0.25 into cell -1 with tx = 0.75.
    double fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    double tx = x - fx, ty = y - fy;
    // This curve is flat at 0 and 1, which hides the cell borders.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    double top = Hash(ix, iy, seed) + (Hash(ix + 1, iy, seed) - Hash(ix, iy, seed)) * tx;
    double bottom = Hash(ix, iy + 1, seed) + (Hash(ix + 1, iy + 1, seed) - Hash(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

}  // namespace

double Fbm(double x, double y, int seed, int octaves)
{
    double sum = 0, weight = 0, amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * ValueNoise(x, y, seed + i * 101);
        weight += amplitude;
        amplitude /= 2;
        x *= 2;
        y *= 2;
    }
    // Three octaves weigh 1.75 together; dividing brings the sum back to 0..1.
    return sum / weight;
}
