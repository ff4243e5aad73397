// The program's picture of the current directory: drives, subdirectories and the files
// that pass the masks, with size, date and the user's marks.
#pragma once

#include <cstddef>
#include <cstdint>

// Names 0..65535; entries 1..65535. A folder of a camera's or a phone's pictures runs to
// thousands of files, and every one of them must be reachable.
constexpr int kFileTableSlots = 65536;
constexpr int kLastFileEntry = kFileTableSlots - 1;
constexpr int kFileNameBytes = 13;

// The arrays are fixed and zeroed: a scan fills only the entries it lists, so a small
// folder touches only the first pages of them.
struct FileTableRecord {
    char names[kFileTableSlots][kFileNameBytes];
    int32_t sizes[kFileTableSlots];
    uint16_t dates[kFileTableSlots];
    int32_t marks[kFileTableSlots];
    // Where the entry's host name starts in FileTableHostNames; 0 (the empty name there)
    // when the host calls the entry by its DOS name.
    uint32_t hostNames[kFileTableSlots];
};
extern FileTableRecord FileTable;
extern int32_t EntryCount;
extern char CurrentPath[81];

void ScanDirectory(int messageRowFlag);
void SortByName();
void SortByMark();
// Marks 0 on every entry and MarkedCount 0.
void ClearAllMarks();
// The host's own name of an entry whose DOS name is an alias ("Holiday photo 1.jpg" for
// HOL~K3P2.JPG), as the host spells it; null for an entry the host calls by its DOS name.
const char* EntryHostName(int entry);
// For the scan: the host names of the entries live together in one block, which a scan
// starts afresh. SetEntryHostName keeps `hostName` for the entry only where `dosName` (as
// the directory search gave it) is an alias of it.
void ForgetHostNames();
void SetEntryHostName(int entry, const char* dosName, const char* hostName);
void GetCurrentPath(char* buffer);
// The same whole, in a buffer of `size` bytes (kDosPathBytes holds any); false, with the
// root of the current drive, when the directory does not fit.
bool GetCurrentPath(char* buffer, size_t size);

// The file-list commands C, R and S.
void ChangePathDialog();
void RenameFileDialog();
void SearchDialog();
