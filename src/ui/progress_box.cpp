// The progress box under the panel: a bar of block characters that fills from left to
// right as the lines of a picture are decoded, with "<ESC> to Abort" in its lower edge.
// While the graphics screen shows the busy indicator, the calls step that instead.
#include "ui/progress_box.h"

#include <cstdio>

#include "platform/console.h"
#include "ui/text_ui.h"

namespace {

// Blue on cyan for the box, red on cyan for the bar.
constexpr uint8_t kBoxAttr = 0x31;
constexpr uint8_t kBarAttr = 0x34;

struct ProgressRecord {
    int column = 49;
    int row = 16;
    int width = 24;
    int linesPerStep = 1;
    int steps = 0;
    bool shown = false;          // drawn in text mode for this read
    int32_t imageCount = 1;
};
ProgressRecord Progress;

void Repeat(int c, int count)
{
    for (int i = 0; i < count; ++i) ConsolePutChar(c);
}

void ClearBar()
{
    ConsoleSetAttribute(kBarAttr);
    ConsoleGotoXY(Progress.column + 1, Progress.row + 1);
    Repeat(' ', Progress.width);
    Progress.steps = 0;
    ConsoleGotoXY(Progress.column + 1, Progress.row + 1);
}

}  // namespace

bool ProgressQuietBusy = false;

void ProgressSetup(const ViewRequest& request, int height)
{
    Progress.linesPerStep = (height > 0 ? height : 0) / Progress.width + 1;
    Progress.steps = 0;
    Progress.imageCount = request.imageCount;
    Progress.shown = (request.imageCount == 1 || request.imageNumber == 1) && !request.commandLineViewing;
}

void ProgressBox(int operation, const char* message)
{
    if (BusyIndicatorActive && Progress.imageCount == 1) {
        if (!ProgressQuietBusy) BusyIndicatorStep();
        return;
    }
    if (!Progress.shown) return;
    switch (operation) {
    case kProgressDraw: {
        ConsoleSetAttribute(kBoxAttr);
        ConsoleGotoXY(Progress.column, Progress.row);
        DrawBoxTop(Progress.width);
        ConsoleGotoXY(Progress.column, Progress.row + 1);
        ConsolePutChar(0xB3);
        Repeat(' ', Progress.width);
        ConsolePutChar(0xB3);
        ConsoleGotoXY(Progress.column, Progress.row + 2);
        ConsolePutChar(0xC0);
        Repeat(0xC4, Progress.width / 2 - 7);
        ConsolePuts("<ESC> to Abort");
        Repeat(0xC4, Progress.width - Progress.width / 2 - 7);
        ConsolePutChar(0xD9);
        Progress.steps = 0;
        ConsoleGotoXY(Progress.column + 1, Progress.row + 1);
        ConsoleSetAttribute(kBarAttr);
        break;
    }
    case kProgressClear:
        ClearBar();
        break;
    case kProgressStep:
        if (++Progress.steps >= Progress.linesPerStep) {
            Progress.steps = 0;
            ConsoleSetAttribute(kBarAttr);
            // The bar never runs over the box's right edge, however many lines come.
            if (ConsoleWhereX() <= Progress.column + Progress.width) ConsolePutChar(0xB2);
        }
        break;
    case kProgressMessage:
        ClearBar();
        ConsolePrintf("%-24.24s", message ? message : "");
        break;
    default:
        break;
    }
}
