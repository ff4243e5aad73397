#include "browser/file_list_screen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/process_state.h"
#include "core/version.h"
#include "browser/file_list.h"
#include "files/file_table.h"
#include "platform/console.h"
#include "ui/host_names.h"
#include "ui/input.h"
#include "ui/text_ui.h"

int32_t FirstShown = 1, LastShown = 0;
int16_t CursorX = 1, CursorY = 1;
int32_t CursorEntry = 1;
int16_t PreviousX = 1, PreviousY = 1;
int32_t PreviousEntry = 1;
int16_t AdvanceAfterMark = 0;
int16_t ThumbRow = 1;

namespace {

using namespace FileListLayout;

constexpr uint8_t kStatusLabelAttr = 116;
constexpr uint8_t kStatusValueAttr = 71;
constexpr uint8_t kTrackAttr = 112;
constexpr uint8_t kArrowAttr = 71;
constexpr uint8_t kThumbAttr = 64;
constexpr unsigned char kTrack = 0xB2;       // ▓
constexpr unsigned char kUpArrow = 0x18, kDownArrow = 0x19;
constexpr int kFullNameChars = 39;

// A word of the command bar and the index of its hot letter.
struct CommandWord {
    const char* text;
    int hot;
};
constexpr CommandWord kCommandBar[] = {
    {" EXIT ", 2}, {"SEARCH", 0}, {"UNMARK ALL", 0}, {"MARK ALL", 0}, {"ARRAY", 0},
    {"AUTO/GEN", 5}, {"PLOT", 0}, {"CHANGE PATH", 0}, {"HELP", 0}, {"OPTIONS ", 0},
};

void SelectWholeScreen() { ConsoleWindow(1, 1, 80, 25); }

bool IsDrive(int entry) { return FileTable.names[entry][0] == ' ' && FileTable.names[entry][1] == ' '; }
bool IsDirectory(int entry) { return FileTable.names[entry][0] == ' ' && !IsDrive(entry); }

int EntryAt(int x, int y) { return (x / CellWidth) * RowsPerColumn + FirstShown + y - 1; }

bool Shown(int entry) { return entry >= FirstShown && entry <= LastShown && entry >= 1 && entry < kFileTableSlots; }

uint8_t NormalNameAttr(int entry)
{
    if (IsDrive(entry)) return TextColours::InputAttr;
    if (IsDirectory(entry)) return TextColours::DirectoryAttr;
    return FileTable.marks[entry] ? TextColours::MarkedAttr : TextColours::FileAttr;
}

uint8_t CursorNameAttr(int entry)
{
    return FileTable.marks[entry] ? TextColours::CursorMarkedAttr : TextColours::CursorAttr;
}

// One cell: the 4-character mark field and the 14-character name field. A mark of four
// or five digits widens its field into the end of the name field, which no name reaches
// (names have 12 characters at most), so the cell keeps its 18 characters.
void DrawCell(int x, int y, int entry, uint8_t nameAttr)
{
    ConsoleGotoXY(x, y);
    ConsoleSetAttribute(TextColours::MarkNumberAttr);
    int markChars = 4;
    if (FileTable.marks[entry] > 0) {
        char field[16];
        std::snprintf(field, sizeof field, "%3u ", static_cast<unsigned>(FileTable.marks[entry]));
        ConsolePuts(field);
        markChars = static_cast<int>(std::strlen(field));
    } else {
        ConsolePrintf("%4s", "");
    }
    ConsoleSetAttribute(nameAttr);
    int nameChars = CellWidth - markChars;
    ConsolePrintf("%-*.*s", nameChars, nameChars, FileTable.names[entry]);
}

void PutAt(int x, int y, unsigned char c, uint8_t attr)
{
    ConsoleGotoXY(x, y);
    ConsoleSetAttribute(attr);
    ConsolePutChar(c);
}

void DrawScrollBar()
{
    PutAt(ScrollBarColumn, 1, FirstShown > 1 ? kUpArrow : ' ', kArrowAttr);
    for (int y = 2; y < RowsPerColumn; ++y) PutAt(ScrollBarColumn, y, kTrack, kTrackAttr);
    PutAt(ScrollBarColumn, RowsPerColumn, LastShown < EntryCount ? kDownArrow : ' ', kArrowAttr);
}

// "C:\PICS" + "\" + name; at the root the path already ends in its backslash.
std::string FullName(const char* name)
{
    size_t length = std::strlen(CurrentPath);
    bool root = length > 0 && CurrentPath[length - 1] == '\\';
    return std::string(CurrentPath) + (root ? "" : "\\") + name;
}

// The file field: the entry's DOS path, cut at the right as the field always was; an entry
// known by an alias shows its host name instead, cut at the left, so that the end of a
// long name, where names differ most, stays in view.
std::string FileField(int entry)
{
    if (const char* hostName = EntryHostName(entry))
        return CutFromLeft(FullName(HostNameOnScreen(hostName).c_str()), kFullNameChars);
    return FullName(FileTable.names[entry]).substr(0, kFullNameChars);
}

// The DOS date as month-day-year. Years from 2000 on show their last two digits, so the
// field keeps its width.
void PrintDate(uint16_t date)
{
    int month = (date >> 5) & 0x0F, day = date & 0x1F, year = ((date >> 9) + 80) % 100;
    ConsolePrintf(" %02d-%02d-%02d ", month, day, year);
}

// Eight digits cover files below 100 MB; larger ones show in kilobytes in the same width.
void PrintSize(int32_t size)
{
    if (size > 99999999) ConsolePrintf(" %7ldK ", static_cast<long>(size / 1024));
    else ConsolePrintf(" %8ld ", static_cast<long>(size));
}

void DrawStatusLine(int entry)
{
    SelectWholeScreen();
    ConsoleGotoXY(1, StatusRow);
    ConsoleSetAttribute(kStatusLabelAttr);
    ConsolePuts(" FILE ");
    ConsoleSetAttribute(kStatusValueAttr);
    if (entry) {
        ConsolePrintf(" %-*s", kFullNameChars, FileField(entry).c_str());
    } else {
        ConsolePrintf("%40s", "");
    }
    ConsoleSetAttribute(kStatusLabelAttr);
    ConsolePuts(" SIZE ");
    ConsoleSetAttribute(kStatusValueAttr);
    if (entry) PrintSize(FileTable.sizes[entry]);
    else ConsolePrintf("%10s", "");
    ConsoleSetAttribute(kStatusLabelAttr);
    ConsolePuts(" DATE ");
    ConsoleSetAttribute(kStatusValueAttr);
    if (entry) PrintDate(FileTable.dates[entry]);
    else ConsolePrintf("%10s", "");
    ConsoleSetAttribute(kStatusLabelAttr);
    ConsolePutChar(' ');
    SelectListWindow();
}

void DrawCommandBar()
{
    ConsoleGotoXY(1, CommandRow);
    bool first = true;
    for (const CommandWord& word : kCommandBar) {
        if (!first) {
            ConsoleSetAttribute(0);
            ConsolePutChar(' ');
        }
        first = false;
        for (int i = 0; word.text[i]; ++i) {
            ConsoleSetAttribute(i == word.hot ? TextColours::HotKeyAttr : TextColours::HeaderAttr);
            ConsolePutChar(static_cast<unsigned char>(word.text[i]));
        }
    }
}

// FirstShown stays on a column start inside the table, so a shrunken directory never
// leaves the view past its end.
void KeepViewInTable()
{
    if (FirstShown < 1 || (FirstShown - 1) % RowsPerColumn != 0 || (FirstShown > EntryCount && FirstShown > 1)) {
        FirstShown = 1;
        CursorX = PreviousX = 1;
        CursorY = PreviousY = 1;
    }
    if (CursorX < 1 || CursorX > LastCellColumn || (CursorX - 1) % CellWidth != 0) CursorX = 1;
    if (CursorY < 1 || CursorY > RowsPerColumn) CursorY = 1;
}

void ClearListWindow()
{
    SelectListWindow();
    ConsoleSetAttribute(0);
    ConsoleClearScreen();
    ConsoleSetAttribute(TextColours::FileAttr);
}

}  // namespace

