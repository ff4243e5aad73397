// The program's picture of the current directory: drives, subdirectories and the files
// that pass the masks, with size, date and the user's marks.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kFileTableSlots = 999;       // names 0..998; entries 1..998
constexpr int kFileNameBytes = 13;

struct FileTableRecord {
    char names[kFileTableSlots][kFileNameBytes];
    int32_t sizes[kFileTableSlots];
    uint16_t dates[kFileTableSlots];
    int16_t marks[kFileTableSlots];
};
extern FileTableRecord FileTable;
extern int16_t EntryCount;
extern char CurrentPath[81];

void ScanDirectory(int messageRowFlag);
void SortByName();
void SortByMark();
void GetCurrentPath(char* buffer);
// The same whole, in a buffer of `size` bytes (kDosPathBytes holds any); false, with the
// root of the current drive, when the directory does not fit.
bool GetCurrentPath(char* buffer, size_t size);

// The file-list commands C, R and S.
void ChangePathDialog();
void RenameFileDialog();
void SearchDialog();
