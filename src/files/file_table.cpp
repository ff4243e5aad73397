#include "files/file_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dos.h"

FileTableRecord FileTable;
int16_t EntryCount = 0;
char CurrentPath[81] = "";

namespace {

// Puts the entries 1..EntryCount into the order given by `order` (a permutation of those
// entry numbers), moving name, size, date and mark together.
void ApplyOrder(const std::vector<int>& order)
{
    static FileTableRecord sorted;
    int slot = 1;
    for (int entry : order) {
        std::memcpy(sorted.names[slot], FileTable.names[entry], kFileNameBytes);
        sorted.sizes[slot] = FileTable.sizes[entry];
        sorted.dates[slot] = FileTable.dates[entry];
        sorted.marks[slot] = FileTable.marks[entry];
        ++slot;
    }
    for (int entry = 1; entry < slot; ++entry) {
        std::memcpy(FileTable.names[entry], sorted.names[entry], kFileNameBytes);
        FileTable.sizes[entry] = sorted.sizes[entry];
        FileTable.dates[entry] = sorted.dates[entry];
        FileTable.marks[entry] = sorted.marks[entry];
    }
}

std::vector<int> EntryNumbers()
{
    int count = std::clamp<int>(EntryCount, 0, kFileTableSlots - 1);
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i) order[i] = i + 1;
    return order;
}

}  // namespace

// Byte order of the coded names: the leading blanks of drives and directories put them
// before every file, and the second blank of a drive puts drives before directories.
void SortByName()
{
    std::vector<int> order = EntryNumbers();
    std::sort(order.begin(), order.end(), [](int a, int b) {
        return std::strncmp(FileTable.names[a], FileTable.names[b], kFileNameBytes) < 0;
    });
    ApplyOrder(order);
}

// Stable, so that the unmarked entries keep their name order and the marked ones follow
// in the order the user marked them.
void SortByMark()
{
    std::vector<int> order = EntryNumbers();
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return FileTable.marks[a] < FileTable.marks[b]; });
    ApplyOrder(order);
}

// The buffer holds at least sizeof CurrentPath bytes; a directory too deep for that is
// cut rather than written past the end (this is the file list's line).
void GetCurrentPath(char* buffer)
{
    char directory[kDosPathBytes] = "";
    if (DosGetCurrentDirectory(0, directory, sizeof directory) != 0) directory[0] = '\0';
    buffer[0] = static_cast<char>('A' + DosGetDrive());
    buffer[1] = ':';
    buffer[2] = '\\';
    size_t room = sizeof CurrentPath - 4;
    size_t length = std::strlen(directory);
    if (length > room) length = room;
    std::memcpy(buffer + 3, directory, length);
    buffer[3 + length] = '\0';
}

bool GetCurrentPath(char* buffer, size_t size)
{
    if (size < 4) return false;
    buffer[0] = static_cast<char>('A' + DosGetDrive());
    buffer[1] = ':';
    buffer[2] = '\\';
    buffer[3] = '\0';
    return DosGetCurrentDirectory(0, buffer + 3, static_cast<int>(size - 3)) == 0;
}
