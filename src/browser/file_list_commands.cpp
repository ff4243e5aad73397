// The commands of the file list that work on the table and the current directory:
// entering a directory or viewing, marking, deleting, help and options.
#include <cstring>

#include "options/options_menu.h"
#include "core/process_state.h"
#include "browser/file_list.h"
#include "files/file_table.h"
#include "ui/help.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "present/view_marked.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/text_ui.h"

namespace {

constexpr char kSide[] = "\xB3";   // │ in code page 437
constexpr uint32_t kAfterViewPauseMs = 250;

int LastEntry() { return EntryCount < kLastFileEntry ? EntryCount : kLastFileEntry; }

bool IsFile(int entry) { return FileTable.names[entry][0] != ' '; }
bool IsDrive(int entry) { return FileTable.names[entry][0] == ' ' && FileTable.names[entry][1] == ' '; }

// The entry under the cursor, or 0 on an empty cell.
int EntryUnderCursor()
{
    UpdateCursorEntry();
    if (CursorEntry < 1 || CursorEntry > LastShown || CursorEntry > LastEntry()) return 0;
    return CursorEntry;
}

void ClearMarks()
{
    ClearAllMarks();
}

// A drive entry goes to that drive's root; " .." one level up, " ." to the root; another
// directory one level down. A directory that cannot be entered (a 12-character name
// listed with 11) leaves the list as it was, rescanned.
void ChangeToEntry(int entry)
{
    const char* name = FileTable.names[entry];
    if (IsDrive(entry)) {
        int oldDrive = DosGetDrive();
        int target = name[2] - 'A';
        DosSetDrive(target);
        if (DosGetDrive() != target || DosChangeDirectory("\\") != 0) {
            DosSetDrive(oldDrive);
            SelectListWindow();
            ShowErrorBox(24, 10, "Invalid Disk/Directory in new path");
        }
    } else if (std::strcmp(name, " .") == 0) {
        DosChangeDirectory("\\");
    } else {
        DosChangeDirectory(name + 1);
    }
}

// The marked files in marking order go to the walk; afterwards the table is in name
// order again and the list is drawn where it was.
void ViewMarked()
{
    SortByMark();
    ViewMarkedFiles();
    SortByName();
    Delay(kAfterViewPauseMs);
    FileListScreen();
    DrawListPage();
    SetListPointerRange();
}

}  // namespace

void EnterCommand()
{
    if (MarkedCount == 0) {
        int entry = EntryUnderCursor();
        if (entry == 0) return;
        if (!IsFile(entry)) {
            ChangeToEntry(entry);
            ScanDirectory(0);
            FileListScreen();
            DrawListFromStart();
            return;
        }
        FileTable.marks[entry] = 1;
        MarkedCount = 1;
    }
    ViewMarked();
}

void SpaceCommand()
{
    int entry = EntryUnderCursor();
    if (entry == 0) return;
    int mark = FileTable.marks[entry];
    if (mark != 0) {
        FileTable.marks[entry] = 0;
        for (int other = 1; other <= LastEntry(); ++other)
            if (FileTable.marks[other] > mark) --FileTable.marks[other];
        --MarkedCount;
        DrawList();
    } else if (IsFile(entry)) {
        FileTable.marks[entry] = ++MarkedCount;
    }
    AdvanceAfterMark = 1;
    DrawCursor();
}

void MarkAllCommand()
{
    MarkedCount = 0;
    for (int entry = 1; entry <= LastEntry(); ++entry)
        if (IsFile(entry)) FileTable.marks[entry] = ++MarkedCount;
    DrawListFromStart();
}

void UnmarkAllCommand()
{
    ClearMarks();
    DrawListFromStart();
}

// Without marks the file under the cursor is the one to delete; on a directory or a drive
// nothing happens.
void DeleteCommand()
{
    if (MarkedCount == 0) {
        int entry = EntryUnderCursor();
        if (entry == 0 || !IsFile(entry)) return;
        FileTable.marks[entry] = 1;
        MarkedCount = 1;
    }
    SortByMark();
    DeleteMarked();
    ScanDirectory(0);
    // The entries have moved: marks left on their numbers would point at other files.
    ViewOutcome = 27;
    FileListScreen();
    DrawListFromStart();
}

void DeleteMarked()
{
    SelectListWindow();
    for (int entry = 1; entry <= LastEntry(); ++entry) {
        if (FileTable.marks[entry] == 0 || !IsFile(entry)) continue;
        const char* name = FileTable.names[entry];
        ConsoleSetAttribute(TextColours::ErrorAttr);
        ConsoleGotoXY(24, 10);
        DrawBoxTop(35);
        ConsoleGotoXY(24, 11);
        ConsolePrintf("%s Delete %-13.13s (Y/N)?%7s%s", kSide, name, "", kSide);
        ConsoleGotoXY(24, 12);
        DrawBoxBottom(35);
        DoneBeep();
        char answer[2] = {};
        EditLine(54, 11, answer, 1, TextColours::InputAttr);
        if (answer[0] != 'Y' && answer[0] != 'y') continue;
        if (DosDelete(name) != 0) {
            ShowErrorBox(24, 10, "ERROR deleting file");
            return;
        }
    }
}

void HelpCommand()
{
    HelpMenu();
    DrawListPage();
}

void OptionsCommand()
{
    OptionsMenu();
    // The menu clears the marks when it changes a mask: the entries are numbered anew.
    if (MasksChanged) ScanDirectory(0);
    SelectListWindow();
    DrawListPage();
}

// The pointer is kept to the text rows 3..24 and columns 1..79: the list, the status line
// and the command bar.
void SetListPointerRange()
{
    SetPointerRange(0, 631, 16, 188);
    SetMickeyRatio(8, 16);
}
