#include "files/file_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "platform/dos.h"

FileTableRecord FileTable;
int32_t EntryCount = 0;
char CurrentPath[81] = "";

namespace {

// The host names, each ended by a zero; place 0 is the empty name of the entries that
// have none of their own. One block rather than a string per entry: a folder of 65,000
// files is listed without 65,000 allocations.
std::string HostNames(1, '\0');

// A name that is its own DOS name, in whatever case, tells the user nothing more.
bool SameLetters(const char* dosName, const char* hostName)
{
    for (; *dosName && *hostName; ++dosName, ++hostName)
        if (std::toupper(static_cast<unsigned char>(*dosName)) != std::toupper(static_cast<unsigned char>(*hostName)))
            return false;
    return *dosName == *hostName;
}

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
        sorted.hostNames[slot] = FileTable.hostNames[entry];
        ++slot;
    }
    for (int entry = 1; entry < slot; ++entry) {
        std::memcpy(FileTable.names[entry], sorted.names[entry], kFileNameBytes);
        FileTable.sizes[entry] = sorted.sizes[entry];
        FileTable.dates[entry] = sorted.dates[entry];
        FileTable.marks[entry] = sorted.marks[entry];
        FileTable.hostNames[entry] = sorted.hostNames[entry];
    }
}

std::vector<int> EntryNumbers()
{
    int count = std::clamp<int>(EntryCount, 0, kLastFileEntry);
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

void ClearAllMarks()
{
    int last = std::clamp<int>(EntryCount, 0, kLastFileEntry);
    std::fill(FileTable.marks, FileTable.marks + last + 1, 0);
    MarkedCount = 0;
}

const char* EntryHostName(int entry)
{
    if (entry < 1 || entry > kLastFileEntry) return nullptr;
    uint32_t place = FileTable.hostNames[entry];
    if (place == 0 || place >= HostNames.size()) return nullptr;
    return HostNames.c_str() + place;
}

void ForgetHostNames() { HostNames.assign(1, '\0'); }

void SetEntryHostName(int entry, const char* dosName, const char* hostName)
{
    if (entry < 1 || entry > kLastFileEntry) return;
    FileTable.hostNames[entry] = 0;
    if (!hostName || !hostName[0] || SameLetters(dosName, hostName)) return;
    FileTable.hostNames[entry] = static_cast<uint32_t>(HostNames.size());
    HostNames.append(hostName);
    HostNames.push_back('\0');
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
