// The TGA reader on the corpus: every file is shown and equals an independent decoder
// (Pillow) through the palette, or gets the reader's message; none may crash, hang or
// leave a store held. Palette and gray files must give Pillow's indices and colours;
// true-colour files must give what the reference reduction makes of Pillow's pixels, for
// each palette setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include "support/corpus.h"
#include "colour/colour_reduction.h"
#include "readers/tga_fixture.h"
#include "support/colour_reference.h"
#include "support/run_program.h"

namespace {

// The header facts the comparison needs.
struct TgaFacts {
    int mapType = 0, imageType = 0, mapBits = 0, depth = 0, descriptor = 0, width = 0, height = 0;
};

TgaFacts FactsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    uint8_t h[18] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    TgaFacts f;
    f.mapType = h[1];
    f.imageType = h[2];
    f.mapBits = h[7];
    f.width = h[12] | h[13] << 8;
    f.height = h[14] | h[15] << 8;
    f.depth = h[16];
    f.descriptor = h[17];
    return f;
}

// Files whose result is deliberately not Pillow's, and why.
struct Departure {
    const char* name;
    const char* message;   // the message the reader gives, or nullptr: shown, not compared
};
constexpr Departure kDepartures[] = {
    // A colour map of 15-bit entries, which Pillow 9 turns to grays; the reader takes them
    // as 5-5-5 colours like 16-bit ones (checked in the reader's own tests).
    {"imagers__b5-cmap.tga", nullptr},
    // A colour map of 32-bit entries, which Pillow cannot read.
    {"kimg__colormapped.tga", nullptr},
    // Right-to-left rows (descriptor bit 4) are stored as they come; Pillow cannot decode
    // these two at all.
    {"imagers__bottom_right.tga", nullptr},
    {"imagers__top_right.tga", nullptr},
    // The identification field and the colour map lie beyond the end of the file.
    {"pillow__p_8.tga", "Invalid TGA file"},
    // Pillow does not skip a colour map of 15-bit entries and takes it for pixels; the file
    // is compared below with Pillow's picture of it without its map.
    {"imagers__b5-unused-cmap.tga", nullptr},
};

// Every file of the bad folder: the message, or nullptr when it is shown; `compare` when
// Pillow decodes it and the picture must match.
struct BadFile {
    const char* name;
    const char* message;
    bool compare;
};
constexpr BadFile kBadFiles[] = {
    {"imagers__bad-color-map.tga", "Invalid TGA file", false},            // id field beyond the end
    {"imagers__flip-zero-height.tga", "Invalid TGA file", false},         // id field beyond the end
    {"imagers__flip-zero-height2.tga", "Invalid TGA file", false},        // id field beyond the end
    {"imagers__orientation-zero-width.tga", "Invalid TGA file", false},   // width 0
    {"imagers__overfull-image.tga", nullptr, false},                      // pixels cut short: zeros
    {"imagers__sixteen-bit-gray-colormap.tga", "Invalid TGA file", false},   // id field beyond the end
    {"imagers__sixteen-bit-gray-colormap2.tga", nullptr, false},          // gray of 32 bits: the gray byte
    {"imagers__slice-copy-length.tga", "ERROR Max image width of 1280 bytes", false},
    {"pillow__cross_scan_line.tga", nullptr, true},
    {"pillow__cross_scan_line_truncated.tga", nullptr, false},            // cut short: zeros
};

// The true-colour pixels of Pillow's picture in the order the reader works through them
// (file order), as the reader hands them to the reduction (16-bit pixels: 5-bit values
// widened by 3 bits).
std::vector<uint8_t> ProcessingOrder(const PillowImage& pillow, const TgaFacts& facts)
{
    const bool bottomUp = (facts.descriptor & 0x20) == 0;
    std::vector<uint8_t> rgb;
    rgb.reserve(pillow.rgb.size());
    for (int i = 0; i < pillow.height; ++i) {
        int y = bottomUp ? pillow.height - 1 - i : i;
        for (size_t k = 0; k < static_cast<size_t>(pillow.width) * 3; ++k) {
            uint8_t v = pillow.rgb[static_cast<size_t>(y) * pillow.width * 3 + k];
            rgb.push_back(facts.depth == 16 ? static_cast<uint8_t>((v >> 3) << 3) : v);
        }
    }
    return rgb;
}

// What a palette or gray file must show: Pillow's indices and colours (5-bit map components
// widened by one bit, 8-bit ones cut by two; gray values through the gray ramp).
Expected ExpectedOfIndexed(const PillowImage& pillow, const TgaFacts& facts)
{
    Expected e;
    e.width = pillow.width;
    e.height = pillow.height;
    const bool gray = (facts.imageType & 7) == 3;
    for (size_t i = 0; i < static_cast<size_t>(pillow.width) * pillow.height; ++i) {
        uint8_t index = gray ? pillow.rgb[i * 3] : pillow.indices[i];
        Rgb colour;
        for (size_t c = 0; c < 3; ++c) {
            uint8_t v = pillow.rgb[i * 3 + c];
            colour[c] = static_cast<uint8_t>(gray ? index / 4 : facts.mapBits == 16 ? (v >> 3) << 1 : v >> 2);
        }
        e.index.push_back(index);
        e.colour.push_back(colour);
    }
    return e;
}

