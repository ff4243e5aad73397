#include "view/index_marks.h"

#include <cctype>

#include "core/display_state.h"
#include "core/image_records.h"
#include "core/index_state.h"
#include "core/process_state.h"
#include "core/settings.h"
#include "files/file_table.h"
#include "platform/bgi.h"
#include "platform/clock.h"
#include "ui/input.h"
#include "ui/text_ui.h"
#include "view/colour_adjust.h"
#include "view/viewer_parts.h"

namespace {

constexpr int kLeftButton = 1, kRightButton = 2, kBothButtons = 3;

struct CellPlace {
    int cell = -1;
    int x = 0, y = 0;          // screen origin
    int width = 0, height = 0; // Wc', Hc'
};

CellPlace PlaceOf(int action, int cell)
{
    CellPlace place;
    const int n = IndexState.dimension;
    if (n <= 0) return place;
    place.width = (ImageHeader.width + 9) / n;
    place.height = (ImageHeader.height - 1) / n;
    if (place.width <= 0 || place.height <= 0) return place;
    const DisplayStateRecord& d = DisplayState;
    int column, row;
    if (action == kIndexToggle) {
        ReadPointerPixels();
        column = (PointerColumn / 8 + d.firstByte) / place.width;
        row = (PointerRow / 8 + d.firstRow) / place.height;
        if (column >= n) return place;
        place.cell = row * n + column;
    } else {
        place.cell = cell;
        column = cell % n;
        row = cell / n;
    }
    place.x = place.width * column - d.firstByte;
    place.y = place.height * row - d.firstRow;
    return place;
}

int EntryNamed(const char* name)
{
    for (int entry = 1; entry <= EntryCount && entry < kFileTableSlots; ++entry) {
        const char* a = FileTable.names[entry];
        const char* b = name;
        while (*a && *b && std::toupper(static_cast<unsigned char>(*a)) == std::toupper(static_cast<unsigned char>(*b))) {
            ++a;
            ++b;
        }
        if (!*a && !*b) return entry;
    }
    return 0;
}

void Rectangles(const CellPlace& p, int inner, int outer)
{
    BgiSetColour(inner);
    BgiRectangle(p.x, p.y + 10, p.x + p.width - 10, p.y + p.height);
    BgiSetColour(outer);
    BgiRectangle(p.x - 1, p.y + 9, p.x + p.width - 9, p.y + p.height + 1);
}

void MissingMark(const CellPlace& p)
{
    Rectangles(p, UiColours.red, UiColours.red);
    int across = (p.width - 10) / 3, down = (p.height - 10) / 3;
    BgiRectangle(p.x + across, p.y + 10, p.x + p.width - 10 - across, p.y + p.height);
    BgiRectangle(p.x, p.y + 10 + down, p.x + p.width - 10, p.y + p.height - down);
}

void SelectedMark(const CellPlace& p) { Rectangles(p, UiColours.red, UiColours.red); }

void UnselectedMark(const CellPlace& p)
{
    int background = IndexState.background == 1 ? UiColours.white : UiColours.black;
    int frame = IndexState.background == 1 ? UiColours.black : UiColours.white;
    Rectangles(p, frame, background);
}

// "Reading in file....": the view ends to read what was chosen.
void ReadingInFile()
{
    BothWindowsToBankZero();
    ViewerBox(200, 10, UiColours.green);
    BgiSetColour(UiColours.green);
    GraphicsPrint(2, 2, "Reading in file....");
}

int EndView(IndexPageEnd end)
{
    ReadingInFile();
    IndexState.end = end;
    ImageStatus = kStatusGoingOn;
    return 27;
}

void Frame(int x1, int y1, int x2, int y2) { BgiRectangle(x1, y1, x2, y2); }

void DrawCursorBox(int x, int y)
{
    for (int i = 0; i < 3; ++i) Frame(x + i, y + i, x + 47 - i, y + 35 - i);
    enum { UpperLeft = 1, Top = 2, UpperRight = 4, Middle = 8, LowerLeft = 16, LowerRight = 32, Bottom = 64 };
    static const int kDigits[7] = {0,
                                   0,
                                   Top | UpperRight | Middle | LowerLeft | Bottom,
                                   Top | Middle | Bottom | UpperRight | LowerRight,
                                   UpperLeft | Middle | UpperRight | LowerRight,
                                   Top | UpperLeft | Middle | LowerRight | Bottom,
                                   UpperLeft | LowerLeft | Bottom | LowerRight | Middle};
    int depth = IndexState.depth;
    if (depth < 2 || depth > 6) return;
    int segments = kDigits[depth];
    if (segments & UpperLeft) Frame(x + 16, y + 6, x + 18, y + 17);
    if (segments & Top) Frame(x + 18, y + 6, x + 30, y + 8);
    if (segments & UpperRight) Frame(x + 30, y + 6, x + 32, y + 17);
    if (segments & Middle) Frame(x + 18, y + 16, x + 30, y + 18);
    if (segments & LowerLeft) Frame(x + 16, y + 17, x + 18, y + 30);
    if (segments & LowerRight) Frame(x + 30, y + 17, x + 32, y + 30);
    if (segments & Bottom) Frame(x + 18, y + 28, x + 30, y + 30);
}

}  // namespace

