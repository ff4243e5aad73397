// The 8.3 name space over host folders: which host names DOS can show as they are, the
// VFAT-style aliases of the others, and the per-folder name tables.
#include "platform/dos_internal.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace dosfs {
namespace {

bool IsDosNameChar(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The characters an alias is made from: upper case, blanks and dots gone, anything DOS
// would refuse turned into '_'. A multi-byte UTF-8 character counts as one character, so
// "café" becomes CAF_ rather than CAF__. Only the first `limit` are ever used.
std::string AliasCharacters(std::string_view part, size_t limit)
{
    std::string out;
    bool afterHighByte = false;
    for (char ch : part) {
        if (out.size() >= limit) break;
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            bool continuation = c < 0xC0 && afterHighByte;
            afterHighByte = true;
            if (!continuation) out += '_';
            continue;
        }
        afterHighByte = false;
        if (c == ' ' || c == '.') continue;
        out += IsDosNameChar(c) ? UpperChar(ch) : '_';
    }
    return out;
}

// The alias of a long name is built from that name alone: up to three characters of its
// base, '~', and a hash of the whole host name in digits and letters, filling the base to
// eight characters ("holiday photo 1.jpg" -> HOL~K3P2.JPG). Four hash characters keep
// clashes rare even among a thousand names of one prefix. Nothing else in the folder
// enters it, so deleting, adding or renaming other files never moves it, in this run or
// the next. Only a clash (two names, or a name and a real 8.3 name, wanting the same
// alias) moves the later one on to its next candidate.
constexpr size_t kAliasPrefix = 3;
constexpr char kAliasDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

uint64_t NameHash(std::string_view name)
{
    uint64_t hash = 14695981039346656037ull;   // FNV-1a
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Candidate `attempt` (0 first) of the alias of a long name.
std::string AliasCandidate(const std::string& hostName, const std::string& base, const std::string& extension,
                           uint32_t attempt)
{
    std::string prefix = base.substr(0, kAliasPrefix);
    size_t hashLength = 8 - 1 - prefix.size();
    uint64_t hash = NameHash(hostName) + attempt * 0x9E3779B97F4A7C15ull;
    hash ^= hash >> 31;   // spread the attempts over every digit
    hash *= 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 29;
    std::string alias = prefix + '~';
    for (size_t i = 0; i < hashLength; ++i) {
        alias += kAliasDigits[hash % 36];
        hash /= 36;
    }
    if (!extension.empty()) alias += "." + extension;
    return alias;
}

// Name tables are kept only for folders whose modification time lies well before the
// listing was read: a change made in the same clock tick as an earlier one may leave
// the time unchanged, and such a folder could otherwise answer from a stale table. A
// file system that keeps times to the second or two (FAT, older ones) shows no fraction
// of a second and needs 2 seconds; one with finer times (it shows a fraction) ticks at
// most every 10 ms, and 50 ms is plenty: a folder made a moment ago is kept too.
constexpr time_t kSettledSeconds = 2;
constexpr long kSettledNanoseconds = 50'000'000;
constexpr size_t kCachedFolders = 32;

// A folder's table, with the names it was made from in the order the folder gave them. A
// table read too soon after the folder changed is kept too, but not trusted on its time:
// it serves again only once the folder has been read and gives the same names, which
// spares working out the aliases again (the program's own start changes the folders it
// reads, and a shared temporary folder changes all the time).
struct CachedFolder {
    std::string hostFolder;
    dev_t device;
    ino_t inode;
    timespec modified;
    bool settled;
    std::vector<std::string> listed;
    std::shared_ptr<const FolderNames> names;
    // The table before, for a folder that changed and changed back (a file made and
    // deleted again, as the program's own probe of its folder does).
    std::vector<std::string> listedBefore;
    std::shared_ptr<const FolderNames> namesBefore;
};
// Both tables live until the program ends and are never taken apart: at the end that is
// thousands of names freed one by one for nothing.
std::list<CachedFolder>& Cache()   // most recently used first
{
    static auto* const folders = new std::list<CachedFolder>;
    return *folders;
}

// Every alias handed out in this run, by folder and host name. A name that lost a clash
// keeps the alias it was shown under even when the name it clashed with goes away: the
// program acts on marked names one after another, and the next one must still be there.
std::unordered_map<std::string, AliasMemory>& AliasTable()
{
    static auto* const table = new std::unordered_map<std::string, AliasMemory>;
    return *table;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool Settled(const timespec& modified, const timespec& listed)
{
    if (modified.tv_sec > listed.tv_sec) return false;   // a clock ahead of ours: never trust it
    if (modified.tv_nsec == 0) return listed.tv_sec - modified.tv_sec >= kSettledSeconds;
    const long long age = (static_cast<long long>(listed.tv_sec) - modified.tv_sec) * 1'000'000'000LL +
                          (listed.tv_nsec - modified.tv_nsec);
    return age >= kSettledNanoseconds;
}

}  // namespace

bool IsShortName(std::string_view hostName)
{
    if (hostName.empty() || hostName[0] == '.') return false;
    size_t dot = hostName.find('.');
    std::string_view base = hostName.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : hostName.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos && (extension.empty() || extension.size() > 3)) return false;
    // '.' is no name character, so a second dot fails here.
    for (char c : base) if (!IsDosNameChar(static_cast<unsigned char>(c))) return false;
    for (char c : extension) if (!IsDosNameChar(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string UpperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = UpperChar(c);
    return out;
}

std::vector<DosNameEntry> AssignShortNames(std::vector<std::string> hostNames, const AliasMemory* remembered)
{
    // Byte order of host names decides who wins a clash, so the answer never depends on
    // the order readdir gives.
    std::sort(hostNames.begin(), hostNames.end());
    hostNames.erase(std::unique(hostNames.begin(), hostNames.end()), hostNames.end());

    std::vector<DosNameEntry> entries;
    entries.reserve(hostNames.size());
    for (std::string& name : hostNames) entries.push_back(DosNameEntry{std::move(name), {}});

    // The names files really have: an alias must never take one of them.
    std::unordered_set<std::string> realNames;
    realNames.reserve(entries.size());
    for (const DosNameEntry& entry : entries)
        if (IsShortName(entry.hostName)) realNames.insert(UpperAscii(entry.hostName));

    std::unordered_set<std::string> taken;
    taken.reserve(entries.size() * 2);
    // Aliases already shown in this run stay with their names.
    if (remembered) {
        for (DosNameEntry& entry : entries) {
            auto it = remembered->find(entry.hostName);
            if (it == remembered->end() || realNames.count(it->second)) continue;
            if (taken.insert(it->second).second) entry.dosName = it->second;
        }
    }
    // Real 8.3 names next; of case twins the first in byte order keeps the name.
    for (DosNameEntry& entry : entries) {
        if (!entry.dosName.empty() || !IsShortName(entry.hostName)) continue;
        std::string upper = UpperAscii(entry.hostName);
        if (taken.insert(upper).second) entry.dosName = std::move(upper);
    }
    // Then the aliases, each the first of its own candidates that is free.
    constexpr uint32_t kAttempts = 100000;
    for (DosNameEntry& entry : entries) {
        if (!entry.dosName.empty()) continue;
        const std::string& name = entry.hostName;
        size_t dot = name.rfind('.');
        std::string base = AliasCharacters(std::string_view(name).substr(0, dot), kAliasPrefix);
        std::string extension;
        if (dot != std::string::npos) extension = AliasCharacters(std::string_view(name).substr(dot + 1), 3);
        if (base.empty()) base = "_";
        for (uint32_t attempt = 0; attempt < kAttempts; ++attempt) {
            std::string alias = AliasCandidate(name, base, extension, attempt);
            if (realNames.count(alias) == 0 && taken.insert(alias).second) {
                entry.dosName = std::move(alias);
                break;
            }
        }
    }
    // A name whose candidates are all taken stays unreachable rather than shared.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const DosNameEntry& entry) { return entry.dosName.empty(); }),
                  entries.end());
    return entries;
}

const AliasMemory* AliasesGiven(const std::string& hostFolder)
{
    auto it = AliasTable().find(hostFolder);
    return it == AliasTable().end() ? nullptr : &it->second;
}

std::shared_ptr<const FolderNames> ReadFolderNames(const std::string& hostFolder)
{
    struct stat folderStat {};
    if (stat(hostFolder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) return nullptr;

    CachedFolder previous{};
    std::list<CachedFolder>& cache = Cache();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->hostFolder != hostFolder) continue;
        const bool sameFolder = it->device == folderStat.st_dev && it->inode == folderStat.st_ino;
        if (sameFolder && it->settled && SameTime(it->modified, folderStat.st_mtim)) {
            cache.splice(cache.begin(), cache, it);
            return cache.front().names;
        }
        if (sameFolder) previous = std::move(*it);
        cache.erase(it);
        break;
    }

    timespec listed {};
    clock_gettime(CLOCK_REALTIME, &listed);
    DIR* folder = opendir(hostFolder.c_str());
    if (!folder) return nullptr;
    std::vector<std::string> hostNames;
    while (dirent* entry = readdir(folder)) {
        // Dot-files (and "." and "..") are the host's private business: never shown.
        if (entry->d_name[0] == '.') continue;
        hostNames.emplace_back(entry->d_name);
    }
    closedir(folder);

    // The same names give the same table: the aliases shown are remembered, so working
    // them out again would give them back.
    CachedFolder fresh{hostFolder, folderStat.st_dev, folderStat.st_ino, folderStat.st_mtim,
                       Settled(folderStat.st_mtim, listed), std::move(hostNames), nullptr, {}, nullptr};
    if (previous.names && previous.listed == fresh.listed) {
        fresh.names = previous.names;
        fresh.listedBefore = std::move(previous.listedBefore);
        fresh.namesBefore = previous.namesBefore;
    } else if (previous.namesBefore && previous.listedBefore == fresh.listed) {
        fresh.names = previous.namesBefore;
        fresh.listedBefore = std::move(previous.listed);
        fresh.namesBefore = previous.names;
    } else {
        fresh.names = std::make_shared<const FolderNames>(AssignShortNames(fresh.listed, AliasesGiven(hostFolder)));
        AliasMemory& given = AliasTable()[hostFolder];
        for (const DosNameEntry& entry : *fresh.names)
            if (entry.dosName != UpperAscii(entry.hostName)) given[entry.hostName] = entry.dosName;
        fresh.listedBefore = std::move(previous.listed);
        fresh.namesBefore = previous.names;
    }
    std::shared_ptr<const FolderNames> names = fresh.names;
    cache.push_front(std::move(fresh));
    if (cache.size() > kCachedFolders) cache.pop_back();
    return names;
}

const DosNameEntry* FindHostName(const FolderNames& names, std::string_view hostName)
{
    auto it = std::lower_bound(names.begin(), names.end(), hostName,
                               [](const DosNameEntry& entry, std::string_view name) { return entry.hostName < name; });
    if (it != names.end() && it->hostName == hostName) return &*it;
    return nullptr;
}

const DosNameEntry* LookupEntry(const FolderNames& names, std::string_view name)
{
    if (name.empty() || name[0] == '.') return nullptr;
    // DOS reads "NAME." as NAME with no extension.
    std::string_view trimmed = name;
    while (!trimmed.empty() && trimmed.back() == '.') trimmed.remove_suffix(1);
    std::string upper = UpperAscii(trimmed);
    for (const DosNameEntry& entry : names)
        if (entry.dosName == upper) return &entry;
    return FindHostName(names, name);
}

std::string JoinHost(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

bool IsHostDirectory(const std::string& hostPath)
{
    struct stat info {};
    return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string NewHostName(std::string_view given)
{
    while (!given.empty() && (given.back() == '.' || given.back() == ' ')) given.remove_suffix(1);
    // A leading dot would hide the new file from the program that made it.
    if (given.empty() || given[0] == '.') return {};
    for (char ch : given) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || std::string_view("*?\"<>|:\\/").find(ch) != std::string_view::npos) return {};
    }
    return std::string(given);
}

FcbName FcbOfName(std::string_view dosName)
{
    FcbName fcb;
    fcb.fill(' ');
    if (dosName == "." || dosName == "..") {
        std::copy(dosName.begin(), dosName.end(), fcb.begin());
        return fcb;
    }
    size_t dot = dosName.find('.');
    std::string_view base = dosName.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : dosName.substr(dot + 1);
    for (size_t i = 0; i < base.size() && i < 8; ++i) fcb[i] = UpperChar(base[i]);
    for (size_t i = 0; i < extension.size() && i < 3; ++i) fcb[8 + i] = UpperChar(extension[i]);
    return fcb;
}

FcbName FcbOfPattern(std::string_view pattern)
{
    if (pattern == "." || pattern == "..") return FcbOfName(pattern);
    FcbName fcb;
    fcb.fill(' ');
    auto fill = [&fcb](std::string_view part, size_t start, size_t length) {
        for (size_t i = 0; i < part.size() && i < length; ++i) {
            if (part[i] == '*') {
                // DOS ignores whatever follows a '*' in the same part.
                for (size_t j = i; j < length; ++j) fcb[start + j] = '?';
                return;
            }
            fcb[start + i] = UpperChar(part[i]);
        }
    };
    size_t dot = pattern.find('.');
    fill(pattern.substr(0, dot), 0, 8);
    if (dot != std::string_view::npos) fill(pattern.substr(dot + 1), 8, 3);
    return fcb;
}

bool FcbMatches(const FcbName& pattern, const FcbName& name)
{
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

}  // namespace dosfs

std::vector<DosNameEntry> DosNamesOfFolder(const std::string& hostFolder)
{
    auto names = dosfs::ReadFolderNames(hostFolder);
    return names ? *names : std::vector<DosNameEntry>{};
}
