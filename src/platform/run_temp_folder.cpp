#include "platform/run_temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

namespace {

std::string hostFolder;
// Held open for the signal handler, which may only make system calls: it lists the folder
// through this descriptor.
int folderDescriptor = -1;
// The folder's path as the handler passes it to rmdir (no allocation there).
std::vector<char> folderPath;

constexpr int kCleanedSignals[] = {SIGHUP, SIGINT, SIGTERM};

// The layout of one record of getdents64.
struct DirectoryRecord {
    unsigned long long inode;
    long long offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

bool DotName(const char* name) { return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')); }

// Only async-signal-safe calls: the program keeps no folders in its temporary folder, so
// unlinking its files empties it.
void RemoveFromSignal()
{
    if (folderDescriptor < 0) return;
    alignas(8) char buffer[4096];
    ::lseek(folderDescriptor, 0, SEEK_SET);
    for (;;) {
        long got = ::syscall(SYS_getdents64, folderDescriptor, buffer, sizeof buffer);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
            const auto* record = reinterpret_cast<const DirectoryRecord*>(buffer + at);
            if (!DotName(record->name)) ::unlinkat(folderDescriptor, record->name, 0);
            at += record->length;
        }
    }
    ::rmdir(folderPath.data());
}

void OnSignal(int number)
{
    RemoveFromSignal();
    std::signal(number, SIG_DFL);
    std::raise(number);
}

// A signal some other part already handles (the window's library turns an interrupt into
// a request to quit, which ends through the platform) is left to it.
void CatchUnclaimedSignals()
{
    for (int number : kCleanedSignals) {
        struct sigaction current {};
        if (::sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction handler {};
        handler.sa_handler = OnSignal;
        sigemptyset(&handler.sa_mask);
        ::sigaction(number, &handler, nullptr);
    }
}

void RemoveAtExit() { RemoveRunTempFolder(); }

// Makes the folder KALEIDON.XXX with an extension of random letters and digits, trying
// others while the name is taken: a name in capitals that DOS shows as it is, so that its
// DOS name needs no reading of the temporary folder, which many programs share and change
// all the time, for the aliases of its other names. Failing that, mkdtemp's kaleidon-XXXXXX.
bool MakeFolder(const std::string& hostParent, std::vector<char>& name)
{
    constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::random_device random;
    for (int attempt = 0; attempt < 64; ++attempt) {
        unsigned value = random();
        std::string path = hostParent + "/KALEIDON.";
        for (int i = 0; i < 3; ++i, value /= 36) path += kDigits[value % 36];
        if (::mkdir(path.c_str(), 0700) == 0) {
            name.assign(path.begin(), path.end());
            name.push_back('\0');
            return true;
        }
        if (errno != EEXIST) break;
    }
    std::string pattern = hostParent + "/kaleidon-XXXXXX";
    name.assign(pattern.begin(), pattern.end());
    name.push_back('\0');
    return ::mkdtemp(name.data()) != nullptr;
}

}  // namespace

bool MakeRunTempFolder(const std::string& hostParent)
{
    RemoveRunTempFolder();
    std::vector<char> name;
    if (!MakeFolder(hostParent, name)) return false;
    hostFolder = name.data();
    folderPath = name;
    folderDescriptor = ::open(name.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    static bool registered = false;
    if (!registered) registered = std::atexit(RemoveAtExit) == 0;
    CatchUnclaimedSignals();
    return true;
}

const std::string& RunTempHostFolder() { return hostFolder; }

void RemoveRunTempFolderFromSignal() { RemoveFromSignal(); }

void RemoveRunTempFolder()
{
    if (hostFolder.empty()) return;
    if (folderDescriptor >= 0) ::close(folderDescriptor);
    folderDescriptor = -1;
    std::error_code ignored;
    std::filesystem::remove_all(hostFolder, ignored);
    hostFolder.clear();
    folderPath.clear();
}
