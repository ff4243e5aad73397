// One file's conversion over small pictures of each kind: the PNG output is Pillow's
// picture of the input pixel for pixel (the file's own 8-bit palette values, its gray
// levels, its two colours, its true colour), and the other outputs decode equal to it
// (after the colour reduction for the 256-colour formats, at one bit for IMG).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "convert/captured_picture.h"
#include "convert/convert_in_child.h"

namespace {

// The kind picks the tolerances of the checks: kPalette wants the PNG equal to the input and the
// 256-colour outputs equal to the PNG; kTrueColour keeps the first but allows a colour reduction;
// kJpeg also allows for a different JPEG decode of the input.
struct Fixture {
    const char* name;
    enum { kPalette, kTrueColour, kJpeg } kind;
};

// Gray and one-bit files count as kPalette too, since their levels fit in 256 colours without
// loss. The names must match what the helper script's make command writes.
constexpr Fixture kFixtures[] = {
    {"pal256.gif", Fixture::kPalette}, {"pal4.gif", Fixture::kPalette},   {"pal256.pcx", Fixture::kPalette},
    {"pal256.bmp", Fixture::kPalette}, {"pal16.png", Fixture::kPalette},  {"pal256.tif", Fixture::kPalette},
    {"gray.png", Fixture::kPalette},   {"gray.tif", Fixture::kPalette},   {"mono.tif", Fixture::kPalette},
    {"mono.pcx", Fixture::kPalette},   {"rgb.tga", Fixture::kTrueColour}, {"rgb.png", Fixture::kTrueColour},
    {"rgb.bmp", Fixture::kTrueColour}, {"rgb.jpg", Fixture::kJpeg},       {"anim.gif", Fixture::kPalette},
};

// One conversion target. The extension goes into the output's file name, while the format is what
// RunConvert is told to write.
struct Output {
    ConvertFormat format;
    const char* extension;
};
// The order is relied on below: PNG must stay first, because the JPEG reference is made from it,
// and the offsets 1 to 6 into the decoded pictures follow this list. A new format here shifts the
// offset of the Pillow JPEG as well.
constexpr Output kOutputs[] = {{ConvertFormat::kPng, "png"}, {ConvertFormat::kGif, "gif"}, {ConvertFormat::kBmp, "bmp"},
                               {ConvertFormat::kPcx, "pcx"}, {ConvertFormat::kJpg, "jpg"}, {ConvertFormat::kImg, "img"}};

// The picture at one bit as the IMG output has it.
RgbPicture AtOneBit(const RgbPicture& picture)
{
    // Starts as a copy so that width and height carry over; the loop replaces the components.
    RgbPicture out = picture;
    for (size_t i = 0; i < out.rgb.size(); i += 3) {
        // The level is taken from the untouched source, not from the copy being overwritten. The
        // threshold falls between 127, which becomes 0, and 128, which becomes 255.
        const uint8_t level = GrayLevel(&picture.rgb[i]) >= 128 ? 255 : 0;
        out.rgb[i] = out.rgb[i + 1] = out.rgb[i + 2] = level;
    }
    return out;
}

// Adds nothing to ConvertTest but a suite name of its own; each test still gets a fresh temporary
// folder, removed afterwards.
class ConvertFixtures : public ConvertTest {};

// Works in three passes: convert each fixture to each format, have Pillow decode inputs and
// outputs together, then compare by position. The positions hold because each fixture adds the
// same number of paths in the same order.
TEST_F(ConvertFixtures, EveryOutputDecodesToTheFilesPicture)
{
    const std::string made = Path("in");
    std::filesystem::create_directories(made);
    // The fixtures are generated at run time, so a failing script ends the test here rather than
    // in a long list of failed conversions.
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + TestHelper() + "' make '" + made + "'").c_str()), 0);

    // Every conversion first, then one Pillow run over the inputs and outputs.
    std::vector<std::string> files;
    for (const Fixture& fixture : kFixtures) {
        const std::string input = made + "/" + fixture.name;
        files.push_back(input);
        for (const Output& output : kOutputs) {
            // The fixture's whole name is kept, since several share a stem: pal256.gif and
            // pal256.pcx give pal256.gif.png and pal256.pcx.png instead of one file written twice.
            const std::string out = Path(std::string(fixture.name) + "." + output.extension);
            ConvertOutcome outcome = RunConvert(input, out, output.format);
            EXPECT_EQ(outcome.kind, ConvertOutcome::Kind::kConverted) << fixture.name << " to " << output.extension << ": " << outcome.reason;
            // The remark about further images is checked on one output format; the fixture has two
            // images and the first is converted.
            if (output.format == ConvertFormat::kPng && std::string(fixture.name) == "anim.gif") {
                EXPECT_EQ(outcome.remarks, std::vector<std::string>{"first of 2 images"});
            }
            // The IMG output is read back by the program's own reader.
            if (output.format == ConvertFormat::kImg) {
                // After the rename pal256.gif.img is pal256.gif.img.IMG, and the picture read back
                // from it goes to pal256.gif.img.back.png.
                std::filesystem::rename(out, out + ".IMG");
                outcome = RunConvert(out + ".IMG", out + ".back.png", ConvertFormat::kPng);
                EXPECT_EQ(outcome.kind, ConvertOutcome::Kind::kConverted) << fixture.name << " IMG read back: " << outcome.reason;
                // The PNG read back stands in for the IMG file, so that Pillow can decode it and
                // the fixture still has seven entries in files.
                files.push_back(out + ".back.png");
            } else {
                files.push_back(out);
            }
        }
    }
    // The JPEG output is held against Pillow's own JPEG of the PNG output, by the same
    // library at the same quality.
    const size_t stride = 2 + std::size(kOutputs);
    // all is what Pillow decodes, eight paths a fixture; pairs alternates a PNG output with the
    // JPEG the helper is to make of it.
    std::vector<std::string> all, pairs;
    for (size_t f = 0; f < std::size(kFixtures); ++f) {
        // files holds one path fewer a fixture than all, hence stride - 1. With six outputs the
        // stride is 8: fixture 1 takes files 7 to 13, and its Pillow JPEG follows, so it fills
        // entries 8 to 15 of all.
        all.insert(all.end(), files.begin() + static_cast<long>(f * (stride - 1)), files.begin() + static_cast<long>((f + 1) * (stride - 1)));
        all.push_back(Path(std::string(kFixtures[f].name) + ".pillow.jpg"));
        // Index 0 of a fixture's group is the input, index 1 its PNG output.
        pairs.push_back(files[f * (stride - 1) + 1]);
        pairs.push_back(all.back());
    }
    std::string command = "/usr/bin/python3 '" + TestHelper() + "' jpeg";
    for (const std::string& file : pairs) command += " '" + file + "'";
    // Has to run before the decoding below, which reads the JPEG files written here.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<std::optional<RgbPicture>> pictures = PillowPictures(all, folder_ / "decoded");
    for (size_t f = 0; f < std::size(kFixtures); ++f) {
        const Fixture& fixture = kFixtures[f];
        SCOPED_TRACE(fixture.name);
        const auto& want = pictures[f * stride];
        const auto& png = pictures[f * stride + 1];
        // An unreadable file comes back as an empty optional, so this must hold before the
        // pictures are dereferenced.
        ASSERT_TRUE(want && png);
        // MeanDifference gives 1e9 for pictures of unequal data size, so a wrong size fails the
        // tolerant comparisons too.
        if (fixture.kind == Fixture::kJpeg)
            EXPECT_LT(MeanDifference(*png, *want), 2.0) << "within the JPEG decode";
        else
            EXPECT_TRUE(*png == *want) << "PNG output equal to the input, pixel for pixel";
        const auto& gif = pictures[f * stride + 2];
        const auto& bmp = pictures[f * stride + 3];
        const auto& pcx = pictures[f * stride + 4];
        const auto& jpg = pictures[f * stride + 5];
        const auto& img = pictures[f * stride + 6];
        const auto& pillowJpg = pictures[f * stride + 7];
        ASSERT_TRUE(gif && bmp && pcx && jpg && img && pillowJpg);
        EXPECT_TRUE(*gif == *bmp && *bmp == *pcx) << "the 256-colour outputs agree";
        if (fixture.kind == Fixture::kPalette)
            EXPECT_TRUE(*gif == *png) << "a palette picture loses nothing in the 256-colour formats";
        else
            EXPECT_LT(MeanDifference(*gif, *png), 12.0) << "the colour reduction of the true colour";
        // Both JPEGs start from the same PNG output, so a difference in decoding a JPEG input does
        // not count here.
        EXPECT_LT(MeanDifference(*jpg, *pillowJpg), 1.0) << "JPEG output";
        // Compared with the PNG output rather than the input, which keeps the check exact even for
        // the JPEG fixture.
        EXPECT_TRUE(*img == AtOneBit(*png)) << "IMG output at one bit";
    }
}

