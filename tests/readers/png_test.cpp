// The PNG reader against pictures made for it (tests/support/png_fixtures.py): every colour
// type and bit depth, plain and Adam7, tRNS of each kind, bKGD, animated files and hostile
// files. Palette and gray pictures must give Pillow's indices and netpbm's colours (pngtopam:
// 16-bit samples cut to their high byte, transparency laid over the background); true-colour
// ones what the reference reduction makes of netpbm's pixels, for each palette setting.
// Every hostile file ends with its message, the stores released.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "colour/colour_reduction.h"
#include "readers/png.h"
#include "readers/tga_fixture.h"
#include "support/run_program.h"

namespace {

bool HaveReferences()
{
    return std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null && command -v pngtopam >/dev/null 2>&1") == 0;
}

struct PngExpectation {
    int width = 0, height = 0;
    std::string kind;              // palette, gray or true
    std::vector<uint8_t> rgb;      // 8-bit, transparency laid over the background
    std::vector<uint8_t> indices;  // palette indices or gray values
};

std::optional<PngExpectation> Expect(const std::string& path, const std::string& scratch, bool white = false)
{
    const std::string out = scratch + "/expect.out";
    std::string command = "/usr/bin/python3 '" KALEIDON_TEST_SUPPORT "/png_fixtures.py' expect '" + path + "' '" + out +
                          "'" + (white ? " white" : "");
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream in(out, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    size_t newline = bytes.find('\n');
    if (newline == std::string::npos) return std::nullopt;
    PngExpectation e;
    std::istringstream head(bytes.substr(0, newline));
    head >> e.width >> e.height >> e.kind;
    const size_t pixels = static_cast<size_t>(e.width) * e.height;
    if (bytes.size() != newline + 1 + 4 * pixels) return std::nullopt;
    e.rgb.assign(bytes.begin() + static_cast<long>(newline) + 1, bytes.begin() + static_cast<long>(newline + 1 + 3 * pixels));
    e.indices.assign(bytes.begin() + static_cast<long>(newline + 1 + 3 * pixels), bytes.end());
    return e;
}

class PngTest : public TgaJpegTest {
protected:
    void SetUp() override
    {
        TgaJpegTest::SetUp();
        fixtures_ = folder_ / "fixtures";
        std::filesystem::create_directories(fixtures_);
        const std::string command =
            "/usr/bin/python3 '" KALEIDON_TEST_SUPPORT "/png_fixtures.py' make '" + fixtures_.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string Path(const std::string& name) const { return (fixtures_ / (name + ".png")).string(); }
    ReadOutcome ReadPngFile(const std::string& name)
    {
        ImageHeader.kind = ImageKind::Png;
        return Read(ReadPng, DosPathOfHost(Path(name)));
    }

    // Reads the fixture with every palette setting that matters for it and compares with
    // the references' picture of `reference` (the same file unless named).
    void ReadAndCompare(const std::string& name, std::string reference = "")
    {
        SCOPED_TRACE(name);
        TempFolder scratch;
        std::optional<PngExpectation> want = Expect(Path(reference.empty() ? name : reference), scratch.path());
        ASSERT_TRUE(want) << "no reference for the file";
        const bool trueColour = want->kind == "true";
        std::array<std::optional<ReducedImage>, 3> references;
        if (trueColour) references = ReferenceReductions(want->rgb, want->width, want->height);
        const std::vector<int> methods = trueColour ? std::vector<int>{kPaletteStandard, kPaletteOptimize, kPaletteOptDith}
                                                    : std::vector<int>{kPaletteOptDith};
        for (int method : methods) {
            SCOPED_TRACE("method " + std::to_string(method));
            Settings.PaletteMethod = static_cast<int16_t>(method);
            ReadOutcome got = ReadPngFile(name);
            ASSERT_TRUE(got.viewed) << "not shown; message: " << got.FirstMessage();
            EXPECT_TRUE(got.messages.empty()) << got.FirstMessage();
            EXPECT_TRUE(got.storeReleased);
            EXPECT_TRUE(got.stagingReleased);
            Expected expected;
            if (trueColour) {
                ASSERT_TRUE(references[static_cast<size_t>(method)]);
                expected = ExpectedOfReduced(*references[static_cast<size_t>(method)], want->width, want->height, false);
            } else {
                expected.width = want->width;
                expected.height = want->height;
                expected.index = want->indices;
                // Palette colours cut to 6 bits; gray values through the gray ramp.
                for (size_t i = 0; i < want->indices.size(); ++i) {
                    const uint8_t* c = &want->rgb[3 * i];
                    expected.colour.push_back(Rgb{static_cast<uint8_t>(c[0] >> 2), static_cast<uint8_t>(c[1] >> 2),
                                                  static_cast<uint8_t>(c[2] >> 2)});
                }
            }
            std::string first;
            EXPECT_EQ(CountDifferences(got, expected, first), 0) << "first " << first;
            Fresh();
        }
    }

    std::filesystem::path fixtures_;
};

TEST_F(PngTest, EveryColourTypeAndDepthPlainAndAdam7EqualsTheReferences)
{
    if (!HaveReferences()) GTEST_SKIP() << "python3-pil or netpbm is not installed";
    for (const char* interlace : {"", "-adam7"}) {
        for (const char* name : {"pal1", "pal2", "pal4", "pal8", "gray1", "gray2", "gray4", "gray8", "gray16",
                                 "grayalpha8", "grayalpha16", "rgb8", "rgb16", "rgba8", "rgba16"})
            ReadAndCompare(name + std::string(interlace));
    }
}

TEST_F(PngTest, TransparencyIsLaidOverTheFilesBackgroundOrBlack)
{
    if (!HaveReferences()) GTEST_SKIP() << "python3-pil or netpbm is not installed";
    for (const char* interlace : {"", "-adam7"})
        for (const char* name : {"pal4-trns", "pal8-trns-bkgd", "gray2-trns", "gray16-trns-bkgd", "rgb8-trns", "rgba16-bkgd"})
            ReadAndCompare(name + std::string(interlace));
    // Picture data split over many IDAT chunks.
    ReadAndCompare("many-idat");
}

TEST_F(PngTest, AnAnimatedFileShowsItsFirstFrameAndThePanelSaysWhich)
{
    if (!HaveReferences()) GTEST_SKIP() << "python3-pil or netpbm is not installed";
    const struct {
        const char* name;
        const char* picture;     // the file whose picture it shows (netpbm reads the IDAT)
        const char* animation;
    } cases[] = {
        // The default image is the first frame.
        {"apng-first", "apng-first", "         Animation: 3 frames, first shown"},
        // The IDAT is a still outside the animation: the frame of the first fdAT chunks (as
        // Pillow shows it too).
        {"apng-still", "apng-still-frame", "         Animation: 2 frames, first shown"},
        // That frame is smaller than the picture: the still.
        {"apng-still-small", "apng-still-small", "         Animation: 1 frame, still shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadAndCompare(c.name, c.picture);
        // The panel, before the mode menu (which Escape leaves).
        std::vector<std::string> panel;
        User().observer = [&] {
            if (panel.empty())
                for (int row = 2; row <= 13; ++row) panel.push_back(ScreenText(row, 2, 47));
        };
        User().Key(27);
        ImageHeader.kind = ImageKind::Png;
        ViewRequest request = Request(DosPathOfHost(Path(c.name)));
        request.graphicsModeActive = false;
        ReadPng(request);
        User().observer = nullptr;
        ASSERT_EQ(panel.size(), 12u);
        auto inside = [](std::string text) { return "\xB3" + text.append(44 - text.size(), ' ') + "\xB3"; };
        EXPECT_EQ(panel[3], inside("        Bits/Pixel: 8"));
        EXPECT_EQ(panel[4], inside("        Color Type: Palette"));
        EXPECT_EQ(panel[5], inside("       Image Width: 37"));
        EXPECT_EQ(panel[6], inside("      Image Height: 23"));
        EXPECT_EQ(panel[7], inside("         Interlace: None"));
        EXPECT_EQ(panel[8], inside("      Transparency: None"));
        EXPECT_EQ(panel[9], inside(c.animation));
        EXPECT_EQ(panel[11].substr(0, 2), "\xC0\xC4");
        EXPECT_EQ(ImageStatus, kStatusCancelled);
        EXPECT_EQ(ImageHandle, kNoBlock);
        Fresh();
    }
}

TEST_F(PngTest, HostileFilesEndWithTheirMessage)
{
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"signature-only", "Invalid PNG file"},
        {"bad-crc-ihdr", "Invalid PNG file"},
        {"bad-depth", "Invalid PNG file"},
        {"palette-without-plte", "Invalid PNG file"},
        {"bad-crc-idat", "ERROR reading PNG file"},
        {"apng-bad-fdat-crc", "ERROR reading PNG file"},
        {"truncated-idat", "ERROR reading PNG file"},
        {"zlib-adler", "ERROR reading PNG file"},
        {"zlib-garbage", "ERROR reading PNG file"},
        {"short-idat", "ERROR reading PNG file"},
        {"bad-filter", "ERROR reading PNG file"},
        {"huge", "ERROR Max image width of 1280 bytes"},
        // Wide pictures are shown reduced; this one's data are those of a narrower one.
        {"wide", "ERROR reading PNG file"},
        {"tall", "ERROR allocating buffer for image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadOutcome got = ReadPngFile(c.name);
        EXPECT_FALSE(got.viewed);
        EXPECT_EQ(got.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(got.storeReleased);
        EXPECT_TRUE(got.stagingReleased);
        Fresh();
    }
}

// ---- Pictures too large for the store ----

// A picture of `kind` (palette, grayalpha, rgb, rgba) drawn here, pixel by pixel: 8-bit
// samples, alpha last.
int Channels(const std::string& kind) { return kind == "grayalpha" ? 2 : kind == "rgb" || kind == "palette" ? 3 : 4; }

std::vector<uint8_t> LargePicture(const std::string& kind, int width, int height)
{
    const int n = Channels(kind);
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * n);
    uint8_t* p = out.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += n) {
            if (kind == "palette") {
                // 200 colours, each its own at 6 bits, so that a pixel taken from the wrong
                // place shows.
                const int i = (x / 3 + 5 * y + (x * y) % 7) % 200;
                p[0] = static_cast<uint8_t>((i & 31) * 8), p[1] = static_cast<uint8_t>((i >> 5) * 32), p[2] = 128;
            } else if (kind == "grayalpha") {
                p[0] = static_cast<uint8_t>(x + 2 * y), p[1] = static_cast<uint8_t>(x % 5 == 0 ? 255 : (x * y) % 256);
            } else {
                p[0] = static_cast<uint8_t>(x / 7), p[1] = static_cast<uint8_t>(y / 5);
                p[2] = static_cast<uint8_t>((x + y) / 11 % 2 ? 230 : (x * y) % 97);
                if (n == 4) p[3] = static_cast<uint8_t>(y % 9 == 0 ? 0 : (3 * x + y) % 256);
            }
        }
    return out;
}

// Encoded by netpbm: pnmtopng makes a palette PNG of a picture of few colours, pamtopng
// keeps the alpha channel.
bool WriteLargePng(const std::string& kind, const std::vector<uint8_t>& pixels, int width, int height, bool adam7,
                   const std::string& folder, const std::string& png)
{
    const int n = Channels(kind);
    const std::string pam = folder + "/large.pam";
    {
        std::ofstream out(pam, std::ios::binary);
        out << "P7\nWIDTH " << width << "\nHEIGHT " << height << "\nDEPTH " << n << "\nMAXVAL 255\nTUPLTYPE "
            << (n == 2 ? "GRAYSCALE_ALPHA" : n == 3 ? "RGB" : "RGB_ALPHA") << "\nENDHDR\n";
        out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    }
    const std::string tool = kind == "palette" ? "pamtopnm '" + pam + "' | pnmtopng" : "pamtopng";
    const std::string command =
        tool + (adam7 ? " -interlace" : "") + (kind == "palette" ? "" : " '" + pam + "'") + " > '" + png + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

uint8_t OverBlack(uint8_t value, uint8_t alpha) { return static_cast<uint8_t>((value * alpha + 127) / 255); }

TEST_F(PngTest, PicturesTooLargeForTheStoreAreShownReducedTrueColourAveragedTheRestSampled)
{
    if (!HaveReferences()) GTEST_SKIP() << "python3-pil or netpbm is not installed";
    struct Case {
        const char* kind;
        int width, height;
        bool adam7;
        int k;
    };
    // Interlaced pictures are staged whole and reduced from there; the others row by row.
    // Blocks at the right and bottom edges are partial where the size is no multiple of k.
    for (const Case c : {Case{"rgb", 2600, 601, false, 3}, Case{"rgba", 1500, 199, true, 2}, Case{"rgba", 1400, 90, false, 2},
                         Case{"palette", 3000, 301, false, 3}, Case{"palette", 2000, 200, true, 2},
                         Case{"grayalpha", 1401, 100, false, 2}, Case{"grayalpha", 1300, 77, true, 2}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.width << "x" << c.height << (c.adam7 ? " Adam7" : ""));
        const std::vector<uint8_t> source = LargePicture(c.kind, c.width, c.height);
        ASSERT_TRUE(WriteLargePng(c.kind, source, c.width, c.height, c.adam7, folder_.string(), Path("large")));
        const int n = Channels(c.kind);
        const int w = (c.width + c.k - 1) / c.k, h = (c.height + c.k - 1) / c.k;
        Settings.PaletteMethod = kPaletteOptDith;
        ReadOutcome got = ReadPngFile("large");
        ASSERT_TRUE(got.viewed) << "not shown; message: " << got.FirstMessage();
        EXPECT_TRUE(got.storeReleased);
        EXPECT_TRUE(got.stagingReleased);
        ASSERT_EQ(got.rowBytes, w);
        ASSERT_EQ(got.rows, h);
        auto at = [&](int x, int y) { return &source[(static_cast<size_t>(y) * c.width + x) * n]; };
        if (n == 4 || std::string(c.kind) == "rgb") {
            // The means of each block laid over black, then the colour reduction.
            std::vector<uint8_t> means;
            for (int by = 0; by < h; ++by)
                for (int bx = 0; bx < w; ++bx)
                    for (int ch = 0; ch < 3; ++ch) {
                        unsigned sum = 0, count = 0;
                        for (int y = by * c.k; y < std::min(by * c.k + c.k, c.height); ++y)
                            for (int x = bx * c.k; x < std::min(bx * c.k + c.k, c.width); ++x, ++count)
                                sum += n == 4 ? OverBlack(at(x, y)[ch], at(x, y)[3]) : at(x, y)[ch];
                        means.push_back(static_cast<uint8_t>((sum + count / 2) / count));
                    }
            std::optional<ReducedImage> reduced = ReferenceReduce(means, w, h, kPaletteOptDith, folder_.string());
            ASSERT_TRUE(reduced);
            std::string first;
            EXPECT_EQ(CountDifferences(got, ExpectedOfReduced(*reduced, w, h, false), first), 0) << "first " << first;
        } else {
            // The top-left pixel of each block: palette colours at 6 bits, gray values laid
            // over black.
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint8_t* want = at(c.k * x, c.k * y);
                    const uint8_t index = got.At(x, y);
                    if (n == 2) {
                        differing += index != OverBlack(want[0], want[1]);
                    } else {
                        const uint8_t* have = got.header.palette.rgb[index];
                        for (int ch = 0; ch < 3; ++ch) differing += have[ch] != want[ch] >> 2;
                    }
                }
            EXPECT_EQ(differing, 0);
        }
        Fresh();
    }
}

}  // namespace
