// Choosing the display mode of an image: the automatic search over the adapter's modes,
// the mode menu, the plot-size menu and the zoom steps between modes.
#include <cstring>

#include "core/process_state.h"
#include "core/settings.h"
#include "display/shell.h"
#include "display/display_modes.h"
#include "platform/bgi.h"
#include "platform/video.h"
#include "core/image_records.h"
#include "ui/menu.h"
#include "ui/text_ui.h"

// Holds the C size until SelectDisplaySize stores another code.
int16_t PlotSizeCode = 1;

namespace {

// Where the two menus stand: right of the file-characteristics panel.
constexpr int kMenuColumn = 52, kMenuRow = 2;

// Pictures that mode 13h never shows: its 320 x 200 would cut a page of packed bits.
bool KeepsOutOf13h(ImageKind kind)
{
    // FindVesaMode also uses this test to pick the pages that go to the two-colour display when
    // VESA is missing.
    return kind == ImageKind::GemImg || kind == ImageKind::TiffMono || kind == ImageKind::PcxMono ||
           kind == ImageKind::MacPaint;
}

bool Locked(uint16_t mode)
{
    for (uint16_t locked : Settings.LockedModes)
        if (locked == mode) return true;
    return false;
}

// The adapter's mode list through the far pointer of the information block.
const uint8_t* ModeList(size_t* available)
{
    // The pointer is stored low byte first, offset before segment: bytes 00 01 00 C0 give
    // C0000100h, that is C000:0100.
    uint32_t far = VesaInfo[14] | VesaInfo[15] << 8 | static_cast<uint32_t>(VesaInfo[16]) << 16 |
                   static_cast<uint32_t>(VesaInfo[17]) << 24;
    return FarPointer(far, available);
}

// A mode of kNoMode means nothing was found, and info then holds only its defaults.
struct SearchResult {
    uint16_t mode = kNoMode;
    ModeInfo info;
};

// One pass over the list keeps two results: the smallest mode that fits, and a fallback of the
// right kind at least as large as the current display. The fallback is returned only when nothing
// fits.
SearchResult SearchModes(int minWidth, int minHeight, int memoryModel, int bitsPerPixel)
{
    SearchResult candidate, largest;
    const int referenceX = DisplayState.info.xResolution, referenceY = DisplayState.info.yResolution;
    size_t available = 0;
    // Without VESA the list stays null, the loop is skipped and the result is kNoMode.
    const uint8_t* list = NoVesa ? nullptr : ModeList(&available);
    // Entries are two bytes each; the bound stops the scan even when the end mark is not within
    // the readable bytes.
    for (size_t i = 0; list && i + 1 < available; i += 2) {
        uint16_t mode = static_cast<uint16_t>(list[i] | list[i + 1] << 8);
        if (mode == 0xFFFF) break;
        if (Locked(mode)) continue;
        ModeInfo info;
        // A mode the BIOS does not answer for ends the search, but what was found so far still
        // counts.
        if (!FetchModeInfo(mode, info)) break;
        bool rightKind = info.memoryModel == memoryModel && info.bitsPerPixel == bitsPerPixel;
        bool fits = rightKind && info.xResolution >= minWidth && info.yResolution >= minHeight && info.attributes != 0;
        if (fits) {
            // A new fit must be no larger in either direction. For 700 x 500, 800 x 600 is taken
            // and a later 1024 x 768 does not replace it; of two equal sizes the later one wins.
            if (candidate.mode == kNoMode ||
                (info.xResolution <= candidate.info.xResolution && info.yResolution <= candidate.info.yResolution))
                candidate = SearchResult{mode, info};
        } else if (candidate.mode == kNoMode && rightKind && info.xResolution >= referenceX &&
                   info.yResolution >= referenceY) {
            // Each later match replaces the earlier one, so list order decides. The reference size
            // is the display in use before the search.
            largest = SearchResult{mode, info};
        }
    }
    return candidate.mode != kNoMode ? candidate : largest;
}

// Sets only the mode, its information and the windows; area, row bytes and pan flags are left to
// the caller.
void MakeCurrent(uint16_t mode, const ModeInfo& info)
{
    DisplayState.mode = mode;
    DisplayState.info = info;
    DisplayState.currentBank = kNoBank;
    // Reads the information just stored, so it has to come after the assignment.
    ChooseWindows();
}

// The two-colour 640 x 480 display of the MCGA driver.
void UseMono640()
{
    // The mode information, rowBytes and pan flags keep their old values, so callers set the pan
    // flags afterwards against 640 x 480.
    DisplayState.mode = kModeMono640;
    DisplayState.monoDriver = kBgiMcga;
    DisplayState.monoBgiMode = kBgiMcgaHigh;
    DisplayState.areaWidth = 640;
    DisplayState.areaHeight = 480;
    DisplayState.monoRowBytes = 80;
    ImageHeader.colourView = 0;
}

int MenuEntryOf(uint16_t mode)
{
    // Table indexes 0 to 5 are entries 1 to 6, and 6 and 7 become 8 and 9. A mode not in the table
    // gives entry 1.
    for (int i = 0; i < kVesaModeCount; ++i)
        if (VesaModes[i].number == mode) return i < 6 ? i + 1 : i + 2;   // the empty line is entry 7
    return 1;
}

void SetMenuText(char (*texts)[kMenuTextBytes], int entry, const char* text)
{
    // strncpy writes no terminator when the text fills the count, so the last byte is set by hand
    // and longer text is cut.
    std::strncpy(texts[entry], text, kMenuTextBytes - 1);
    texts[entry][kMenuTextBytes - 1] = '\0';
}

// The zoom step of the current mode: the size to search for, or false when there is none.
bool ZoomSize(bool zoomIn, int* width, int* height)
{
    bool mono = IsTwoColourKind(ImageHeader.kind);
    // Zooming in means a smaller mode, where each image pixel covers more of the screen.
    // Two-colour pictures get no step down to 320 x 200.
    switch (DisplayState.mode) {
    case kMode13: if (zoomIn) return false; *width = 640; *height = 480; return true;
    case kMode100:
        if (zoomIn) {
            if (mono) return false;
            *width = 320, *height = 200;
        } else {
            *width = 640, *height = 480;
        }
        return true;
    // Zooming in from 640 x 480 passes over 640 x 400 and goes straight to 320 x 200.
    case kMode101:
        if (zoomIn) {
            if (mono) return false;
            *width = 320, *height = 200;
        } else {
            *width = 800, *height = 600;
        }
        return true;
    case kMode103: zoomIn ? (*width = 640, *height = 480) : (*width = 1024, *height = 768); return true;
    case kMode105: zoomIn ? (*width = 800, *height = 600) : (*width = 1280, *height = 1024); return true;
    case kMode107: if (!zoomIn) return false; *width = 1024; *height = 768; return true;
    default: return false;
    }
}

// The low bound is tested last and wins when high is below it: a range of 0 to -8 gives 0, so a
// short row never yields a negative offset.
int32_t Clamp32(int32_t value, int32_t low, int32_t high)
{
    if (value > high) value = high;
    if (value < low) value = low;
    return value;
}

bool Zoom(bool zoomIn)
{
    int width = 0, height = 0;
    if (!ZoomSize(zoomIn, &width, &height)) {
        DoneBeep();
        return false;
    }
    // FindVesaMode overwrites the global record and colourView, so both are saved here, to be put
    // back on refusal and to give the old view position.
    const DisplayStateRecord before = DisplayState;
    const int16_t colourViewBefore = ImageHeader.colourView;
    uint16_t found = FindVesaMode(width, height, kPackedPixelModel, 8);
    // The search can also end on the two-colour display, number 998, which is no zoom step and is
    // refused here.
    bool colourMode = found == kMode13 || (found >= kMode100 && found <= kMode107);
    if (found == kNoMode || found == before.mode || !colourMode) {
        DisplayState = before;
        ImageHeader.colourView = colourViewBefore;
        DoneBeep();
        return false;
    }
    DisplayStateRecord& d = DisplayState;
    d.previousMode = before.mode;
    const int imageWidth = ImageHeader.width, imageHeight = ImageHeader.height;
    const int screenX = d.info.xResolution, screenY = d.info.yResolution;
    // FindVesaMode set the area to the whole screen; here it shrinks to the image where that is
    // smaller.
    d.areaWidth = screenX < imageWidth ? screenX : imageWidth;
    d.areaHeight = screenY < imageHeight ? screenY : imageHeight;
    // Whether an axis pans depends on the image against the new screen, not on the size
    // the search was asked for.
    d.panHorizontal = imageWidth >= screenX;
    d.panVertical = imageHeight >= screenY;
    bool mono = IsTwoColourKind(ImageHeader.kind);
    const int lineBytes = ImageHeader.lineBytes;
    // Two-colour rows pack eight pixels into a byte, rounded up: 637 pixels take 80 bytes.
    d.rowBytes = mono ? (d.areaWidth + 7) / 8 : d.areaWidth;

    // Keep the middle of the view where it was.
    if (d.panVertical)
        d.firstRow = Clamp32(before.firstRow + (before.areaHeight - d.areaHeight) / 2, 0, imageHeight - d.areaHeight);
    else
        d.firstRow = 0;
    // Going from 640 to 320 columns moves the start right by 160 pixels, or 20 bytes when
    // two-colour. Going to a wider area gives a negative shift, which the clamp stops at 0.
    if (d.panHorizontal) {
        int shift = (before.areaWidth - d.areaWidth) / 2;
        if (mono) shift /= 8;
        d.firstByte = Clamp32(before.firstByte + shift, 0, lineBytes - d.rowBytes);
    } else {
        d.firstByte = 0;
    }
    // Comes last because it takes the mode and resolution from the record filled above.
    EnterGraphicsMode();
    return true;
}

}  // namespace

