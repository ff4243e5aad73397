// What the two halftone jobs share besides the channel: their buffers, the picture in the
// store, the print palette and the geometry with its refusal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/palette.h"
#include "print/print_geometry.h"
#include "print/source_rows.h"

struct PrintSource;

// A job's buffers, held together so that a refusal releases what was obtained.
class JobBuffers {
public:
    // Obtains `count` zeroed bytes; null (and ok() false from then on) when refused.
    uint8_t* Get(size_t count);
    bool ok() const { return ok_; }

private:
    static constexpr int kMost = 8;
    std::unique_ptr<uint8_t[]> blocks_[kMost];
    int used_ = 0;
    bool ok_ = true;
};

// Dots a job's rows hold at most: a print row is 8 inches at most, a source row the
// longest side of the picture; 10.5 inches leave room for either.
size_t DotCapacity(int resolution, const SourcePicture& picture);

// "Not enough memory for print buffer" in the error window.
void ReportNoPrintBuffer();

// The picture of ImageHeader in the source's store.
SourcePicture PictureOf(const PrintSource& source);

// The working palette brightened (when asked) and gamma-corrected with Settings.Gamma.
ScreenPalette PreparePrintPalette(const ScreenPalette& from, bool brighten);

// Creates the print file when printing to a file; on failure the job shows why and ends.
bool OpenJobPrintFile(const PrintSource& source);

// The geometry of the picture with the settings in force; when the paper refuses it (or
// its rows would not fit the buffers of `capacity` dots) the message is shown and false
// returned. `scatter` chooses the scatter job's step, beep and one-decimal message.
bool PlacePicture(const SourcePicture& picture, size_t capacity, bool scatter, PrintGeometry& geometry);
