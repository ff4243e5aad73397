// Reading a true-colour picture into the store through the colour reduction: the pass
// structure every true-colour reader shares (Standard: one pass over StandardPalette;
// Optimize and Opt/Dith: a counting pass, the palette choice, a mapping pass).
#pragma once

#include <cstdint>

#include "readers/reader_frame.h"

// A reader's rows of pixels, as 8-bit red, green, blue triples.
struct TrueColourSource {
    // Moves to the first pixel of the picture; false when that is not possible (the
    // read fails with ImageStatus 2).
    bool (*rewind)(ReaderContext& context) = nullptr;
    // The next row in file order: context.width pixels, red, green, blue each, into `rgb`
    // (room for kMaxLineBytes pixels). False: the data are bad (ImageStatus 2).
    bool (*readRow)(ReaderContext& context, uint8_t* rgb) = nullptr;
    // The rows were counted into ColourHistogram as they were made (the JPEG reader's
    // first stage does it as it decodes them): a picture reduced as it is needs no
    // counting pass then.
    bool counted = false;
};

// Reduces the picture to ImageHeader.palette and one byte per pixel, writing row by row
// into the frame's store (bottom line first when context.bottomUp), as Settings.
// PaletteMethod asks. The "Colors Used" line goes to the panel at `colourCountRow` when
// the panel is shown. The reader's rows must already be positioned at the first pixel
// for the first pass. Sets ImageStatus on abort (4) or bad data (2).
void ReduceTrueColour(ReaderContext& context, const TrueColourSource& source, int colourCountRow);

// The "Colors Used" row of the panel for the current ImageHeader.kind.
int ColourCountRow();