uint16_t FindVesaMode(int minWidth, int minHeight, int memoryModel, int bitsPerPixel)
{
    SearchResult result = SearchModes(minWidth, minHeight, memoryModel, bitsPerPixel);
    // Overrides whatever the search found: small pictures get mode 13h even if a VESA mode fits,
    // and without VESA it is the one colour mode left.
    if ((minWidth <= 320 && minHeight <= 200 && !KeepsOutOf13h(ImageHeader.kind)) || NoVesa) {
        FetchModeInfo(kMode13, result.info);
        result.mode = kMode13;
    }
    // Leaving before MakeCurrent is what keeps the current display unchanged on failure.
    if (result.mode == kNoMode) return kNoMode;

    MakeCurrent(result.mode, result.info);
    DisplayStateRecord& d = DisplayState;
    // An image exactly as wide as the screen also sets the flag. Zoom works these flags out again,
    // since it passes a screen size rather than the image's.
    d.panHorizontal = d.info.xResolution <= minWidth;
    d.panVertical = d.info.yResolution <= minHeight;
    d.areaWidth = d.info.xResolution;
    d.areaHeight = d.info.yResolution;
    d.rowBytes = d.areaWidth;
    ImageHeader.colourView = 1;

    // Plots in a slide show or printed at once, and pages of bits on an adapter without
    // VESA, go to the two-colour display.
    bool plot = ImageHeader.kind == ImageKind::Hpgl && (MarkedCount > 1 || Settings.AutoPlot);
    bool page = KeepsOutOf13h(ImageHeader.kind) && MarkedCount > 1 && NoVesa;
    // The mode just made current is replaced by 998, which is then the value returned, while the
    // information block still describes the mode found.
    if (plot || page) {
        UseMono640();
        d.panHorizontal = minWidth >= 640;
        d.panVertical = minHeight >= 480;
    }
    return d.mode;
}

