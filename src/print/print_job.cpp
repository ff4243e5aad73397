#include "print/print_job.h"

#include "core/settings.h"
#include "display/display_modes.h"
#include "platform/bgi.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "print/job_screen.h"
#include "print/printer_channel.h"
#include "print/two_colour_print.h"
#include "core/image_records.h"
#include "core/run_status.h"
#include "ui/input.h"
#include "ui/text_ui.h"
#include "ui/pauses.h"

namespace {

constexpr long kSecondsPerDay = 24L * 3600L;

long SecondOfDay()
{
    DosTime now{};
    DosGetTime(&now);
    return (now.hour * 60L + now.minute) * 60L + now.second;
}

// The message stays until the abort test answers (Escape or the right button). The look
// at the keyboard before each test makes this a wait for the user.
void MessageBox()
{
    // The box and its text lie in the first bank whatever the last drawing left.
    DisplayState.currentBank = kNoBank;
    SwitchBank(0);
    BgiSetFillStyle(kSolidFill, UiColours.black);
    BgiBar(0, 0, kPrintBoxRight, kPrintBoxBottom);
    BgiSetColour(UiColours.green);
    BgiRectangle(0, 0, kPrintBoxRight, kPrintBoxBottom);
}

}  // namespace

PrintJobKind ChoosePrintJob()
{
    if (IsTwoColourKind(ImageHeader.kind)) return PrintJobKind::kTwoColour;
    const int style = Settings.PrintStyle;
    return style == 6 || style == 12 ? PrintJobKind::kScatter : PrintJobKind::kOrdered;
}

int PrintImage(const PrintSource& source)
{
    switch (ChoosePrintJob()) {
    case PrintJobKind::kScatter: return ScatterPrint(source);
    case PrintJobKind::kOrdered: return OrderedHalftonePrint(source);
    case PrintJobKind::kTwoColour: return TwoColourPrint(source);
    }
    return 0;
}

ViewerPrintOutcome PrintFromViewer(const PrintSource& source, bool unattended)
{
    const long started = SecondOfDay();
    MessageBox();
    if (!PrinterReady()) {
        ErrorBeep();
        if (unattended) {
            ConsolePuts("Printer Offline or Paper Out\r");
        } else {
            BgiSetColour(UiColours.red);
            GraphicsPrint(2, 2, "Printer Offline or Out of Paper");
        }
        NoteUnattendedFailure(ExitStatus::IoError, "Printer Offline or Out of Paper");
        WaitForAbortKey();
        return ViewerPrintOutcome::kPrinterNotReady;
    }
    GraphicsPrint(2, 2, "Printing image <ESC> to abort...");
    PrinterChannel.rasterBytesSent = 0;
    if (PrintImage(source) == 1) return ViewerPrintOutcome::kLeaveViewer;
    if (ReportFailedJob()) {
        if (unattended) WaitSeconds(1);
        else WaitForAbortKey();
        return ViewerPrintOutcome::kPrinted;
    }

    long seconds = SecondOfDay() - started;
    if (seconds < 0) seconds += kSecondsPerDay;   // printed over midnight
    ErrorBeep();
    BgiSetColour(UiColours.green);
    GraphicsPrint(2, 20, "DONE %ld bytes, %2.1f min", static_cast<long>(PrinterChannel.rasterBytesSent),
                  static_cast<double>(seconds) / 60.0);
    if (unattended) WaitSeconds(1);
    else WaitForAbortKey();
    return ViewerPrintOutcome::kPrinted;
}
