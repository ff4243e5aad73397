#include "display/palette.h"

#include "display/banks.h"
#include "platform/video.h"

ScreenPalette ImagePalette;
ScreenPalette WorkingPalette;

void LoadPalette(const ScreenPalette& palette)
{
    if (Banks.mode == 0x107) {
        VideoSetDacBlock(0, 256, &palette.rgb[0][0]);
        return;
    }
    // Start at the beginning of a vertical retrace so the whole table changes unseen.
    while (PortRead(0x3DA) & 8) {
    }
    while (!(PortRead(0x3DA) & 8)) {
    }
    DisableInterrupts();
    PortWrite(0x3C8, 0);
    for (const auto& entry : palette.rgb) {
        PortWrite(0x3C9, entry[0]);
        PortWrite(0x3C9, entry[1]);
        PortWrite(0x3C9, entry[2]);
    }
    EnableInterrupts();
}
