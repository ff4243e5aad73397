#include "support/run_program.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A hard link where the file system allows one (cheap, the same inode), else a copy.
void LinkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code error;
    std::filesystem::create_hard_link(from, to, error);
    if (error) std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
}

std::string ProgramInFolder(const std::string& binary, const std::string& folder)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    fs::path source(binary);
    fs::path program = fs::path(folder) / source.filename();
    LinkOrCopy(source, program);
    std::string base = source.stem().string();
    for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* extension : {".LGO", ".LGX"}) {
        fs::path logo = source.parent_path() / (base + extension);
        if (fs::exists(logo)) LinkOrCopy(logo, fs::path(folder) / logo.filename());
    }
    return program.string();
}

}  // namespace

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& variables, const std::string& workingDirectory)
{
    std::map<std::string, std::string> environment{{"KALEIDON_DISPLAY", "headless"}};
    for (const char* keep : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(keep)) environment[keep] = value;
    for (const auto& [name, value] : variables) environment[name] = value;

    TempFolder scratch;
    std::string errorPath = scratch.path() + "/stderr";
    // The program keeps its configuration, temporary lists and palette files in its own
    // folder. Tests running side by side must not share the build's, so each run of the
    // build's program starts it from a folder of its own, with the start-up logo beside
    // it as in the build. A program a test placed in its own folder runs where it is.
    std::string program = binary;
    if (std::filesystem::weakly_canonical(binary) == std::filesystem::weakly_canonical(KALEIDON_BINARY)) program = ProgramInFolder(binary, scratch.path() + "/bin");
    pid_t child = fork();
    if (child == 0) {
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
        FILE* err = std::freopen(errorPath.c_str(), "w", stderr);
        if (!err) _exit(126);
        FILE* in = std::freopen("/dev/null", "r", stdin);
        (void)in;
        std::vector<std::string> strings;
        for (const auto& [name, value] : environment) strings.push_back(name + "=" + value);
        std::vector<char*> envp, argv;
        for (std::string& s : strings) envp.push_back(s.data());
        envp.push_back(nullptr);
        argv.push_back(program.data());
        std::vector<std::string> args = arguments;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.errorOutput = scratch.Read("stderr");
    return run;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kaleidon-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path_ = buffer.data();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& content) const
{
    std::string full = path_ + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::binary) << content;
    return full;
}

std::string TempFolder::Read(const std::string& name) const
{
    std::ifstream file(path_ + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string SnapshotMode(const std::string& json)
{
    std::smatch match;
    return std::regex_search(json, match, std::regex("\"mode\": \"([^\"]*)\"")) ? match[1].str() : "";
}
