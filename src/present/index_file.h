// The names of saved array pages and the index file (".KNX") that lists the pictures of a
// page. The page name and the index name come from one place each, so that the writer,
// the index file and the check before a page is overwritten agree.
#pragma once

#include <cstddef>

#include "files/file_table.h"
#include "platform/dos.h"

enum class PageFileType { None, Gif, Bmp, Pcx, Jpg, Png };

// "GIF", "BMP", "PCX", "JPG" or "PNG" in any case; None for anything else.
PageFileType PageFileTypeNamed(const char* text);
// The one-letter answer of the save question: g GIF, b BMP, j JPG, n PNG, z PCX.
PageFileType PageFileTypeForKey(char key);
const char* PageFileTypeText(PageFileType type);   // "GIF" ...

// Prefix + two digits + extension: "D:\OUT\PIC" and page 2 as GIF give "D:\OUT\PIC02.GIF".
void PageFileName(const char* prefix, int page, PageFileType type, char* name, size_t size);
// Whether the prefix's own name (after drive and folders, before any dot) has 1-6 characters.
bool PrefixNameValid(const char* prefix);
// The drive a prefix names ("D:..." gives 4), 0 for the current drive.
int PrefixDrive(const char* prefix);

constexpr int kIndexNames = 144;

// What an index file holds.
struct IndexRecord {
    char directory[kDosPathBytes] = {};   // where the pictures are, "C:\PICS", whole
    int dimension = 0;           // cells a side of the page
    int count = 0;               // names read (at most the count the file gives, at most 144)
    int background = 0;          // 0 black, 1 white
    char names[kIndexNames][kFileNameBytes] = {};   // a word too long for a name: empty
};

// Writes the index of the page just saved as `pageName` (beside it, the name up to its
// first dot + ".KNX"): directory, n, m, background and the m names, lines ended by CR LF.
// False when the file could not be made.
bool WriteIndexFile(const char* pageName, const char* directory, int dimension, int count, int background,
                    const char (*names)[kFileNameBytes]);

// Reads an index file given as its text. When the first word has no ":" the directory is
// `currentDirectory` and the first word is already the dimension. Reading stops at the end
// of the text. False when the numbers are missing or out of range (dimension 2..12,
// background 0 or 1), the directory is longer than a DOS path or the text holds a zero
// byte: the file is then no index. A directory or name is never cut, which could make it
// another's; a word too long for a name is kept empty, so its cell finds no picture.
bool ParseIndexText(const char* text, size_t length, const char* currentDirectory, IndexRecord& record);
// The same from a file; false when it cannot be read or is no index.
bool ReadIndexFile(const char* name, const char* currentDirectory, IndexRecord& record);
