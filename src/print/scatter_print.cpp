// The Scatter job: each printed row is a source row in red, green and blue (0..252) that
// has received the error of the row before it; it is quantized, passes its own error on to
// the next source row, and goes out as one plane (monochrome printers) or three.
#include <cstring>

#include "core/settings.h"
#include "display/display_modes.h"
#include "platform/bgi.h"
#include "platform/video.h"
#include "print/job_parts.h"
#include "print/job_screen.h"
#include "print/page_frame.h"
#include "print/print_job.h"
#include "print/printer_channel.h"
#include "print/printer_models.h"
#include "print/scatter.h"
#include "print/source_rows.h"
#include "ui/text_ui.h"

namespace {

constexpr int kColourScatter = 12;

struct ScatterRows {
    JobBuffers buffers;
    uint8_t* current = nullptr;   // the row being printed, three bytes per dot
    uint8_t* next = nullptr;      // the source row after it
    uint8_t* planes[3] = {};
    uint8_t* pixels = nullptr;    // a source row as the store holds it, then sampled
    uint8_t* scratch = nullptr;
};

bool ObtainRows(ScatterRows& rows, size_t dots)
{
    rows.current = rows.buffers.Get(dots * 3);
    rows.next = rows.buffers.Get(dots * 3);
    for (uint8_t*& plane : rows.planes) plane = rows.buffers.Get(dots / 8 + 2);
    rows.pixels = rows.buffers.Get(dots + 2);
    rows.scratch = rows.buffers.Get(dots);
    return rows.buffers.ok();
}

// Source row `src`, sampled to the dots across the page and turned into RGB.
void LoadRow(ScatterRows& rows, uint8_t* rgb, int src, const SourcePicture& picture, const PrintGeometry& g,
             const ScreenPalette& printPalette)
{
    const int rotation = Settings.Rotation;
    FetchSourceRow(rows.pixels, src, rotation, picture);
    ResampleRow(rows.pixels, rows.scratch, g.across, g.step, rotation, g.rowLength, UiColours.white);
    RgbRow(rows.pixels, g.across, printPalette, rgb);
}

void SendPlanes(uint8_t* const planes[3], int bytes, bool threePlanes)
{
    if (!threePlanes) {
        SendPlaneRasterRow(planes[0], bytes, true);
        return;
    }
    SendPlaneRasterRow(planes[0], bytes, false);
    SendPlaneRasterRow(planes[1], bytes, false);
    SendPlaneRasterRow(planes[2], bytes, true);
}

}  // namespace

int ScatterPrint(const PrintSource& source)
{
    const bool colour = Settings.PrintStyle == kColourScatter;
    const PrinterModelTraits& model = CurrentModel();
    if (colour && !model.colour) {
        ErrorBeep();
        BgiSetColour(UiColours.red);
        GraphicsPrint(2, 10, "Current printer is not Color");
        WaitSeconds(2);
        return 0;
    }

    const SourcePicture picture = PictureOf(source);
    const size_t capacity = DotCapacity(Settings.Resolution, picture);
    ScatterRows rows;
    if (!ObtainRows(rows, capacity)) {
        ReportNoPrintBuffer();
        return 1;
    }
    if (!OpenJobPrintFile(source)) return 0;

    // The black-and-white style prints the grays the video BIOS makes of the screen's
    // colours; the screen shows them meanwhile.
    ScreenPalette screen = WorkingPalette;
    if (!colour) {
        VideoSumToGray(0, 256);
        VideoGetDacBlock(0, 256, &screen.rgb[0][0]);
    }
    const ScreenPalette printPalette = PreparePrintPalette(screen, true);
    auto finish = [] {
        LoadPalette(WorkingPalette);
        ClosePrintFile();
        return 0;
    };

    PrintGeometry g;
    if (!PlacePicture(picture, capacity, true, g)) return finish();

    const char* planeCommand = !model.colour ? "" : (colour ? model.scatterColourPlanes : model.monoPlanes);
    PageSetup(g, Settings.Resolution, planeCommand, SetupOrder::kScatter);
    const bool rgbOrder = colour && model.scatterRgbOrder;
    const int bytes = g.across / 8;
    RowWalk walk = StartRowWalk(g, Settings.Rotation);
    JobProgress progress;

    // Every printed row needs the source row after it; the last source row is only ever
    // the receiver of the error.
    LoadRow(rows, rows.current, walk.src, picture, g, printPalette);
    for (int k = 1; RowInRange(walk.src, walk.end); ++k) {
        AdvanceRowWalk(walk, g.step);
        const int following = walk.src + walk.dir;
        if (!RowInRange(following, walk.end)) break;
        LoadRow(rows, rows.next, following, picture, g, printPalette);
        DiffuseRow(rows.current, rows.next, k, g.across, g.down, colour);
        for (uint8_t* plane : rows.planes) std::memset(plane, 0, static_cast<size_t>(bytes));
        ScatterPlaneBits(rows.current, g.across, colour, rgbOrder, rows.planes);
        ShowJobProgress(progress, WalkPercent(walk, g.rowCount, Settings.Rotation));
        if (JobAborted()) break;
        SendPlanes(rows.planes, bytes, model.colour);
        // The next row carries the error it received into the following printed row.
        std::memcpy(rows.current, rows.next, static_cast<size_t>(g.across) * 3);
        walk.src = NextSourceRow(walk, g.step);
    }
    PageEnd();
    return finish();
}
