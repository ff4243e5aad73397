#include "view/colour_viewer.h"

#include "options/options_menu.h"
#include "core/process_state.h"
#include "core/run_status.h"
#include "core/settings.h"
#include "display/shell.h"
#include "files/file_table.h"
#include "view/colour_adjust.h"
#include "view/index_marks.h"
#include "display/display_modes.h"
#include "display/renderer.h"
#include "view/viewer_parts.h"
#include "display/xmem_store.h"
#include "platform/bgi.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "ui/pauses.h"
#include "colour/screen_filters.h"
#include "colour/filter_kernels.h"
#include "print/print_job.h"
#include "writers/screen_writers.h"
#include "writers/store_writers.h"
#include "core/image_records.h"
#include "ui/input.h"
#include "ui/text_ui.h"

int16_t FilterKind;
int16_t MosaicSize = 2;

namespace {

constexpr int kLeftButton = 1, kRightButton = 2, kBothButtons = 3;
constexpr int kCtrlLeft = 0x7300, kCtrlRight = 0x7400;
constexpr int kFadeSteps = 64;

// The request of the picture on screen, for the redraws of the key loop.
const ViewRequest* shown = nullptr;

int ScreenWidth() { return DisplayState.info.xResolution; }
int ScreenHeight() { return DisplayState.info.yResolution; }

void Redraw()
{
    RedrawPicture(*shown);
    if (shown->indexPageOpen) RedrawIndexMarks();
}

// A slide of a show with fades: the palette fades out before the next picture and in
// after it.
bool FadingSlide()
{
    return MarkedCount > 1 && !LogoShowing && !ArrayMode && Settings.FadeSpeed > 0 && GraphicsActive;
}

// The working palette = `palette` x n / 64 (each component truncated), on screen.
void LoadScaled(const ScreenPalette& palette, int n)
{
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            WorkingPalette.rgb[i][k] = static_cast<uint8_t>(palette.rgb[i][k] * n / kFadeSteps);
    LoadPalette(WorkingPalette);
}

// One step of a fade: false when the user asked to stop (the show ends).
bool FadeStep(const ScreenPalette& palette, int n)
{
    LoadScaled(palette, n);
    if (AbortRequested()) {
        ImageStatus = kStatusCancelled;
        return false;
    }
    Delay(static_cast<uint32_t>(Settings.FadeSpeed));
    return true;
}

void FadeOut()
{
    ScreenPalette fadeCopy = WorkingPalette;
    for (int n = kFadeSteps; n >= 1; --n)
        if (!FadeStep(fadeCopy, n)) return;
}

void FadeIn()
{
    for (int n = 0; n < kFadeSteps; ++n)
        if (!FadeStep(ImageHeader.palette, n)) break;
    WorkingPalette = ImageHeader.palette;
    LoadPalette(WorkingPalette);
}

bool AllGrey(const ScreenPalette& palette)
{
    for (const auto& entry : palette.rgb)
        if (entry[0] != entry[1] || entry[1] != entry[2]) return false;
    return true;
}

// Starts the graphics library and the mode for a new picture. False when the library
// refused (reported, a key waited for).
bool StartDisplay(bool fading)
{
    int driver = Bgi256Driver;
    int mode = Bgi256ModeOf(DisplayState.mode);
    BgiInitGraph(&driver, &mode, "");
    int result = BgiGraphResult();
    if (result != kGrOk) {
        ErrorBeep();
        ConsolePrintf("Graphics error: %s\n", BgiErrorMessage(result));
        ConsolePuts("Press any key to continue");
        WaitKeyOrClick();
        return false;
    }
    // With fades the old picture stays, unseen under a black palette, until this one is drawn.
    if (!fading) BgiClearDevice();
    if (DisplayState.mode == kMode13) {
        VideoSetMode(kMode13h);
        DisplayState.areaWidth = 320;
        DisplayState.areaHeight = 200;
        DisplayState.rowBytes = 320;
        DisplayState.info.bytesPerScanLine = 320;
        DisplayState.info.xResolution = 320;
        DisplayState.info.yResolution = 200;
        LoadPalette(WorkingPalette);
    } else {
        VesaSetMode(DisplayState.mode);
    }
    ChooseWindows();
    DisplayState.currentBank = kNoBank;
    return true;
}

// The entry: mode, palette and drawing, with the fades of a slide show. False when the
// display could not be started.
bool DrawPicture()
{
    bool fading = FadingSlide();
    DisplayState.firstByte = 0;
    DisplayState.firstRow = 0;
    if (fading) FadeOut();

    bool twoColour = IsTwoColourKind(ImageHeader.kind);
    DisplayState.areaWidth = Min32(ScreenWidth(), ImageHeader.width);
    DisplayState.areaHeight = Min32(ScreenHeight(), ImageHeader.height);
    DisplayState.rowBytes = twoColour ? BytesForBits(DisplayState.areaWidth) : DisplayState.areaWidth;

    ImageKind last = ImageHeader.lastKind;
    bool lastOnTwoColourScreen = last == ImageKind::GemImg || last == ImageKind::Hpgl || last == ImageKind::TiffMono ||
                                 last == ImageKind::PcxMono;
    if (lastOnTwoColourScreen && !ArrayMode) LeaveTwoColourMode();

    if (!ArrayMode && !StartDisplay(fading)) return false;

    GreyImage = 1;
    if (ArrayMode && !AllGrey(ImageHeader.palette)) GreyImage = 0;

    // An array page keeps one picture's palette only for a colour picture: a two-colour one
    // is drawn in the page's own black and white.
    bool ownPalette = !ArrayMode || (MarkedCount == 1 && !twoColour);
    if (fading) {
        WorkingPalette = ScreenPalette{};
        LoadPalette(WorkingPalette);
    } else if (ownPalette) {
        WorkingPalette = ImageHeader.palette;
        LoadPalette(WorkingPalette);
    }
    if (!twoColour && ownPalette) {
        // The image palette is what will be on screen once a fade has come in.
        ChooseUiColours(ImageHeader.palette);
    } else if (twoColour && !ArrayMode) {
        BuildTwoColourPalette(ImageHeader.palette);
        WorkingPalette = ImageHeader.palette;
        if (MarkedCount == 1) LoadPalette(WorkingPalette);
    }

    Redraw();

    if (fading) FadeIn();
    else if (!ArrayMode && MarkedCount == 1) LoadPalette(WorkingPalette);
    return true;
}

void PointerOverScreen()
{
    SetPointerRange(0, 8 * ScreenWidth() - 1, 0, 8 * ScreenHeight() - 1);
    SetMickeyRatio(1, 1);
}

// ---- Keys ----

void ClearAndRedraw()
{
    BgiClearDevice();
    Redraw();
}

void AfterSingleStep(bool moved)
{
    if (moved) Redraw();
    FlushKeys();
}

void Diagonal(int down, int right)
{
    if (!DisplayState.panHorizontal && !DisplayState.panVertical) {
        DoneBeep();
        return;
    }
    bool moved = false;
    if (DisplayState.panVertical) moved |= PanRows(down, 32);
    if (DisplayState.panHorizontal) moved |= PanBytes(right, 32);
    AfterSingleStep(moved);
}

void JumpTo(bool centre, bool last)
{
    DisplayStateRecord& d = DisplayState;
    if (!d.panHorizontal && !d.panVertical) {
        DoneBeep();
        return;
    }
    int height = ImageHeader.height, lineBytes = ImageHeader.lineBytes;
    if (centre) {
        if (d.panVertical) d.firstRow = Max32(0, height / 2 - d.areaHeight / 2);
        if (d.panHorizontal) d.firstByte = Max32(0, lineBytes / 2 - d.rowBytes / 2);
    } else if (last) {
        if (d.panVertical) d.firstRow = Max32(0, height - d.areaHeight);
        if (d.panHorizontal) d.firstByte = Max32(0, lineBytes - d.rowBytes);
    } else {
        d.firstRow = 0;
        d.firstByte = 0;
    }
    Redraw();
}

void Zoom(bool in)
{
    if (in) ZoomIn();
    else ZoomOut();
    BgiClearDevice();
    ResetDisplayArea();
    Redraw();
}

// "I" on a colour picture: the two-colour format is refused on screen for two seconds.
void OnlyForTwoColour()
{
    ViewerBox(300, 10, UiColours.green);
    ErrorBeep();
    BgiSetColour(UiColours.red);
    GraphicsPrint(2, 2, "Only available for B & W files");
    WaitSeconds(2);
    BgiSetColour(UiColours.green);
    Redraw();
}

void Options()
{
    // The menu works on the text screen over the file list's window.
    ReturnToTextMode();
    SetPointerRange(0, 631, 3 * 8 - 8, 22 * 8 + 12);
    SetMickeyRatio(8, 16);
    MasksChanged = 0;
    OptionsMenu();
    if (MasksChanged) ScanDirectory(1);
    EnterGraphicsMode();
    GraphicsActive = 1;
    if (PalettePending) {
        WorkingPalette = ImageHeader.palette;
        ChooseUiColours(WorkingPalette);
        PalettePending = 0;
    }
    LoadPalette(WorkingPalette);
    PointerOverScreen();
    ResetDisplayArea();
    MosaicSize = 2;
    Redraw();
}

void ScaleAndSave()
{
    int32_t areaWidth = DisplayState.areaWidth, areaHeight = DisplayState.areaHeight, rowBytes = DisplayState.rowBytes;
    ScaleMode = 1;
    BothWindowsToBankZero();
    CropOrScale(*shown, true);
    DisplayState.areaWidth = areaWidth;
    DisplayState.areaHeight = areaHeight;
    DisplayState.rowBytes = rowBytes;
    ScaleMode = 0;
    ScanDirectory(1);
}

void Crop()
{
    PanMap();
    ClearAndRedraw();
    BothWindowsToBankZero();
    CropOrScale(*shown, false);
    ScanDirectory(1);
    BgiClearDevice();
    ResetDisplayArea();
    Redraw();
}

// A save key: the whole shown area, from bank 0; the new file joins the listing.
void SaveScreen(int (*writer)())
{
    ResetDisplayArea();
    BothWindowsToBankZero();
    writer();
    ScanDirectory(1);
}

// The print key, and the print made at once with AutoPlot (no redraw after it). False
// when the job had no memory and the view is to end.
bool Print(bool unattended)
{
    // A JPEG is shown from its staging file; its print file goes beside the picture.
    const char* name = shown->pictureName[0] ? shown->pictureName : shown->fileName;
    ViewerPrintOutcome outcome = PrintFromViewer(PrintSource{&FrameStore(*shown), name}, unattended);
    if (outcome == ViewerPrintOutcome::kLeaveViewer) return false;
    if (outcome == ViewerPrintOutcome::kPrinted && Settings.PrinterPort == 99) ScanDirectory(1);
    if (!unattended) Redraw();
    return true;
}

// The filter prompt of F: one answer names the filter, which then works on the screen.
void FilterPrompt()
{
    if (shown->indexPageOpen) {
        ErrorBeep();
        return;
    }
    BothWindowsToBankZero();
    char answer[kPromptAnswerBytes];
    if (!AskInViewerBox(300, "<B>lur,<S>harp,<E>dge,<M>osaic: ", 280, answer)) return;
    int kind = FilterForAnswer(answer[0]);
    if (kind == 0) {
        ErrorBeep();
        return;
    }
    PalettePending = 1;
    FilterKind = static_cast<int16_t>(kind);
    int outcome = ApplyScreenFilter(kind, Settings.PaletteMethod, ImageHeader.palette, MosaicSize);
    FilterKind = 0;
    if (outcome == kFilterCancelled) {
        Delay(250);
        ImageStatus = kStatusGoingOn;
    }
    BgiSetColour(UiColours.green);
}

// One pass of the key loop; returns the code, 27 when the view is to end.
int HandleCode(int code)
{
    if (shown->indexPageOpen)
        if (int taken = IndexPageCode(code); taken >= 0) return taken;
    switch (code) {
    case 0: break;
    case kLeftButton:
        PanMap();
        ClearAndRedraw();
        break;
    case kRightButton:
    case kBothButtons:
    case Key::Escape:
        ImageStatus = kStatusCancelled;
        return Key::Escape;
    case '+': Zoom(true); break;
    case '-': Zoom(false); break;
    case '/': case '?': case 'H': case 'h': ShowLegend(false); break;
    case '1': Diagonal(+1, -1); break;
    case '3': Diagonal(+1, +1); break;
    case '7': Diagonal(-1, -1); break;
    case '9': Diagonal(-1, +1); break;
    case '2': case Key::Down: AfterSingleStep(PanRows(+1, 32)); break;
    case '8': case Key::Up: AfterSingleStep(PanRows(-1, 32)); break;
    case '4': case Key::Left: AfterSingleStep(PanBytes(-1, 32)); break;
    case '6': case Key::Right: AfterSingleStep(PanBytes(+1, 32)); break;
    case Key::PgUp: AfterSingleStep(PanRows(-1, 4)); break;
    case Key::PgDn: AfterSingleStep(PanRows(+1, 4)); break;
    case kCtrlLeft: AfterSingleStep(PanBytes(-1, 4)); break;
    case kCtrlRight: AfterSingleStep(PanBytes(+1, 4)); break;
    case '5': JumpTo(true, false); break;
    case Key::Home: JumpTo(false, false); break;
    case Key::End: JumpTo(false, true); break;
    case 'C': case 'c': Crop(); break;
    case 'I': case 'i':
        // Saving in a two-colour format needs a two-colour picture.
        if (IsTwoColourKind(ImageHeader.kind)) SaveScreen(SaveStoreImg);
        else OnlyForTwoColour();
        break;
    case 'O': case 'o': Options(); break;
    case 'P': case 'p':
        if (PalettePending) ShowErrorBox(24, 10, "Save Filtered images before printing");
        else if (!Print(false)) return Key::Escape;
        break;
    case 'R': case 'r': CycleColours(0); break;
    case 'S': case 's': ScaleAndSave(); break;
    case 'V': case 'v':
        BothWindowsToBankZero();
        PaletteChart(*shown);
        break;
    case 'G': case 'g': SaveScreen(SaveScreenGif); break;
    case 'B': case 'b': SaveScreen(SaveScreenBmp); break;
    case 'J': case 'j': SaveScreen(SaveScreenJpeg); break;
    case 'N': case 'n': SaveScreen(SaveScreenPng); break;
    case 'Z': case 'z':
        // Two-colour pictures are saved from the store by the two-colour PCX writer.
        if (IsTwoColourKind(ImageHeader.kind)) SaveScreen(SaveStorePcx);
        else SaveScreen(SaveScreenPcx);
        break;
    case 'F': case 'f': FilterPrompt(); break;
    default:
        if (!AdjustColours(code)) ErrorBeep();
        break;
    }
    return code;
}

void KeyLoop()
{
    BothWindowsToBankZero();
    PointerOverScreen();
    BgiSetColour(UiColours.green);
    ResetDisplayArea();
    for (;;)
        if (HandleCode(PollKeyOrButtons()) == Key::Escape) return;
}

}  // namespace

