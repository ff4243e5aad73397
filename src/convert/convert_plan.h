// What a conversion run will do, decided before any file is converted: the inputs in their
// fixed order, each one's output, and the files that are skipped before they start (an
// output already there, an output that is an input, two inputs meeting in one output).
#pragma once

#include <string>
#include <vector>

#include "convert/convert_command.h"

struct PlannedFile {
    std::string input;       // as the user will read it: a PATH, or a PATH folder joined with the name below it
    std::string output;
    std::string skipReason;  // not empty: the file is not converted, for this reason
};

struct ConvertPlan {
    std::vector<PlannedFile> files;
    std::string error;  // not empty: a PATH that cannot be read (a usage error)
};

// The inputs are the PATH files, then the files of each PATH folder (with `recursive`, of
// the folders below too), in the order the PATHs were given, each folder's entries sorted
// by name byte by byte, a folder's files and subfolders interleaved. NAME.EXT becomes
// NAME.<format> beside its input, or under the output folder with the tree below the PATH
// folder kept (a PATH file goes straight into it). An output that is one of the inputs
// skips its file; so does an output that already exists, unless `overwrite`. Two inputs
// that would write one output: the first in input order writes it, the later are skipped.
ConvertPlan PlanConversion(const ConvertRequest& request);
