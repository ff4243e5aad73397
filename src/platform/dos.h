// DOS as the program uses it: drives mapped to host folders, the 8.3 name space, the
// directory search, the current drive and directory, rename, delete, free space, file
// streams opened by DOS name, the environment and the critical-error hook.
//
// Names: a host name that is a valid 8.3 name shows upper-cased; any other gets an alias
// made from that name alone (HOL~K3P2.JPG: three characters of it, '~', a hash of the
// whole name), so other files coming and going never move it. DOS names resolve to host
// names without regard to case. Dot-files are hidden. Drives: KALEIDON_DRIVES="C=/;D=/mnt/pics"
// (default C = /); the program's folder, the TEMP folder and the host working directory
// get drives of their own (from Z: downward) when no mapped drive reaches them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The longest DOS path (drive, folders and name, with its terminating zero) the program
// holds. A DOS path is a host path with a drive's folder written as "X:\" and each name as
// one of at most 12 characters, so it is about as long as the host path at most, and the
// host takes no path of more than 4,096 bytes.
constexpr size_t kDosPathBytes = 4096 + 8;

// DOS error numbers left in DosLastError() by a failed call.
enum DosError : int {
    kDosOk = 0,
    kDosFileNotFound = 2,
    kDosPathNotFound = 3,
    kDosAccessDenied = 5,
    kDosInvalidDrive = 15,
    kDosNotSameDevice = 17,
    kDosNoMoreFiles = 18,
    kDosWriteProtected = 19,    // after the critical-error handler ran
    kDosDriveNotReady = 21,     // after the critical-error handler ran
    kDosFileExists = 80,
};
int DosLastError();

// File attributes.
enum : uint8_t {
    kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04, kAttrVolume = 0x08,
    kAttrDirectory = 0x10, kAttrArchive = 0x20,
};

struct DosFindData {
    uint8_t attributes = 0;
    uint16_t time = 0;          // DOS time: hours << 11 | minutes << 5 | seconds / 2
    uint16_t date = 0;          // DOS date: (year - 1980) << 9 | month << 5 | day
    uint32_t size = 0;          // capped at 0xFFFFFFFF
    char name[13] = {};         // 8.3 name, upper case
    char hostName[256] = {};    // the host's own name of the entry (no DOS has it): "." and ".." as such
    uint32_t searchId = 0;      // the driver's own: which search this is
};

// Function 4Eh / 4Fh. `pattern` may carry a drive and directory; wildcards * and ? in the
// last part. Normal files are always found; directories, hidden and system entries only
// when asked for in `attributes`. "." and ".." are found in every directory but a root.
// Return 0, or -1 with DosLastError() set (18 when nothing more matches).
int DosFindFirst(const char* pattern, uint8_t attributes, DosFindData* found);
int DosFindNext(DosFindData* found);

int DosGetDrive();                              // 0 = A
int DosSetDrive(int drive);                     // ignored for a drive that does not exist; returns 26
// The current directory of `drive` (0 = current, 1 = A) without drive or leading
// backslash, e.g. "PICS\NEW" or "" at the root; 0 or -1.
int DosGetCurrentDirectory(int drive, char* buffer, int size);
int DosChangeDirectory(const char* path);       // 0 or -1
int DosMakeDirectory(const char* path);         // 0 or -1
int DosRemoveDirectory(const char* path);       // 0 or -1
int DosRename(const char* oldName, const char* newName);   // 0 or -1 (17: other drive)
int DosDelete(const char* name);                // 0 or -1

// Function 36h. Free bytes = available clusters x sectors per cluster x bytes per sector,
// capped at 2^31 - 1. Returns 0, or -1 for a drive that does not exist.
struct DosDiskFree {
    uint16_t availableClusters, totalClusters, bytesPerSector, sectorsPerCluster;
};
int DosGetDiskFree(int drive, DosDiskFree* info);   // drive: 0 = current, 1 = A

// A buffered stream on the file named by its DOS name; `mode` as for fopen ("rb", "wb",
// "r", "w", "ab", "r+b"). A new file gets the name the program gives, in the case given.
std::FILE* DosOpenFile(const char* name, const char* mode);
// Attributes of a file or directory (function 4300h); -1 when it does not exist.
int DosGetAttributes(const char* name);

// The environment. TEMP answers the host's TEMP, else TMPDIR, else /tmp, as a DOS path.
const char* DosGetEnvironment(const char* name);

// The run-time's hard-error hook. The handler is called when a drive's folder cannot be
// reached (drive not ready) or is write-protected; the DOS call then fails.
using DosCriticalErrorHook = void (*)();
void DosSetCriticalErrorHandler(DosCriticalErrorHook handler);

// For the platform and tests ----------------------------------------------------------

// Maps the drives of the configuration, adds drives for the folders that must be
// reachable (the program's folder, TEMP, the working directory) and sets the current
// drive and directory from the host working directory. `programHostPath` is the host
// path of the running program (empty in unit tests).
void DosReset(const std::string& programHostPath);
// The host folder TEMP stands for: the host's TEMP, else TMPDIR, else /tmp. DosReset
// gives it a drive when no mapped drive reaches it.
std::string DosTempHostFolder();
// The DOS path of a host path (the host file need not exist beyond its folder); empty
// when no drive holds it.
std::string DosPathOfHost(const std::string& hostPath);
// The host path a DOS name resolves to (for files that need not exist yet: the folder is
// resolved and the last part taken as given). Empty when the drive or folder is missing.
std::string DosHostPathOf(const char* dosName);
// The entries of one host folder with their 8.3 names (hidden ones left out), in host
// name order: for tests and diagnostics.
struct DosNameEntry {
    std::string hostName;
    std::string dosName;
};
std::vector<DosNameEntry> DosNamesOfFolder(const std::string& hostFolder);
