#include "platform/program_home.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogos[] = {"KALEIDON.LGO", "KALEIDON.LGX"};

}  // namespace

std::string UserProgramFolder(const std::string& hostProgram, const char* (*getenv)(const char*))
{
    std::error_code error;
    const fs::path folder = fs::path(hostProgram).parent_path();
    if (hostProgram.empty() || fs::exists(folder / kLogos[0], error)) return {};
    const fs::path data = folder.parent_path() / "share" / "kaleidon";
    if (!fs::exists(data / kLogos[0], error)) return {};

    fs::path base;
    const char* config = getenv("XDG_CONFIG_HOME");
    const char* home = getenv("HOME");
    if (config && config[0] == '/') base = config;
    else if (home && home[0] == '/') base = fs::path(home) / ".config";
    else return {};
    const fs::path user = base / "kaleidon";
    fs::create_directories(user, error);
    if (error || !fs::is_directory(user, error)) return {};
    for (const char* logo : kLogos) {
        if (fs::exists(user / logo, error) || !fs::exists(data / logo, error)) continue;
        fs::copy_file(data / logo, user / logo, error);
        // The copy is the user's: writable even when the installed data are not.
        fs::permissions(user / logo, fs::perms::owner_write, fs::perm_options::add, error);
    }
    return user.string();
}

bool SplitHostFileArgument(const char* argument, std::string& folder, std::string& name)
{
    if (!argument || !argument[0] || !std::strchr(argument + 1, '/')) return false;
    std::error_code error;
    const fs::path path(argument);
    if (!fs::is_regular_file(path, error)) return false;
    const fs::path absolute = fs::absolute(path, error).lexically_normal();
    if (error) return false;
    folder = absolute.parent_path().string();
    name = absolute.filename().string();
    return true;
}
