#include "options/file_lists.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/process_state.h"
#include "core/run_status.h"
#include "core/settings.h"
#include "files/file_table.h"
#include "platform/dos.h"
#include "ui/text_ui.h"

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// TempDir always ends in a backslash; it is read no further than its field.
void ListPath(char* path, size_t size)
{
    std::snprintf(path, size, "%.*s%s", static_cast<int>(sizeof TempDir - 1), TempDir, kWildcardListName);
}

// Creates the temporary list; reports a TempDir that cannot take it.
std::FILE* CreateList()
{
    char path[128];
    ListPath(path, sizeof path);
    std::snprintf(Settings.FileListName, sizeof Settings.FileListName, "%s", path);
    std::FILE* file = DosOpenFile(path, "w");
    if (!file) {
        ShowErrorBox(24, 10, "ERROR opening temp list file");
        NoteRunFailure(ExitStatus::CantCreate, "ERROR opening temp list file");
    }
    return file;
}

// Normal files only: attribute 0 leaves out directories, hidden and system files.
void WriteMatches(std::FILE* file, const char* pattern)
{
    DosFindData found;
    for (int result = DosFindFirst(pattern, 0, &found); result == 0; result = DosFindNext(&found))
        std::fprintf(file, "%s\n", found.name);
}

}  // namespace

void ShortFileName(const char* name, char* out, size_t size)
{
    std::snprintf(out, size, "%s", name);
    // A name with a drive or folder never matches the table, so it is left as given.
    if (std::strpbrk(name, "\\/:*?") || DosGetAttributes(name) < 0) return;
    std::string dosPath = DosPathOfHost(DosHostPathOf(name));
    size_t slash = dosPath.rfind('\\');
    if (!dosPath.empty() && slash != std::string::npos) std::snprintf(out, size, "%s", dosPath.c_str() + slash + 1);
}

namespace {

// The name without drive or directory (either kind of separator).
const char* BaseName(const char* name)
{
    const char* base = name;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
    return base;
}

bool SameName(const char* entry, const char* word)
{
    for (int i = 0; i < kFileNameBytes; ++i) {
        if (UpperAscii(entry[i]) != UpperAscii(word[i])) return false;
        if (entry[i] == '\0') return true;
    }
    return word[kFileNameBytes] == '\0';   // a name that fills its whole slot
}

std::string UpperName(const char* name)
{
    std::string upper;
    for (int i = 0; i < kFileNameBytes && name[i]; ++i) upper += UpperAscii(name[i]);
    return upper;
}

// The table's names in upper case, for a list of thousands of names read against a
// table of thousands of entries. Entry 0 and the unused slots hold no name, so an empty
// word (an empty file argument) finds nothing.
class EntryIndex {
public:
    EntryIndex()
    {
        index_.reserve(static_cast<size_t>(EntryCount > 0 ? EntryCount : 0));
        for (int entry = EntryCount < kLastFileEntry ? EntryCount : kLastFileEntry; entry >= 1; --entry)
            index_[UpperName(FileTable.names[entry])] = entry;   // the first entry wins a tie
    }
    // The first entry holding `word`, or -1.
    int Find(const char* word) const
    {
        if (word[0] == '\0' || std::strlen(word) >= kFileNameBytes) return -1;
        auto it = index_.find(UpperName(word));
        return it == index_.end() ? -1 : it->second;
    }
    // Entry `entry` is about to take another name.
    void Forget(int entry) { index_.erase(UpperName(FileTable.names[entry])); }
    void Admit(int entry) { index_[UpperName(FileTable.names[entry])] = entry; }

private:
    std::unordered_map<std::string, int> index_;
};

// A folder of more entries than the table holds lists only the first 65,535 the
// directory search returns: a file named for the run may be among those left out. It is
// let in, in the place of a file nobody named, so that what the user asked for opens
// whatever the folder holds. The slot it took, or -1 when the table has room (the file is
// then simply not there) or the name is no plain file of the current folder.
int AdmitNamedFile(EntryIndex& index, const char* word)
{
    if (EntryCount < kLastFileEntry || !word[0] || std::strpbrk(word, "\\/:*?")) return -1;
    DosFindData found;
    if (DosFindFirst(word, 0, &found) != 0 || !SameName(found.name, word)) return -1;
    for (int slot = EntryCount; slot >= 1; --slot) {
        if (FileTable.names[slot][0] == ' ' || FileTable.marks[slot] != 0) continue;
        index.Forget(slot);
        std::snprintf(FileTable.names[slot], kFileNameBytes, "%s", found.name);
        FileTable.sizes[slot] = static_cast<int32_t>(found.size > INT32_MAX ? INT32_MAX : found.size);
        FileTable.dates[slot] = found.date;
        SetEntryHostName(slot, found.name, found.hostName);
        return slot;
    }
    return -1;
}

// The entry of a named file: found in the table, or let in.
int NamedEntry(EntryIndex& index, const char* word, bool& admitted)
{
    int slot = index.Find(word);
    if (slot >= 0) return slot;
    slot = AdmitNamedFile(index, word);
    if (slot >= 0) {
        admitted = true;
        index.Admit(slot);
    }
    return slot;
}

}  // namespace

bool ReadListWord(std::FILE* file, char* word, int size)
{
    int c = std::fgetc(file);
    while (c != EOF && IsBlank(c)) c = std::fgetc(file);
    if (c == EOF) return false;
    int length = 0;
    for (; c != EOF && !IsBlank(c); c = std::fgetc(file))
        if (length < size - 1) word[length++] = static_cast<char>(c);
    word[length] = '\0';
    return true;
}

void WriteWildcardList(const char* pattern)
{
    std::FILE* file = CreateList();
    if (!file) return;
    WriteMatches(file, pattern);
    std::fclose(file);
}

void WriteNameList(int count, const char* const* names)
{
    std::FILE* file = CreateList();
    if (!file) return;
    for (int i = 0; i < count; ++i) {
        if (std::strpbrk(names[i], "*?"))
            WriteMatches(file, names[i]);
        else
        {
            char shortName[128];
            ShortFileName(BaseName(names[i]), shortName, sizeof shortName);
            std::fprintf(file, "%s\n", shortName);
        }
    }
    std::fclose(file);
}

void OpenFileList(const char* name)
{
    MarkedCount = 0;
    bool admitted = false;
    EntryIndex index;
    if (RunMode == 2) {
        std::FILE* file = DosOpenFile(name, "r");
        if (!file) {
            ShowErrorBox(24, 10, "ERROR opening file list");
            NoteRunFailure(ExitStatus::NoInput, "ERROR opening file list");
            return;
        }
        char word[128];
        // A list that names the same file again renumbers it; the count stays within its word.
        while (ReadListWord(file, word, sizeof word) && MarkedCount < INT32_MAX) {
            int slot = NamedEntry(index, word, admitted);
            if (slot >= 0) FileTable.marks[slot] = ++MarkedCount;
        }
        std::fclose(file);
    } else if (RunMode == 1) {
        int slot = NamedEntry(index, name, admitted);
        if (slot >= 0) {
            FileTable.marks[slot] = 1;
            MarkedCount = 1;
        }
    }
    // The table stays in name order; the marks move with their names.
    if (admitted) SortByName();
}
