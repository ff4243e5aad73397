#include "present/generated_pages.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "platform/dos.h"
#include "writers/save_dialogue.h"

namespace {

// Host paths, so that two DOS names of one file (relative, absolute, any case) are one.
std::set<std::string>& MadeFiles()
{
    static std::set<std::string> made;
    return made;
}

bool MayWriteOver(const char* dosName)
{
    if (DosGetAttributes(dosName) < 0) return true;
    std::string host = DosHostPathOf(dosName);
    return !host.empty() && MadeFiles().count(host) != 0;
}

// The drive and folders of a name, with their last separator: "D:\OUT\" of "D:\OUT\PIC01.GIF".
std::string FolderPart(const char* name)
{
    size_t length = 0;
    for (size_t i = 0; name[i]; ++i)
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':') length = i + 1;
    return std::string(name, length);
}

// Every file named like the index file but for its extension, "PIC01.*": each would show
// the index file as its own page's.
bool SiblingsFree(const char* indexName)
{
    std::string pattern(indexName);
    pattern.replace(pattern.size() - 4, 4, ".*");
    const std::string folder = FolderPart(indexName);
    DosFindData found;
    for (int result = DosFindFirst(pattern.c_str(), 0, &found); result == 0; result = DosFindNext(&found)) {
        std::string sibling = folder + found.name;
        if (!MayWriteOver(sibling.c_str())) return false;
    }
    return true;
}

}  // namespace

void NoteFileMade(const char* dosName)
{
    std::string host = DosHostPathOf(dosName);
    if (!host.empty()) MadeFiles().insert(host);
}

void NoteFileRead(const char* dosName)
{
    std::string host = DosHostPathOf(dosName);
    if (!host.empty()) MadeFiles().erase(host);
}

int FreePageNumber(const char* prefix, int from, PageFileType type)
{
    for (int page = from < 1 ? 1 : from; page <= kLastPageNumber; ++page) {
        char pageName[kSaveNameBytes];
        PageFileName(prefix, page, type, pageName, sizeof pageName);
        char indexName[kSaveNameBytes + 8];
        IndexCompanionName(pageName, indexName, sizeof indexName);
        if (MayWriteOver(pageName) && MayWriteOver(indexName) && SiblingsFree(indexName)) return page;
    }
    return 0;
}
