#include "view/colour_viewer.h"
#include "display/display_modes.h"
#include "display/renderer.h"
#include "view/viewer_parts.h"
#include "platform/bgi.h"
#include "core/image_records.h"
#include "ui/input.h"
#include "ui/text_ui.h"

namespace {

// The map shows the picture at 1/40 of its size.
constexpr int kScale = 40;
constexpr int kLeftButton = 1;

struct MapColours {
    int black, green, red;
};

}  // namespace

int PanMap()
{
    ResetDisplayArea();
    const int width = ImageHeader.width, height = ImageHeader.height, lineBytes = ImageHeader.lineBytes;
    const int mapRight = width / kScale, mapBottom = height / kScale;
    SavedScreenRect under(0, 0, mapRight, mapBottom);
    if (!under.ok()) {
        AllocationFailureLine();
        return 1;
    }
    BothWindowsToBankZero();
    BgiSetWriteMode(kCopyPut);
    BgiSetLineStyle(kSolidLine, 0, kNormWidth);

    DisplayStateRecord& d = DisplayState;
    // A two-colour screen has only two colours to draw the map in.
    const bool twoColourScreen = ImageHeader.colourView == 0;
    const MapColours colours = twoColourScreen ? MapColours{0, 1, 1} : MapColours{UiColours.black, UiColours.green, UiColours.red};
    const int rowBytes = twoColourScreen ? d.monoRowBytes : d.rowBytes;

    BgiSetFillStyle(kSolidFill, colours.black);
    BgiBar(0, 0, mapRight, mapBottom);
    BgiSetColour(colours.green);
    BgiRectangle(0, 0, mapRight, mapBottom);
    SetPointerRange(0, (8 * width - 1) / kScale, 0, (8 * height - 1) / kScale);
    SetMickeyRatio(1, 1);

    // Pixels of the picture per stored byte (8 for packed two-colour rows); never 0.
    const int pixelsPerByte = lineBytes > 0 && width / lineBytes > 0 ? width / lineBytes : 1;
    const int viewWidth = d.areaWidth / kScale, viewHeight = d.areaHeight / kScale;
    const int lastC = Max32(0, mapRight - viewWidth), lastD = Max32(0, mapBottom - viewHeight);
    int c = pixelsPerByte * d.firstByte / kScale, dRow = d.firstRow / kScale;
    SetPointer(8 * c, 8 * dRow);
    auto drawView = [&](int colour) {
        BgiSetColour(colour);
        BgiRectangle(c + 1, dRow + 1, c + viewWidth - 1, dRow + viewHeight - 1);
    };
    drawView(colours.red);

    for (;;) {
        ReadPointerPixels();
        if (!(Buttons & kLeftButton)) break;
        drawView(colours.black);
        c = Min32(Max32(PointerColumn / 8, 0), lastC);
        dRow = Min32(Max32(PointerRow / 8, 0), lastD);
        drawView(colours.red);
    }

    // Near the right or bottom edge of the map the view goes right to the picture's edge,
    // so that the last columns and rows can be reached although the map is coarse.
    if (d.panHorizontal) {
        int first = c / pixelsPerByte * kScale;
        if (c > 1 && first + rowBytes + lineBytes / kScale >= lineBytes) first = lineBytes - rowBytes;
        d.firstByte = Min32(Max32(first, 0), Max32(0, lineBytes - rowBytes));
    }
    if (d.panVertical) {
        int first = kScale * dRow;
        if (dRow > 1 && first + d.areaHeight + height / kScale >= height) first = height - d.areaHeight;
        d.firstRow = Min32(Max32(first, 0), Max32(0, height - d.areaHeight));
    }
    under.Restore();
    BgiSetColour(UiColours.green);
    return 0;
}

void PaletteChart(const ViewRequest& request)
{
    BgiClearDevice();
    const int maxX = BgiMaxX(), maxY = BgiMaxY();
    const int cellWidth = maxX / 16 + 1, cellHeight = maxY / 16 + 1;
    int x = 0, y = 0;
    for (int colour = 0; colour < 256; ++colour) {
        BgiSetFillStyle(kSolidFill, colour);
        BgiBar(x, y, x + cellWidth - 3, y + cellHeight - 3);
        GraphicsPrint(x + 2, y + 2, "%d", colour);
        x += cellWidth;
        if (x >= maxX) {
            x = 0;
            y += cellHeight;
        }
    }
    WaitKeyOrClick();
    BgiClearDevice();
    RedrawPicture(request);
}