void FlushKeys()
{
    // Only what is already typed: this is no wait for the user.
    AbortTestScope peek;
    while (KeyWaiting()) GetKey();
}

void ResetDisplayArea()
{
    DisplayArea.left = 0;
    DisplayArea.top = 0;
    DisplayArea.right = static_cast<int16_t>(Min32(ScreenWidth() - 1, ImageHeader.width - 1));
    DisplayArea.bottom = static_cast<int16_t>(Min32(ScreenHeight() - 1, ImageHeader.height - 1));
}

bool PanRows(int direction, int fraction)
{
    DisplayStateRecord& d = DisplayState;
    if (!d.panVertical) {
        DoneBeep();
        return false;
    }
    int last = Max32(0, ImageHeader.height - d.areaHeight);
    int target = d.firstRow + direction * (d.areaHeight / fraction);
    if (target < 0 || target > last) {
        target = target < 0 ? 0 : last;
        DoneBeep();
    }
    bool moved = target != d.firstRow;
    d.firstRow = target;
    return moved;
}

bool PanBytes(int direction, int fraction)
{
    DisplayStateRecord& d = DisplayState;
    if (!d.panHorizontal) {
        DoneBeep();
        return false;
    }
    int last = Max32(0, ImageHeader.lineBytes - d.rowBytes);
    int target = d.firstByte + direction * (d.rowBytes / fraction);
    if (target < 0 || target > last) {
        target = target < 0 ? 0 : last;
        DoneBeep();
    }
    bool moved = target != d.firstByte;
    d.firstByte = target;
    return moved;
}

int32_t ColourViewer(const ViewRequest& request)
{
    const ViewRequest* outer = shown;
    shown = &request;
    FilterKind = 0;
    PalettePending = 0;

    // At the end of a GIF file the picture is already on screen: straight to the keys.
    bool drawn = GifPhase == kGifFinished && !ArrayMode;
    if (!drawn && !DrawPicture()) {
        shown = outer;
        return 0;
    }
    ++PicturesShown;

    GraphicsActive = 1;
    bool gifStillReading = ImageHeader.kind == ImageKind::Gif && GifPhase != kGifFinished;
    if (LogoShowing || gifStillReading || ScaleMode) {
        shown = outer;
        return 0;
    }
    if (RunMode == 1 && Settings.DisplayOnly && !Settings.AutoPlot) {
        SlideWait(Settings.SlideDelay);
        ImageStatus = kStatusCancelled;
        shown = outer;
        return 0;
    }
    if (Settings.BeepAfterDisplay) DoneBeep();
    if (Settings.AutoPlot) {
        Print(true);
        shown = outer;
        return 0;
    }
    if (MarkedCount == 1 && !ArrayMode) KeyLoop();
    MouseReset();
    shown = outer;
    return 0;
}
