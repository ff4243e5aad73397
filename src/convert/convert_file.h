// One picture file converted into another format, outside the viewer: the reader runs into
// the store and the file's own picture (its palette at the file's precision, its true
// colour, its two colours) is written from there, never the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class ConvertFormat { kPng, kGif, kBmp, kPcx, kJpg, kImg };

struct ConvertOutcome {
    enum class Kind { kConverted, kSkipped, kFailed };
    Kind kind = Kind::kFailed;
    // Skipped or failed: why, in a few words ("Invalid PNG file", "not a picture").
    std::string reason;
    // Converted: what the user should know of this file ("first of 3 images",
    // "reduced to 1/4"), one line each on standard error.
    std::vector<std::string> remarks;
};

// Converts the picture at inputPath (a host path) into outputPath (a host path, the caller's
// temporary name: the caller renames it when this returns kConverted and removes it
// otherwise). Meant to run in a process of its own for each file: it may leave the
// program's global records changed.
ConvertOutcome ConvertFile(const std::string& inputPath, const std::string& outputPath,
                           ConvertFormat format);
