// The pictures of the demo folder, drawn by code: landscapes, a test card, line art,
// fractal and plasma patterns, gray charts, shaded balls and the start-up logo.
#pragma once

#include <vector>

#include "samples/image.h"

enum class Light { Day, Sunset };

// Sky, sun, far mountains, a lake with the sky's reflection and hills in front.
RgbImage Landscape(int width, int height, Light light);

// The test card's colours: seven bars at 75 %, reversed bars below them, a gray wedge of
// `graySteps` steps (black to white), a white circle and cross, and the title.
RgbImage TestCard(int width, int height, int graySteps);
constexpr Rgb kBarColours[7] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                                {191, 0, 191},   {191, 0, 0},   {0, 0, 191}};

// Sixteen colours: a grid and a rainbow spiral on dark blue.
IndexedImage Spiral(int width, int height);

// Two colours (0 black, 1 white): a times-table string figure on a white page.
IndexedImage StringArt(int width, int height);

// Two colours (0 black, 1 white): a letter as a scanner sees it at 200 dpi: a heading, a
// rule, paragraphs of word-like marks with ragged line ends, a signature and some specks.
IndexedImage LetterPage(int width, int height);

enum class PlasmaColours { Rainbow, Fire };
IndexedImage Plasma(int width, int height, PlasmaColours colours);

// The Mandelbrot set around centre (cx, cy), `span` wide; entry 0 (black) is the set.
IndexedImage Mandelbrot(int width, int height, double cx, double cy, double span);

// Gray values 0..255 (palette: the ramp): a smooth ramp over the top third, where the value
// of column x is x * 255 / (width - 1); sixteen steps; a zone plate at the bottom.
IndexedImage GrayChart(int width, int height);

// A sky of evening colours without anything in it.
RgbImage EveningSky(int width, int height);

// Shaded balls over `background`; `mask` (one flag per pixel) tells which pixels are balls.
RgbImage Balls(const RgbImage& background, std::vector<bool>* mask);

// The start-up logo: title and colour bands in palette entries 1..251 only, entry 0 the
// background; entries 1..215 and 216..251 each run round smoothly so that rotating them
// moves the colours without a seam. With `bannerGap`, rows 200..239 in the middle stay free
// for the version line the program writes there.
IndexedImage Logo(int width, int height, bool bannerGap);
