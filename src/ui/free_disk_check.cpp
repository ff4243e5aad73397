#include <cstdio>
#include <cstdlib>

#include "core/process_state.h"
#include "core/run_status.h"
#include "core/display_state.h"
#include "platform/bgi.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "ui/free_disk_check.h"
#include "ui/pauses.h"
#include "core/image_records.h"
#include "ui/text_ui.h"

namespace {

constexpr const char* kCannotRead = "ERROR checking disk space";
constexpr const char* kNoRoom = "Insufficient disk space left";

// The message box of a colour view: the top left corner of the screen.
constexpr int kBoxRight = 300, kBoxBottom = 22;

void TellOnColourScreen(bool known, int64_t freeBytes, int32_t required)
{
    size_t size = BgiImageSize(0, 0, kBoxRight, kBoxBottom);
    void* saved = size ? std::malloc(size) : nullptr;
    DisplayState.currentBank = kNoBank;
    SwitchBank(0);
    if (saved) BgiGetImage(0, 0, kBoxRight, kBoxBottom, saved);
    BgiSetFillStyle(kSolidFill, UiColours.black);
    BgiBar(0, 0, kBoxRight, kBoxBottom);
    BgiSetColour(UiColours.green);
    BgiRectangle(0, 0, kBoxRight, kBoxBottom);
    ErrorBeep();
    BgiSetColour(UiColours.red);
    if (!known) {
        GraphicsPrint(2, 2, "ERROR checking disk space   ");
    } else {
        GraphicsPrint(2, 2, "%s", kNoRoom);
        GraphicsPrint(2, 10, "Free = %ld, Reqd = %ld", static_cast<long>(freeBytes), static_cast<long>(required));
    }
    WaitForAbortKey();
    if (saved) {
        BgiPutImage(0, 0, saved, kCopyPut);
        std::free(saved);
    }
}

void TellOnTwoColourScreen(bool known, int64_t freeBytes, int32_t required)
{
    ConsoleGotoXY(1, 1);
    if (!known) {
        ConsolePuts("ERROR checking disk space   ");
    } else {
        ConsolePuts(kNoRoom);
        ConsoleGotoXY(1, 2);
        ConsolePrintf("Free = %ld, Reqd = %ld", static_cast<long>(freeBytes), static_cast<long>(required));
    }
    WaitForAbortKey();
}

}  // namespace

int FreeDiskCheck(int32_t required, int drive)
{
    DosDiskFree info{};
    bool known = DosGetDiskFree(drive, &info) == 0;
    int64_t freeBytes = known ? int64_t{info.sectorsPerCluster} * info.bytesPerSector * info.availableClusters : 0;
    return FreeSpaceAnswer(known, freeBytes, required);
}

int FreeSpaceAnswer(bool known, int64_t freeBytes, int32_t required)
{
    if (known && freeBytes >= required) return 0;
    NoteUnattendedFailure(known ? ExitStatus::CantCreate : ExitStatus::IoError, known ? kNoRoom : kCannotRead);
    if (!GraphicsActive)
        ShowErrorBox(24, 10, known ? kNoRoom : kCannotRead);
    else if (ImageHeader.colourView)
        TellOnColourScreen(known, freeBytes, required);
    else
        TellOnTwoColourScreen(known, freeBytes, required);
    return 1;
}
