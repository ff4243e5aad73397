// The TGA reader on the corpus: every file is shown and equals an independent decoder
// (Pillow; netpbm's tgatoppm for files Pillow cannot read) through the palette, or gets the
// reader's message; none may crash, hang or leave a store held. Palette and gray files must
// give Pillow's indices and colours (netpbm's colours); true-colour files must give what the
// reference reduction makes of the decoder's pixels, for each palette setting.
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

// The decoder a shown file is compared with.
enum class Reference { None, Pillow, Netpbm };

// Files whose result is deliberately not Pillow's, and why.
struct Departure {
    const char* name;
    const char* message;   // the message the reader gives, or nullptr: shown
    Reference reference = Reference::None;
};
constexpr Departure kDepartures[] = {
    // A colour map of 15-bit entries, which Pillow 9 turns to grays; the reader takes them
    // as 5-5-5 colours like 16-bit ones (checked in the reader's own tests).
    {"imagers__b5-cmap.tga", nullptr},
    // A colour map of 32-bit entries, which Pillow cannot read; netpbm can.
    {"kimg__colormapped.tga", nullptr, Reference::Netpbm},
    // Right-to-left rows (descriptor bit 4) are turned round, as Pillow does for the
    // gtk-logo files; Pillow cannot decode these two at all and netpbm does not turn rows.
    {"imagers__bottom_right.tga", nullptr},
    {"imagers__top_right.tga", nullptr},
    // The identification field and the colour map lie beyond the end of the file.
    {"pillow__p_8.tga", "Invalid TGA file"},
    // Pillow does not skip a colour map of 15-bit entries and takes it for pixels; the file
    // is compared below with Pillow's picture of it without its map.
    {"imagers__b5-unused-cmap.tga", nullptr},
    // Run-length packets that run past the last pixel (the rest is dropped): Pillow calls
    // it an overrun; netpbm and ImageMagick read both files alike (ImageMagick once its
    // orientation tag is applied), and netpbm is followed.
    {"libgd__bottom_left.tga", nullptr, Reference::Netpbm},
    {"libgd__bug00248a.tga", nullptr, Reference::Netpbm},
};

