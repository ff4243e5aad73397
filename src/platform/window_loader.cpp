// The window front end lives in a module of its own (libkaleidon_window.so, with SDL and
// the libraries SDL brings), loaded only when a window is to open: a headless run, a batch
// job or a test never loads them. The module sits beside the executable in a build tree
// and in <prefix>/lib/kaleidon when installed; it takes the emulated PC's services from
// the executable, which exports them.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include "platform/frontend.h"

namespace {

constexpr const char* kModuleName = "libkaleidon_window.so";
constexpr const char* kEntryName = "KaleidonMakeWindowFrontEnd";

std::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    std::string path(buffer, static_cast<size_t>(length));
    return path.substr(0, path.find_last_of('/'));
}

}  // namespace

std::unique_ptr<FrontEnd> MakeWindowFrontEnd(std::string& error)
{
    const std::string folder = ExecutableFolder();
    std::string reasons;
    for (const std::string& path : {folder + "/" + kModuleName, folder + "/../lib/kaleidon/" + kModuleName}) {
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            reasons += std::string(reasons.empty() ? "" : "; ") + (why ? why : path);
            continue;
        }
        using Entry = FrontEnd* (*)(std::string*);
        auto entry = reinterpret_cast<Entry>(dlsym(module, kEntryName));
        if (!entry) {
            error = path + " has no window front end";
            return nullptr;
        }
        // The module stays loaded for the rest of the run: the front end's code lives there.
        return std::unique_ptr<FrontEnd>(entry(&error));
    }
    error = "the window module cannot be loaded (" + reasons + ")";
    return nullptr;
}
