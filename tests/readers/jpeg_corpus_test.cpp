// The JPEG reader on the corpus: every file is shown and equals an independent decoder
// (Pillow, over the same libjpeg) or gets the library's or the reader's message; none may
// crash, hang, or leave a store, the staging store or the header file behind. The staging
// rows must hold Pillow's pixels exactly; gray pictures must show them through the gray
// ramp, colour pictures what the reference reduction makes of them for each palette setting.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/corpus.h"
#include "colour/colour_reduction.h"
#include "readers/tga_fixture.h"
#include "support/colour_reference.h"

namespace {

// Files of the main folder that show a box: the CMYK files, whose result is deliberately
// not Pillow's (four components: the library converts them to neither gray nor RGB), and
// files shown with the library's first warning.
struct Boxes {
    const char* name;
    std::vector<std::string> messages;   // the boxes the reader shows, in order
    bool shown;
};
const Boxes kBoxes[] = {
    {"jpegdec__jpg-cmyk-1.jpg", {"Unsupported color conversion request"}, false},
    {"pillow__pil_sample_cmyk.jpg", {"Unsupported color conversion request"}, false},
    {"jpegdec__extraneous-data.jpg", {"Corrupt JPEG data: 3 extraneous bytes"}, true},
    {"jpegdec__mjpeg.jpg", {"Corrupt JPEG data: 6 extraneous bytes"}, true},
};

// Every file of the bad folder: the boxes it shows (the first warning, then any error),
// whether it is shown, and whether Pillow decodes it so that the picture must match.
struct BadFile {
    const char* name;
    std::vector<std::string> messages;
    bool shown;
    bool compare;
};
const BadFile kBadFiles[] = {
    {"jpegdec__dc-predictor-overflow.jpg", {"Corrupt JPEG data: premature end of d"}, true, true},
    {"jpegdec__invalid-dimensions.jpg", {"Empty JPEG image (DNL not supported)"}, false, false},
    {"jpegdec__jpeg_lossless_sel1.jpg", {"Unsupported JPEG process: SOF type 0x"}, false, false},
    {"jpegdec__jpg-size-6x6.jpg", {"Not a JPEG file: starts with 0x89 0x5"}, false, false},   // a PNG file
    {"jpegdec__max_size.jpg", {"Maximum supported image dimension is"}, false, false},
    {"jpegdec__missing-sof.jpg", {"Premature EOF in JPEG file", "Empty JPEG file"}, false, false},
    {"jpegdec__missing-sos.jpg", {"Invalid JPEG file structure: missing"}, false, false},
    {"jpegdec__null_height.jpg", {"Empty JPEG image (DNL not supported)"}, false, false},
    {"jpegdec__progressive-missing-ac.jpg", {}, true, true},
    {"ljt__monkey12.jpg", {"Unsupported JPEG data precision 12"}, false, false},
    {"ljt__testimgari.jpg", {}, true, true},                   // arithmetic coding
    {"pillow__jpeg_ff00_header.jpg", {"Corrupt JPEG data: 4 extraneous bytes"}, true, true},
    {"pillow__junk_jpeg_header.jpg", {"Corrupt JPEG data: 5 extraneous bytes"}, true, true},
    // Pillow refuses a truncated file; the reader shows what was decoded.
    {"pillow__truncated_jpeg.jpg", {"Premature EOF in JPEG file"}, true, false},
};

class JpegCorpus : public TgaJpegTest {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CORPUS();
        TgaJpegTest::SetUp();
    }
    // Reads the file with each palette setting that matters for it, expecting `messages`;
    // a shown picture is checked against Pillow's with `compare`.
    void ReadAndCompare(const std::string& relative, const std::vector<std::string>& messages, bool shown, bool compare)
    {
        const std::string path = KALEIDON_CORPUS "/" + relative;
        std::optional<PillowImage> pillow;
        std::array<std::optional<ReducedImage>, 3> references;
        bool gray = false;
        if (compare) {
            TempFolder scratch;
            pillow = PillowDecode(path, scratch.path());
            ASSERT_TRUE(pillow) << "Pillow cannot read it";
            gray = pillow->mode == "L";
            if (!gray) references = ReferenceReductions(pillow->rgb, pillow->width, pillow->height);
        }
        const std::vector<int> methods = shown && !gray ? std::vector<int>{kPaletteStandard, kPaletteOptimize, kPaletteOptDith}
                                                        : std::vector<int>{kPaletteOptDith};
        for (int method : methods) {
            SCOPED_TRACE("method " + std::to_string(method));
            Settings.PaletteMethod = static_cast<int16_t>(method);
            ReadOutcome got = ReadJpegFile(Corpus(relative));
            EXPECT_EQ(got.viewed, shown) << got.FirstMessage();
            EXPECT_EQ(got.messages, messages);
            EXPECT_TRUE(got.storeReleased);
            EXPECT_TRUE(got.stagingReleased);
            EXPECT_FALSE(got.headerFileLeft);
            if (got.viewed && compare) {
                const int width = pillow->width, height = pillow->height;
                // The staging rows: blue, green, red (or gray), each row of even length.
                const int channels = gray ? 1 : 3, stride = XmemEven(width * channels);
                ASSERT_EQ(got.staging.size(), static_cast<size_t>(stride) * height);
                int differ = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        for (int c = 0; c < channels; ++c) {
                            size_t source = (static_cast<size_t>(y) * width + x) * 3 + (gray ? 0 : 2 - c);
                            differ += got.staging[static_cast<size_t>(y) * stride + x * channels + c] != pillow->rgb[source];
                        }
                EXPECT_EQ(differ, 0) << "staging bytes differ";
                Expected want;
                if (gray) {
                    want.width = width;
                    want.height = height;
                    for (size_t i = 0; i < pillow->indices.size(); ++i) {
                        uint8_t v = pillow->indices[i];
                        want.index.push_back(v);
                        want.colour.push_back(Rgb{static_cast<uint8_t>(v / 4), static_cast<uint8_t>(v / 4), static_cast<uint8_t>(v / 4)});
                    }
                } else {
                    ASSERT_TRUE(references[static_cast<size_t>(method)]) << "no reference";
                    want = ExpectedOfReduced(*references[static_cast<size_t>(method)], width, height, false);
                }
                std::string first;
                EXPECT_EQ(CountDifferences(got, want, first), 0) << "of " << width * height << "; first " << first;
            }
            Fresh();
        }
    }
};

TEST_F(JpegCorpus, EveryFileIsShownAsPillowDecodesItOrGetsItsMessage)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(KALEIDON_CORPUS "/jpeg"))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), 30u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Boxes* boxes = nullptr;
        for (const Boxes& b : kBoxes)
            if (name == b.name) boxes = &b;
        if (boxes)
            ReadAndCompare("jpeg/" + name, boxes->messages, boxes->shown, boxes->shown);
        else
            ReadAndCompare("jpeg/" + name, {}, true, true);
    }
}

TEST_F(JpegCorpus, BadFilesGiveTheirMessageOrAreShown)
{
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KALEIDON_CORPUS "/jpeg/bad")) files += entry.is_regular_file();
    EXPECT_EQ(files, std::size(kBadFiles)) << "a file of the folder has no expectation here";
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        ReadAndCompare("jpeg/bad/" + std::string(bad.name), bad.messages, bad.shown, bad.compare && PillowAvailable());
    }
}

}  // namespace