class TgaCorpus : public TgaJpegTest {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CORPUS();
        TgaJpegTest::SetUp();
    }
    // Reads the file with each palette setting that matters for it and, with `compare`,
    // checks the picture against Pillow's (`comparedPath`: the file Pillow decodes).
    void ReadAndCompare(const std::string& relative, bool compare, std::string comparedPath = "")
    {
        const std::string path = KALEIDON_CORPUS "/" + relative;
        if (comparedPath.empty()) comparedPath = path;
        TgaFacts facts = FactsOf(path);
        const bool trueColour = (facts.imageType & 7) != 3 && facts.depth != 8;
        std::optional<PillowImage> pillow;
        std::array<std::optional<ReducedImage>, 3> references;
        if (compare) {
            TempFolder scratch;
            pillow = PillowDecode(comparedPath, scratch.path());
            ASSERT_TRUE(pillow) << "Pillow cannot read it";
            if (trueColour) references = ReferenceReductions(ProcessingOrder(*pillow, facts), pillow->width, pillow->height);
        }
        const std::vector<int> methods = trueColour ? std::vector<int>{kPaletteStandard, kPaletteOptimize, kPaletteOptDith}
                                                    : std::vector<int>{kPaletteOptDith};
        for (int method : methods) {
            SCOPED_TRACE("method " + std::to_string(method));
            Settings.PaletteMethod = static_cast<int16_t>(method);
            ReadOutcome got = ReadTgaFile(Corpus(relative));
            ASSERT_TRUE(got.viewed) << "not shown; message: " << got.FirstMessage();
            EXPECT_TRUE(got.messages.empty()) << got.FirstMessage();
            EXPECT_TRUE(got.storeReleased);
            if (compare) {
                Expected want;
                if (!trueColour) {
                    want = ExpectedOfIndexed(*pillow, facts);
                } else {
                    ASSERT_TRUE(references[static_cast<size_t>(method)]) << "no reference";
                    want = ExpectedOfReduced(*references[static_cast<size_t>(method)], pillow->width, pillow->height,
                                             (facts.descriptor & 0x20) == 0);
                }
                std::string first;
                EXPECT_EQ(CountDifferences(got, want, first), 0) << "of " << want.width * want.height << "; first " << first;
            }
            Fresh();
        }
    }
};

TEST_F(TgaCorpus, EveryFileIsShownAsPillowDecodesItOrGetsItsMessage)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(KALEIDON_CORPUS "/tga"))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), 40u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Departure* departure = nullptr;
        for (const Departure& d : kDepartures)
            if (name == d.name) departure = &d;
        if (departure && departure->message) {
            ReadOutcome got = ReadTgaFile(Corpus("tga/" + name));
            EXPECT_FALSE(got.viewed);
            EXPECT_EQ(got.messages, std::vector<std::string>{departure->message});
            EXPECT_TRUE(got.storeReleased);
            Fresh();
            continue;
        }
        ReadAndCompare("tga/" + name, departure == nullptr);
    }
}

TEST_F(TgaCorpus, BadFilesGiveTheirMessageOrAreShown)
{
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KALEIDON_CORPUS "/tga/bad")) files += entry.is_regular_file();
    EXPECT_EQ(files, std::size(kBadFiles)) << "a file of the folder has no expectation here";
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        if (bad.message) {
            ReadOutcome got = ReadTgaFile(Corpus("tga/bad/" + std::string(bad.name)));
            EXPECT_FALSE(got.viewed);
            EXPECT_EQ(got.messages, std::vector<std::string>{bad.message});
            EXPECT_TRUE(got.storeReleased);
            Fresh();
        } else {
            ReadAndCompare("tga/bad/" + std::string(bad.name), bad.compare && PillowAvailable());
        }
    }
}

TEST_F(TgaCorpus, AnUnusedColourMapOf15BitEntriesIsSkipped)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    const std::string name = "imagers__b5-unused-cmap.tga";
    std::string bytes = FileBytes(KALEIDON_CORPUS "/tga/" + name);
    TgaFacts facts = FactsOf(KALEIDON_CORPUS "/tga/" + name);
    ASSERT_EQ(facts.mapBits, 15);
    // The same file without its map: no map type, no map fields, no map bytes.
    const size_t mapBytes = static_cast<size_t>((bytes[5] & 0xFF) | (bytes[6] & 0xFF) << 8) * 2;
    std::string stripped = bytes.substr(0, 18) + bytes.substr(18 + static_cast<size_t>(bytes[0] & 0xFF) + mapBytes);
    for (size_t i = 1; i <= 7; ++i)
        if (i != 2) stripped[i] = '\0';
    TempFolder scratch;
    std::string strippedPath = scratch.Write("nomap.tga", stripped);
    ReadAndCompare("tga/" + name, true, strippedPath);
}

}  // namespace
