// The two-colour viewer. The picture's packed rows (bit 7 leftmost, 1 = white) are copied
// by one store call straight into the video memory of the two-colour mode; pans move the
// first row and the first byte shown.
#include "view/two_colour_viewer.h"

#include <algorithm>

#include "core/process_state.h"
#include "core/run_status.h"
#include "core/settings.h"
#include "display/display_modes.h"
#include "display/shell.h"
#include "display/xmem_store.h"
#include "files/file_table.h"
#include "platform/bgi.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/video.h"
#include "print/job_screen.h"
#include "print/print_job.h"
#include "print/printer_channel.h"
#include "ui/input.h"
#include "ui/pauses.h"
#include "ui/text_ui.h"
#include "view/colour_viewer.h"
#include "writers/store_writers.h"
#include "core/image_records.h"

namespace {

constexpr int kLeftButton = 1, kRightButton = 2, kBothButtons = 3;
constexpr int kCtrlLeft = 0x7300, kCtrlRight = 0x7400;
constexpr long kSecondsPerDay = 24L * 3600L;

const ViewRequest* shown = nullptr;

int ScreenWidth() { return DisplayState.mode == kModeMono800 ? 800 : 640; }
int ScreenHeight() { return DisplayState.mode == kModeMono800 ? 600 : 480; }

long SecondOfDay()
{
    DosTime now{};
    DosGetTime(&now);
    return (now.hour * 60L + now.minute) * 60L + now.second;
}

// The pan steps of the colour viewer work on the screen area and its bytes per row: on a
// two-colour screen these are the whole screen and its packed row.
void UseWholeScreen()
{
    DisplayStateRecord& d = DisplayState;
    d.areaWidth = ScreenWidth();
    d.areaHeight = ScreenHeight();
    d.monoRowBytes = static_cast<int16_t>((ScreenWidth() + 7) / 8);
    d.rowBytes = d.monoRowBytes;
}

void Diagonal(int down, int right)
{
    const DisplayStateRecord& d = DisplayState;
    if (!d.panHorizontal && !d.panVertical) {
        DoneBeep();
        return;
    }
    bool moved = false;
    if (d.panVertical) moved |= PanRows(down, 32);
    if (d.panHorizontal) moved |= PanBytes(right, 32);
    if (moved) DrawTwoColour();
}

void Step(bool moved)
{
    if (moved) DrawTwoColour();
}

void JumpTo(bool centre, bool last)
{
    DisplayStateRecord& d = DisplayState;
    if (!d.panHorizontal && !d.panVertical) {
        DoneBeep();
        return;
    }
    const int height = ImageHeader.monoHeight, lineBytes = ImageHeader.monoLineBytes;
    const int screenHeight = ScreenHeight(), rowBytes = d.monoRowBytes;
    if (centre) {
        if (d.panVertical) d.firstRow = std::max(0, height / 2 - screenHeight / 2);
        if (d.panHorizontal) d.firstByte = std::max(0, lineBytes / 2 - rowBytes / 2);
    } else if (last) {
        if (d.panVertical) d.firstRow = std::max(0, height - screenHeight);
        if (d.panHorizontal) d.firstByte = std::max(0, lineBytes - rowBytes);
    } else {
        d.firstRow = 0;
        d.firstByte = 0;
    }
    DrawTwoColour();
}

// The print box: (0, 24)-(320, 74), framed in UI white over UI black, the console cursor
// at its first line.
void PrintBox()
{
    BgiSetFillStyle(kSolidFill, UiColours.black);
    BgiBar(0, 24, 320, 74);
    BgiSetColour(UiColours.white);
    BgiRectangle(0, 24, 320, 74);
    ConsoleWindow(1, 1, 80, 25);
    ConsoleGotoXY(2, 1);
}

// P, and AutoPlot. False when the job had no memory and the view is to end.
bool Print(bool unattended)
{
    const long started = SecondOfDay();
    ConsoleInfo console{};
    ConsoleGetInfo(&console);
    struct WindowBack {
        const ConsoleInfo& info;
        ~WindowBack() { ConsoleWindow(info.windowLeft, info.windowTop, info.windowRight, info.windowBottom); }
    } windowBack{console};
    PrintBox();
    if (!PrinterReady()) {
        ErrorBeep();
        BgiSetColour(UiColours.red);
        ConsolePuts(unattended ? "Printer Offline or Paper Out\r" : "Printer Offline or Out of Paper\r");
        WaitForAbortKey();
        if (!unattended) DrawTwoColour();
        return true;
    }
    ConsolePuts("Printing image <ESC> to abort... \r");
    PrinterChannel.rasterBytesSent = 0;
    const char* name = shown->pictureName[0] ? shown->pictureName : shown->fileName;
    if (PrintImage(PrintSource{&ImageHandle, name}) == 1) return false;
    // A printer that did not take the job is told instead of the done line.
    const bool failed = ReportFailedJob();
    // An unattended print the user stopped ends the view at once.
    if (unattended && ImageStatus == kStatusCancelled) return true;
    if (!failed) {
        long seconds = SecondOfDay() - started;
        if (seconds < 0) seconds += kSecondsPerDay;
        ErrorBeep();
        ConsoleGotoXY(2, 2);
        ConsolePrintf("DONE %ld bytes, %2.1f min ", static_cast<long>(PrinterChannel.rasterBytesSent),
                      static_cast<double>(seconds) / 60.0);
    }
    if (unattended) {
        WaitSeconds(1);
        return true;
    }
    WaitForAbortKey();
    DrawTwoColour();
    if (Settings.PrinterPort == 99) ScanDirectory(1);
    return true;
}

void Save(int (*writer)())
{
    writer();
    ScanDirectory(1);
    DrawTwoColour();
}

void KeyLoop()
{
    for (;;)
        if (TwoColourKey(WaitKeyOrButtons()) == Key::Escape) return;
}

}  // namespace

