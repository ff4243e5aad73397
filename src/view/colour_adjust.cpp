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
    static const char* const kViewRow[kSecondRowBoxes][2] = {
        {"M1", " Pan"}, {"M2", " Quit"}, {"P", "rint"}, {"F", "ilter"}, {"G", "IF"}, {"I", "MG"}, {"B", "MP"},
        {"J", "PG"}, {"N", " PNG"}, {"Z", " PCX"}, {"C", "rop"}, {"S", "cale"}, {"+-", " Zoom"},
    };
    // On an index page crop and scale are refused, so their places stay empty.
    static const char* const kIndexRow[kSecondRowBoxes][2] = {
        {"M1", " Show"}, {"M2", " Mark"}, {"M12", "Quit"}, {"P", "rint"}, {"G", "IF"}, {"I", "MG"}, {"B", "MP"},
        {"J", "PG"}, {"N", " PNG"}, {"Z", " PCX"}, {"", ""}, {"", ""}, {"+-", " Zoom"},
    };
    // Second row: each box as wide as its text needs (eight pixels a character, a margin
    // each side) on the multiples of eight that fill the 640 pixels.
    static const int kViewWidths[kSecondRowBoxes] = {64, 64, 56, 64, 32, 32, 32, 32, 48, 48, 48, 56, 64};
    static const int kIndexWidths[kSecondRowBoxes] = {64, 64, 64, 56, 32, 32, 32, 32, 48, 48, 48, 56, 64};
    for (int i = 0; i < 10; ++i)
        boxes[i] = LegendBox{64 * i, 0, 64 * i + 62, 10, kFirstRow[i][0], kFirstRow[i][1]};
    const auto& second = indexPage ? kIndexRow : kViewRow;
    const int* widths = indexPage ? kIndexWidths : kViewWidths;
    for (int i = 0, left = 0; i < kSecondRowBoxes; left += widths[i], ++i)
        boxes[10 + i] = LegendBox{left, 12, left + widths[i] - 2, 22, second[i][0], second[i][1]};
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
