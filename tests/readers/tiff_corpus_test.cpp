// The TIFF reader on the corpus (tiff/, eps/ and their bad/ and nopreview/ folders). Every
// shown picture equals Pillow's decoding of the same TIFF (for an EPS file: of its TIFF
// section written out alone):
// - two-colour pictures: each stored bit is Pillow's white (mode 1) or its index (mode P);
// - 4- and 8-bit pictures: the stored bytes are Pillow's indices (mode P) or gray levels
//   (mode L, 4-bit levels scaled back from Pillow's 0-255), and the palette is Pillow's
//   palette cut to 6 bits (mode P) or the gray ramp (mode L);
// - RGB pictures: what the reference reduction makes of Pillow's pixels, for each of the
//   three palette settings.
// Every other file gets its message; none may crash, hang or keep the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "colour/colour_reduction.h"
#include "core/settings.h"
#include "readers/picture_fixture.h"
#include "readers/tiff.h"
#include "support/colour_reference.h"
#include "support/corpus.h"
#include "support/run_program.h"

namespace {

// The files that are not shown, with their message ("" when there is none), and the
// files shown but compared differently.
struct Expected {
    const char* name;
    const char* message;   // nullptr: shown
    const char* why;
    bool bitsReversed = false;   // shown: Pillow reverses the bits of each byte (fill order 2)
    bool signedSamples = false;  // shown: Pillow refuses signed samples; tifftopnm reads the bytes
};

constexpr const char* kCompression = "Unsupported Compression type";
constexpr const char* kDepth = "Only BW,16c,256c,24bit TIFFs supporte";   // as the window cuts it
constexpr const char* kInvalid = "Invalid TIF format";
constexpr const char* kSize = "Invalid TIFF width/height";

constexpr Expected kExpected[] = {
    // LZW and the CCITT codings.
    {"tiff/goimage__blue-purple-pink.lzwcompressed.tiff", kCompression, "LZW"},
    {"tiff/goimage__bw-gopher_ccittGroup3.tiff", kCompression, "CCITT G3"},
    {"tiff/goimage__bw-gopher_ccittGroup4.tiff", kCompression, "CCITT G4"},
    {"tiff/imgtiff__fax4.tiff", kCompression, "CCITT G4"},
    {"tiff/ltnet__CCITT_1.TIF", kCompression, "CCITT G4"},
    {"tiff/ltnet__G31D.TIF", kCompression, "CCITT G3"},
    {"tiff/ltnet__G32D.TIF", kCompression, "CCITT G3"},
    {"tiff/ltnet__G4.TIF", kCompression, "CCITT G4"},
    {"tiff/ltnet__color64-lzw-mac.tif", kCompression, "LZW"},
    {"tiff/ltnet__color64-lzw-pc.tif", kCompression, "LZW"},
    {"tiff/ltnet__fax2d.tif", kCompression, "CCITT G3"},
    {"tiff/ltnet__g3test.tif", kCompression, "CCITT G3"},
    {"tiff/ltnet__gray8-lzw-mac.tif", kCompression, "LZW"},
    {"tiff/ltnet__loop.tif", kCompression, "LZW"},
    {"tiff/ltnet__multipage.tif", kCompression, "CCITT G3"},
    {"tiff/ltnet__oxford.tif", kCompression, "LZW"},
    {"tiff/ltnet__quad-lzw.tif", kCompression, "LZW"},
    {"tiff/ltnet__rgb8-lzw-mac.tif", kCompression, "LZW"},
    {"tiff/ltnet__rgb8-lzw-pc.tif", kCompression, "LZW"},
    {"tiff/ltnet__strike.tif", kCompression, "LZW"},
    {"tiff/pillow__compression.tif", kCompression, "CCITT RLE"},
    {"tiff/pillow__g4-fillorder-test.tif", kCompression, "CCITT G4"},
    {"tiff/xmlgraphics__tiff_group4.tif", kCompression, "CCITT G4"},
    {"tiff/zigimg__ccitt_rle.tiff", kCompression, "CCITT RLE"},
    {"tiff/zigimg__sample-monob-lzw.tiff", kCompression, "LZW"},
    {"tiff/zigimg__sample-pal8-lzw.tiff", kCompression, "LZW"},
    // Two bits per pixel, planes of their own.
    {"tiff/ltnet__flower-minisblack-02.tif", kDepth, "2 bits"},
    {"tiff/ltnet__flower-palette-02.tif", kDepth, "2 bits"},
    {"tiff/ltnet__rgb8-separate.tif", kDepth, "planar configuration 2"},
    // The bad folder.
    {"tiff/bad/goimage__0x0.tiff", kDepth, "32 bits"},
    {"tiff/bad/goimage__1x0.tiff", kDepth, "32 bits"},
    {"tiff/bad/goimage__invalid-palette-ref.tiff", kCompression, "Deflate"},
    {"tiff/bad/imgtiff__big_g4.tif", kCompression, "CCITT G4"},
    {"tiff/bad/imgtiff__colormap-shl-overflow.tiff", kDepth, "83 bits a sample"},
    {"tiff/bad/ltnet__CCITT-bounds.tif", kCompression, "CCITT G4"},
    {"tiff/bad/ltnet__G3_Premature_EOL.tif", kCompression, "CCITT G3"},
    {"tiff/bad/ltnet__cmyk8-lzw.tif", kCompression, "LZW"},
    {"tiff/bad/ltnet__gray16-lzw-pc.tif", kCompression, "LZW"},
    {"tiff/bad/ltnet__lab8-lzw.tif", kCompression, "LZW"},
    {"tiff/bad/ltnet__quad-jpeg.tif", kCompression, "JPEG"},
    {"tiff/bad/ltnet__quad-tile.tif", kCompression, "LZW"},
    {"tiff/bad/ltnet__rgb8-zip-pc.tif", kCompression, "Deflate"},
    {"tiff/bad/ltnet__smallliz.tif", kCompression, "old JPEG"},
    {"tiff/bad/ltnet__tiger-minisblack-strip-05.tif", kDepth, "5 bits"},
    {"tiff/bad/ltnet__tiger-rgb-strip-contig-03.tif", kDepth, "9 bits"},
    {"tiff/bad/ltnet__ycbcr-cat.tif", kCompression, "LZW"},
    {"tiff/bad/ltnet__zackthecat.tif", kCompression, "old JPEG"},
    {"tiff/bad/pillow__crash-0da013a13571cc8eb457a39fee8db18f8a3c7127.tif", kCompression, "CCITT G4"},
    {"tiff/bad/pillow__crash-86214e58da443d2b80820cff9677a38a33dcbbca.tif", kCompression, "JPEG"},
    {"tiff/bad/pillow__hopper_bigtiff.tif", "TIFF Version not supported", "BigTIFF, version 43"},
    {"tiff/bad/pillow__libtiff_segfault.tif", kCompression, "old Deflate (65535 samples: no width check)"},
    {"tiff/bad/pillow__oom-225817ca0f8c663be7ab4b9e717b02c661e66834.tif", kInvalid, "the directory runs past the end"},
    // Fill order 2 is not read: the bytes are taken as they stand.
    {"tiff/bad/ltnet__rgb8-lsb2msb.tif", nullptr, "fill order 2", true},
    {"tiff/pillow__8bit.s.tif", nullptr, "signed samples, stored as their bytes", false, true},
    {"tiff/bad/pillow__seek_too_large.tif", "TIFF Version not supported", "BigTIFF, version 43"},
    {"tiff/bad/xmlgraphics__dirOnly.tif", kCompression, "CCITT G3"},
    // EPS files without a binary header are read as TIFF from their start.
    {"eps/bad/pillow__zero_bb_eof_before_boundingbox.eps", kInvalid, "no preview"},
    {"eps/nopreview/kimg__bw.eps", kInvalid, "no preview"},
    {"eps/nopreview/pillow__illu10_no_preview.eps", kInvalid, "no preview"},
    {"eps/nopreview/pillow__pil_sample_cmyk.eps", kInvalid, "no preview"},
    {"eps/nopreview/pillow__zero_bb.eps", kInvalid, "no preview"},
    {"eps/nopreview/xmlgraphics__barcode.eps", kInvalid, "no preview"},
};

const Expected* Find(const std::string& name)
{
    for (const Expected& e : kExpected)
        if (name == e.name) return &e;
    return nullptr;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

uint32_t Le32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return v;
}

// The TIFF section of a DOS EPS file (offset and length at bytes 20 and 24), or the file.
std::string TiffSection(const std::string& bytes)
{
    if (bytes.size() < 30 || bytes.compare(0, 4, "\xC5\xD0\xD3\xC6") != 0) return bytes;
    return bytes.substr(Le32(bytes, 20), Le32(bytes, 24));
}

// tifftopnm's gray picture (PGM of maxval 255) as Pillow's mode L; nothing otherwise.
std::optional<PillowImage> TiffToPgm(const std::string& path, const std::string& scratch)
{
    const std::string out = scratch + "/reference.pgm";
    std::string command = "tifftopnm '" + path + "' > '" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream pgm(out, std::ios::binary);
    std::string magic;
    int maximum = 0;
    PillowImage image;
    pgm >> magic >> image.width >> image.height >> maximum;
    pgm.get();
    if (magic != "P5" || maximum != 255) return std::nullopt;
    image.mode = "L";
    image.indices.assign(std::istreambuf_iterator<char>(pgm), {});
    if (image.indices.size() != static_cast<size_t>(image.width) * image.height) return std::nullopt;
    return image;
}

uint8_t Reversed(uint8_t v)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r << 1 | (v >> i & 1));
    return r;
}

