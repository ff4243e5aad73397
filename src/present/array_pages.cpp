#include "present/array_pages.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/display_state.h"
#include "core/image_records.h"
#include "core/process_state.h"
#include "core/run_status.h"
#include "core/settings.h"
#include "display/display_modes.h"
#include "display/renderer.h"
#include "display/shell.h"
#include "platform/bgi.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/platform.h"
#include "present/generated_pages.h"
#include "ui/free_disk_check.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/text_ui.h"
#include "view/colour_viewer.h"
#include "view/viewer_parts.h"
#include "writers/screen_writers.h"

namespace {

constexpr char kSide[] = "\xB3";   // │ in code page 437

int ScreenX() { return DisplayState.info.xResolution; }
int ScreenY() { return DisplayState.info.yResolution; }

int BackgroundColour() { return Settings.ArrayBackground == 1 ? UiColours.white : UiColours.black; }
int ForegroundColour() { return Settings.ArrayBackground == 1 ? UiColours.black : UiColours.white; }

void DefaultTextStyle()
{
    BgiSetTextStyle(kDefaultFont, kHorizDir, 1);
    BgiSetTextJustify(kLeftText, kTopText);
}

void SmallText(int horizontal)
{
    BgiSetTextStyle(kSmallFont, kHorizDir, kUserCharSize);
    BgiSetUserCharSize(1, 1, 1, 1);
    BgiSetTextJustify(horizontal, kBottomText);
}

// "SELECT ARRAY SIZE": the dimension, or 0 when the user left or chose a line outside the
// sizes (ViewOutcome 1).
int AskDimension(int largest)
{
    constexpr int kEntries = 14;
    char texts[kEntries + 1][kMenuTextBytes] = {};
    int16_t states[kEntries + 1] = {};
    std::snprintf(texts[0], kMenuTextBytes, "SELECT ARRAY SIZE");
    std::snprintf(texts[1], kMenuTextBytes, " (Images = %u)", static_cast<unsigned>(MarkedCount));
    std::snprintf(texts[2], kMenuTextBytes, "  Size   Pages");
    std::snprintf(texts[3], kMenuTextBytes, " ------  -----");
    states[1] = states[2] = states[3] = 1;
    for (int n = kSmallestArray; n <= kLargestArray; ++n) {
        unsigned pages = static_cast<unsigned>((MarkedCount + n * n - 1) / (n * n));
        if (n < 10) std::snprintf(texts[n + 2], kMenuTextBytes, "  %d x %d    %u", n, n, pages);
        else std::snprintf(texts[n + 2], kMenuTextBytes, " %d x %d   %u", n, n, pages);
        states[n + 2] = n > largest ? 1 : 0;
    }
    int choice = MenuSelect(texts, states, kEntries, 30, 4, 20, 1, 4, 0);
    if (choice < 4 || choice > kEntries) {
        ViewOutcome = 1;
        return 0;
    }
    int n = choice - 2;
    if (n > largest) {
        ViewOutcome = 1;
        ArrayMode = 0;
        ShowErrorBox(24, 10, "Array too big for this resolution");
        return 0;
    }
    return n;
}

// The questions of the unattended save: the file type and the prefix. False ends the walk.
bool AskSaveFile(ArrayRun& run)
{
    ConsoleWindow(1, 1, 80, 25);
    ConsoleSetAttribute(TextColours::DialogAttr);
    ConsoleGotoXY(13, 14);
    DrawBoxTop(60);
    ConsoleGotoXY(13, 15);
    ConsolePrintf("%s", kSide);
    ConsoleSetAttribute(TextColours::HotKeyAttr);
    ConsolePrintf("%-60s", "(WARNING: NO checking done for duplicate names)");
    ConsoleSetAttribute(TextColours::DialogAttr);
    ConsolePrintf("%s", kSide);
    ConsoleGotoXY(13, 16);
    ConsolePrintf("%s Save as <G>IF, <B>MP, <J>PG, <N>PNG or <Z>oft :%12s%s", kSide, "", kSide);
    ConsoleGotoXY(13, 17);
    DrawBoxBottom(60);
    char answer[2] = {};
    EditLine(63, 16, answer, 1, TextColours::InputAttr);
    if (!answer[0]) return false;
    run.saveType = PageFileTypeForKey(answer[0]);
    if (run.saveType == PageFileType::None) {
        ViewOutcome = 1;
        ErrorBeep();
        return false;
    }
    ConsoleSetAttribute(TextColours::DialogAttr);
    ConsoleGotoXY(13, 16);
    char question[80];
    std::snprintf(question, sizeof question, " %s file (Optional Disk/Dir + 1st 1-6 chars of filename):",
                  PageFileTypeText(run.saveType));
    ConsolePrintf("%s%-60s%s", kSide, question, kSide);
    ConsoleGotoXY(13, 17);
    ConsolePrintf("%s%60s%s", kSide, "", kSide);
    ConsoleGotoXY(13, 18);
    DrawBoxBottom(60);
    char prefix[59] = {};
    EditLine(15, 17, prefix, 58, TextColours::InputAttr);
    for (char* p = prefix; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    std::snprintf(run.prefix, sizeof run.prefix, "%s", prefix);
    return true;
}

// The JPEG quality of the pages: 75, or asked interactively. False ends the walk.
bool AskJpegQuality()
{
    JpegQuality = 75;
    if (RunMode != 0) return true;
    ConsoleSetAttribute(TextColours::DialogAttr);
    ConsoleGotoXY(13, 19);
    ConsolePrintf("%s%-60s%s", kSide, " JPEG quality factor (25-95)[75] :", kSide);
    ConsoleGotoXY(13, 20);
    DrawBoxBottom(60);
    char answer[3] = {};
    EditLine(50, 19, answer, 2, TextColours::InputAttr);
    if (!answer[0]) return true;
    int quality = std::atoi(answer);
    if (quality < 25 || quality > 95) {
        ViewOutcome = 1;
        ErrorBeep();
        return false;
    }
    JpegQuality = static_cast<int16_t>(quality);
    return true;
}

// Whether the folder a prefix names ("D:\OUT\PIC" names D:\OUT) is there: pages
// written into a missing folder would all fail. A drive alone or a root is left to the
// free-space check.
bool PrefixFolderExists(const char* prefix)
{
    size_t end = 0;
    for (size_t i = 0; prefix[i]; ++i)
        if (prefix[i] == '\\' || prefix[i] == '/' || prefix[i] == ':') end = i + 1;
    std::string folder(prefix, end);
    if (!folder.empty() && folder.back() != ':') folder.pop_back();
    if (folder.empty() || folder.back() == ':') return true;
    int attributes = DosGetAttributes(folder.c_str());
    return attributes >= 0 && (attributes & kAttrDirectory);
}

// A refusal of the set-up, on screen and in the run's record.
void RefuseArray(int status, const char* message)
{
    ShowErrorBox(24, 10, message);
    NoteRunFailure(status, message);
}

// The checks of an unattended save and the room its pages need. False ends the walk.
bool PrepareAutoSave(ArrayRun& run)
{
    if (RunMode != 0) {
        std::snprintf(run.prefix, sizeof run.prefix, "%s", Settings.ArrayFilePrefix);
        for (char* p = run.prefix; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        run.saveType = PageFileTypeNamed(Settings.ArrayFileType);
    }
    if (!PrefixNameValid(run.prefix)) {
        ViewOutcome = 1;
        ArrayMode = 0;
        RefuseArray(ExitStatus::Usage, "Filename should be 1-6 chars");
        return false;
    }
    if (run.saveType == PageFileType::None) {
        ArrayMode = 0;
        RefuseArray(ExitStatus::Usage, "/AExxx is invalid");
        return false;
    }
    if (run.layout.dimension == 0) {
        ArrayMode = 0;
        RefuseArray(ExitStatus::Usage, "Invalid dimension for /AD");
        return false;
    }
    if (!PrefixFolderExists(run.prefix)) {
        ArrayMode = 0;
        RefuseArray(ExitStatus::CantCreate, "Invalid Disk/Directory in prefix");
        return false;
    }
    long required = run.layout.pages * PageBytes(ScreenX(), ScreenY());
    if (required > 0x7FFFFFFFL) required = 0x7FFFFFFFL;
    // No page is drawn yet and the screen is still text: the answer is shown in its box,
    // not only beeped as while pages are drawn unattended.
    ArrayMode = 0;
    bool room = FreeDiskCheck(static_cast<int32_t>(required), PrefixDrive(run.prefix)) == 0;
    if (!room) {
        ErrorBeep();
        return false;
    }
    ArrayMode = 1;
    return run.saveType != PageFileType::Jpg || AskJpegQuality();
}

// Saves the page on screen with the writer of `type`; the name the writer ends with.
const char* SavePage(PageFileType type)
{
    switch (type) {
    case PageFileType::Bmp: SaveScreenBmp(); return BmpFileName;
    case PageFileType::Pcx: SaveScreenPcx(); return PcxFileName;
    case PageFileType::Jpg: SaveScreenJpeg(); return JpegFileName;
    case PageFileType::Png: SaveScreenPng(); return PngFileName;
    default: SaveScreenGif(); return GifFileName;
    }
}

char* PresetName(PageFileType type)
{
    switch (type) {
    case PageFileType::Bmp: return BmpFileName;
    case PageFileType::Pcx: return PcxFileName;
    case PageFileType::Jpg: return JpegFileName;
    case PageFileType::Png: return PngFileName;
    default: return GifFileName;
    }
}

void WholeScreenArea()
{
    DisplayArea = ScreenRect{0, 0, static_cast<int16_t>(ScreenX() - 1), static_cast<int16_t>(ScreenY() - 1)};
}

// Saves the page and writes its index beside it; no index when no page file is there.
void SaveWithIndex(const ArrayRun& run, PageFileType type)
{
    BothWindowsToBankZero();
    WholeScreenArea();
    const char* name = SavePage(type);
    // A save called off or failed leaves no index, whatever file of that name is there.
    if (!LastScreenSaveWritten()) return;
    if (!WriteIndexFile(name, run.sourceDirectory, run.layout.dimension, run.cells, Settings.ArrayBackground,
                        run.names))
        ErrorBeep();
    if (ArrayAutoSave) {
        char indexName[kSaveNameBytes + 8];
        IndexCompanionName(name, indexName, sizeof indexName);
        NoteFileMade(name);
        NoteFileMade(indexName);
    }
}

bool ColourPicture(ImageKind kind)
{
    return kind != ImageKind::None && kind != ImageKind::TextFile && !IsTwoColourKind(kind);
}

void ClearToBackground()
{
    BothWindowsToBankZero();
    BgiClearDevice();
    BgiSetFillStyle(kSolidFill, BackgroundColour());
    BgiBar(0, 0, BgiMaxX(), BgiMaxY());
}

// The label of one cell's picture: "(640x480x16M)", "(TEXT)" for a text file.
void SizeLabel(const ImageSummaryEntry& entry, char* label, size_t size)
{
    if (entry.width == 9999 && entry.height == 9999 && entry.colourCode == 999) {
        std::snprintf(label, size, "(TEXT)");
        return;
    }
    char width[8], height[8], colours[8];
    if (entry.width > 1280) std::snprintf(width, sizeof width, "?");
    else std::snprintf(width, sizeof width, "%u", entry.width);
    if (entry.height > 9999) std::snprintf(height, sizeof height, "?");
    else std::snprintf(height, sizeof height, "%u", entry.height);
    if (entry.colourCode == 16000) std::snprintf(colours, sizeof colours, "16M");
    else if (entry.colourCode == 3200) std::snprintf(colours, sizeof colours, "32K");
    else if (entry.colourCode >= 1000) std::snprintf(colours, sizeof colours, "?");
    else std::snprintf(colours, sizeof colours, "%u", entry.colourCode);
    std::snprintf(label, size, "(%sx%sx%s)", width, height, colours);
}

}  // namespace

bool ArraySetUp(ArrayRun& run)
{
    run = ArrayRun{};
    if (MarkedCount <= 0) {
        ArrayMode = 0;
        ShowErrorBox(24, 10, "No images selected for array");
        return false;
    }
    if (FindVesaMode(Settings.ArrayWidth, Settings.ArrayHeight, kPackedPixelModel, 8) == kNoMode) {
        ArrayMode = 0;
        ShowErrorBox(24, 10, "Can't find adequate VESA 8-bit mode");
        return false;
    }
    int dimension = Settings.ArrayDimension;
    if (RunMode == 0) {
        SelectVesaMode(Settings.ArrayWidth, Settings.ArrayHeight);
        if (ViewOutcome == 27 || ViewOutcome == 1) return false;
        dimension = AskDimension(LargestDimensionFor(ScreenX()));
        if (dimension == 0) return false;
        if (ArrayAutoSave && !AskSaveFile(run)) return false;
    }
    run.layout = LayOutArray(dimension, ScreenX(), ScreenY(), MarkedCount);
    if (ArrayAutoSave && !PrepareAutoSave(run)) return false;
    if (ArrayAutoSave) {
        // The pictures of the pages are not to be written over, not even by a page of this run.
        for (int entry = 1; entry <= EntryCount && entry < kFileTableSlots; ++entry)
            if (FileTable.marks[entry]) NoteFileRead(FileTable.names[entry]);
    }
    if (run.layout.dimension == 0) {
        ArrayMode = 0;
        ShowErrorBox(24, 10, "Invalid dimension for /AD");
        return false;
    }
    Settings.ArrayDimension = static_cast<int16_t>(run.layout.dimension);
    GetCurrentPath(run.sourceDirectory, sizeof run.sourceDirectory);

    BuildStandardPalette(StandardPalette);
    WorkingPalette = StandardPalette;
    if (!EnterGraphicsMode()) {
        ConsolePuts("Press any key to halt:");
        GetKey();
        ExitScreen();
        PlatformExit(1);
    }
    GraphicsActive = 1;
    LoadPalette(StandardPalette);
    return true;
}

void StartPage(ArrayRun& run, int firstEntry)
{
    run.cells = CellsOnPage(run.layout, run.page);
    ClearToBackground();
    std::memset(run.names, 0, sizeof run.names);
    int filled = 0;
    for (int entry = firstEntry; entry <= EntryCount && entry < kFileTableSlots && filled < run.cells; ++entry)
        if (FileTable.marks[entry]) std::snprintf(run.names[filled++], kFileNameBytes, "%s", FileTable.names[entry]);
    for (int k = 1; k <= run.cells; ++k) RecordSummary(k, 0, 0, 0);

    SmallText(kLeftText);
    for (int k = 1; k <= run.cells; ++k) {
        CellOrigin o = CellOriginOf(run.layout, k);
        DrawFrame(o.x, o.y + 10, o.x + run.layout.cellWidth - 10, o.y + run.layout.cellHeight, 0, ForegroundColour(),
                  false);
        BgiSetColour(ForegroundColour());
        BgiOutTextXY(o.x + 2, o.y + 8, run.names[k - 1]);
    }
    DefaultTextStyle();
    BgiSetColour(UiColours.green);
}

void DrawSizeLabels(const ArrayRun& run, int count)
{
    BgiSetColour(ForegroundColour());
    SmallText(kRightText);
    const int room = run.layout.cellWidth - 9;
    for (int k = 1; k <= count && k <= kSummaryEntries; ++k) {
        char label[40];
        SizeLabel(ImageSummary[k], label, sizeof label);
        CellOrigin o = CellOriginOf(run.layout, k);
        bool text = std::strcmp(label, "(TEXT)") == 0;
        if (Settings.ShowImageSizes && room >= BgiTextWidth(run.names[k - 1]) + BgiTextWidth(label))
            BgiOutTextXY(o.x + room, o.y + 8, label);
        if (text) BgiOutTextXY(o.x + run.layout.cellWidth / 2 + 18, o.y + run.layout.cellHeight / 2 + 8, "T E X T");
    }
    DefaultTextStyle();
    BgiSetColour(UiColours.green);
}

bool CompletePage(ArrayRun& run)
{
    // Saving writes the colours the page is drawn in: one colour picture's own palette,
    // else the page's (a two-colour picture is drawn in the page's black and white).
    if (MarkedCount != 1 || !ColourPicture(ImageHeader.kind)) {
        WorkingPalette = StandardPalette;
        LoadPalette(StandardPalette);
    }
    for (;;) {
        BothWindowsToBankZero();
        DrawSizeLabels(run, run.cells);
        if (ArrayAutoSave) {
            // Numbers already taken by other files are passed over.
            int number = FreePageNumber(run.prefix, run.fileNumber + 1, run.saveType);
            if (number == 0) {
                ErrorBeep();
                NoteUnattendedFailure(ExitStatus::CantCreate, "no free page number left for the prefix");
                return false;
            }
            run.fileNumber = number;
            char* name = PresetName(run.saveType);
            PageFileName(run.prefix, number, run.saveType, name, kSaveNameBytes);
            // A page that could not be written stops the run: the next ones would fail the same way.
            int failures = RunFailure.count;
            SaveWithIndex(run, run.saveType);
            if (RunFailure.count != failures) return false;
            break;
        }
        int key = WaitKeyOrClick();
        if (key == Key::Escape) return false;
        if (key == Key::PgDn) break;
        switch (std::tolower(key < 256 ? key : 0)) {
        case 'g': SaveWithIndex(run, PageFileType::Gif); break;
        case 'z': SaveWithIndex(run, PageFileType::Pcx); break;
        case 'b': SaveWithIndex(run, PageFileType::Bmp); break;
        case 'j': SaveWithIndex(run, PageFileType::Jpg); break;
        case 'n': SaveWithIndex(run, PageFileType::Png); break;
        case 'c': {
            BothWindowsToBankZero();
            WholeScreenArea();
            ViewRequest page;
            page.arrayMode = true;
            page.graphicsModeActive = true;
            CropOrScale(page, false);
            break;
        }
        default: break;
        }
    }
    ++run.page;
    return run.page <= run.layout.pages;
}
