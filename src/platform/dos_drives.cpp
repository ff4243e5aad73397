// Drives: the letters mapped to host folders, the current drive and each drive's current
// directory, DOS paths to host paths and back, free space, the environment and the
// critical-error hook.
#include "platform/dos_internal.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/config.h"

namespace dosfs {
namespace {

constexpr int kDriveCount = 26;

struct Drive {
    bool mapped = false;
    std::string folder;        // absolute, lexically normal, no trailing slash but "/"
    std::string realFolder;    // the same with symbolic links resolved
    std::vector<PathPart> current;
};

std::array<Drive, kDriveCount> drives;
int currentDrive = 2;
int lastError = kDosOk;
bool started = false;
DosCriticalErrorHook criticalErrorHandler = nullptr;
// Every TEMP value handed out stays valid for the life of the program, as the
// environment block of DOS does.
std::set<std::string> environmentValues;

std::string NormalHostPath(const std::string& path)
{
    std::filesystem::path host(path);
    if (host.is_relative()) {
        std::error_code error;
        host = std::filesystem::current_path(error) / host;
    }
    std::string normal = host.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

std::string RealHostPath(const std::string& normalPath)
{
    std::error_code error;
    std::filesystem::path real = std::filesystem::weakly_canonical(normalPath, error);
    if (error) return normalPath;
    return NormalHostPath(real.string());
}

std::string TempHostFolder()
{
    for (const char* name : {"TEMP", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (value && *value) return NormalHostPath(value);
    }
    return "/tmp";
}

std::vector<std::string> SplitHostPath(std::string_view path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) parts.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// The parts of `path` below `folder` when the folder holds it.
bool PartsBelow(const std::string& path, const std::string& folder, std::vector<std::string>& parts)
{
    if (folder == "/") {
        if (path.empty() || path[0] != '/') return false;
    } else if (path.compare(0, folder.size(), folder) != 0 ||
               (path.size() > folder.size() && path[folder.size()] != '/')) {
        return false;
    }
    parts = SplitHostPath(std::string_view(path).substr(std::min(path.size(), folder.size())));
    return true;
}

// The drive holding a host path: the one whose folder is its longest prefix, first as
// written, then with symbolic links resolved on both sides. `base` is the host folder the
// parts are relative to.
bool LocateHost(const std::string& normalPath, int& drive, std::string& base, std::vector<std::string>& parts)
{
    for (int pass = 0; pass < 2; ++pass) {
        std::string path = pass == 0 ? normalPath : RealHostPath(normalPath);
        size_t bestLength = 0;
        drive = -1;
        for (int letter = 0; letter < kDriveCount; ++letter) {
            const Drive& candidate = drives[letter];
            if (!candidate.mapped) continue;
            const std::string& folder = pass == 0 ? candidate.folder : candidate.realFolder;
            std::vector<std::string> below;
            if ((drive < 0 || folder.size() > bestLength) && PartsBelow(path, folder, below)) {
                drive = letter;
                bestLength = folder.size();
                base = folder;
                parts = std::move(below);
            }
        }
        if (drive >= 0) return true;
    }
    return false;
}

// The DOS names of host parts below `base`; the last may name something not yet there.
bool DosPartsOf(const std::string& base, const std::vector<std::string>& hostParts, std::vector<PathPart>& parts)
{
    std::string folder = base;
    parts.clear();
    for (size_t i = 0; i < hostParts.size(); ++i) {
        const std::string& hostName = hostParts[i];
        if (hostName[0] == '.') return false;
        // A name DOS can show as it is, in capitals, is always its own DOS name: a real
        // 8.3 name keeps its name, and of its case twins it comes first in byte order. Its
        // folder need not be read for it (the run's temporary folder is named so).
        if (IsShortName(hostName) && hostName == UpperAscii(hostName)) {
            if (!IsHostDirectory(folder)) return false;
            parts.push_back(PathPart{hostName, hostName});
            folder = JoinHost(folder, hostName);
            continue;
        }
        auto names = ReadFolderNames(folder);
        if (!names) return false;
        const DosNameEntry* entry = FindHostName(*names, hostName);
        bool last = i + 1 == hostParts.size();
        if (entry) {
            parts.push_back(PathPart{hostName, entry->dosName});
        } else if (last) {
            // The name it would get once created among the folder's present entries.
            std::vector<std::string> hostNames{hostName};
            for (const DosNameEntry& other : *names) hostNames.push_back(other.hostName);
            std::vector<DosNameEntry> future = AssignShortNames(std::move(hostNames), AliasesGiven(folder));
            const DosNameEntry* made = FindHostName(future, hostName);
            if (!made) return false;
            parts.push_back(PathPart{hostName, made->dosName});
        } else {
            return false;
        }
        folder = JoinHost(folder, hostName);
    }
    return true;
}

std::string DosPathText(int drive, const std::vector<PathPart>& parts)
{
    std::string text{static_cast<char>('A' + drive), ':', '\\'};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) text += '\\';
        text += parts[i].dosName;
    }
    return text;
}

bool DriveIndex(int drive, int& index)
{
    index = drive == 0 ? currentDrive : drive - 1;
    return index >= 0 && index < kDriveCount && drives[index].mapped;
}

void MapDrive(int letter, const std::string& hostFolder)
{
    Drive& drive = drives[letter];
    drive.mapped = true;
    drive.folder = NormalHostPath(hostFolder);
    drive.realFolder = RealHostPath(drive.folder);
    drive.current.clear();
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

void EnsureDosStarted()
{
    if (!started) DosReset("");
}

void SetDosError(int error) { lastError = error; }

void DriveNotReady()
{
    if (criticalErrorHandler) criticalErrorHandler();
    lastError = kDosDriveNotReady;
}

void SetErrorFromErrno(int hostErrno, int notFoundError)
{
    switch (hostErrno) {
    case ENOENT:
    case ENOTDIR:
        lastError = notFoundError;
        break;
    case EROFS:
        if (criticalErrorHandler) criticalErrorHandler();
        lastError = kDosWriteProtected;
        break;
    case EXDEV:
        lastError = kDosNotSameDevice;
        break;
    default:
        lastError = kDosAccessDenied;
        break;
    }
}

int DriveOfName(const char* dosName)
{
    EnsureDosStarted();
    if (dosName && dosName[0] && dosName[1] == ':') {
        char letter = dosName[0];
        if (letter >= 'a' && letter <= 'z') return letter - 'a';
        if (letter >= 'A' && letter <= 'Z') return letter - 'A';
        return -1;
    }
    return currentDrive;
}

std::string HostFolderOf(int drive, const std::vector<PathPart>& parts, size_t count)
{
    std::string folder = drives[drive].folder;
    for (size_t i = 0; i < count && i < parts.size(); ++i) folder = JoinHost(folder, parts[i].hostName);
    return folder;
}

const std::vector<PathPart>& CurrentPartsOf(int drive) { return drives[drive].current; }

bool StepInto(DosLocation& folder, std::string_view part)
{
    if (part == ".") return true;
    if (part == "..") {
        // At the root ".." stays there, as in DOS: no name leads out of a drive's folder.
        if (!folder.parts.empty()) {
            folder.parts.pop_back();
            folder.hostFolder = HostFolderOf(folder.drive, folder.parts, folder.parts.size());
        }
        return true;
    }
    auto names = ReadFolderNames(folder.hostFolder);
    if (!names) return false;
    const DosNameEntry* entry = LookupEntry(*names, part);
    if (!entry) return false;
    std::string host = JoinHost(folder.hostFolder, entry->hostName);
    if (!IsHostDirectory(host)) return false;
    folder.parts.push_back(PathPart{entry->hostName, entry->dosName});
    folder.hostFolder = std::move(host);
    return true;
}

bool ResolveFolderOf(const char* dosName, DosLocation& folder, std::string& lastPart)
{
    EnsureDosStarted();
    if (!dosName) {
        lastError = kDosPathNotFound;
        return false;
    }
    int drive = DriveOfName(dosName);
    if (drive < 0 || !drives[drive].mapped) {
        lastError = kDosPathNotFound;
        return false;
    }
    if (!IsHostDirectory(drives[drive].folder)) {
        DriveNotReady();
        return false;
    }
    std::string_view name(dosName);
    if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);

    folder.drive = drive;
    bool fromRoot = !name.empty() && IsSeparator(name[0]);
    folder.parts = fromRoot ? std::vector<PathPart>{} : drives[drive].current;
    folder.hostFolder = HostFolderOf(drive, folder.parts, folder.parts.size());

    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start < name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        if (end > start) parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    bool endsAtSeparator = name.empty() || IsSeparator(name.back());
    lastPart.clear();
    if (!endsAtSeparator && !parts.empty()) {
        lastPart = std::string(parts.back());
        parts.pop_back();
    }
    for (std::string_view part : parts) {
        if (!StepInto(folder, part)) {
            lastError = kDosPathNotFound;
            return false;
        }
    }
    return true;
}

DosDiskFree SplitFreeSpace(uint64_t freeBytes, uint64_t totalBytes)
{
    // DOS of this era cannot count past 2 GB - 1; programs compute in 32 bits.
    constexpr uint64_t kCap = 0x7FFFFFFF;
    constexpr uint64_t kSectorBytes = 512;
    freeBytes = std::min(freeBytes, kCap);
    totalBytes = std::max(std::min(totalBytes, kCap), freeBytes);
    uint64_t freeSectors = freeBytes / kSectorBytes;
    uint64_t totalSectors = totalBytes / kSectorBytes;
    // The cluster size follows the whole disk, as on a real FAT disk, so both counts fit
    // in 16 bits; free space is rounded down to whole clusters (less than 32 KB lost).
    uint64_t sectorsPerCluster = 1;
    while (totalSectors / sectorsPerCluster > 0xFFFF) sectorsPerCluster *= 2;
    DosDiskFree info{};
    info.availableClusters = static_cast<uint16_t>(freeSectors / sectorsPerCluster);
    info.totalClusters = static_cast<uint16_t>(totalSectors / sectorsPerCluster);
    info.bytesPerSector = static_cast<uint16_t>(kSectorBytes);
    info.sectorsPerCluster = static_cast<uint16_t>(sectorsPerCluster);
    return info;
}

}  // namespace dosfs

using namespace dosfs;

int DosLastError() { return lastError; }

void DosSetCriticalErrorHandler(DosCriticalErrorHook handler) { criticalErrorHandler = handler; }

void DosReset(const std::string& programHostPath)
{
    started = true;
    lastError = kDosOk;
    ForgetSearches();
    ResetDriveSpace();
    drives = {};
    for (const DriveMapping& mapping : Config().drives) {
        char letter = mapping.letter;
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        if (letter < 'A' || letter > 'Z' || mapping.hostFolder.empty()) continue;
        MapDrive(letter - 'A', mapping.hostFolder);
    }

    std::error_code error;
    std::string workingFolder = std::filesystem::current_path(error).string();
    if (error) workingFolder.clear();

    // Folders the program must reach whatever the mapping says: its own (logo, settings),
    // TEMP (its swap files) and the folder it was started in (its arguments).
    std::vector<std::string> needed;
    if (!programHostPath.empty()) needed.push_back(std::filesystem::path(NormalHostPath(programHostPath)).parent_path().string());
    needed.push_back(TempHostFolder());
    if (!workingFolder.empty()) needed.push_back(NormalHostPath(workingFolder));
    // The working folder comes last, so that where it was found stays true after the loop
    // and its folders need not be read again for it.
    int workingDrive = -1;
    std::vector<PathPart> workingParts;
    for (size_t i = 0; i < needed.size(); ++i) {
        const std::string& folder = needed[i];
        if (folder.empty() || !IsHostDirectory(folder)) continue;
        int drive = -1;
        std::string base;
        std::vector<std::string> hostParts;
        std::vector<PathPart> parts;
        if (LocateHost(NormalHostPath(folder), drive, base, hostParts) && DosPartsOf(base, hostParts, parts)) {
            if (!workingFolder.empty() && i + 1 == needed.size()) {
                workingDrive = drive;
                workingParts = std::move(parts);
            }
            continue;
        }
        for (int letter = kDriveCount - 1; letter >= 0; --letter) {
            if (drives[letter].mapped) continue;
            MapDrive(letter, folder);
            break;
        }
    }

    currentDrive = 2;
    for (int letter = 0; letter < kDriveCount; ++letter) {
        if (drives[letter].mapped) {
            currentDrive = letter;
            break;
        }
    }
    if (workingDrive < 0 && !workingFolder.empty()) {
        std::string base;
        std::vector<std::string> hostParts;
        if (!LocateHost(NormalHostPath(workingFolder), workingDrive, base, hostParts) ||
            !DosPartsOf(base, hostParts, workingParts))
            workingDrive = -1;
    }
    if (workingDrive >= 0) {
        currentDrive = workingDrive;
        drives[workingDrive].current = std::move(workingParts);
    }
}

int DosGetDrive()
{
    EnsureDosStarted();
    return currentDrive;
}

int DosSetDrive(int drive)
{
    EnsureDosStarted();
    if (drive >= 0 && drive < kDriveCount && drives[drive].mapped) currentDrive = drive;
    return kDriveCount;
}

int DosGetCurrentDirectory(int drive, char* buffer, int size)
{
    EnsureDosStarted();
    int index = 0;
    if (!DriveIndex(drive, index)) {
        lastError = kDosInvalidDrive;
        return -1;
    }
    std::string text;
    for (const PathPart& part : drives[index].current) {
        if (!text.empty()) text += '\\';
        text += part.dosName;
    }
    if (!buffer || size <= 0 || text.size() + 1 > static_cast<size_t>(size)) {
        lastError = kDosAccessDenied;
        return -1;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = '\0';
    return 0;
}

int DosChangeDirectory(const char* path)
{
    DosLocation folder;
    std::string last;
    if (!path || !*path) {
        lastError = kDosPathNotFound;
        return -1;
    }
    if (!ResolveFolderOf(path, folder, last)) return -1;
    if (!last.empty() && !StepInto(folder, last)) {
        lastError = kDosPathNotFound;
        return -1;
    }
    // Each drive keeps its own current directory; changing D's leaves the current drive.
    drives[folder.drive].current = std::move(folder.parts);
    return 0;
}

int DosGetDiskFree(int drive, DosDiskFree* info)
{
    EnsureDosStarted();
    int index = 0;
    if (!info || !DriveIndex(drive, index)) {
        lastError = kDosInvalidDrive;
        return -1;
    }
    struct statvfs disk {};
    if (!IsHostDirectory(drives[index].folder) || statvfs(drives[index].folder.c_str(), &disk) != 0) {
        DriveNotReady();
        return -1;
    }
    uint64_t unit = disk.f_frsize ? disk.f_frsize : disk.f_bsize;
    uint64_t freeBytes = static_cast<uint64_t>(disk.f_bavail) * unit, totalBytes = static_cast<uint64_t>(disk.f_blocks) * unit;
    if (uint64_t left = 0, size = 0; DriveSpaceLeft(index, left, size)) {
        freeBytes = std::min(freeBytes, left);
        totalBytes = std::min(totalBytes, size);
    }
    *info = SplitFreeSpace(freeBytes, totalBytes);
    return 0;
}

const char* DosGetEnvironment(const char* name)
{
    EnsureDosStarted();
    if (!name) return nullptr;
    if (UpperAscii(name) == "TEMP") {
        std::string dosPath = DosPathOfHost(TempHostFolder());
        if (dosPath.empty()) return nullptr;
        return environmentValues.insert(dosPath).first->c_str();
    }
    return std::getenv(name);
}

std::string DosTempHostFolder() { return TempHostFolder(); }

std::string DosPathOfHost(const std::string& hostPath)
{
    EnsureDosStarted();
    if (hostPath.empty()) return {};
    int drive = -1;
    std::string base;
    std::vector<std::string> hostParts;
    std::vector<PathPart> parts;
    if (!LocateHost(NormalHostPath(hostPath), drive, base, hostParts)) return {};
    if (!DosPartsOf(base, hostParts, parts)) return {};
    return DosPathText(drive, parts);
}

std::string DosHostPathOf(const char* dosName)
{
    DosLocation folder;
    std::string last;
    if (!ResolveFolderOf(dosName, folder, last)) return {};
    if (last.empty() || last == "." || last == "..") {
        StepInto(folder, last.empty() ? "." : last);
        return folder.hostFolder;
    }
    if (auto names = ReadFolderNames(folder.hostFolder)) {
        if (const DosNameEntry* entry = LookupEntry(*names, last)) return JoinHost(folder.hostFolder, entry->hostName);
    }
    std::string hostName = NewHostName(last);
    if (hostName.empty()) return {};
    return JoinHost(folder.hostFolder, hostName);
}