class TiffCorpus : public PictureTest {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CORPUS();
        PictureTest::SetUp();
        BuildGrayRamp(GrayRampPalette);
    }

    PictureOutcome Read(const std::string& path)
    {
        Fresh();
        BuildGrayRamp(GrayRampPalette);
        ImageHeader.kind = ImageKind::TiffMono;
        return ReadPicture(ReadTiff, DosPathOfHost(path));
    }

    // Two-colour, palette and gray pictures against Pillow's indices or levels.
    void CompareIndexed(const PictureOutcome& got, const PillowImage& ref)
    {
        int differ = 0;
        std::string first;
        const bool mono = got.header.kind == ImageKind::TiffMono;
        for (int y = 0; y < ref.height; ++y)
            for (int x = 0; x < ref.width; ++x) {
                const size_t at = static_cast<size_t>(y) * ref.width + x;
                int have = 0, want = 0;
                if (mono) {
                    have = got.At(x / 8, y) >> (7 - x % 8) & 1;
                    want = ref.mode == "P" ? ref.indices[at] : ref.rgb[3 * at] >= 128;
                } else {
                    have = got.At(x, y);
                    want = ref.mode == "P" ? ref.indices[at] : ref.mode == "L" ? ref.indices[at] : -1;
                    if (ref.mode == "L" && ImageSummary[1].colourCode == 16) want /= 17;
                    if (ref.mode == "P") {
                        const uint8_t* p = &ref.palette[3 * static_cast<size_t>(want)];
                        if (got.Colour(x, y) != Rgb{uint8_t(p[0] >> 2), uint8_t(p[1] >> 2), uint8_t(p[2] >> 2)}) have = -2;
                    }
                }
                if (have != want && differ++ == 0) {
                    std::ostringstream text;
                    text << "(" << x << "," << y << ") " << have << " want " << want;
                    first = text.str();
                }
            }
        EXPECT_EQ(differ, 0) << "mode " << ref.mode << "; first " << first;
    }

    void CompareReduced(const std::string& path, const PillowImage& ref)
    {
        for (int method : {kPaletteStandard, kPaletteOptimize, kPaletteOptDith}) {
            SCOPED_TRACE("method " + std::to_string(method));
            std::optional<ReducedImage> want = ReferenceReduce(ref.rgb, ref.width, ref.height, method, folder_.string());
            ASSERT_TRUE(want);
            Fresh();
            Settings.PaletteMethod = static_cast<int16_t>(method);
            BuildGrayRamp(GrayRampPalette);
            ImageHeader.kind = ImageKind::TiffMono;
            PictureOutcome got = ReadPicture(ReadTiff, DosPathOfHost(path));
            ASSERT_TRUE(got.viewed);
            int differ = 0;
            for (int y = 0; y < ref.height; ++y)
                for (int x = 0; x < ref.width; ++x) {
                    const uint8_t index = want->indices[static_cast<size_t>(y) * ref.width + x];
                    const uint8_t* p = &want->palette[3 * static_cast<size_t>(index)];
                    differ += got.At(x, y) != index || got.Colour(x, y) != Rgb{p[0], p[1], p[2]};
                }
            EXPECT_EQ(differ, 0);
        }
    }

    void CheckFile(const std::string& name)
    {
        SCOPED_TRACE(name);
        const std::string path = std::string(KALEIDON_CORPUS) + "/" + name;
        const Expected* expected = Find(name);
        PictureOutcome got = Read(path);
        EXPECT_TRUE(got.storeReleased);
        if (expected && expected->message) {
            EXPECT_FALSE(got.viewed);
            std::vector<std::string> want;
            if (*expected->message) want.push_back(expected->message);
            EXPECT_EQ(got.messages, want) << expected->why;
            ++refused_;
            return;
        }
        if (!got.viewed) {
            ADD_FAILURE() << "not shown; message: " << got.FirstMessage();
            return;
        }
        ++shown_;
        // Pillow reads the TIFF alone: an EPS preview must equal its section decoded so.
        const std::string section = folder_.string() + "/section.tif";
        std::ofstream(section, std::ios::binary) << TiffSection(ReadAll(path));
        std::optional<PillowImage> ref = expected && expected->signedSamples ? TiffToPgm(section, folder_.string())
                                                                              : PillowDecode(section, folder_.string());
        ASSERT_TRUE(ref) << "the reference decoder cannot read it";
        if (expected && expected->bitsReversed)
            for (uint8_t& v : ref->rgb) v = Reversed(v);
        ASSERT_EQ(got.header.width, ref->width);
        ASSERT_EQ(got.header.height, ref->height);
        if (ref->mode == "RGB")
            CompareReduced(path, *ref);
        else
            CompareIndexed(got, *ref);
    }

    int shown_ = 0, refused_ = 0;
};

TEST_F(TiffCorpus, EveryFileIsShownAsPillowDecodesItOrGetsItsMessage)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    std::vector<std::string> names;
    const std::string root = KALEIDON_CORPUS;
    for (const char* sub : {"tiff", "tiff/bad", "eps", "eps/bad", "eps/nopreview"})
        for (const auto& entry : std::filesystem::directory_iterator(root + "/" + sub))
            if (entry.is_regular_file()) names.push_back(std::string(sub) + "/" + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) CheckFile(name);
    for (const Expected& e : kExpected)
        EXPECT_TRUE(std::find(names.begin(), names.end(), e.name) != names.end()) << e.name << " is listed but not in the corpus";
    std::cout << "tiff and eps: " << names.size() << " files, " << shown_ << " shown, " << refused_ << " refused\n";
}

}  // namespace
