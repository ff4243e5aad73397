#include "present/walk_list.h"

#include <cstring>
#include <initializer_list>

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
        list.entries[list.count] = entry;
        ++list.count;
    }
}

int EntryOfPicture(WalkList& list, int position)
{
    if (position < 0 || position >= list.count || list.marks[position] == 0) return 0;
    const char* name = list.names[position];
    int entry = list.entries[position];
    // Nothing moved unless the folder was read again, and then only by the few files made
    // meanwhile: the search goes out from the entry it had, nearest first.
    const int last = LastEntry();
    entry = entry < 1 ? 1 : entry > last ? last : entry;
    for (int distance = 0; distance < last; ++distance) {
        const int below = entry - distance, above = entry + distance;
        if (below < 1 && above > last) break;
        for (int candidate : {below, above}) {
            if (candidate < 1 || candidate > last || !SameName(FileTable.names[candidate], name)) continue;
            list.entries[position] = candidate;
            return candidate;
        }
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
