// The converter tests' means: ConvertFile run in a child process of its own (as the driver
// runs it, and so that its global records never reach the next case), and Pillow's
// pictures of many files from one Python run.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "convert/convert_file.h"

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool operator==(const RgbPicture& other) const
    {
        return width == other.width && height == other.height && rgb == other.rgb;
    }
};

// Runs ConvertFile in a child; the outcome comes back through a pipe, one field a line.
inline ConvertOutcome RunConvert(const std::string& input, const std::string& output, ConvertFormat format)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return ConvertOutcome{ConvertOutcome::Kind::kFailed, "no pipe", {}};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // A conversion that stalls ends the child, and fails its case.
        alarm(30);
        ConvertOutcome outcome = ConvertFile(input, output, format);
        std::string text = std::to_string(static_cast<int>(outcome.kind)) + "\n" + outcome.reason + "\n";
        for (const std::string& remark : outcome.remarks) text += remark + "\n";
        if (write(pipeEnds[1], text.data(), text.size()) < 0) _exit(2);
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ConvertOutcome outcome;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        outcome.reason = "the child ended with status " + std::to_string(status);
        return outcome;
    }
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
    if (lines.size() < 2) return outcome;
    outcome.kind = static_cast<ConvertOutcome::Kind>(std::stoi(lines[0]));
    outcome.reason = lines[1];
    outcome.remarks.assign(lines.begin() + 2, lines.end());
    return outcome;
}

inline std::string TestHelper() { return KALEIDON_TEST_SUPPORT "/convert_pictures.py"; }

// Pillow's first image of each file, as RGB; nothing for a file Pillow cannot read.
inline std::vector<std::optional<RgbPicture>> PillowPictures(const std::vector<std::string>& files,
                                                             const std::filesystem::path& scratch)
{
    std::filesystem::create_directories(scratch);
    const std::filesystem::path list = scratch / "files";
    std::string command = "/usr/bin/python3 '" + TestHelper() + "' decode '" + scratch.string() + "'";
    for (const std::string& file : files) command += " '" + file + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::optional<RgbPicture>> pictures;
    for (size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(scratch / (std::to_string(i) + ".rgb"), std::ios::binary);
        if (!in) {
            pictures.emplace_back();
            continue;
        }
        uint32_t size[2] = {};
        in.read(reinterpret_cast<char*>(size), sizeof size);
        RgbPicture picture;
        picture.width = static_cast<int>(size[0]);
        picture.height = static_cast<int>(size[1]);
        picture.rgb.resize(static_cast<size_t>(size[0]) * size[1] * 3);
        in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
        pictures.push_back(picture);
    }
    return pictures;
}

// The mean difference of two pictures of one size, a component at a time.
inline double MeanDifference(const RgbPicture& a, const RgbPicture& b)
{
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return sum / static_cast<double>(a.rgb.size());
}

class ConvertTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("kaleidon-convert-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    std::filesystem::path folder_;
};