void SelectListWindow() { ConsoleWindow(1, WindowTop, 80, WindowBottom); }

void UpdateCursorEntry()
{
    CursorEntry = EntryAt(CursorX, CursorY);
    PreviousEntry = EntryAt(PreviousX, PreviousY);
}

void FileListScreen()
{
    if (ViewOutcome != 1) ClearAllMarks();
    ConsoleSetAttribute(0);
    SelectWholeScreen();
    ConsoleClearScreen();
    ConsoleGotoXY(1, 1);
    ConsoleSetAttribute(TextColours::TitleAttr);
    ConsolePrintf("%15s%s%s%33s", "", "K  A  L  E  I  D  O  N   v ", kVersionText, "");
    ConsoleGotoXY(1, 2);
    ConsoleSetAttribute(TextColours::HeaderAttr);
    ConsolePrintf("%24s%s%22s", "", "D I R E C T O R Y   L I S T I N G", "");
    DrawCommandBar();
    ConsoleSetCursorType(kNoCursor);
    SelectListWindow();
}

void DrawListFromStart()
{
    ClearListWindow();
    FirstShown = 1;
    CursorX = PreviousX = 1;
    CursorY = PreviousY = 1;
    LastShown = EntryCount < EntriesPerPage ? EntryCount : EntriesPerPage;
    DrawList();
    DrawCursor();
}

