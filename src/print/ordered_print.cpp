// The ordered-dither job: every printed row is fetched from the store (a column for a
// quarter turn), sampled to the dots across the page, halftoned with the style's matrix
// into one black plane or three colour planes, and sent.
#include "core/settings.h"
#include "display/display_modes.h"
#include "platform/video.h"
#include "print/job_parts.h"
#include "print/job_screen.h"
#include "print/ordered_dither.h"
#include "print/page_frame.h"
#include "print/print_job.h"
#include "print/printer_channel.h"
#include "print/printer_models.h"
#include "print/source_rows.h"

namespace {

constexpr int kFirstColourStyle = 7;

// The rows a job works in: the source row (sampled in place through the scratch row) and
// one packed bit row per plane.
struct OrderedRows {
    JobBuffers buffers;
    uint8_t* pixels = nullptr;
    uint8_t* scratch = nullptr;
    uint8_t* planes[3] = {};
};

bool ObtainRows(OrderedRows& rows, size_t dots, int planes)
{
    rows.pixels = rows.buffers.Get(dots + 2);
    rows.scratch = rows.buffers.Get(dots);
    for (int k = 0; k < planes; ++k) rows.planes[k] = rows.buffers.Get(dots / 8 + 2);
    return rows.buffers.ok();
}

void SendRow(uint8_t* const planes[3], int bytes, bool colour)
{
    if (!colour) {
        SendMonoRasterRow(planes[0], bytes);
        return;
    }
    SendPlaneRasterRow(planes[0], bytes, false);
    SendPlaneRasterRow(planes[1], bytes, false);
    SendPlaneRasterRow(planes[2], bytes, true);
}

}  // namespace

int OrderedHalftonePrint(const PrintSource& source)
{
    const int style = Settings.PrintStyle;
    const bool colour = style >= kFirstColourStyle;
    const int rotation = Settings.Rotation;
    const PrinterModelTraits& model = CurrentModel();
    const SourcePicture picture = PictureOf(source);

    const size_t capacity = DotCapacity(Settings.Resolution, picture);
    OrderedRows rows;
    if (!ObtainRows(rows, capacity, colour ? 3 : 1)) {
        ReportNoPrintBuffer();
        return 1;
    }
    if (!OpenJobPrintFile(source)) return 0;

    // The black-and-white styles show the picture gray while they print; the grays they
    // print come from the print palette, not from the screen.
    const ScreenPalette printPalette = PreparePrintPalette(WorkingPalette, model.brightened);
    if (!colour) VideoSumToGray(0, 256);
    auto finish = [colour] {
        if (!colour) RestoreScreenPalette();
        ClosePrintFile();
        return 0;
    };

    PrintGeometry g;
    if (!PlacePicture(picture, capacity, false, g)) return finish();

    PageSetup(g, Settings.Resolution, colour ? model.colourPlanes : model.monoPlanes, SetupOrder::kOrdered);
    const DotLevels levels = colour ? ColourLevels(printPalette, model.invertsComponents) : MonoLevels(printPalette);
    const ThresholdMatrix& matrix = ThresholdMatrixFor(style);
    RowWalk walk = StartRowWalk(g, rotation);
    JobProgress progress;
    // Only whole bytes are sent: the dots beyond the last of them are left off.
    const int bytes = g.across / 8;
    for (int y = 0; RowInRange(walk.src, walk.end); ++y) {
        ShowJobProgress(progress, WalkPercent(walk, g.rowCount, rotation));
        if (JobAborted()) break;
        AdvanceRowWalk(walk, g.step);
        FetchSourceRow(rows.pixels, walk.src, rotation, picture);
        ResampleRow(rows.pixels, rows.scratch, g.across, g.step, rotation, g.rowLength, UiColours.white);
        HalftoneRow(rows.pixels, g.across, y, matrix, levels, rows.planes);
        SendRow(rows.planes, bytes, colour);
        walk.src = NextSourceRow(walk, g.step);
    }
    // Finished or stopped, the page is closed so that the printer ejects it.
    PageEnd();
    return finish();
}
