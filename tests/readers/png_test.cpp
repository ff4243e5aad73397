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
        {"wide", "ERROR Max image width of 1280 bytes"},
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

}  // namespace