// Separates files passed over as no picture from those taken for a picture by their extension but
// unreadable. Both must give a reason and leave no output.
TEST_F(ConvertFixtures, FilesThatAreNoPicturesAreSkippedAndBadOnesFailWithTheirMessage)
{
    struct Case {
        const char* name;
        std::string bytes;
        ConvertOutcome::Kind kind;
        const char* reason;   // nullptr: any, but not empty
    };
    // The extensions .txt, .knx and .xyz lead to a skip; a picture extension with damaged or empty
    // content leads to a failure. The exact message is pinned for the BMP case alone.
    const Case cases[] = {
        {"notes.txt", "plain text\r\n", ConvertOutcome::Kind::kSkipped, nullptr},
        {"pages.knx", "index", ConvertOutcome::Kind::kSkipped, nullptr},
        {"data.xyz", "what", ConvertOutcome::Kind::kSkipped, nullptr},
        {"broken.png", "\x89PNG\r\n\x1a\nnot a png at all", ConvertOutcome::Kind::kFailed, nullptr},
        {"broken.bmp", "BMxx", ConvertOutcome::Kind::kFailed, "Invalid BMP file"},
        {"broken.gif", "GIF89a", ConvertOutcome::Kind::kFailed, nullptr},
        {"empty.pcx", "", ConvertOutcome::Kind::kFailed, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the child process opens it.
        std::ofstream(Path(c.name), std::ios::binary) << c.bytes;
        // Appending to the full name keeps the output apart from the input: broken.png would
        // become broken.png.png.
        const std::string out = Path(std::string(c.name) + ".png");
        const ConvertOutcome outcome = RunConvert(Path(c.name), out, ConvertFormat::kPng);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_FALSE(outcome.reason.empty());
        if (c.reason) {
            EXPECT_EQ(outcome.reason, c.reason);
        }
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

}  // namespace