void DrawTwoColour()
{
    const DisplayStateRecord& d = DisplayState;
    const int rows = std::min<int>(ImageHeader.monoHeight, ScreenHeight());
    XmemGetLines(d.firstRow, ImageHeader.monoLineBytes, d.monoRowBytes, d.firstByte, rows, ImageHandle);
}

int TwoColourKey(int code)
{
    switch (code) {
    case 0: break;
    case kLeftButton:
        PanMap();
        BgiClearDevice();
        UseWholeScreen();
        DrawTwoColour();
        break;
    case kRightButton:
    case kBothButtons:
    case Key::Escape:
        ImageStatus = kStatusCancelled;
        return Key::Escape;
    case '1': Diagonal(+1, -1); break;
    case '3': Diagonal(+1, +1); break;
    case '7': Diagonal(-1, -1); break;
    case '9': Diagonal(-1, +1); break;
    case '2': case Key::Down: Step(PanRows(+1, 32)); break;
    case '8': case Key::Up: Step(PanRows(-1, 32)); break;
    case '4': case Key::Left: Step(PanBytes(-1, 32)); break;
    case '6': case Key::Right: Step(PanBytes(+1, 32)); break;
    case Key::PgUp: Step(PanRows(-1, 4)); break;
    case Key::PgDn: Step(PanRows(+1, 4)); break;
    case kCtrlLeft: Step(PanBytes(-1, 4)); break;
    case kCtrlRight: Step(PanBytes(+1, 4)); break;
    case '5': JumpTo(true, false); break;
    case Key::Home: JumpTo(false, false); break;
    case Key::End: JumpTo(false, true); break;
    case 'I': case 'i': Save(SaveStoreImg); break;
    case 'Z': case 'z': Save(SaveStorePcx); break;
    case 'N': case 'n': Save(SaveStorePng); break;
    case 'P': case 'p':
        if (!Print(false)) return Key::Escape;
        break;
    default: ErrorBeep(); break;
    }
    return code;
}

void TwoColourViewer(const ViewRequest& request)
{
    const ViewRequest* outer = shown;
    shown = &request;
    ++PicturesShown;
    DisplayStateRecord& d = DisplayState;
    d.firstByte = 0;
    d.firstRow = 0;
    BuildTwoColourPalette(ImageHeader.palette);
    WorkingPalette = ImageHeader.palette;
    LoadPalette(WorkingPalette);

    // The two-colour mode shows black and white through the palette of the text screen.
    RestoreTextPalette();
    const ImageKind last = ImageHeader.lastKind;
    if (last == ImageKind::GemImg || last == ImageKind::Hpgl || last == ImageKind::TiffMono || last == ImageKind::PcxMono)
        LeaveTwoColourMode();
    if (!EnterTwoColourMode()) {
        shown = outer;
        return;
    }
    UseWholeScreen();
    uint8_t* frame = VideoWriteWindow(kVideoSegment);
    for (int i = 0; i < ScreenHeight() && i < kRowAddressCount; ++i) RowAddressTable[i] = frame + i * d.monoRowBytes;
    DrawTwoColour();
    if (Settings.BeepAfterDisplay) DoneBeep();
    GraphicsActive = 1;

    if (Settings.AutoPlot) Print(true);
    else if (MarkedCount == 1) KeyLoop();
    shown = outer;
}
