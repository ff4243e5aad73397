#include "print/job_screen.h"

#include <algorithm>

#include "core/settings.h"
#include "display/display_modes.h"
#include "platform/bgi.h"
#include "platform/console.h"
#include "print/printer_channel.h"
#include "core/image_records.h"
#include "core/run_status.h"
#include "ui/input.h"
#include "ui/text_ui.h"

namespace {

constexpr int kMessageX = 2;

bool ColourScreen() { return ImageHeader.colourView != 0; }

// The message takes the place of the progress line.
void ShowPrinterOffline()
{
    if (ColourScreen()) {
        BgiSetFillStyle(kSolidFill, UiColours.black);
        BgiBar(2, 10, 259, 17);
    }
    ShowJobMessage("Printer Offline or Out of Paper");
    NoteUnattendedFailure(ExitStatus::IoError, "Printer Offline or Out of Paper");
    if (Settings.AutoPlot) ImageStatus = kStatusCancelled;
}

}  // namespace

void ShowJobMessage(const char* text)
{
    if (ColourScreen()) {
        // A message wider than the box widens it, up to the screen's edge, and is wrapped
        // only past that: the progress and DONE lines below it keep their places.
        const int right = std::min(BgiMaxX(), std::max(kPrintBoxRight, kMessageX + BgiTextWidth(text) + 1));
        if (right > kPrintBoxRight) {
            BgiSetFillStyle(kSolidFill, UiColours.black);
            BgiBar(kPrintBoxRight, 0, right, kPrintBoxBottom);
            BgiSetColour(UiColours.green);
            BgiRectangle(0, 0, right, kPrintBoxBottom);
        }
        BgiSetColour(UiColours.red);
        GraphicsPrintLines(kMessageX, 10, right - 1, text);
        return;
    }
    ConsoleGotoXY(2, 1);
    ConsolePuts(text);
}

void ShowJobProgress(JobProgress& progress, long percent)
{
    if (ColourScreen()) {
        BgiSetColour(UiColours.black);
        GraphicsPrint(2, 10, "%% Complete = %ld ", progress.shown);
        BgiSetColour(UiColours.green);
        GraphicsPrint(2, 10, "%% Complete = %ld ", percent);
    } else {
        ConsoleGotoXY(2, 2);
        ConsolePrintf("%% Complete = %ld\r", percent);
    }
    progress.shown = percent;
}

bool JobAborted()
{
    if (PrinterChannel.portGaveUp) {
        ShowPrinterOffline();
        return true;
    }
    if (!AbortRequested()) return false;
    if (Settings.AutoPlot) ImageStatus = kStatusCancelled;
    return true;
}

bool ReportFailedJob()
{
    if (!PrinterJobFailed()) return false;
    ErrorBeep();
    ShowPrinterOffline();
    return true;
}

void RestoreScreenPalette()
{
    if (ColourScreen()) LoadPalette(WorkingPalette);
}
