#include "print/job_screen.h"

#include "core/settings.h"
#include "display/display_modes.h"
#include "platform/bgi.h"
#include "platform/console.h"
#include "print/printer_channel.h"
#include "core/image_records.h"
#include "ui/input.h"
#include "ui/text_ui.h"

namespace {

bool ColourScreen() { return ImageHeader.colourView != 0; }

// The message takes the place of the progress line.
void ShowPrinterOffline()
{
    if (ColourScreen()) {
        BgiSetFillStyle(kSolidFill, UiColours.black);
        BgiBar(2, 10, 259, 17);
    }
    ShowJobMessage("Printer Offline or Out of Paper");
    if (Settings.AutoPlot) ImageStatus = kStatusCancelled;
}

}  // namespace

void ShowJobMessage(const char* text)
{
    if (ColourScreen()) {
        BgiSetColour(UiColours.red);
        GraphicsPrint(2, 10, "%s", text);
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
