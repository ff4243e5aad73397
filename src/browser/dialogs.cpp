#include <cctype>
#include <cstring>

#include "core/process_state.h"
#include "browser/file_list_screen.h"
#include "files/file_table.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "ui/menu.h"
#include "ui/text_ui.h"

namespace {

constexpr int kListTop = 3, kListBottom = 22;
constexpr int kDialogWidth = 76;
constexpr int kPathChars = 65;        // the change-path field
constexpr int kNewNameChars = 56;     // the rename field
constexpr int kSearchChars = 12;
constexpr int kAnswerChars = 1;
constexpr char kSide[] = "\xB3";      // │ in code page 437

// Room for the field, its terminator and the "\" that a bare "X:" gets.
constexpr size_t kPathBytes = kPathChars + 2;
constexpr size_t kNewNameBytes = kNewNameChars + 2;

void UpperCase(char* text)
{
    for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

int DriveLetterOf(int drive) { return 'A' + drive; }

// The drive a path names ("D:..."), or the current one.
int TargetDrive(const char* path)
{
    if (path[0] != '\0' && path[1] == ':') return path[0] - 'A';
    return DosGetDrive();
}

// A trailing "\" would make DOS reject the directory, except in a bare root ("C:\"); a
// drive alone ("D:") means that drive's root. `capacity` is the size of the buffer.
void NormalisePath(char* path, size_t capacity)
{
    size_t length = std::strlen(path);
    if (length != 3 && length > 0 && path[length - 1] == '\\') path[length - 1] = '\0';
    if (length == 2 && path[1] == ':' && capacity > 3) {
        path[2] = '\\';
        path[3] = '\0';
    }
}

void SelectListWindow() { ConsoleWindow(1, kListTop, 80, kListBottom); }

// The first marked entry, or 0 when nothing is marked.
int MarkedEntry()
{
    for (int entry = 1; entry <= EntryCount && entry < kFileTableSlots; ++entry)
        if (FileTable.marks[entry] != 0) return entry;
    return 0;
}

bool IsFileEntry(int entry) { return FileTable.names[entry][0] != ' '; }

}  // namespace

void ChangePathDialog()
{
    SelectListWindow();
    ConsoleSetAttribute(TextColours::DialogAttr);
    ConsoleGotoXY(1, 10);
    DrawBoxTop(kDialogWidth);
    ConsoleGotoXY(1, 11);
    ConsolePrintf("%s%-*s%s", kSide, kDialogWidth, " New Path:", kSide);
    ConsoleGotoXY(1, 12);
    DrawBoxBottom(kDialogWidth);

    char path[kPathBytes] = {};
    EditLine(13, 11, path, kPathChars, TextColours::InputAttr);
    path[kPathChars] = '\0';

    if (path[0] != '\0') {
        UpperCase(path);
        int oldDrive = DosGetDrive();
        int target = TargetDrive(path);
        NormalisePath(path, sizeof path);
        DosSetDrive(target);
        if (DosGetDrive() != target) {
            DosSetDrive(oldDrive);
            ShowErrorBox(24, 10, "Invalid Disk Drive in new path");
        } else if (DosChangeDirectory(path) == 0) {
            ScanDirectory(0);
        } else {
            DosSetDrive(oldDrive);
            ShowErrorBox(24, 10, "Invalid Disk/Directory in new path");
        }
    } else {
        ScanDirectory(0);
    }
    ViewOutcome = 27;
    RedrawFileList();
}

void RenameFileDialog()
{
    SelectListWindow();
    int entry = MarkedEntry();
    if (MarkedCount >= 2) {
        ShowErrorBox(24, 10, "Can only rename 1 file at a time");
    } else if (entry != 0) {
        char oldName[kFileNameBytes] = {};
        std::memcpy(oldName, FileTable.names[entry], kFileNameBytes - 1);

        ConsoleSetAttribute(TextColours::ErrorAttr);
        ConsoleGotoXY(1, 10);
        DrawBoxTop(kDialogWidth);
        ConsoleGotoXY(1, 11);
        ConsolePrintf("%s Rename Old File:  %-13.13s%44s%s", kSide, oldName, "", kSide);
        ConsoleGotoXY(1, 12);
        ConsolePrintf("%s%5sto New File:%59s%s", kSide, "", "", kSide);
        ConsoleGotoXY(1, 13);
        ConsolePrintf("%s%76s%s", kSide, "", kSide);
        ConsoleGotoXY(1, 14);
        DrawBoxBottom(kDialogWidth);

        char newName[kNewNameBytes] = {};
        EditLine(21, 12, newName, kNewNameChars, TextColours::InputAttr);
        newName[kNewNameChars] = '\0';
        if (newName[0] != '\0') {
            ConsoleGotoXY(3, 13);
            ConsolePrintf("Confirm rename of %-13.13s (Y/N)?", oldName);
            DoneBeep();
            char answer[kAnswerChars + 1] = {};
            EditLine(43, 13, answer, kAnswerChars, TextColours::InputAttr);

            UpperCase(newName);
            if (newName[1] == ':' && newName[0] != DriveLetterOf(DosGetDrive())) {
                ShowErrorBox(24, 10, "Can only rename file to same Disk");
            } else {
                NormalisePath(newName, sizeof newName);
                if ((answer[0] == 'Y' || answer[0] == 'y') && DosRename(oldName, newName) != 0)
                    ShowErrorBox(24, 10, "ERROR renaming file");
            }
        }
    }
    ScanDirectory(0);
    ViewOutcome = 27;
    RedrawFileList();
}

// Search marks are added to the user's own and then all are numbered in table order: the
// marking order is given up, as the search has no order of its own to offer.
void SearchDialog()
{
    SelectListWindow();
    ConsoleSetAttribute(TextColours::DialogAttr);
    ConsoleGotoXY(24, 10);
    DrawBoxTop(32);
    ConsoleGotoXY(24, 11);
    ConsolePrintf("%s Search string:%17s%s", kSide, "", kSide);
    ConsoleGotoXY(24, 12);
    DrawBoxBottom(32);

    char text[kSearchChars + 1] = {};
    EditLine(41, 11, text, kSearchChars, TextColours::InputAttr);
    text[kSearchChars] = '\0';
    UpperCase(text);

    int last = EntryCount < kLastFileEntry ? EntryCount : kLastFileEntry;
    for (int entry = 1; entry <= last; ++entry)
        if (IsFileEntry(entry) && std::strstr(FileTable.names[entry], text)) FileTable.marks[entry] = 1;
    int32_t count = 0;
    for (int entry = 1; entry <= last; ++entry)
        if (FileTable.marks[entry] != 0) FileTable.marks[entry] = ++count;
    MarkedCount = count;
}
