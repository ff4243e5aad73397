// Entering and leaving the graphics displays.
#include "core/process_state.h"
#include "core/settings.h"
#include "display/shell.h"
#include "display/display_modes.h"
#include "platform/bgi.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "core/image_records.h"
#include "ui/input.h"
#include "ui/text_ui.h"

// DisplayState must already hold the new mode. A library failure returns before the mode set,
// leaving the record as it was.
bool EnterGraphicsMode()
{
    DisplayStateRecord& d = DisplayState;
    int driver = Bgi256Driver;
    int mode = Bgi256ModeOf(d.mode);
    BgiInitGraph(&driver, &mode, "");
    int result = BgiGraphResult();
    if (result != kGrOk) {
        ConsolePrintf("Graphics error: %s\n", BgiErrorMessage(result));
        ConsolePuts("Press any key to continue");
        GetKey();
        return false;
    }
    // Mode 13h is a plain BIOS mode, not a VESA one, so it has its own call.
    if (d.mode == kMode13) VideoSetMode(kMode13h);
    else VesaSetMode(d.mode);
    // A mode set puts both windows on bank 0; the next drawing sets them as it needs.
    d.currentBank = kNoBank;
    // This follows the mode set, which can itself load the default palette.
    LoadPalette(WorkingPalette);
    // The pointer range has eight units per pixel: 640 columns give 0 to 5119.
    SetPointerRange(0, 8 * d.info.xResolution - 1, 0, 8 * d.info.yResolution - 1);
    SetMickeyRatio(1, 1);
    return true;
}

bool EnterTwoColourMode()
{
    // Detection only tells whether an adapter is there; driver and mode are both overwritten
    // before the library is started.
    int driver = kBgiDetect, mode = 0;
    BgiDetectGraph(&driver, &mode);
    if (driver <= 0) {
        ShowErrorBox(24, 10, "No graphics card");
        return false;
    }
    DisplayStateRecord& d = DisplayState;
    // This path never starts the graphics library, which is why LeaveTwoColourMode tells the two
    // displays apart.
    if (d.mode == kModeMono800) {
        d.monoBiosMode = Settings.OtherBwMode;
        VideoSetMode(static_cast<uint8_t>(d.monoBiosMode));
        return true;
    }
    driver = kBgiMcga;
    mode = kBgiMcgaHigh;
    BgiInitGraph(&driver, &mode, "");
    int result = BgiGraphResult();
    if (result != kGrOk) {
        ConsolePrintf("Graphics error %d: %s", result, BgiErrorMessage(result));
        ExitScreen();
        PlatformExit(1);
    }
    d.monoDriver = kBgiMcga;
    d.monoBgiMode = kBgiMcgaHigh;
    return true;
}

void LeaveTwoColourMode()
{
    // Mode 999 was set through the BIOS and goes back the same way; otherwise the library started
    // by EnterTwoColourMode is closed.
    if (DisplayState.mode == kModeMono800) VideoSetMode(kTextMode);
    else BgiCloseGraph();
    GraphicsActive = 0;
    ViewOutcome = 27;
}
