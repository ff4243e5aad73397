// Moving the cursor over the grid. The view scrolls by whole columns of twenty entries, so
// FirstShown always starts a column; LastShown follows it.
#include "core/process_state.h"
#include "browser/file_list.h"
#include "files/file_table.h"
#include "ui/input.h"
#include "ui/text_ui.h"

namespace {

using namespace FileListLayout;

int Column() { return CursorX / CellWidth; }
void SetColumn(int column) { CursorX = static_cast<int16_t>(column * CellWidth + 1); }

void RememberCursor()
{
    PreviousX = CursorX;
    PreviousY = CursorY;
}

// The move cannot be made: the cursor stays and the user hears it.
void Bump() { DoneBeep(); }

int VisibleEntries() { return LastShown >= FirstShown ? LastShown - FirstShown + 1 : 0; }
int VisibleColumns() { return (VisibleEntries() + RowsPerColumn - 1) / RowsPerColumn; }
// Entries in the last visible column (1..20), or 0 when nothing is shown.
int LastColumnLength()
{
    int columns = VisibleColumns();
    return columns ? VisibleEntries() - (columns - 1) * RowsPerColumn : 0;
}

void ShowFrom(int first)
{
    FirstShown = first;
    int last = first + EntriesPerPage - 1;
    LastShown = last < EntryCount ? last : EntryCount;
}

// When the end of the table is in view and the cursor stands in the last column, it may
// not rest below that column's last entry.
void KeepInLastColumn()
{
    if (LastShown != EntryCount || Column() != VisibleColumns() - 1) return;
    int length = LastColumnLength();
    if (length && CursorY > length) CursorY = static_cast<int16_t>(length);
}

}  // namespace

void MoveDown()
{
    RememberCursor();
    if (EntryCount <= 0) return Bump();
    int column = Column(), columns = VisibleColumns();
    int row = CursorY + 1;
    if (row > RowsPerColumn) {
        if (column == columns - 1 && LastShown < EntryCount) {
            ShowFrom(FirstShown + RowsPerColumn);
            CursorY = 1;
            DrawListPage();
        } else if (column + 1 < columns) {
            CursorY = 1;
            SetColumn(column + 1);
            DrawCursor();
        } else {
            Bump();
        }
        return;
    }
    if (column != columns - 1 || LastColumnLength() >= row) {
        CursorY = static_cast<int16_t>(row);
        DrawCursor();
        return;
    }
    Bump();
}

void MoveUp()
{
    RememberCursor();
    if (EntryCount <= 0) return Bump();
    int column = Column();
    if (CursorY - 1 >= 1) {
        --CursorY;
        DrawCursor();
    } else if (column > 0) {
        CursorY = RowsPerColumn;
        SetColumn(column - 1);
        DrawCursor();
    } else if (FirstShown > 1) {
        ShowFrom(FirstShown - RowsPerColumn);
        CursorY = RowsPerColumn;
        DrawListPage();
    } else {
        Bump();
    }
}

void MoveLeft()
{
    RememberCursor();
    if (EntryCount <= 0) return Bump();
    int column = Column();
    if (column > 0) {
        SetColumn(column - 1);
        DrawCursor();
    } else if (FirstShown > RowsPerColumn) {
        ShowFrom(FirstShown - RowsPerColumn);
        DrawListPage();
    } else {
        Bump();
    }
}

void MoveRight()
{
    RememberCursor();
    if (EntryCount <= 0) return Bump();
    int column = Column();
    if (column + 1 > VisibleColumns() - 1) {
        if (LastShown >= EntryCount) return Bump();
        ShowFrom(FirstShown + RowsPerColumn);   // the cursor stays in the last column
        KeepInLastColumn();
        DrawListPage();
        return;
    }
    SetColumn(column + 1);
    KeepInLastColumn();
    DrawCursor();
}

void MoveHome()
{
    if (EntryCount <= 0) return;
    RememberCursor();
    SetColumn(0);
    CursorY = 1;
    DrawCursor();
}

void MoveEnd()
{
    if (EntryCount <= 0 || VisibleColumns() == 0) return;
    RememberCursor();
    SetColumn(VisibleColumns() - 1);
    CursorY = static_cast<int16_t>(LastColumnLength());
    DrawCursor();
}

// Six columns back in all, counted from where the cursor stands: first to column 0, then
// by scrolling the view.
void PageUp()
{
    RememberCursor();
    int column = Column();
    bool top = false;
    for (int step = column + 3; step > 0; --step) {
        if (column > 0) {
            --column;
        } else if (FirstShown > RowsPerColumn) {
            ShowFrom(FirstShown - RowsPerColumn);
        } else {
            CursorY = 1;
            top = true;
        }
    }
    SetColumn(column);
    if (top) Bump();
    DrawListPage();
}

// Six columns on, counted from column 0 of the view: first to the last visible column,
// then by scrolling the view; at the end of the table the cursor rests on its last entry.
void PageDown()
{
    RememberCursor();
    if (EntryCount <= 0) return Bump();
    int column = Column();
    bool end = false;
    for (int step = 6 - column; step > 0; --step) {
        int columns = VisibleColumns();
        if (column + 1 <= columns - 1) {
            SetColumn(++column);
        } else if (LastShown < EntryCount) {
            ShowFrom(FirstShown + RowsPerColumn);
        } else {
            column = columns - 1;
            SetColumn(column);
            CursorY = static_cast<int16_t>(LastColumnLength());
            end = true;
        }
        KeepInLastColumn();
    }
    if (end) Bump();
    DrawListPage();
}

// Pointer cells 1-18, 19-36, 37-54 and 55-72 are the four columns; the rest of the list
// area belongs to none.
void MoveCursorToPointer()
{
    int x = ((PointerColumn - 1) / CellWidth) * CellWidth + 1;
    if (PointerColumn < 1 || x > LastCellColumn) return;
    int y = PointerRow - WindowTop + 1;
    if (y < 1 || y > RowsPerColumn) return;
    RememberCursor();
    CursorX = static_cast<int16_t>(x);
    CursorY = static_cast<int16_t>(y);
    HidePointer();
    DrawCursor();
}