void DrawListPage()
{
    ClearListWindow();
    KeepViewInTable();
    LastShown = EntryCount - FirstShown + 1 < EntriesPerPage ? EntryCount : FirstShown + EntriesPerPage - 1;
    DrawList();
    DrawCursor();
}

void DrawList()
{
    SelectListWindow();
    for (int k = 0; k < EntriesPerPage; ++k) {
        int x = 1 + (k / RowsPerColumn) * CellWidth, y = 1 + k % RowsPerColumn;
        int entry = FirstShown + k;
        if (Shown(entry)) {
            DrawCell(x, y, entry, NormalNameAttr(entry));
        } else {
            ConsoleGotoXY(x, y);
            ConsoleSetAttribute(TextColours::FileAttr);
            ConsolePrintf("%*s", CellWidth, "");
        }
    }
    DrawScrollBar();
    ConsoleSetAttribute(TextColours::FileAttr);
}

void DrawCursor()
{
    SelectListWindow();
    UpdateCursorEntry();
    bool moved = PreviousX != CursorX || PreviousY != CursorY;
    if (moved && Shown(PreviousEntry)) DrawCell(PreviousX, PreviousY, PreviousEntry, NormalNameAttr(PreviousEntry));
    if (!Shown(CursorEntry)) {
        DrawStatusLine(0);
        return;
    }
    if (MousePresent && !LastInputMouse) SetPointer(CursorX * 8, (CursorY + 3) * 8 - 10);
    DrawCell(CursorX, CursorY, CursorEntry, CursorNameAttr(CursorEntry));

    DrawScrollBar();
    ThumbRow = 1;
    if (EntryCount > 4)
        ThumbRow = static_cast<int16_t>(static_cast<float>(CursorEntry) / static_cast<float>(EntryCount) * 19.0f + 1.0f);
    if (ThumbRow < 1 || ThumbRow > RowsPerColumn) ThumbRow = 1;
    PutAt(ScrollBarColumn, ThumbRow, ' ', kThumbAttr);
    ConsoleSetAttribute(TextColours::FileAttr);

    if (AdvanceAfterMark) {
        AdvanceAfterMark = 0;
        if (CursorEntry < EntryCount && !LastInputMouse) {
            MoveDown();   // draws the cursor and the status line again
            return;
        }
    }
    DrawStatusLine(CursorEntry);
}

// After a command that changed the directory: the whole screen, the list from its start.
void RedrawFileList()
{
    FileListScreen();
    DrawListFromStart();
}
