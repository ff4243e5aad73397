// Runs a program of the build as a user would, with its own environment, and reports how it
// ended: for tests that drive the whole program through the headless harness.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;          // exit status, or -1 when it did not exit normally
    std::string errorOutput;  // what it wrote on the error output
};

// The environment starts empty but for PATH and HOME, plus KALEIDON_DISPLAY=headless and
// `variables`. `workingDirectory` empty = the test's own.
ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& variables,
                      const std::string& workingDirectory = "");

// The display mode a snapshot's .json gives ("0x101"); empty when it names none.
std::string SnapshotMode(const std::string& json);

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;

private:
    std::string path_;
};
