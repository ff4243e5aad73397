// Which files of each corpus folder convert otherwise than the corpus test takes by
// default (a file of the folder equal to its reference, a file of bad/ failed), and why.
#pragma once

#include <string>
#include <vector>

enum class CorpusResult { kEqual, kDiffers, kNotCompared, kFailed, kSkipped };
enum class CorpusReference { kPillow, kNetpbm };

// Files with one outcome: for failed and skipped ones, the reason the converter gives.
struct CorpusGroup {
    CorpusResult result;
    std::string reason;
    std::vector<std::string> names;
    CorpusReference reference = CorpusReference::kPillow;
};

std::vector<CorpusGroup> CorpusExpectations(const std::string& folder);
