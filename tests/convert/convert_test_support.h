// A stand-in for ConvertFile whose behaviour each input file spells out in its own bytes,
// and the means to run a whole conversion with it and read back what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "convert/convert_run.h"
#include "support/run_program.h"

namespace convert_test {

inline std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Set before a run; the workers are forked, so they see it. When true, an input "wait:P"
// waits until P exists: with as many workers as files, a file then ends after the later
// one it names, so the workers end in another order than they started.
inline bool g_waitForLater = false;

// The input's bytes say what to do; the output is written first in every case, so that a
// failure leaves a partial file for the driver to remove:
//   "fail:R" / "skip:R"  failed / skipped for R;   "remarks:A;B"  converted, remarks A and B;
//   "crash"  aborts;   "hang"  never returns;   "wait:P ..."  see above;
//   "sneak:P"  converted, but another program writes P meanwhile;   else converted.
inline ConvertOutcome FakeConvert(const std::string& input, const std::string& output, ConvertFormat)
{
    std::string text = ReadWhole(input);
    std::ofstream(output, std::ios::binary) << "from " << text;
    ConvertOutcome outcome;
    outcome.kind = ConvertOutcome::Kind::kConverted;
    if (text.starts_with("wait:")) {
        std::string path = text.substr(5, text.find(' ') - 5);
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (g_waitForLater && !std::filesystem::exists(path) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        text = text.substr(text.find(' ') + 1);
    }
    if (text == "crash") {
        rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);  // no core file in the test's folder
        std::abort();
    }
    if (text.starts_with("sneak:")) std::ofstream(text.substr(6), std::ios::binary) << "theirs";
    if (text == "hang")
        for (;;) pause();
    if (text.starts_with("fail:") || text.starts_with("skip:")) {
        outcome.kind = text[0] == 'f' ? ConvertOutcome::Kind::kFailed : ConvertOutcome::Kind::kSkipped;
        outcome.reason = text.substr(5);
    } else if (text.starts_with("remarks:")) {
        std::istringstream remarks(text.substr(8));
        for (std::string remark; std::getline(remarks, remark, ';');) outcome.remarks.push_back(remark);
    }
    return outcome;
}

struct ConvertResult {
    int status = -1;
    std::string errorOutput;  // with the test folder's path taken out of it
};

// A whole run with the stand-in, its error output captured; `base` is taken out of the
// error output so that the lines read as relative names.
inline ConvertResult RunFake(const std::vector<std::string>& arguments, const std::string& base,
                             double timeLimitSeconds = 300, bool terminal = false)
{
    ConvertEnvironment environment;
    environment.converter = FakeConvert;
    environment.errorOutput = std::tmpfile();
    environment.timeLimitSeconds = timeLimitSeconds;
    environment.terminal = terminal;
    ConvertResult result;
    result.status = RunConvertCommand(arguments, environment);
    std::rewind(environment.errorOutput);
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, environment.errorOutput)) > 0;)
        result.errorOutput.append(buffer, got);
    std::fclose(environment.errorOutput);
    for (size_t at; !base.empty() && (at = result.errorOutput.find(base + "/")) != std::string::npos;)
        result.errorOutput.erase(at, base.size() + 1);
    return result;
}

// Every file and folder below `folder`, relative, sorted ("sub/" for a folder).
inline std::set<std::string> TreeOf(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string() + (entry.is_directory() ? "/" : ""));
    return names;
}

}  // namespace convert_test
