#include "view/colour_adjust.h"

#include "display/display_modes.h"
#include "view/viewer_parts.h"
#include "platform/bgi.h"
#include "platform/video.h"
#include "core/image_records.h"
#include "ui/input.h"
#include "ui/text_ui.h"

namespace {

// The legend's screen rectangle.
constexpr int kLegendRight = 639, kLegendBottom = 22;

}  // namespace

bool AdjustColours(int key)
{
    switch (key) {
    case AdjustKey::F1: ScaleComponents(WorkingPalette, Components::Red, false); break;
    case AdjustKey::F2: ScaleComponents(WorkingPalette, Components::Red, true); break;
    case AdjustKey::F3: ScaleComponents(WorkingPalette, Components::Green, false); break;
    case AdjustKey::F4: ScaleComponents(WorkingPalette, Components::Green, true); break;
    case AdjustKey::F5: ScaleComponents(WorkingPalette, Components::Blue, false); break;
    case AdjustKey::F6: ScaleComponents(WorkingPalette, Components::Blue, true); break;
    case AdjustKey::F7: ScaleComponents(WorkingPalette, Components::All, false); break;
    case AdjustKey::F8: ScaleComponents(WorkingPalette, Components::All, true); break;
    case AdjustKey::F9: DimComponents(WorkingPalette); break;
    case AdjustKey::F10: BrightenComponents(WorkingPalette); break;
    case AdjustKey::AltF8:
        InvertComponents(WorkingPalette);
        LoadPalette(WorkingPalette);
        // Inverted, the colours for text over the picture must be found again.
        ChooseUiColours(WorkingPalette);
        return true;
    case AdjustKey::AltF9:
        MakeGrey();
        return true;
    case AdjustKey::AltF10:
        LoadPalette(ImageHeader.palette);
        WorkingPalette = ImageHeader.palette;
        return true;
    default:
        return false;
    }
    LoadPalette(WorkingPalette);
    return true;
}

void LegendLayout(bool indexPage, LegendBox boxes[kLegendBoxes])
{
    static const char* const kFirstRow[10][2] = {
        {"F1/2", "Red"}, {"F3/4", "Grn"}, {"F5/6", "Blu"}, {"F7/8", "Con"}, {"F9/10", "Bri"},
        {"AF8", "Invr"}, {"AF9", "Gray"}, {"AF10", "Orig"}, {"O", "ptions"}, {"ESC", "Quit"},
    };
    static const char* const kViewRow[12][2] = {
        {"M1", " Pan"}, {"M2", " Quit"}, {"P", "rint"}, {"F", "ilter"}, {"G", "IF"}, {"I", "MG"},
        {"B", "MP"}, {"J", "PG"}, {"Z", " PCX"}, {"C", "rop"}, {"S", "cale"}, {"+-", " Zoom"},
    };
    // On an index page crop and scale are refused, so their places stay empty.
    static const char* const kIndexRow[12][2] = {
        {"M1", " Show"}, {"M2", " Mark"}, {"M12", "Quit"}, {"P", "rint"}, {"G", "IF"}, {"I", "MG"},
        {"B", "MP"}, {"J", "PG"}, {"Z", " PCX"}, {"", ""}, {"", ""}, {"+-", " Zoom"},
    };
    // Second row: four wide boxes, four narrow ones, four wide ones.
    static const int kSecondLeft[12] = {0, 64, 128, 192, 256, 288, 320, 352, 384, 448, 512, 576};
    static const int kSecondWidth[12] = {64, 64, 64, 64, 32, 32, 32, 32, 64, 64, 64, 64};
    for (int i = 0; i < 10; ++i)
        boxes[i] = LegendBox{64 * i, 0, 64 * i + 62, 10, kFirstRow[i][0], kFirstRow[i][1]};
    const auto& second = indexPage ? kIndexRow : kViewRow;
    for (int i = 0; i < 12; ++i)
        boxes[10 + i] = LegendBox{kSecondLeft[i], 12, kSecondLeft[i] + kSecondWidth[i] - 2, 22, second[i][0], second[i][1]};
}

void ShowLegend(bool indexPage)
{
    if (DisplayState.mode == kMode13) {
        ErrorBeep();
        return;
    }
    BothWindowsToBankZero();
    SavedScreenRect under(0, 0, kLegendRight, kLegendBottom);
    if (!under.ok()) {
        ErrorBeep();
        return;
    }
    BgiSetWriteMode(kCopyPut);
    BgiSetLineStyle(kSolidLine, 0, kNormWidth);

    LegendBox boxes[kLegendBoxes];
    LegendLayout(indexPage, boxes);
    for (const LegendBox& box : boxes) {
        BgiSetFillStyle(kSolidFill, UiColours.black);
        BgiBar(box.left, box.top, box.right, box.bottom);
        BgiSetColour(UiColours.green);
        BgiRectangle(box.left, box.top, box.right, box.bottom);
        if (!*box.key) continue;
        int x = box.left + 2, y = box.top + 2;
        BgiSetColour(UiColours.red);
        BgiOutTextXY(x, y, box.key);
        BgiSetColour(UiColours.green);
        BgiOutTextXY(x + BgiTextWidth(box.key), y, box.meaning);
    }

    WaitKeyOrClick();
    under.Restore();
}
