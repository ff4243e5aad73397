#include "support/run_program.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& variables, const std::string& workingDirectory)
{
    std::map<std::string, std::string> environment{{"KALEIDON_DISPLAY", "headless"}};
    for (const char* keep : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(keep)) environment[keep] = value;
    for (const auto& [name, value] : variables) environment[name] = value;

    TempFolder scratch;
    std::string errorPath = scratch.path() + "/stderr";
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
        std::string program = binary;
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
