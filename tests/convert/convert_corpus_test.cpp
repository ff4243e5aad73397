// Every file of a corpus folder converted to PNG. A file of the folder itself must become a
// PNG equal to the reference decoder's picture of it (Pillow; netpbm for the formats Pillow
// does not read), within the JPEG decode for JPEG files; a file of its bad/ folder must
// fail with its reason and leave nothing. Each folder's table names the files that do
// otherwise, and why. One test a folder, so that ctest runs them side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "convert/convert_corpus_expectations.h"
#include "convert/convert_in_child.h"
#include "support/corpus.h"
#include "support/corpus_files.h"

namespace {

const char* ResultName(CorpusResult result)
{
    switch (result) {
    case CorpusResult::kEqual: return "equal";
    case CorpusResult::kDiffers: return "differs";
    case CorpusResult::kNotCompared: return "not compared";
    case CorpusResult::kFailed: return "failed";
    case CorpusResult::kSkipped: return "skipped";
    }
    return "?";
}

// Extensions the readers take: a file with another one is skipped, and needs no entry.
bool PictureExtension(const std::string& name)
{
    std::string extension = std::filesystem::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    static const char* const kKnown[] = {".bmp", ".gif", ".pcx", ".tga", ".tif", ".tiff", ".iff", ".lbm", ".ilbm",
                                         ".ham", ".img", ".mac", ".hp", ".hpg", ".hpgl", ".plt", ".jpg", ".jpeg",
                                         ".eps", ".png", ".pcl"};
    return std::any_of(std::begin(kKnown), std::end(kKnown), [&](const char* known) { return extension == known; });
}

class ConvertCorpus : public ConvertTest, public testing::WithParamInterface<std::string> {};

TEST_P(ConvertCorpus, EachFileEqualsItsReferenceOrFailsAsItsTableSays)
{
    SKIP_WITHOUT_CORPUS();
    const std::string folder = GetParam();
    std::map<std::string, CorpusGroup> table;
    for (const CorpusGroup& group : CorpusExpectations(folder))
        for (const std::string& name : group.names) EXPECT_TRUE(table.emplace(name, group).second) << name << " twice";

    const std::vector<std::string> names = CorpusFiles(folder);
    std::vector<std::string> decoded;   // reference inputs, then the outputs
    std::vector<size_t> convertedAt;    // the index into `names` of each converted file
    std::vector<CorpusResult> results(names.size(), CorpusResult::kFailed);
    std::vector<std::string> reasons(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string input = std::string(KALEIDON_CORPUS) + "/" + folder + "/" + names[i];
        const std::string output = Path(std::to_string(i) + ".png");
        const ConvertOutcome outcome = RunConvert(input, output, ConvertFormat::kPng);
        SCOPED_TRACE(names[i]);
        if (outcome.kind == ConvertOutcome::Kind::kConverted) {
            const auto entry = table.find(names[i]);
            const bool netpbm = entry != table.end() && entry->second.reference == CorpusReference::kNetpbm;
            decoded.push_back((netpbm ? "netpbm:" : "") + input);
            convertedAt.push_back(i);
            continue;
        }
        results[i] = outcome.kind == ConvertOutcome::Kind::kSkipped ? CorpusResult::kSkipped : CorpusResult::kFailed;
        reasons[i] = outcome.reason;
        EXPECT_FALSE(outcome.reason.empty()) << "a file not converted is named with its reason";
        EXPECT_FALSE(std::filesystem::exists(output)) << "nothing is left behind for a file not converted";
    }
    const size_t references = decoded.size();
    for (size_t at : convertedAt) decoded.push_back(Path(std::to_string(at) + ".png"));
    const std::vector<std::optional<RgbPicture>> pictures = PillowPictures(decoded, folder_ / "decoded");
    for (size_t k = 0; k < convertedAt.size(); ++k) {
        const size_t i = convertedAt[k];
        const auto& want = pictures[k];
        const auto& got = pictures[references + k];
        ASSERT_TRUE(got) << names[i] << ": the PNG output must be readable";
        if (!want) {
            results[i] = CorpusResult::kNotCompared;
            continue;
        }
        const bool jpeg = folder == "jpeg";
        const bool same = jpeg ? MeanDifference(*got, *want) < 2.0 : *got == *want;
        results[i] = same ? CorpusResult::kEqual : CorpusResult::kDiffers;
    }

    std::ostringstream unexpected;
    int counts[5] = {};
    for (size_t i = 0; i < names.size(); ++i) {
        ++counts[static_cast<int>(results[i])];
        const auto entry = table.find(names[i]);
        CorpusResult want = IsBadFile(names[i]) ? CorpusResult::kFailed : CorpusResult::kEqual;
        std::string wantReason;
        if (entry != table.end()) {
            want = entry->second.result;
            wantReason = entry->second.reason;
        } else if (results[i] == CorpusResult::kSkipped && !PictureExtension(names[i])) {
            want = CorpusResult::kSkipped;
            wantReason = reasons[i];
        }
        // A bad file named in no group may fail for any reason of its reader's.
        if (entry == table.end() && want == CorpusResult::kFailed) wantReason = reasons[i];
        if (results[i] != want || reasons[i] != wantReason)
            unexpected << "    " << names[i] << ": " << ResultName(results[i]) << " \"" << reasons[i] << "\", expected "
                       << ResultName(want) << " \"" << wantReason << "\"\n";
        table.erase(names[i]);
    }
    EXPECT_EQ(unexpected.str(), "");
    for (const auto& [name, entry] : table) ADD_FAILURE() << name << " is in the table but not in the folder";
    std::cerr << folder << ": " << counts[0] << " equal, " << counts[1] << " differ, " << counts[2] << " not compared, "
              << counts[3] << " failed, " << counts[4] << " skipped\n";
}

INSTANTIATE_TEST_SUITE_P(Folders, ConvertCorpus,
                         testing::Values("bmp", "gif", "pcx", "tga", "tiff", "iff", "img", "mac", "hpgl", "jpeg", "eps"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
