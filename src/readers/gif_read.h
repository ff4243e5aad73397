// The state of one GIF read and the parts the GIF reader's files share: gif.cpp reads the
// file and places its images, gif_show.cpp shows them, waits and disposes of them,
// gif_text.cpp draws plain text.
#pragma once

#include <cstdint>

#include "readers/byte_reader.h"
#include "readers/reader_frame.h"

namespace gif {

// The facts of the header scan: the panel, the summary, the mode and the store size.
struct GifScan {
    char version[7] = {};
    uint16_t screenWidth = 0, screenHeight = 0;
    uint8_t flags = 0;
    uint8_t background = 0;
    uint16_t imageWidth = 0, imageHeight = 0;   // of the first image descriptor
    bool interlaced = false;
    int globalColours = 0;                       // 0 without a global table
};

// Kept from the last graphic control extension until the next image or text is done.
struct GraphicControlRecord {
    int disposal = 0;
    bool transparent = false;
    uint8_t transparentIndex = 0;
    bool wait = false;
    uint16_t delay = 0;                          // hundredths of a second
};

// A rectangle of the store, already clipped to it.
struct StoreRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// What an image or a text leaves to be undone before the next one is placed.
struct PendingDisposal {
    int method = 0;          // 0 nothing, 2 background, 3 restore from ScratchHandle
    StoreRect rect;
};

// The state of one read; one instance, defined in gif.cpp.
struct GifRead {
    const ViewRequest* request = nullptr;
    ByteReader* file = nullptr;
    GifScan scan;
    int storeWidth = 0;      // row length of the store
    int storeHeight = 0;
    // A logical screen too large for the store is kept sampled: every k-th pixel of every
    // k-th row. The images are placed and clipped in the screen's own pixels (fullWidth x
    // fullHeight); only the store's spans and rectangles are reduced.
    int reduction = 1;
    int fullWidth = 0, fullHeight = 0;
    int paletteUsed = 0;     // palette entries filled so far
    bool pictureShown = false;
    bool textShown = false;
    bool imageDecoded = false;
    bool stopped = false;    // a failure already reported ends the pass
    GraphicControlRecord control;
    PendingDisposal pending;
};
extern GifRead Gif;

// The store the picture goes into, and whether this read is the start-up logo.
int16_t& Store();
bool Logo();
// Whether the read draws what it places as it goes: not into the cells of an array (the
// array draws the finished picture), not for a store-only read.
bool Drawing();

// The rectangle (left, top, width, height) cut to the store.
StoreRect ClipToStore(int left, int top, int width, int height);
// Exactly `count` pixels into store row `row` from byte `x` (in the screen's pixels: of a
// reduced screen only the sampled ones are written, and read).
void WriteSpan(const uint8_t* pixels, int row, int x, int count);
void ReadSpan(uint8_t* out, int row, int x, int count);
// A rectangle of the screen's pixels as the rectangle of the store that holds its samples.
StoreRect StoredRect(const StoreRect& rect);

// Skips data sub-blocks up to and including the terminator (or the end of the file).
void SkipSubBlocks(ByteReader& file);
// A store that cannot be had: the message, or for the logo only LogoFailed.
void AllocationFailed();

// gif_show.cpp
void SetHeaderFacts();
void ShowPicture();
void WaitAsAsked();
void ApplyPendingDisposal();
bool PrepareDisposal(const StoreRect& rect);

// gif_text.cpp: the plain-text extension, after its label.
int HandlePlainText();

}  // namespace gif
