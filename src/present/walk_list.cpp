#include "present/walk_list.h"

#include <cstring>

namespace {

int LastEntry() { return EntryCount < kFileTableSlots ? EntryCount : kFileTableSlots - 1; }

bool SameName(const char* a, const char* b) { return std::strncmp(a, b, kFileNameBytes) == 0; }

}  // namespace

void TakeWalkList(WalkList& list)
{
    list.count = 0;
    for (int entry = 1; entry <= LastEntry(); ++entry) {
        if (!FileTable.marks[entry]) continue;
        std::memcpy(list.names[list.count], FileTable.names[entry], kFileNameBytes);
        list.names[list.count][kFileNameBytes - 1] = '\0';
        list.marks[list.count] = FileTable.marks[entry];
        list.entries[list.count] = static_cast<int16_t>(entry);
        ++list.count;
    }
}

int EntryOfPicture(WalkList& list, int position)
{
    if (position < 0 || position >= list.count || list.marks[position] == 0) return 0;
    const char* name = list.names[position];
    int entry = list.entries[position];
    // Nothing moved unless the folder was read again: the entry it had is tried first.
    if (entry >= 1 && entry <= LastEntry() && SameName(FileTable.names[entry], name)) return entry;
    for (entry = 1; entry <= LastEntry(); ++entry) {
        if (!SameName(FileTable.names[entry], name)) continue;
        list.entries[position] = static_cast<int16_t>(entry);
        return entry;
    }
    return 0;
}

void DropPicture(WalkList& list, int position)
{
    if (position >= 0 && position < list.count) list.marks[position] = 0;
}

void RestoreWalkMarks(WalkList& list)
{
    for (int entry = 0; entry < kFileTableSlots; ++entry) FileTable.marks[entry] = 0;
    for (int position = 0; position < list.count; ++position) {
        int entry = EntryOfPicture(list, position);
        if (entry) FileTable.marks[entry] = list.marks[position];
    }
}