int IndexCellAction(int action, int cell)
{
    CellPlace place = PlaceOf(action, cell);
    if (place.cell < 0 || place.cell >= IndexState.count || place.cell >= kIndexCells) return 99;
    BothWindowsToBankZero();
    BgiSetWriteMode(kCopyPut);
    BgiSetLineStyle(kSolidLine, 0, kNormWidth);
    int16_t& selection = IndexState.selection[place.cell];
    int entry = EntryNamed(IndexState.names[place.cell]);
    int result = 0;
    if (entry == 0) {
        selection = kMissingFile;
        IndexState.missingSeen = 1;
        MissingMark(place);
        result = 99;
    } else if (action == kIndexRedraw) {
        if (selection > 0) SelectedMark(place);
    } else if ((action == kIndexToggle && !FileTable.marks[entry]) || action == kIndexSelect) {
        if (!FileTable.marks[entry]) {
            ++IndexState.selectedCount;
            selection = IndexState.selectedCount;
            FileTable.marks[entry] = selection;
        }
        SelectedMark(place);
    } else if (action == kIndexToggle || action == kIndexUnselect) {
        if (FileTable.marks[entry] || selection) {
            selection = 0;
            FileTable.marks[entry] = 0;
            if (IndexState.selectedCount > 0) --IndexState.selectedCount;
        }
        UnselectedMark(place);
    }
    // A redraw changes no selection, and the page's own view counts as one picture then.
    if (action != kIndexRedraw) MarkedCount = IndexState.selectedCount;
    BgiSetColour(UiColours.green);
    if (action == kIndexToggle) Delay(150);
    return result;
}

void RedrawIndexMarks()
{
    // Every cell is looked at, not only the selected ones: a missing picture's cell is found
    // (and crossed) here, so the page shows it as soon as it opens.
    for (int cell = 0; cell < IndexState.count && cell < kIndexCells; ++cell) IndexCellAction(kIndexRedraw, cell);
}

void IndexCursor()
{
    ReadPointerPixels();
    const int maxX = DisplayState.info.xResolution - 1, maxY = DisplayState.info.yResolution - 1;
    int x = PointerColumn / 8, y = PointerRow / 8;
    if (x + 47 > maxX) x = maxX - 47;
    if (y + 35 > maxY) y = maxY - 35;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    BothWindowsToBankZero();
    BgiSetWriteMode(kXorPut);
    BgiSetLineStyle(kSolidLine, 0, kNormWidth);
    BgiSetColour(255);
    DrawCursorBox(x, y);
    Delay(25);
    DrawCursorBox(x, y);
    BgiSetWriteMode(kCopyPut);
    BgiSetColour(UiColours.green);
}

int IndexPageCode(int code)
{
    switch (code) {
    case 0:
        IndexCursor();
        return 0;
    case kLeftButton:
        if (IndexState.selectedCount == 0) IndexCellAction(kIndexToggle, 0);
        return IndexState.selectedCount > 0 ? EndView(IndexPageEnd::ShowSelected) : 0;
    case kRightButton: IndexCellAction(kIndexToggle, 0); return 0;
    case kBothButtons:
    case 27: IndexState.end = IndexPageEnd::Left; return -1;
    case 'M': case 'm':
        MarkedCount = 0;
        IndexState.selectedCount = 0;
        for (int entry = 1; entry <= EntryCount && entry < kFileTableSlots; ++entry) FileTable.marks[entry] = 0;
        for (int cell = 0; cell < IndexState.count && cell < kIndexCells; ++cell) {
            if (IndexState.selection[cell] != kMissingFile) IndexState.selection[cell] = 0;
            IndexCellAction(kIndexSelect, cell);
        }
        return 0;
    case 'U': case 'u':
        for (int cell = 0; cell < IndexState.count && cell < kIndexCells; ++cell)
            if (IndexState.selection[cell] != kMissingFile) IndexCellAction(kIndexUnselect, cell);
        return 0;
    case 'P': case 'p':
        if (IndexState.selectedCount == 0) return -1;
        Settings.AutoPlot = 1;
        return EndView(IndexPageEnd::PrintSelected);
    case 'C': case 'c': case 'S': case 's': case 'F': case 'f': ErrorBeep(); return 0;
    case '/': case '?': case 'H': case 'h': ShowLegend(true); return 0;
    default: return -1;
    }
}
