// The file calls of DOS on top of the name tables and drives: the directory search,
// rename, delete, make and remove directory, open by DOS name and attributes.
#include "platform/dos_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

namespace dosfs {
namespace {

struct HostEntry {
    uint8_t attributes = 0;
    uint32_t size = 0;
    uint16_t date = 0;
    uint16_t time = 0;
};

// What DOS would show of a host entry; false for what DOS has no notion of (devices,
// pipes, sockets, broken links), which the program never sees. `path` is taken from the
// open folder `folder` when that is not AT_FDCWD: a search over a folder of thousands of
// files then does not walk the whole path again for each of them.
bool ReadHostEntry(int folder, const char* path, HostEntry& entry)
{
    struct stat info {};
    if (fstatat(folder, path, &info, 0) != 0) return false;
    entry = HostEntry{};
    if (S_ISDIR(info.st_mode)) {
        entry.attributes = kAttrDirectory;
    } else if (S_ISREG(info.st_mode)) {
        if (faccessat(folder, path, W_OK, 0) != 0) entry.attributes = kAttrReadOnly;
        entry.size = static_cast<uint64_t>(info.st_size) > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(info.st_size);
    } else {
        return false;
    }
    std::tm local{};
    time_t modified = info.st_mtime;
    if (localtime_r(&modified, &local)) PackDosStamp(local, entry.date, entry.time);
    return true;
}

bool ReadHostEntry(const std::string& hostPath, HostEntry& entry) { return ReadHostEntry(AT_FDCWD, hostPath.c_str(), entry); }

// The searched folder held open for the search's life.
struct OpenFolder {
    int fd = -1;
    explicit OpenFolder(const std::string& path) : fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~OpenFolder()
    {
        if (fd >= 0) close(fd);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
};

// One directory search (function 4Eh and its 4Fh continuations). It keeps the name table
// it started with: the program walks one consistent listing however long it takes.
struct Search {
    uint32_t id = 0;
    std::string hostFolder;
    std::string parentFolder;
    bool withDotEntries = false;     // "." and ".." in every directory but a root
    std::shared_ptr<const FolderNames> names;
    std::shared_ptr<OpenFolder> folder;   // null or not open: entries are found by their paths
    FcbName pattern{};
    uint8_t attributes = 0;
    size_t next = 0;
};

// DOS keeps a search's state in the program's own buffer and never learns it was
// abandoned; here a few live searches are kept and the least recently used is dropped.
constexpr size_t kLiveSearches = 16;
std::deque<Search> searches;   // least recently used first
uint32_t lastSearchId = 0;

bool NextMatch(Search& search, DosFindData* found)
{
    const size_t dotEntries = search.withDotEntries ? 2 : 0;
    const size_t total = dotEntries + search.names->size();
    constexpr uint8_t kHiddenUnlessAsked = kAttrHidden | kAttrSystem | kAttrDirectory;
    while (search.next < total) {
        size_t index = search.next++;
        std::string dosName;
        std::string_view hostName;
        HostEntry entry;
        if (index < dotEntries) {
            dosName = index == 0 ? "." : "..";
            hostName = dosName;
            if (!FcbMatches(search.pattern, FcbOfName(dosName))) continue;
            if (!ReadHostEntry(index == 0 ? search.hostFolder : search.parentFolder, entry)) continue;
        } else {
            const DosNameEntry& named = (*search.names)[index - dotEntries];
            dosName = named.dosName;
            hostName = named.hostName;
            if (!FcbMatches(search.pattern, FcbOfName(dosName))) continue;
            bool found = search.folder && search.folder->fd >= 0
                             ? ReadHostEntry(search.folder->fd, named.hostName.c_str(), entry)
                             : ReadHostEntry(JoinHost(search.hostFolder, named.hostName), entry);
            if (!found) continue;
        }
        if (entry.attributes & kHiddenUnlessAsked & ~search.attributes) continue;
        found->attributes = entry.attributes;
        found->time = entry.time;
        found->date = entry.date;
        found->size = entry.size;
        std::memset(found->name, 0, sizeof found->name);
        std::memcpy(found->name, dosName.data(), std::min(dosName.size(), sizeof found->name - 1));
        std::memset(found->hostName, 0, sizeof found->hostName);
        std::memcpy(found->hostName, hostName.data(), std::min(hostName.size(), sizeof found->hostName - 1));
        found->searchId = search.id;
        return true;
    }
    return false;
}

bool IsDotName(std::string_view name) { return name == "." || name == ".."; }

// The existing entry a DOS name stands for, with its host path.
const DosNameEntry* FindEntry(const DosLocation& folder, const std::string& last,
                              std::shared_ptr<const FolderNames>& names, std::string& hostPath)
{
    names = ReadFolderNames(folder.hostFolder);
    if (!names) {
        SetDosError(kDosPathNotFound);
        return nullptr;
    }
    const DosNameEntry* entry = LookupEntry(*names, last);
    if (!entry) {
        SetDosError(kDosFileNotFound);
        return nullptr;
    }
    hostPath = JoinHost(folder.hostFolder, entry->hostName);
    return entry;
}

}  // namespace

void PackDosStamp(const std::tm& local, uint16_t& date, uint16_t& time)
{
    int year = local.tm_year + 1900;
    if (year < 1980) {
        date = (1 << 5) | 1;
        time = 0;
        return;
    }
    if (year > 2107) {
        date = (127 << 9) | (12 << 5) | 31;
        time = (23 << 11) | (59 << 5) | 29;
        return;
    }
    date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // A leap second (60) still fits the five bits of seconds / 2.
    time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

void ForgetSearches() { searches.clear(); }

}  // namespace dosfs

using namespace dosfs;

int DosFindFirst(const char* pattern, uint8_t attributes, DosFindData* found)
{
    DosLocation folder;
    std::string last;
    if (!found) {
        SetDosError(kDosPathNotFound);
        return -1;
    }
    if (!ResolveFolderOf(pattern, folder, last)) return -1;
    Search search;
    search.names = ReadFolderNames(folder.hostFolder);
    if (!search.names) {
        SetDosError(kDosPathNotFound);
        return -1;
    }
    if (++lastSearchId == 0) ++lastSearchId;
    search.id = lastSearchId;
    search.hostFolder = folder.hostFolder;
    search.folder = std::make_shared<OpenFolder>(folder.hostFolder);
    search.withDotEntries = !folder.parts.empty();
    search.parentFolder = HostFolderOf(folder.drive, folder.parts, folder.parts.empty() ? 0 : folder.parts.size() - 1);
    search.pattern = FcbOfPattern(last);
    search.attributes = attributes;
    if (!NextMatch(search, found)) {
        SetDosError(kDosNoMoreFiles);
        return -1;
    }
    if (searches.size() >= kLiveSearches) searches.pop_front();
    searches.push_back(std::move(search));
    return 0;
}

int DosFindNext(DosFindData* found)
{
    EnsureDosStarted();
    if (!found) {
        SetDosError(kDosNoMoreFiles);
        return -1;
    }
    auto it = std::find_if(searches.begin(), searches.end(),
                           [found](const Search& search) { return search.id == found->searchId; });
    if (it == searches.end()) {
        SetDosError(kDosNoMoreFiles);
        return -1;
    }
    Search search = std::move(*it);
    searches.erase(it);
    if (!NextMatch(search, found)) {
        SetDosError(kDosNoMoreFiles);
        return -1;
    }
    searches.push_back(std::move(search));
    return 0;
}

int DosRename(const char* oldName, const char* newName)
{
    if (!oldName || !newName) {
        SetDosError(kDosFileNotFound);
        return -1;
    }
    // A different letter is a different disk, even when both map to one host file system.
    if (DriveOfName(oldName) != DriveOfName(newName)) {
        SetDosError(kDosNotSameDevice);
        return -1;
    }
    DosLocation from, to;
    std::string fromLast, toLast;
    if (!ResolveFolderOf(oldName, from, fromLast)) return -1;
    if (IsDotName(fromLast) || fromLast.empty()) {
        SetDosError(kDosFileNotFound);
        return -1;
    }
    std::shared_ptr<const FolderNames> fromNames;
    std::string oldHost;
    if (!FindEntry(from, fromLast, fromNames, oldHost)) return -1;

    if (!ResolveFolderOf(newName, to, toLast)) return -1;
    std::string hostName = IsDotName(toLast) ? std::string() : NewHostName(toLast);
    if (hostName.empty()) {
        SetDosError(kDosPathNotFound);
        return -1;
    }
    auto toNames = ReadFolderNames(to.hostFolder);
    if (!toNames) {
        SetDosError(kDosPathNotFound);
        return -1;
    }
    std::string newHost = JoinHost(to.hostFolder, hostName);
    struct stat existing {};
    if (LookupEntry(*toNames, toLast) || lstat(newHost.c_str(), &existing) == 0) {
        SetDosError(kDosAccessDenied);
        return -1;
    }
    if (std::rename(oldHost.c_str(), newHost.c_str()) != 0) {
        SetErrorFromErrno(errno, kDosPathNotFound);
        return -1;
    }
    return 0;
}

int DosDelete(const char* name)
{
    DosLocation folder;
    std::string last;
    if (!ResolveFolderOf(name, folder, last)) return -1;
    std::shared_ptr<const FolderNames> names;
    std::string hostPath;
    if (!FindEntry(folder, last, names, hostPath)) return -1;
    // DOS deletes files only, and no read-only file.
    if (IsHostDirectory(hostPath)) {
        SetDosError(kDosAccessDenied);
        return -1;
    }
    if (access(hostPath.c_str(), W_OK) != 0) {
        SetErrorFromErrno(errno, kDosFileNotFound);
        return -1;
    }
    struct stat status {};
    const uint64_t size = stat(hostPath.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
    if (unlink(hostPath.c_str()) != 0) {
        SetErrorFromErrno(errno, kDosFileNotFound);
        return -1;
    }
    GiveBackDriveSpace(folder.drive, size);
    return 0;
}

int DosMakeDirectory(const char* path)
{
    DosLocation folder;
    std::string last;
    if (!ResolveFolderOf(path, folder, last)) return -1;
    std::string hostName = IsDotName(last) ? std::string() : NewHostName(last);
    auto names = ReadFolderNames(folder.hostFolder);
    if (hostName.empty() || !names) {
        SetDosError(kDosPathNotFound);
        return -1;
    }
    if (LookupEntry(*names, last)) {
        SetDosError(kDosAccessDenied);
        return -1;
    }
    if (mkdir(JoinHost(folder.hostFolder, hostName).c_str(), 0777) != 0) {
        SetErrorFromErrno(errno, kDosPathNotFound);
        return -1;
    }
    return 0;
}

int DosRemoveDirectory(const char* path)
{
    DosLocation folder;
    std::string last;
    if (!ResolveFolderOf(path, folder, last)) return -1;
    if (last.empty() || IsDotName(last)) {
        SetDosError(kDosAccessDenied);
        return -1;
    }
    std::shared_ptr<const FolderNames> names;
    std::string hostPath;
    const DosNameEntry* entry = FindEntry(folder, last, names, hostPath);
    if (!entry || !IsHostDirectory(hostPath)) {
        SetDosError(kDosPathNotFound);
        return -1;
    }
    // DOS refuses to remove a drive's current directory.
    const std::vector<PathPart>& current = CurrentPartsOf(folder.drive);
    if (current.size() == folder.parts.size() + 1 && current.back().hostName == entry->hostName &&
        std::equal(folder.parts.begin(), folder.parts.end(), current.begin(),
                   [](const PathPart& a, const PathPart& b) { return a.hostName == b.hostName; })) {
        SetDosError(kDosAccessDenied);
        return -1;
    }
    if (rmdir(hostPath.c_str()) != 0) {
        SetErrorFromErrno(errno, kDosPathNotFound);
        return -1;
    }
    return 0;
}

std::FILE* DosOpenFile(const char* name, const char* mode)
{
    DosLocation folder;
    std::string last;
    if (!mode || !*mode) {
        SetDosError(kDosAccessDenied);
        return nullptr;
    }
    if (!ResolveFolderOf(name, folder, last)) return nullptr;
    if (last.empty() || IsDotName(last)) {
        SetDosError(kDosAccessDenied);
        return nullptr;
    }
    auto names = ReadFolderNames(folder.hostFolder);
    if (!names) {
        SetDosError(kDosPathNotFound);
        return nullptr;
    }
    std::string hostPath;
    if (const DosNameEntry* entry = LookupEntry(*names, last)) {
        hostPath = JoinHost(folder.hostFolder, entry->hostName);
        if (IsHostDirectory(hostPath)) {
            SetDosError(kDosAccessDenied);
            return nullptr;
        }
    } else {
        if (mode[0] == 'r') {
            SetDosError(kDosFileNotFound);
            return nullptr;
        }
        std::string hostName = NewHostName(last);
        if (hostName.empty()) {
            SetDosError(kDosPathNotFound);
            return nullptr;
        }
        hostPath = JoinHost(folder.hostFolder, hostName);
    }
    std::FILE* file = OpenOnDrive(folder.drive, hostPath, mode);
    if (!file) SetErrorFromErrno(errno, kDosFileNotFound);
    return file;
}

int DosGetAttributes(const char* name)
{
    DosLocation folder;
    std::string last;
    if (!ResolveFolderOf(name, folder, last)) return -1;
    std::string hostPath;
    if (last.empty() || IsDotName(last)) {
        StepInto(folder, last.empty() ? "." : last);
        hostPath = folder.hostFolder;
    } else {
        std::shared_ptr<const FolderNames> names;
        if (!FindEntry(folder, last, names, hostPath)) return -1;
    }
    HostEntry entry;
    if (!ReadHostEntry(hostPath, entry)) {
        SetDosError(kDosFileNotFound);
        return -1;
    }
    return entry.attributes;
}
