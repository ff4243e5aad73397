// Smooth pseudo-random textures for the drawn pictures: the same numbers on every machine.
#pragma once

// A value in [0, 1) for the lattice point (x, y) of the texture `seed`.
double Hash(int x, int y, int seed);

// Fractal value noise in [0, 1]: `octaves` layers of smoothly interpolated lattice values,
// each twice as fine and half as strong as the one before.
double Fbm(double x, double y, int seed, int octaves);
