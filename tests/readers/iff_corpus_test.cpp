// The IFF reader on the corpus. Pillow and ImageMagick read no IFF pictures; netpbm's
// ilbmtoppm does, and it is the reference here, asked twice for each shown file:
// - the indices: ilbmtoppm reads a copy of the file holding only its BMHD and BODY behind
//   a colour map whose entry i is gray i, told that the file is neither HAM nor EHB; the
//   red of each of its pixels is then the index the reader must have stored. This covers
//   the HAM pictures too, which the reader shows as plain colour-mapped pictures.
// - the colours: ilbmtoppm on the file itself (HAM and EHB turned off), compared through
//   the reader's palette, wherever ilbmtoppm can read it so (it refuses indices beyond the
//   colour map, which the reader shows black).
// Every other file gets its message or ends without one; none may crash, hang or keep the
// store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "readers/iff.h"
#include "readers/picture_fixture.h"
#include "support/colour_reference.h"
#include "support/corpus.h"

namespace {

// What a file of the corpus does, when it is not simply shown and compared.
struct Expected {
    const char* name;
    // The message it gets; "" when it ends without one and shows nothing; nullptr: shown.
    const char* message;
    bool coloursCompared;   // shown: ilbmtoppm also gives the colours
    const char* why;
};

constexpr Expected kExpected[] = {
    // 24 and more planes: deep pictures, not a byte per pixel.
    {"imagesize__test.iff", "Invalid IFF/LBM file", false, "24 planes"},
    {"kimg__ps_testcard_rgb_amiga.iff", "Invalid IFF/LBM file", false, "24 planes"},
    {"onyx__ref.iff", "Invalid IFF/LBM file", false, "24 planes"},
    {"bad/kimg__meta_rgba.iff", "Invalid IFF/LBM file", false, "32 planes"},
    {"bad/kimg__sv5_testcard_rgb_rgb8.iff", "Invalid IFF/LBM file", false, "FORM RGB8 of 25 planes"},
    {"bad/kimg__ps_testcard_rgb_maya.iff", "Invalid IFF/LBM file", false, "group FOR4"},
    // No BODY chunk: the file ends and nothing is said.
    {"bad/kimg__cdi_cl7.iff", "", false, "FORM IMAG"},
    {"bad/kimg__sv5_rgb8z_rgx.iff", "", false, "FORM RGFX"},
    {"bad/kimg__sv5_unc_rgba8_deep.iff", "", false, "FORM DEEP"},
    {"bad/kimg__testcard_acbm.iff", "", false, "FORM ACBM: ABIT instead of BODY"},
    {"bad/zigimg__sample-8bit.acbm", "", false, "FORM ACBM: ABIT instead of BODY"},
    // HAM pictures hold 16 or 64 colours and the HAM bits; ilbmtoppm refuses them as
    // plain pictures (indices beyond the map): the indices are compared.
    {"kimg__flag_ham6.iff", nullptr, false, "HAM6, 16 colours"},
    {"kimg__ham5.iff", nullptr, false, "HAM5, 16 colours"},
    {"onyx__crater.ham", nullptr, false, "HAM6, 16 colours"},
    {"zigimg__sample-ham.iff", nullptr, false, "HAM6, 16 colours"},
    {"zigimg__sample-ham8.iff", nullptr, false, "HAM8, 64 colours"},
    {"zigimg__sample-24bit.iff", nullptr, false, "HAM8, 64 colours"},
    // A CAT group: its first FORM is read, and it holds 24 planes.
    {"kimg__cat_ilbm.iff", "Invalid IFF/LBM file", false, "CAT of FORM ILBM of 24 planes"},
    // CMYK instead of CMAP: black here, ilbmtoppm takes the CMYK colours.
    {"bad/kimg__ps_testcard_cmyk.iff", nullptr, false, "CMYK chunk, no CMAP"},
    // Palette changes per line (PCHG): ilbmtoppm applies them, the reader keeps the CMAP.
    {"bad/kimg__aga_pchg_amiga_16cl.iff", nullptr, false, "PCHG palette changes"},
    // Compression 2 (vertical runs in VDAT chunks) is read as ByteRun1, as every non-zero
    // compression is; the data run out before the last line.
    {"bad/zigimg__sample-ilbm-4bit-compressed-atari.iff", "Invalid IFF/LBM file", false, "compression 2"},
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

uint32_t Be32(const std::string& s, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8 | static_cast<uint8_t>(s[at + 3]);
}

std::string Be32Bytes(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A copy of a FORM with its BMHD and BODY only, behind a colour map of 256 grays.
std::string GrayIndexCopy(const std::string& form)
{
    std::string chunks;
    for (size_t at = 12; at + 8 <= form.size();) {
        const std::string id = form.substr(at, 4);
        const uint32_t size = Be32(form, at + 4);
        const size_t whole = 8 + static_cast<size_t>(size) + (size & 1);
        if (id == "BMHD") chunks += form.substr(at, whole);
        if (id == "BODY") {
            chunks += "CMAP" + Be32Bytes(768);
            for (int i = 0; i < 256; ++i) chunks += std::string(3, static_cast<char>(i));
            chunks += form.substr(at);
            break;
        }
        at += whole;
    }
    return "FORM" + Be32Bytes(static_cast<uint32_t>(chunks.size() + 4)) + form.substr(8, 4) + chunks;
}

// ilbmtoppm's picture (HAM and EHB off) as RGB, top row first; nothing when it refuses it.
std::optional<PillowImage> IlbmToPpm(const std::string& bytes, const std::string& scratch)
{
    const std::string in = scratch + "/reference.iff", out = scratch + "/reference.ppm";
    std::ofstream(in, std::ios::binary) << bytes;
    std::string command = "ilbmtoppm -isnotham -isnotehb '" + in + "' > '" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream ppm(out, std::ios::binary);
    std::string magic;
    int maximum = 0;
    PillowImage image;
    ppm >> magic >> image.width >> image.height >> maximum;
    ppm.get();
    if (magic != "P6" || maximum != 255) return std::nullopt;
    image.rgb.assign(std::istreambuf_iterator<char>(ppm), {});
    if (image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) return std::nullopt;
    return image;
}

bool IlbmToPpmAvailable() { return std::system("ilbmtoppm -version >/dev/null 2>&1") == 0; }

class IffCorpus : public PictureTest {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CORPUS();
        PictureTest::SetUp();
    }

    void CheckFile(const std::string& name)
    {
        SCOPED_TRACE(name);
        const std::string path = std::string(KALEIDON_CORPUS) + "/iff/" + name;
        const Expected* expected = Find(name);
        Fresh();
        PictureOutcome got = ReadPicture(ReadIff, DosPathOfHost(path));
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
        const std::string form = ReadAll(path);
        std::optional<PillowImage> indices = IlbmToPpm(GrayIndexCopy(form), folder_.string());
        ASSERT_TRUE(indices) << "ilbmtoppm cannot read the gray copy";
        ASSERT_EQ(got.header.width, indices->width);
        ASSERT_EQ(got.header.height, indices->height);
        EXPECT_EQ(got.header.lineBytes, got.header.width);
        int differ = 0;
        std::string first;
        for (int y = 0; y < indices->height; ++y)
            for (int x = 0; x < indices->width; ++x) {
                const uint8_t want = indices->rgb[(static_cast<size_t>(y) * indices->width + x) * 3];
                if (got.At(x, y) != want && differ++ == 0) {
                    std::ostringstream text;
                    text << "(" << x << "," << y << ") " << int(got.At(x, y)) << " want " << int(want);
                    first = text.str();
                }
            }
        EXPECT_EQ(differ, 0) << "indices; first " << first;

        const bool colours = !expected || expected->coloursCompared;
        if (!colours) return;
        std::optional<PillowImage> ref = IlbmToPpm(form, folder_.string());
        ASSERT_TRUE(ref) << "ilbmtoppm cannot read it: list it";
        differ = 0;
        for (int y = 0; y < ref->height; ++y)
            for (int x = 0; x < ref->width; ++x) {
                const uint8_t* want = &ref->rgb[(static_cast<size_t>(y) * ref->width + x) * 3];
                differ += got.Colour(x, y) != Rgb{static_cast<uint8_t>(want[0] >> 2), static_cast<uint8_t>(want[1] >> 2),
                                                  static_cast<uint8_t>(want[2] >> 2)};
            }
        EXPECT_EQ(differ, 0) << "colours";
    }

    int shown_ = 0, refused_ = 0;
};

TEST_F(IffCorpus, EveryFileIsShownEqualToIlbmtoppmOrGetsItsMessage)
{
    if (!IlbmToPpmAvailable()) GTEST_SKIP() << "netpbm's ilbmtoppm is not installed";
    std::vector<std::string> names;
    const std::string root = std::string(KALEIDON_CORPUS) + "/iff";
    for (const char* sub : {"", "bad/"})
        for (const auto& entry : std::filesystem::directory_iterator(root + "/" + sub))
            if (entry.is_regular_file()) names.push_back(sub + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) CheckFile(name);
    for (const Expected& e : kExpected)
        EXPECT_TRUE(std::find(names.begin(), names.end(), e.name) != names.end()) << e.name << " is listed but not in the corpus";
    std::cout << "iff: " << names.size() << " files, " << shown_ << " shown, " << refused_ << " refused\n";
}

}  // namespace
