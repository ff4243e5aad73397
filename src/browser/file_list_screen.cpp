#include "browser/file_list_screen.h"

#include "app/process_state.h"
#include "browser/file_table.h"
#include "platform/console.h"
#include "ui/text_ui.h"

namespace {

constexpr int kListTop = 3, kListBottom = 22;
constexpr int kCellWidth = 18;
constexpr int kRowsPerColumn = 20;
constexpr int kColumnsShown = 4;

uint8_t NameAttribute(int entry)
{
    const char* name = FileTable.names[entry];
    if (name[0] == ' ' && name[1] == ' ') return TextColours::InputAttr;
    if (name[0] == ' ') return TextColours::DirectoryAttr;
    return FileTable.marks[entry] ? TextColours::MarkedAttr : TextColours::FileAttr;
}

}  // namespace

// A plain listing of the first page until the full file-list screen (cursor, status line,
// scroll bar, command bar) takes its place; it keeps the cell layout of that screen so
// what the commands leave behind looks the same.
void RedrawFileList()
{
    if (ViewOutcome != 1) {
        for (int entry = 0; entry < kFileTableSlots; ++entry) FileTable.marks[entry] = 0;
        MarkedCount = 0;
    }
    ConsoleWindow(1, kListTop, 80, kListBottom);
    ConsoleSetAttribute(0);
    ConsoleClearScreen();
    int shown = EntryCount < kRowsPerColumn * kColumnsShown ? EntryCount : kRowsPerColumn * kColumnsShown;
    for (int k = 0; k < shown; ++k) {
        int entry = 1 + k;
        ConsoleGotoXY(1 + (k / kRowsPerColumn) * kCellWidth, 1 + k % kRowsPerColumn);
        ConsoleSetAttribute(TextColours::MarkNumberAttr);
        if (FileTable.marks[entry] > 0) ConsolePrintf("%3u ", static_cast<unsigned>(FileTable.marks[entry]));
        else ConsolePrintf("%4s", "");
        ConsoleSetAttribute(NameAttribute(entry));
        ConsolePrintf("%-14.14s", FileTable.names[entry]);
    }
    ConsoleSetAttribute(TextColours::FileAttr);
}
