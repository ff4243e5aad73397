// The colour viewer: shows the picture a reader has just put into the line store in a
// 256-colour mode and, for a single view, runs the loop in which the user pans, zooms,
// adjusts colours, crops, scales, saves and prints. Slides get the palette fades and
// return at once; array cells are drawn and return.
#pragma once

#include <cstdint>

struct ViewRequest;

// Shows the stored picture as `request` asks (the reader's own request). The result is
// not used by any caller. Effects: the screen, ImageStatus (4 when the user left with
// Escape or the right button, or aborted), GraphicsActive = 1 on return.
int32_t ColourViewer(const ViewRequest& request);

// The screen filter running now: 0 none, 1 blur, 2 sharpen, 3 edge, 4 mosaic, 5 emboss.
extern int16_t FilterKind;
// The mosaic cell size: back to 2 at every drawing, on the pan map and after the options
// menu; each mosaic first adds 2, so mosaics one after another grow coarser.
extern int16_t MosaicSize;

// Reads and drops every key waiting, so that a held key does not queue up redraws.
void FlushKeys();

// DisplayArea back to the part of the screen a single view draws in:
// (0, 0)-(min(X - 1, W - 1), min(Y - 1, H - 1)).
void ResetDisplayArea();

// The pan map: the whole picture at 1/40 scale in the top left corner, with a rectangle
// for the part on screen that the left button drags. The caller clears and redraws.
// Returns 1 when the screen under it could not be saved.
int PanMap();

// The V key: every palette entry as a numbered cell, until a key or click.
void PaletteChart(const ViewRequest& request);

// The crop (scale = false) or scale (true) box; ends with the save prompt. Returns 1 when
// the screen under its size line could not be saved.
int CropOrScale(const ViewRequest& request, bool scale);

// Blacks out the screen around the box (left, top)-(right, bottom).
void MaskOutsideBox(int left, int top, int right, int bottom);

// ---- Parts of the key loop, for tests ----

// Pan steps: a fraction of the screen area (32 = 1/32, 4 = 1/4) on one axis. A pan that
// would pass an edge stops at it with DoneBeep; an axis that needs no panning only
// beeps. Returns true when the view moved.
bool PanRows(int direction, int fraction);    // direction -1 up, +1 down
bool PanBytes(int direction, int fraction);   // direction -1 left, +1 right
