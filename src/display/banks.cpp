/*
 * Turns a bank number into a window position in granularity units: bank 3 with 64 KB windows and 4
 * KB granularity gives 48.
 */
#include "display/banks.h"

#include "platform/video.h"

BankGeometry Banks;

void SetBank(int window, int bank)
{
    if (Banks.mode == 0x13 || Banks.colourView == 0) return;
    // Zero would divide by zero below, so it counts as 64.
    uint16_t granularity = Banks.granularityKb ? Banks.granularityKb : 64;
    VesaSetWindow(static_cast<uint8_t>(window), static_cast<uint16_t>(bank * Banks.windowSizeKb / granularity));
}