void SelectVesaMode(int imageWidth, int imageHeight)
{
    // Reports the mode already in use and changes nothing in the display record.
    if (RunMode != 0) {
        ViewOutcome = static_cast<int16_t>(DisplayState.mode);
        return;
    }
    DisplayStateRecord& d = DisplayState;
    // Cleared before the menu appears, so a cancelled or refused choice leaves both flags at 0.
    d.panHorizontal = d.panVertical = 0;
    const bool mono = IsTwoColourKind(ImageHeader.kind);

    constexpr int kEntries = 9;
    // Entry 0 is the title and the choices count from 1, hence the extra element. A state of 0 is
    // selectable, 1 is not.
    char texts[kEntries + 1][kMenuTextBytes] = {};
    int16_t states[kEntries + 1] = {};
    SetMenuText(texts, 0, "SELECT VESA MODE");
    for (int i = 0; i < kVesaModeCount; ++i) {
        int entry = i < 6 ? i + 1 : i + 2;
        SetMenuText(texts, entry, VesaModes[i].menuLine);
        uint16_t mode = VesaModes[i].number;
        bool selectable;
        if (mode == kMode13) selectable = !ArrayMode && !mono;
        else if (mode == kModeMono640) selectable = mono;
        else if (mode == kModeMono800) selectable = mono && ModeAvailable(kModeMono800);
        else selectable = ModeAvailable(mode);
        states[entry] = selectable ? 0 : 1;
    }
    states[7] = 1;   // the empty line between the colour and the two-colour modes
    // Mode 13h is barred for two-colour pictures, so the menu starts on 640 x 480 two-colour
    // instead.
    int initial = (d.mode == kMode13 && mono) ? MenuEntryOf(kModeMono640) : MenuEntryOf(d.mode);
    // The mark overwrites the first character of the line.
    texts[initial][0] = '*';

    int choice = MenuSelect(texts, states, kEntries, kMenuColumn, kMenuRow, 23, 1, initial, 0);
    if (choice == 0) {
        ViewOutcome = 1;
        return;
    }
    // Keeps the empty line and out-of-range answers away from the table lookup below.
    if (choice == 7 || choice < 1 || choice > kEntries) {
        InvalidOptionMessage();
        ViewOutcome = 1;
        return;
    }
    // Reverses the mapping of MenuEntryOf: entry 6 is index 5, entry 8 is index 6.
    const uint16_t mode = VesaModes[choice <= 6 ? choice - 1 : choice - 2].number;
    const bool monoMode = mode == kModeMono640 || mode == kModeMono800;
    // The conditions behind the selectable states are tested again, each with its own message,
    // before the mode is changed.
    const char* refusal = nullptr;
    if (mode == kMode13 && ArrayMode) refusal = "Mode 13h not allowed for arrays";
    else if (mode == kMode13 && mono) refusal = "Mode 13h not allowed for B & W";
    else if (monoMode && !mono) refusal = "Color files can't use B & W mode";
    // The standard VGA two-colour mode is no VESA mode: every adapter has it.
    else if (mode != kMode13 && mode != kModeMono640 && !ModeAvailable(mode)) refusal = "Card doesn't support this Mode";
    if (refusal) {
        ShowErrorBox(24, 10, refusal);
        ViewOutcome = 1;
        return;
    }

    if (monoMode) {
        int screenWidth = 640, screenHeight = 480;
        if (mode == kModeMono640) {
            UseMono640();
        } else {
            d.mode = kModeMono800;
            d.monoBiosMode = Settings.OtherBwMode;
            screenWidth = 800;
            screenHeight = 600;
            d.areaWidth = 800;
            d.areaHeight = 600;
            ImageHeader.colourView = 0;
        }
        // Gives 80 bytes for 640 pixels and 100 for 800.
        d.monoRowBytes = (screenWidth + 7) / 8;
        d.panHorizontal = imageWidth >= screenWidth;
        d.panVertical = imageHeight >= screenHeight;
    } else {
        ModeInfo info;
        FetchModeInfo(mode, info);
        MakeCurrent(mode, info);
        d.panHorizontal = imageWidth >= d.info.xResolution;
        d.panVertical = imageHeight >= d.info.yResolution;
        d.areaWidth = d.info.xResolution;
        d.areaHeight = d.info.yResolution;
        d.rowBytes = d.areaWidth;
        ImageHeader.colourView = 1;
    }
    // On success the caller finds the mode number here, where a cancelled or refused menu leaves
    // 1.
    ViewOutcome = static_cast<int16_t>(mode);
}

