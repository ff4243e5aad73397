// The input loop of the file list: keys and mouse turned into one command code each, and
// the commands run from it until the user leaves with Escape or X.
#include "core/process_state.h"
#include "browser/array_plot_commands.h"
#include "browser/file_list.h"
#include "files/file_table.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "ui/input.h"
#include "ui/text_ui.h"

namespace {

using namespace FileListLayout;

constexpr int kLeftButton = 1, kRightButton = 2;
constexpr int kListLastColumn = 77;
constexpr int kPageUpLastRow = 11;    // the scroll bar above this row pages back, below it on

// The words of the command bar as the mouse finds them: the columns a click counts in and
// the key it stands for. Columns between the words belong to none.
struct CommandZone {
    int first, last, key;
};
constexpr CommandZone kCommandZones[] = {
    {1, 6, Key::Escape}, {8, 13, 'S'},  {15, 24, 'U'}, {26, 33, 'M'}, {35, 39, 'A'},
    {41, 48, 'G'},       {50, 53, 'P'}, {55, 65, 'C'}, {67, 70, 'H'}, {72, 78, 'O'},
};

void WaitForRelease()
{
    while (ReadPointer() != 0) {
    }
}

int CommandAtColumn(int column)
{
    for (const CommandZone& zone : kCommandZones)
        if (column >= zone.first && column <= zone.last) return zone.key;
    return 0;
}

// Where the pointer was at the last pass, so that only a move to another cell moves the
// cursor after it.
struct PointerCell {
    int column = -1, row = -1;
};

// The scroll bar pages: its upper part back, its lower part on. Paging on starts from
// column 0 at a row that keeps the cursor among the entries of a short last page.
int ScrollBarCommand()
{
    if (!(Buttons & kLeftButton)) return 0;
    if (PointerRow <= kPageUpLastRow) {
        WaitForRelease();
        return Key::PgUp;
    }
    int visible = LastShown >= FirstShown ? LastShown - FirstShown + 1 : 0;
    int row = visible / Columns - 2;
    CursorX = 1;
    CursorY = static_cast<int16_t>(row < 1 ? 1 : row);
    WaitForRelease();
    return Key::PgDn;
}

// The key a pass of the mouse stands for, or 0.
int MouseCommand(PointerCell& last)
{
    int column = PointerColumn, row = PointerRow;
    // The scroll bar is tested first: its column also runs through rows 23 and 24.
    if (column == ScrollBarColumn) return ScrollBarCommand();
    if (row == CommandRow) {
        if (!(Buttons & kLeftButton)) return 0;
        int key = CommandAtColumn(column);
        WaitForRelease();
        return key;
    }
    if (row < WindowTop || row > WindowBottom || column > kListLastColumn) return 0;
    if (column != last.column || row != last.row) {
        last.column = column;
        last.row = row;
        MoveCursorToPointer();
    }
    if (Buttons & kLeftButton) {
        WaitForRelease();
        return Key::Enter;
    }
    if (Buttons & kRightButton) {
        WaitForRelease();
        return Key::Space;
    }
    return 0;
}

// One command; false when it is the one that leaves the list.
bool RunCommand(int key)
{
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    switch (key) {
    case Key::Escape:
    case 'X':
        return false;
    case Key::Enter: EnterCommand(); break;
    case Key::Space: SpaceCommand(); break;
    case 'H':
    case '?':
    case '/': HelpCommand(); break;
    case 'A': ArrayCommand(0); break;
    case 'G': ArrayCommand(1); break;
    case 'P':
        if (MarkedCount > 0) {
            PlotMarkedFiles();
        } else {
            SelectListWindow();
            ShowErrorBox(24, 10, "NO files selected for Plotting");
            FileListScreen();
            DrawListFromStart();
        }
        break;
    case 'D':
    case Key::Delete: DeleteCommand(); break;
    case 'M': MarkAllCommand(); break;
    case 'U': UnmarkAllCommand(); break;
    case 'S':
        SearchDialog();
        DrawListFromStart();
        break;
    case 'R': RenameFileDialog(); break;
    case 'C': ChangePathDialog(); break;
    case 'O': OptionsCommand(); break;
    case Key::Home: MoveHome(); break;
    case Key::End: MoveEnd(); break;
    case Key::Up: MoveUp(); break;
    case Key::Down: MoveDown(); break;
    case Key::Left: MoveLeft(); break;
    case Key::Right: MoveRight(); break;
    case Key::PgUp: PageUp(); break;
    case Key::PgDn: PageDown(); break;
    default: break;
    }
    return true;
}

}  // namespace

void FileListLoop()
{
    if (MousePresent) {
        SetListPointerRange();
        SetPointer(CursorX * 8, (CursorY + 3) * 8 - 10);
        // A right click left over from before must not count as the first command. Only
        // the right button's press count is cleared: the abort test would also swallow the
        // first byte of a key typed ahead, and half an extended key reads as a letter.
        uint16_t presses = 0, x = 0, y = 0;
        MouseDriverPresses(1, &presses, &x, &y);
    }
    PointerCell last;
    for (;;) {
        int key = 0;
        if (KeyWaiting()) {
            key = GetKey();
            LastInputMouse = 0;
        } else if (MousePresent) {
            ShowPointer();
            ReadMotion();
            ReadPointer();
            LastInputMouse = 1;
            key = MouseCommand(last);
        }
        if (key == 0) continue;
        HidePointer();
        if (!RunCommand(key)) return;
    }
}
