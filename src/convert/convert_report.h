// What a conversion run tells on the error output: a line for each file skipped or failed
// ("NAME: reason") and for each remark of a converted file, always in the inputs' order
// whatever order the workers end in; a progress line redrawn in place while the output is
// a terminal; and a summary at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "convert/convert_file.h"

class ConvertReport {
public:
    // `names`: the inputs as the lines show them, in order. `progress`: draw the progress
    // line. `quiet`: only the lines of skipped and failed files, no remarks, no summary.
    ConvertReport(std::FILE* out, std::vector<std::string> names, bool progress, bool quiet);

    // A file's outcome, in any order; its lines are written once every file before it has
    // been written.
    void Finished(size_t index, const ConvertOutcome& outcome);
    // Clears the progress line and writes the summary.
    void End();
    // Takes the progress line off the screen (a run stopped by a signal).
    void ClearProgress();

    size_t converted() const { return converted_; }
    size_t skipped() const { return skipped_; }
    size_t failed() const { return failed_; }

private:
    void WriteLines(size_t index, const ConvertOutcome& outcome);
    void DrawProgress(bool now);

    std::FILE* out_;
    std::vector<std::string> names_;
    bool progress_;
    bool quiet_;
    std::vector<std::optional<ConvertOutcome>> held_;
    size_t nextToWrite_ = 0;
    size_t done_ = 0;
    size_t converted_ = 0, skipped_ = 0, failed_ = 0;
    bool progressShown_ = false;
    std::chrono::steady_clock::time_point lastDrawn_;
    std::chrono::steady_clock::time_point start_;
};

// "2:05", "1:02:05": a time left in whole seconds.
std::string FormatTimeLeft(double seconds);
