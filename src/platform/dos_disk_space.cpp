// Drives with a free space of their own (KALEIDON_DRIVE_FREE): a small or nearly full disk.
// Such a drive starts the run with the free bytes given (never more than its host folder
// really has); every byte a file on it grows by through the DOS calls uses one up, and a
// file deleted or cut back to nothing gives its bytes back. A write that does not fit
// writes what fits and fails as on a full disk (ENOSPC), so a program sees its disk fill
// up in the middle of a file exactly as it would on the PC.
#include "platform/dos_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/config.h"

namespace dosfs {
namespace {

constexpr int kDriveCount = 26;

// Bytes left on each drive; -1 = the host's own free space counts. The disk's size is
// taken as the most it ever had free, so its clusters stay small.
std::array<int64_t, kDriveCount> spaceLeft;
std::array<int64_t, kDriveCount> diskSize;

struct CountedFile {
    std::FILE* host = nullptr;
    int drive = 0;
    bool append = false;
};

int64_t HostFileSize(int fd)
{
    struct stat status {};
    return fstat(fd, &status) == 0 ? static_cast<int64_t>(status.st_size) : 0;
}

ssize_t ReadCounted(void* cookie, char* buffer, size_t size)
{
    auto* file = static_cast<CountedFile*>(cookie);
    return read(fileno(file->host), buffer, size);
}

ssize_t WriteCounted(void* cookie, const char* buffer, size_t size)
{
    auto* file = static_cast<CountedFile*>(cookie);
    const int fd = fileno(file->host);
    const int64_t end = HostFileSize(fd);
    const off_t here = file->append ? static_cast<off_t>(end) : lseek(fd, 0, SEEK_CUR);
    if (here < 0) return -1;
    int64_t& left = spaceLeft[static_cast<size_t>(file->drive)];
    // Only the bytes past the end of the file take new room.
    const int64_t reach = static_cast<int64_t>(here) + static_cast<int64_t>(size);
    const int64_t growth = reach > end ? reach - end : 0;
    size_t fits = size;
    if (left >= 0 && growth > left) {
        // A write that starts past the end (after a seek) may not fit at all.
        const int64_t room = static_cast<int64_t>(size) - (growth - left);
        fits = room > 0 ? static_cast<size_t>(room) : 0;
    }
    ssize_t written = fits ? write(fd, buffer, fits) : 0;
    if (written < 0) return -1;
    if (left >= 0) {
        const int64_t after = static_cast<int64_t>(here) + written;
        if (after > end) left -= after - end;
    }
    if (static_cast<size_t>(written) < size && fits < size) {
        errno = ENOSPC;
        return written > 0 ? written : -1;
    }
    return written;
}

int SeekCounted(void* cookie, off64_t* position, int whence)
{
    auto* file = static_cast<CountedFile*>(cookie);
    off64_t at = lseek64(fileno(file->host), *position, whence);
    if (at < 0) return -1;
    *position = at;
    return 0;
}

int CloseCounted(void* cookie)
{
    auto* file = static_cast<CountedFile*>(cookie);
    int result = std::fclose(file->host);
    delete file;
    return result;
}

}  // namespace

void ResetDriveSpace()
{
    spaceLeft.fill(-1);
    diskSize.fill(0);
    for (const DriveSpace& space : Config().driveSpace) {
        int letter = space.letter >= 'a' ? space.letter - 'a' : space.letter - 'A';
        if (letter >= 0 && letter < kDriveCount)
            spaceLeft[static_cast<size_t>(letter)] = diskSize[static_cast<size_t>(letter)] = space.freeBytes;
    }
}

bool DriveSpaceLeft(int drive, uint64_t& freeBytes, uint64_t& totalBytes)
{
    if (drive < 0 || drive >= kDriveCount || spaceLeft[static_cast<size_t>(drive)] < 0) return false;
    freeBytes = static_cast<uint64_t>(spaceLeft[static_cast<size_t>(drive)]);
    totalBytes = static_cast<uint64_t>(diskSize[static_cast<size_t>(drive)]);
    return true;
}

void GiveBackDriveSpace(int drive, uint64_t bytes)
{
    if (drive < 0 || drive >= kDriveCount || spaceLeft[static_cast<size_t>(drive)] < 0) return;
    int64_t& left = spaceLeft[static_cast<size_t>(drive)];
    left += static_cast<int64_t>(bytes);
    diskSize[static_cast<size_t>(drive)] = std::max(diskSize[static_cast<size_t>(drive)], left);
}

std::FILE* OpenOnDrive(int drive, const std::string& hostPath, const char* mode)
{
    const bool writes = std::strpbrk(mode, "wa+") != nullptr;
    if (!writes || drive < 0 || drive >= kDriveCount || spaceLeft[static_cast<size_t>(drive)] < 0)
        return std::fopen(hostPath.c_str(), mode);
    // Opening for writing cuts the file to nothing: its bytes are free again.
    struct stat before {};
    const bool existed = stat(hostPath.c_str(), &before) == 0;
    std::FILE* host = std::fopen(hostPath.c_str(), mode);
    if (!host) return nullptr;
    if (existed && mode[0] == 'w') GiveBackDriveSpace(drive, static_cast<uint64_t>(before.st_size));
    auto* file = new CountedFile{host, drive, mode[0] == 'a'};
    cookie_io_functions_t functions{ReadCounted, WriteCounted, SeekCounted, CloseCounted};
    std::FILE* counted = fopencookie(file, mode, functions);
    if (!counted) {
        std::fclose(host);
        delete file;
    }
    return counted;
}

}  // namespace dosfs
