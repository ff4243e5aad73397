// The demo folder: every sample file with the picture it is meant to show.
#pragma once

#include <functional>
#include <string>

#include "samples/encoders.h"
#include "samples/image.h"

struct SampleFile {
    std::string name;     // 8.3, upper case
    Bytes bytes;          // the whole file
    RgbImage expected;    // what a decoder should show (for a file of several images, the
                          // last screen; for JPEG the picture before compression)
};

// Makes the samples one after another and hands each to `take`, so that only one picture
// is held at a time.
void MakeEachSample(const std::function<void(const SampleFile&)>& take);

// The text file of the folder (DOS line ends).
std::string DemoReadme();

// The start-up logos: KALEIDON.LGO for the VESA modes (640 x 480, with room for the version
// line) and KALEIDON.LGX, shown in mode 13h when the adapter has no VESA BIOS (320 x 200).
SampleFile MakeLogo(bool vesa);
