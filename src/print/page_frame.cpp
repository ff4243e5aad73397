#include "print/page_frame.h"

#include <cstdio>

#include "core/settings.h"
#include "print/printer_channel.h"
#include "print/printer_models.h"

namespace {

void PutFormatted(const char* format, long value)
{
    char command[50];
    std::snprintf(command, sizeof command, format, value);
    PrinterPutString(command);
}

}  // namespace

const char* CompressionCommand()
{
    return Settings.PrintCompression && CurrentModel().acceptsCompression ? "\x1b*b2M" : "\x1b*b0M";
}

void PageSetup(const PrintGeometry& geometry, int resolution, const char* planeCommand, SetupOrder order)
{
    PrinterPutString("\x1b&l0L");     // no perforation skip
    PrinterPutString("\x1b&l0E");     // top margin of 0 lines
    PrinterPutString("\x1b&a0V");     // cursor to the top of the page
    // A relative move down; "%+ld" keeps a move up (a centred picture on a printer whose
    // fixed top band is larger than the space above it) a well-formed command.
    PutFormatted("\x1b&a%+ldV", geometry.vOffset);
    PutFormatted("\x1b&a%ldH", geometry.hOffset);
    PutFormatted("\x1b*t%ldR", resolution);
    if (order == SetupOrder::kScatter) PrinterPutString(CompressionCommand());
    PutFormatted("\x1b*r%ldS", geometry.across / 8 * 8);
    PrinterPutString(planeCommand);
    if (order == SetupOrder::kOrdered) PrinterPutString(CompressionCommand());
    PrinterPutString("\x1b*r1A");     // raster graphics from the cursor
}

void PageEnd() { PrinterPutString(CurrentModel().pageEnd); }
