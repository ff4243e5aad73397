// The worker processes of a conversion run. The program keeps its pictures in global
// records and is single-threaded over them, so every file is converted in a child process
// of its own, forked from a parent that never converts (its records stay clean for the next
// child). The child writes into a temporary name in the output's folder and sends its
// outcome back through a pipe; the parent renames the file into place when the outcome is
// kConverted and removes it otherwise, also when the child crashed, was killed or hung.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "convert/convert_file.h"
#include "convert/convert_plan.h"

// ConvertFile, or a test's stand-in for it.
using Converter = std::function<ConvertOutcome(const std::string& inputPath, const std::string& outputPath,
                                               ConvertFormat format)>;

struct WorkerSettings {
    int jobs = 1;                   // children at once
    double timeLimitSeconds = 600;  // a child still running after this is killed: "timed out"
    bool overwrite = false;         // the rename may replace a file that appeared meanwhile
};

// Converts every file of `files` that has no skip reason, at most `jobs` at once, started
// in the files' order. `finished(index, outcome)` is called once for each of those files as
// it ends, in the order they end. Returns false when a signal (interrupt, terminate, hang-up)
// stopped the run: the children were ended and their files removed, and the caller should
// end by that signal (EndBySignal).
bool ConvertInWorkers(const std::vector<PlannedFile>& files, ConvertFormat format, const Converter& converter,
                      const WorkerSettings& settings,
                      const std::function<void(size_t index, const ConvertOutcome& outcome)>& finished);

// Ends the process by the signal that stopped ConvertInWorkers, as if it had not been caught.
[[noreturn]] void EndBySignal();
