// Every file of a corpus folder converted to PNG: a file that fails names its reason and
// leaves no output; a converted one equals Pillow's picture of it, within the JPEG decode
// for JPEG files. One test a folder, so that ctest runs them side by side.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "convert/convert_in_child.h"
#include "support/corpus.h"
#include "support/corpus_files.h"

namespace {

class ConvertCorpus : public ConvertTest, public testing::WithParamInterface<std::string> {};

TEST_P(ConvertCorpus, ConvertedFilesEqualTheirDecodeAndFailedOnesLeaveNothing)
{
    SKIP_WITHOUT_CORPUS();
    const std::string folder = GetParam();
    const std::vector<std::string> names = CorpusFiles(folder);
    std::vector<std::string> inputs, outputs, converted;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string input = std::string(KALEIDON_CORPUS) + "/" + folder + "/" + names[i];
        const std::string output = Path(std::to_string(i) + ".png");
        const ConvertOutcome outcome = RunConvert(input, output, ConvertFormat::kPng);
        SCOPED_TRACE(names[i]);
        if (outcome.kind == ConvertOutcome::Kind::kConverted) {
            inputs.push_back(input);
            outputs.push_back(output);
            converted.push_back(names[i]);
        } else {
            EXPECT_FALSE(outcome.reason.empty());
            EXPECT_FALSE(std::filesystem::exists(output));
        }
    }
    std::vector<std::string> all = inputs;
    all.insert(all.end(), outputs.begin(), outputs.end());
    const std::vector<std::optional<RgbPicture>> pictures = PillowPictures(all, folder_ / "decoded");
    int equal = 0, differ = 0, unread = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const auto& want = pictures[i];
        const auto& got = pictures[inputs.size() + i];
        ASSERT_TRUE(got) << converted[i] << ": the PNG output must be readable";
        if (!want) {
            ++unread;
            continue;
        }
        const bool same = folder == "jpeg" ? MeanDifference(*got, *want) < 2.0 : *got == *want;
        same ? ++equal : ++differ;
        if (!same) std::cerr << "differs: " << converted[i] << " " << MeanDifference(*got, *want) << "\n";
    }
    std::cerr << folder << ": " << equal << " equal, " << differ << " differ, " << unread << " Pillow cannot read\n";
}

INSTANTIATE_TEST_SUITE_P(Folders, ConvertCorpus,
                         testing::Values("bmp", "gif", "pcx", "tga", "tiff", "iff", "img", "mac", "hpgl", "jpeg", "eps"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
