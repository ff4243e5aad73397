// The index page in the colour viewer: the marks of selected and missing cells, the
// pointer box with the depth digit, and the index keys. The page itself and what follows
// a selection are the walk's (present/); this is what the viewer does while it is shown.
#pragma once

// Actions of IndexCellAction.
constexpr int kIndexToggle = 0;    // the cell under the pointer: select or unselect
constexpr int kIndexSelect = 2;
constexpr int kIndexUnselect = 3;
constexpr int kIndexRedraw = 4;    // draws the cell's mark again

// 0, or 99 when the cell is beyond the listed pictures or its file is missing (then it
// gets the crossed mark). `cell` is 0-based; action 0 takes the cell under the pointer.
int IndexCellAction(int action, int cell);
// The marks of every selected cell and every missing file (each cell's file looked up).
void RedrawIndexMarks();
// The pointer box, drawn and after 25 ms erased (both XORed).
void IndexCursor();
// The index keys and buttons of one pass of the viewer's loop: -1 when `code` is not one
// of them, else the code the loop is to take (27 ends the view; IndexState.end says how).
int IndexPageCode(int code);
