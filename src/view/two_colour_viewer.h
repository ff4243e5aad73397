// The two-colour viewer: shows a picture of packed bits (GEM IMG, plot, two-colour TIFF
// and PCX, MacPaint) in a two-colour mode, where the stored rows go unchanged into video
// memory, and for a single view runs the loop in which the user pans, saves it as IMG or
// two-colour PCX and prints it. With AutoPlot it prints without waiting for a key.
#pragma once

struct ViewRequest;

// Shows the stored picture (ImageHandle) as `request` asks. Effects: the screen,
// ImageStatus 4 when the user leaves, GraphicsActive 1, files written and pages printed.
void TwoColourViewer(const ViewRequest& request);

// ---- Parts of the key loop, for tests ----

// The visible part from the store straight into video memory: min(monoHeight, screen
// height) rows of the screen's bytes per row from the first row and byte shown.
void DrawTwoColour();
// One pass of the key loop; answers 27 when the view is to end.
int TwoColourKey(int code);
