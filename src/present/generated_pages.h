// The numbers of unattended array pages. A page and its index file never go over a file
// this run did not make itself, nor over a picture it reads or has read: a number whose
// page, index file or any other file of the same name (which would take that index file
// as its own) is taken that way is passed over for the next free one.
#pragma once

#include "present/index_file.h"

// The highest page number a name is made for.
constexpr int kLastPageNumber = 999;

// A file this run wrote as an array page or its index: a later page may replace it.
void NoteFileMade(const char* dosName);
// A file the run reads (or is about to read): no page may replace it from now on.
void NoteFileRead(const char* dosName);

// The first page number from `from` on whose page file and index file are free (absent,
// or made by this run and not read since) and whose name no other such file shares; 0
// when none is left up to kLastPageNumber.
int FreePageNumber(const char* prefix, int from, PageFileType type);
