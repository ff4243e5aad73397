// What the three parts of the DOS service share: the 8.3 name tables of host folders
// (dos_names.cpp), the drive table and the resolution of DOS paths (dos_drives.cpp), used
// by the file calls (dos_files.cpp). Tests reach the pure pieces through here as well.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos.h"

namespace dosfs {

// ---- Names --------------------------------------------------------------------------

// A host name DOS could have written itself: 1-8 characters, optionally a dot and 1-3
// more, only characters DOS allows in names (either case).
bool IsShortName(std::string_view hostName);
std::string UpperAscii(std::string_view text);

// Host name -> the alias it was given earlier in this run.
using AliasMemory = std::unordered_map<std::string, std::string>;

// The 8.3 names of one folder's entries (hidden names already left out), sorted by host
// name. A long name's alias depends on that name alone, unless it clashes with another
// name's; `remembered` aliases are kept where they are still free of real names.
std::vector<DosNameEntry> AssignShortNames(std::vector<std::string> hostNames,
                                           const AliasMemory* remembered = nullptr);
// The aliases given so far in this run in a host folder (null when none).
const AliasMemory* AliasesGiven(const std::string& hostFolder);

using FolderNames = std::vector<DosNameEntry>;
// The name table of a host folder; null when it cannot be listed. Tables are shared with
// searches in progress, which keep the one they started with.
std::shared_ptr<const FolderNames> ReadFolderNames(const std::string& hostFolder);
// The entry a name the program gives stands for: its 8.3 name in any case, else (for
// names typed on the host side) the exact host name. Never a hidden entry.
const DosNameEntry* LookupEntry(const FolderNames& names, std::string_view name);
const DosNameEntry* FindHostName(const FolderNames& names, std::string_view hostName);

std::string JoinHost(const std::string& folder, std::string_view name);
bool IsHostDirectory(const std::string& hostPath);

// The host name a new file or directory gets: the name as the program gave it, without
// the trailing dots and blanks DOS ignores. Empty when DOS could not create such a name.
std::string NewHostName(std::string_view given);

// Names in the directory-entry form (8 + 3 characters, blank-padded), on which DOS
// compares search patterns: '*' fills the rest of its part with '?', and '?' matches
// any character including the padding.
using FcbName = std::array<char, 11>;
FcbName FcbOfName(std::string_view dosName);
FcbName FcbOfPattern(std::string_view pattern);
bool FcbMatches(const FcbName& pattern, const FcbName& name);

// ---- Drives and paths -----------------------------------------------------------------

struct PathPart {
    std::string hostName;
    std::string dosName;
};

// A folder on a drive as a resolved DOS path.
struct DosLocation {
    int drive = 0;                  // 0 = A
    std::vector<PathPart> parts;    // the folders below the drive's root
    std::string hostFolder;
};

void EnsureDosStarted();
void SetDosError(int error);
// Calls the critical-error handler and fails the call with "drive not ready".
void DriveNotReady();
// Sets the DOS error for a failed host call; a read-only file system goes through the
// critical-error handler as a write-protected disk.
void SetErrorFromErrno(int hostErrno, int notFoundError);

// The drive a name refers to (its letter, else the current drive).
int DriveOfName(const char* dosName);
// Resolves the folders of a DOS name and hands back its last part as written ("" when the
// name ends at a separator). False, with the error set, when a drive or folder is missing.
bool ResolveFolderOf(const char* dosName, DosLocation& folder, std::string& lastPart);
// Moves `folder` one part down ("." and ".." included; ".." stops at the root).
bool StepInto(DosLocation& folder, std::string_view part);
std::string HostFolderOf(int drive, const std::vector<PathPart>& parts, size_t count);
const std::vector<PathPart>& CurrentPartsOf(int drive);

// Function 36h's figures for the free and total bytes of a disk.
DosDiskFree SplitFreeSpace(uint64_t freeBytes, uint64_t totalBytes);

// ---- Files ---------------------------------------------------------------------------

// A host modification time as the DOS date and time fields (clamped to 1980..2107).
void PackDosStamp(const std::tm& local, uint16_t& date, uint16_t& time);
void ForgetSearches();

// Drives given their own free space (KALEIDON_DRIVE_FREE, dos_disk_space.cpp).
void ResetDriveSpace();
// The free bytes left on `drive` (0 = A) and its size, when it has its own free space.
bool DriveSpaceLeft(int drive, uint64_t& freeBytes, uint64_t& totalBytes);
void GiveBackDriveSpace(int drive, uint64_t bytes);
// fopen of a host file on `drive`; on a drive with its own free space a file opened for
// writing counts its growth against it and fails with ENOSPC past it.
std::FILE* OpenOnDrive(int drive, const std::string& hostPath, const char* mode);

}  // namespace dosfs
