// The progress box of a long operation on the text screen (decoding, reducing colours):
// a bar that fills as the work goes on, or the busy indicator's step on a graphics screen.
#pragma once

#include "core/image_records.h"

// The progress box: 0 draw, 1 clear the bar, 2 one step, 3 clear and write a message.
constexpr int kProgressDraw = 0, kProgressClear = 1, kProgressStep = 2, kProgressMessage = 3;
void ProgressBox(int operation, const char* message = nullptr);
// Prepares the box for a picture of `height` lines: one bar step per height / 24 + 1 lines;
// it is drawn only for a single view or the first image, never from the command line.
void ProgressSetup(const ViewRequest& request, int height);
// Set while a later image of a GIF file is decoded: the busy indicator is not stepped.
extern bool ProgressQuietBusy;
