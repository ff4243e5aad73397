// The screen renderer: draws the image held in the line store onto the screen in the
// current 256-colour mode, writing its pixel bytes straight into video memory. One
// routine serves the single view and slides (the part that fits, from the pan offsets),
// array cells and index pages (the whole image reduced into one cell, dithered into the
// standard palette when several images share the screen), scale-and-save (the whole
// image stretched into DisplayArea) and two-colour pictures shown in a 256-colour mode.
#pragma once

#include <cstdint>

struct ViewRequest;

// A screen rectangle in pixels, corners included.
struct ScreenRect {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
};
// The region a single view draws the image in, and that the screen writers save; scale
// mode draws the image into it; array pages set it to the whole screen.
extern ScreenRect DisplayArea;

// Set by the colour viewer while the image is drawn scaled into DisplayArea.
extern int16_t ScaleMode;
// Set by the colour viewer when a filter has changed the screen and the palette: the next
// drawing first puts the image palette back and clears it.
extern int16_t PalettePending;
// Set by the colour viewer before an array cell is drawn when every entry of the image
// palette is grey: the dithering then uses the grey entries of the standard palette.
extern int16_t GreyImage;

// Draws the image (from IndexPageHandle when ImageHandle holds no block and an index
// page is kept there, else from ImageHandle). `request` gives the cell number of an array
// image (imageNumber, from 1). Returns 0, or 1 when the row buffers could not be had
// ("Not enough memory for buffer", nothing drawn). ESC or the right button stops the
// drawing at the current row with ImageStatus 4.
int RenderImage(const ViewRequest& request);

// Eight bytes per source byte, most significant bit first: each output byte is the value
// of its bit in the source byte (80h, 40h, ..., 01h) or 0. `destination` takes 8 x count
// bytes.
void ExpandBits(uint8_t* destination, const uint8_t* source, int count);
