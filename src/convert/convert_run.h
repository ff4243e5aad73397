// A whole conversion run, `kaleidon --convert=FORMAT ... PATH...`: the command line read,
// the inputs planned, each file converted in a worker process, the report written, and the
// exit status: 0 when no file failed (files skipped as unsupported or because their output
// exists count as done), 1 when any failed, 64 for a usage error.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "convert/convert_workers.h"

constexpr int kConvertFailed = 1;
constexpr int kConvertUsage = 64;

struct ConvertEnvironment {
    Converter converter;            // ConvertFile, or a test's stand-in
    std::FILE* errorOutput = stderr;
    bool terminal = false;          // the error output is a terminal: draw the progress line
    double timeLimitSeconds = 300;  // for one file: past it the worker is killed
};

// `arguments`: what follows the program's name. A stop by a signal ends the process.
int RunConvertCommand(const std::vector<std::string>& arguments, const ConvertEnvironment& environment);

// The processors this process may run on (what --jobs defaults to).
int ConvertDefaultJobs();