// Every file of the bad folder: the message, or nullptr when it is shown, and the decoder
// it is then compared with.
struct BadFile {
    const char* name;
    const char* message;
    Reference reference = Reference::None;
};
constexpr BadFile kBadFiles[] = {
    // A colour-mapped picture whose map gives no colour: no map at all, or entries of 0
    // bits. netpbm and ImageMagick refuse them; Pillow shows its own gray ramp.
    {"craft__cmap-bits-0.tga", "Invalid TGA file"},
    {"craft__type1-no-cmap.tga", "Invalid TGA file"},
    {"gdkpixbuf__DoS.tga", "Invalid TGA file"},
    {"gdkpixbuf__colormap-image-without-colormap.tga", "Invalid TGA file"},
    // Map entries of 32 bits (blue, green, red, unused): Pillow cannot read them; netpbm
    // and ImageMagick agree.
    {"craft__cmap-bits-32.tga", nullptr, Reference::Netpbm},
    // 65535 map entries: those beyond 255 are read past. Pillow refuses the palette and
    // netpbm the colour count; ImageMagick shows the picture.
    {"craft__cmap-first-0-len-65535.tga", nullptr},
    {"craft__cmap-first-65535-len-65535.tga", "Invalid TGA file"},   // ends inside the map
    // 65535 rows of 1280 pixels in a few hundred bytes: more than the store holds, shown
    // reduced.
    {"craft__gray-rle-1280x65535-tiny.tga", nullptr},
    {"craft__rle-1280x65535-tiny.tga", nullptr},
    // No pixel at all after the header and the identification field: black, as every
    // file cut short shows its missing pixels (all three decoders refuse them).
    {"craft__id-255-only.tga", nullptr},
    {"gdkpixbuf__androstanRezeptor.tga", nullptr},
    // The last packet runs past the picture; Pillow calls it an overrun.
    {"craft__rle-packet-past-end.tga", nullptr, Reference::Netpbm},
    {"craft__type-7.tga", nullptr},   // a type the reader does not know: an empty picture
    // 8 bits a pixel in a true-colour type: gray values, as netpbm and ImageMagick read
    // them (Pillow refuses). bug00247 holds far fewer pixels than its 2055 rows (the rest
    // is 0); bug00247a carries a map of 2-bit entries, which no decoder takes (read past).
    {"craft__type2-depth8.tga", nullptr, Reference::Netpbm},
    {"libgd__bug00247.tga", nullptr},
    {"libgd__bug00247a.tga", nullptr},
    // Gray of 32 bits a pixel: the first byte is the gray value. netpbm takes the pixels
    // for colours, ImageMagick for the gray of those colours, Pillow refuses.
    {"craft__type3-depth32.tga", nullptr},
    {"imagers__sixteen-bit-gray-colormap2.tga", nullptr},
    // Wider than a stored line: shown reduced, the pixels the file lacks black.
    {"gdkpixbuf__overflow.tga", nullptr},
    {"libgd__heap_overflow_2.tga", nullptr},
    {"imagers__slice-copy-length.tga", nullptr},
    {"gdkpixbuf__valid.1.tga", nullptr, Reference::Pillow},
    {"imagers__bad-color-map.tga", "Invalid TGA file"},            // id field beyond the end
    {"imagers__flip-zero-height.tga", "Invalid TGA file"},         // id field beyond the end
    {"imagers__flip-zero-height2.tga", "Invalid TGA file"},        // id field beyond the end
    {"imagers__orientation-zero-width.tga", "Invalid TGA file"},   // width 0
    {"imagers__sixteen-bit-gray-colormap.tga", "Invalid TGA file"},   // id field beyond the end
    // Pixels cut short: the rest is 0.
    {"imagers__overfull-image.tga", nullptr},
    {"libgd__heap_overflow.tga", nullptr},
    {"pillow__cross_scan_line_truncated.tga", nullptr},
    {"pillow__cross_scan_line.tga", nullptr, Reference::Pillow},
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
    // Reads the file with each palette setting that matters for it and checks the picture
    // against the reference decoder's (`comparedPath`: the file that decoder reads).
    void ReadAndCompare(const std::string& relative, Reference reference, std::string comparedPath = "")
    {
        const std::string path = KALEIDON_CORPUS "/" + relative;
        if (comparedPath.empty()) comparedPath = path;
        TgaFacts facts = FactsOf(path);
        // The reader's gray pictures: the gray types, and true-colour types of 8 bits.
        const bool gray = (facts.imageType & 7) == 3 || ((facts.imageType & 7) == 2 && facts.depth == 8);
        const bool trueColour = !gray && facts.depth != 8;
        std::optional<PillowImage> ref;
        std::array<std::optional<ReducedImage>, 3> references;
        if (reference != Reference::None) {
            TempFolder scratch;
            ref = reference == Reference::Pillow ? PillowDecode(comparedPath, scratch.path())
                                                 : NetpbmDecode("tgatoppm", comparedPath, scratch.path());
            ASSERT_TRUE(ref) << "the reference decoder cannot read it";
            if (trueColour) references = ReferenceReductions(ProcessingOrder(*ref, facts), ref->width, ref->height);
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
            if (ref) {
                std::string first;
                if (!trueColour && ref->indices.empty()) {
                    // netpbm gives colours only: each stored pixel's colour must be its.
                    EXPECT_EQ(CountColourDifferences(got, *ref, facts, gray, first), 0) << "first " << first;
                } else {
                    Expected want;
                    if (!trueColour) {
                        want = ExpectedOfIndexed(*ref, facts);
                    } else {
                        ASSERT_TRUE(references[static_cast<size_t>(method)]) << "no reference";
                        want = ExpectedOfReduced(*references[static_cast<size_t>(method)], ref->width, ref->height,
                                                 (facts.descriptor & 0x20) == 0);
                    }
                    EXPECT_EQ(CountDifferences(got, want, first), 0) << "of " << want.width * want.height << "; first " << first;
                }
            }
            Fresh();
        }
    }

    // Pixels whose stored colour is not the decoder's (8-bit components cut to 6 bits, 5-bit
    // map components widened by one; gray pixels also store their gray value).
    static int CountColourDifferences(const ReadOutcome& got, const PillowImage& ref, const TgaFacts& facts, bool gray,
                                      std::string& first)
    {
        if (got.rowBytes != ref.width || got.rows != ref.height) {
            first = "size " + std::to_string(got.rowBytes) + "x" + std::to_string(got.rows);
            return -1;
        }
        int differ = 0;
        for (int y = 0; y < ref.height; ++y)
            for (int x = 0; x < ref.width; ++x) {
                const uint8_t* want = &ref.rgb[(static_cast<size_t>(y) * ref.width + x) * 3];
                const uint8_t index = got.At(x, y);
                const uint8_t* have = got.header.palette.rgb[index];
                bool same = !gray || index == want[0];
                for (int c = 0; c < 3; ++c) {
                    const bool fiveBits = facts.mapBits == 15 || facts.mapBits == 16;
                    same = same && have[c] == (fiveBits && !gray ? (want[c] >> 3) << 1 : want[c] >> 2);
                }
                if (!same && differ++ == 0)
                    first = "(" + std::to_string(x) + "," + std::to_string(y) + ") index " + std::to_string(index);
            }
        return differ;
    }
};

TEST_F(TgaCorpus, EveryFileIsShownAsItsDecoderShowsItOrGetsItsMessage)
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
        ReadAndCompare("tga/" + name, departure ? departure->reference : Reference::Pillow);
    }
}

TEST_F(TgaCorpus, BadFilesGiveTheirMessageOrAreShown)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(KALEIDON_CORPUS "/tga/bad"))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const BadFile* bad = nullptr;
        for (const BadFile& b : kBadFiles)
            if (name == b.name) bad = &b;
        if (!bad) {
            ADD_FAILURE() << "no expectation here for this file";
            continue;
        }
        if (bad->message) {
            ReadOutcome got = ReadTgaFile(Corpus("tga/bad/" + name));
            EXPECT_FALSE(got.viewed);
            EXPECT_EQ(got.messages, std::vector<std::string>{bad->message});
            EXPECT_TRUE(got.storeReleased);
            Fresh();
        } else {
            ReadAndCompare("tga/bad/" + name, PillowAvailable() ? bad->reference : Reference::None);
        }
    }
    for (const BadFile& bad : kBadFiles)
        EXPECT_TRUE(std::find(names.begin(), names.end(), bad.name) != names.end()) << bad.name << " is listed but not in the corpus";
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
    ReadAndCompare("tga/" + name, Reference::Pillow, strippedPath);
}

}  // namespace