void SelectDisplaySize(int imageWidth, int imageHeight)
{
    static const char* const kLines[] = {"   FIT to screen  ", "   2x screen Size ", "   4x screen size ",
                                         "",
                                         "   A size (11x8.5)", "   B size (17x11) ", "   C size (22x17) ",
                                         "",
                                         "(A size is max for plots)"};
    // Runs parallel to kLines, so line and code must stay at the same index. A code of -1 marks a
    // line that cannot be chosen.
    static const int16_t kCodes[] = {98, 97, 96, -1, 4, 0, 1, -1, -1};
    constexpr int kEntries = 9;

    int choice;
    if (RunMode != 0) {
        choice = 5;   // A size, without asking
    } else {
        char texts[kEntries + 1][kMenuTextBytes] = {};
        int16_t states[kEntries + 1] = {};
        SetMenuText(texts, 0, "SELECT DISPLAY SIZE");
        for (int i = 0; i < kEntries; ++i) {
            SetMenuText(texts, i + 1, kLines[i]);
            states[i + 1] = kCodes[i] < 0 ? 1 : 0;
        }
        // The setting uses the same codes as the table: 4 starts on A, 0 on B, and other values on
        // C.
        int initial = Settings.HpglSize == 4 ? 5 : Settings.HpglSize == 0 ? 6 : 7;
        texts[initial][0] = '*';
        choice = MenuSelect(texts, states, kEntries, kMenuColumn, kMenuRow, 25, 1, initial, 0);
        // Cancelling gives 27 here, while an invalid line gives 1; PlotSizeCode keeps its value in
        // both cases.
        if (choice == 0) {
            ViewOutcome = 27;
            return;
        }
        if (choice < 1 || choice > kEntries || kCodes[choice - 1] < 0) {
            InvalidOptionMessage();
            ViewOutcome = 1;
            return;
        }
    }
    // Choice 5, the batch answer, reads index 4 and stores code 4.
    PlotSizeCode = kCodes[choice - 1];
    // Whatever size was chosen, the plot goes to the 640 x 480 two-colour display; this also sets
    // the area, and the pan flags follow.
    UseMono640();
    DisplayState.panHorizontal = imageWidth >= 640;
    DisplayState.panVertical = imageHeight >= 480;
    ViewOutcome = static_cast<int16_t>(kModeMono640);
}

bool ZoomIn() { return Zoom(true); }
bool ZoomOut() { return Zoom(false); }
