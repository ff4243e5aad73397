// The eight HP printer models as data: what each can do and the commands that open its
// raster planes and close its page. The print jobs read the features, never the model
// numbers.
#pragma once

#include <cstdint>

struct PrinterModelTraits {
    const char* name;                 // the short name Settings.PrinterName shows
    bool colour;                      // colour inks: three planes per row in the scatter job
    bool brightened;                  // the ordered-dither jobs add 5 to every component
    bool acceptsCompression;          // false: raster rows always go uncompressed
    const char* monoPlanes;           // plane command of the black-and-white styles ("" none)
    const char* colourPlanes;         // plane command of the ordered colour styles ("" none)
    bool invertsComponents;           // ordered colour: planes take 63 - component
    const char* scatterColourPlanes;  // plane command of COLOR Scatter ("" none)
    bool scatterRgbOrder;             // COLOR Scatter planes in RGB order (else CMY)
    const char* pageEnd;              // the end of the raster page
};

constexpr int kPrinterModelCount = 8;

// The traits of Settings.PrinterModel-style code `model`; codes outside 0..7 read as 0.
const PrinterModelTraits& ModelTraits(int model);

// The traits of the model now chosen in Settings.
const PrinterModelTraits& CurrentModel();
