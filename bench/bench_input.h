// The input file of a benchmark: made once per run by a script of this folder into a fresh
// scratch folder, which is removed when the run ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class BenchInput {
public:
    // Runs `python3 <this folder>/<script> <scratch>/<file>`; folder() is empty when it fails.
    BenchInput(const std::string& tag, const char* script, const char* file)
    {
        std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("kaleidon-" + tag + "-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        std::filesystem::path maker = std::filesystem::path(__FILE__).parent_path() / script;
        std::string command = "/usr/bin/python3 '" + maker.string() + "' '" + (dir / file).string() + "'";
        if (std::system(command.c_str()) == 0) folder_ = dir;
        else remove(dir);
    }
    ~BenchInput() { remove(folder_); }
    BenchInput(const BenchInput&) = delete;
    BenchInput& operator=(const BenchInput&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

private:
    static void remove(const std::filesystem::path& dir)
    {
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }

    std::filesystem::path folder_;
};
