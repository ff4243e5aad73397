#include "print/job_parts.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "core/settings.h"
#include "print/job_screen.h"
#include "print/print_job.h"
#include "print/print_palette.h"
#include "print/printer_channel.h"
#include "core/image_records.h"
#include "core/run_status.h"
#include "ui/text_ui.h"

uint8_t* JobBuffers::Get(size_t count)
{
    if (!ok_ || used_ == kMost) {
        ok_ = false;
        return nullptr;
    }
    uint8_t* block = new (std::nothrow) uint8_t[count]();
    if (!block) {
        ok_ = false;
        return nullptr;
    }
    blocks_[used_++].reset(block);
    return block;
}

size_t DotCapacity(int resolution, const SourcePicture& picture)
{
    const size_t page = static_cast<size_t>(10.5f * static_cast<float>(resolution));
    const int side = std::max({picture.width, picture.rowLength, picture.height});
    return std::max(page, static_cast<size_t>(side)) + 8;
}

void ReportNoPrintBuffer() { ShowErrorBox(24, 10, "Not enough memory for print buffer"); }

SourcePicture PictureOf(const PrintSource& source)
{
    SourcePicture picture{};
    picture.store = source.store;
    picture.width = ImageHeader.width;
    picture.height = ImageHeader.height;
    // The readers size the store's rows by lineBytes; a palette picture has one byte per pixel.
    picture.rowLength = ImageHeader.lineBytes ? ImageHeader.lineBytes : ImageHeader.width;
    return picture;
}

ScreenPalette PreparePrintPalette(const ScreenPalette& from, bool brighten)
{
    ScreenPalette palette = from;
    if (brighten) BrightenPalette(palette, kPrintBrightening);
    GammaCorrectPalette(palette, Settings.Gamma);
    return palette;
}

bool OpenJobPrintFile(const PrintSource& source)
{
    if (OpenPrintFile(source.fileName)) return true;
    char name[128], message[160];
    PrintFileName(source.fileName, name, sizeof name);
    std::snprintf(message, sizeof message, "ERROR creating print file %s", name);
    NoteUnattendedFailure(ExitStatus::CantCreate, message);
    ErrorBeep();
    ShowJobMessage(message);
    return false;
}

bool PlacePicture(const SourcePicture& picture, size_t capacity, bool scatter, PrintGeometry& geometry)
{
    const PrintLayout layout = CurrentLayout();
    geometry = ComputePrintGeometry(picture.width, picture.height, layout, scatter);
    PrintLimit limit = CheckPrintLimits(geometry, layout);
    // Prints the paper takes are at most 8 x 10.5 inches; the buffers hold 10.5 inches.
    if (limit == kPrintFits && static_cast<size_t>(geometry.across) > capacity) limit = kPrintTooBig;
    if (limit == kPrintFits) return true;
    char message[80];
    PrintLimitMessage(limit, geometry, layout, scatter ? 1 : 2, message, sizeof message);
    if (scatter) ErrorBeep();
    ShowJobMessage(message);
    return false;
}
