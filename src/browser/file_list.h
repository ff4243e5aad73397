// The file list: the program's home in interactive mode. A title, a grid of directory
// entries (four columns of twenty, column-major), the status line of the entry under the
// cursor, the command bar, and the loop that moves the cursor, marks files and runs the
// commands.
#pragma once

#include <cstdint>

// Where things stand on the 80 x 25 screen. The list window is screen rows 3..22; grid
// positions are relative to it.
namespace FileListLayout {
constexpr int WindowTop = 3, WindowBottom = 22;
constexpr int RowsPerColumn = 20;
constexpr int Columns = 4;
constexpr int CellWidth = 18;
constexpr int EntriesPerPage = RowsPerColumn * Columns;
constexpr int LastCellColumn = 55;             // text column of the fourth column's cells
constexpr int ScrollBarColumn = 79;
constexpr int StatusRow = 23, CommandRow = 24;  // screen rows
}  // namespace FileListLayout

// The view. FirstShown is always 1 + a multiple of 20; CursorX is 1, 19, 37 or 55 and
// CursorY 1..20; CursorEntry may lie past LastShown when the cursor rests on an empty cell.
extern int32_t FirstShown, LastShown;
extern int16_t CursorX, CursorY;
extern int32_t CursorEntry;
extern int16_t PreviousX, PreviousY;
extern int32_t PreviousEntry;
extern int16_t AdvanceAfterMark;   // set by Space: the cursor steps down after the redraw
extern int16_t ThumbRow;

// Drawing (file_list_screen.cpp).
void FileListScreen();       // clears marks unless ViewOutcome is 1; title, header, command bar
void DrawListFromStart();    // the list from entry 1, cursor top left
void DrawListPage();         // the list from FirstShown, cursor where it was
void DrawList();             // the cells of FirstShown..LastShown and the scroll bar
void DrawCursor();           // previous cell, cursor cell, thumb, status line
void SelectListWindow();
// CursorEntry from CursorX, CursorY and FirstShown.
void UpdateCursorEntry();

// Moving the cursor (file_list_navigation.cpp). A move that cannot be made sounds
// DoneBeep and leaves the cursor where it was.
void MoveDown();
void MoveUp();
void MoveLeft();
void MoveRight();
void MoveHome();
void MoveEnd();
void PageUp();
void PageDown();
void MoveCursorToPointer();

// Commands (file_list_commands.cpp).
void EnterCommand();          // change directory or drive, or view the marked files
void SpaceCommand();          // mark or unmark the entry under the cursor
void MarkAllCommand();
void UnmarkAllCommand();
void DeleteCommand();         // D and Delete
void DeleteMarked();          // asks for every marked file in table order
void HelpCommand();
void OptionsCommand();
void SetListPointerRange();   // the mouse range and speed of the text screens

// The input loop: runs until Escape or X.
void FileListLoop();
