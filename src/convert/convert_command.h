// The command line of a conversion run, `kaleidon --convert=FORMAT [OPTION]... PATH...`,
// read GNU style: options anywhere, a value after '=' or as the next argument, "--" ends
// the options. It is answered before the emulated PC starts and never reaches the DOS
// qualifier grammar.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/convert_file.h"

struct ConvertRequest {
    ConvertFormat format = ConvertFormat::kPng;
    std::string outputFolder;  // empty: each output beside its input
    bool recursive = false;
    int jobs = 0;              // 0: as many as the processor has cores
    bool overwrite = false;
    bool quiet = false;
    std::vector<std::string> paths;
};

// True when the arguments ask for a conversion run (one of them is --convert or
// --convert=FORMAT); the rest of the run then belongs to RunConvertCommand.
bool IsConvertCommand(int argc, char** argv);

// Reads the arguments that follow the program's name. Returns "" and fills `request`, or
// the one line that says what is wrong (a usage error: status 64).
std::string ParseConvertCommand(const std::vector<std::string>& arguments, ConvertRequest* request);

// "png" -> kPng; false for a name that is not one of the six.
bool ParseConvertFormat(std::string_view name, ConvertFormat* format);

// The output's extension, lower case, without the dot ("png").
const char* ConvertFormatExtension(ConvertFormat format);

// The largest --jobs accepted: far more processes than that only fill the process table.
constexpr int kMaxConvertJobs = 256;
