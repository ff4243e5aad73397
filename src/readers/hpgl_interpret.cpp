// One pass over a plot file: the pre-scan that looks for the paper size among the first
// commands, or the render pass that draws every command into the bitmap and the preview.
#include <cstdio>

#include "core/image_records.h"
#include "core/process_state.h"
#include "platform/bgi.h"
#include "platform/console.h"
#include "readers/hpgl_plot.h"
#include "ui/input.h"
#include "ui/text_ui.h"

namespace {

constexpr int kPreScanCommands = 12;

// A plot that cannot be opened ends its view only: the walk goes on with the next file.
void NotFound(const ViewRequest& request)
{
    if (GraphicsActive) ErrorBeep();
    else ConsolePrintf("PLOTLENS: %s not found\r\n", request.fileName);
}

void PreScan(PlotReader& reader)
{
    for (int commands = 0; reader.look >= 0;) {
        if (AbortRequested()) {
            ImageStatus = kStatusCancelled;
            return;
        }
        PlotReadCommand(reader);
        if (reader.mnemonic[0] == 'P' && reader.mnemonic[1] == 'S') {
            float n = 1;
            bool given = PlotReadParams(reader, 1);
            if (given) n = reader.params[1];
            const int code = given && n > -5 && n < 5 ? static_cast<int>(n) : 1;
            PaperSize = code == 4 ? kPaperA : code == 0 ? kPaperB : kPaperC;
            return;
        }
        if (reader.mnemonic[0] == 'Z' && reader.mnemonic[1] == 'Z') return;
        if (++commands >= kPreScanCommands) return;
    }
}

void Render(PlotReader& reader, const ViewRequest& request)
{
    const int maxX = BgiMaxX(), maxY = BgiMaxY();
    BgiRectangle(0, 0, maxX, maxY);
    BgiSetColour(BgiMaxColour());
    BgiSetTextStyle(kSmallFont, kHorizDir, 6);
    BgiSetTextJustify(kCenterText, kTopText);
    BgiOutTextXY(maxX / 2, 0, request.fileName);

    PlotState state;
    PlotStateReset(state, maxX, maxY);
    BgiMoveTo(0, maxY);
    while (reader.look >= 0 && !state.end) {
        if (AbortRequested()) {
            state.end = true;
            ImageStatus = kStatusCancelled;
            break;
        }
        PlotReadCommand(reader);
        PlotExecute(reader, state);
    }
}

}  // namespace

bool HpglInterpret(const ViewRequest& request)
{
    PlotReader reader;
    if (!ByteReaderOpen(reader.file, request.fileName)) {
        NotFound(request);
        return false;
    }
    const bool preScan = PaperSize == kPaperUnknown;
    AbortRequested();
    PlotNext(reader);
    if (preScan) {
        PreScan(reader);
        ByteReaderClose(reader.file);
        return true;
    }
    Render(reader, request);
    PlotBitmapFlush();
    ByteReaderClose(reader.file);
    return true;
}
