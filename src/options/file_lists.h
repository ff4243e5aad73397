// The lists of files to work on without the file list: the "@" list the user names, the
// temporary list written for a wildcard, and the marking of the named files in the FileTable.
#pragma once

#include <cstddef>
#include <cstdio>

// The temporary list's name inside TempDir.
constexpr const char* kWildcardListName = "KLFILLST.TMP";

// Writes the names of the normal files matching `pattern` (no directories, hidden or
// system files), one per line and without directory, to the temporary list in TempDir;
// FileListName becomes the list's full name.
void WriteWildcardList(const char* pattern);

// The same list for several names given at once (the shell has already expanded a
// wildcard): each name without its directory, a name holding "*" or "?" by its matches.
void WriteNameList(int count, const char* const* names);

// Marks the FileTable entries named by `name`: every word of the list file when RunMode
// is 2, the one file name when RunMode is 1. MarkedCount counts the marks given.
void OpenFileList(const char* name);

// The name the file table lists for a file named on the host's command line: a host long
// name ("Holiday Photo.jpeg") becomes its 8.3 name (HOL~K3P2.JPE); anything else is kept.
void ShortFileName(const char* name, char* out, size_t size);

// The next white-space separated word of a text file, cut to size - 1 characters;
// false at the end of the file.
bool ReadListWord(std::FILE* file, char* word, int size);
