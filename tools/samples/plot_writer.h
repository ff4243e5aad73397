// The demo plot: an HP-GL program of lines, arcs, circles and labels with several pens.
#pragma once

#include "samples/encoders.h"

Bytes EncodeDemoPlot();
