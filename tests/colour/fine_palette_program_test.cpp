// The fine palette as a user meets it: a 24-bit picture named with /CF, or picked from the
// file list after Fine was chosen on the options menu, is shown far closer to its colours
// than with Opt/Dith; the screen is read back from the snapshot with its DAC colours.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/photo_like.h"
#include "support/run_program.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

// A 24-bit BMP: 40-byte header, rows bottom first, blue green red, padded to 4 bytes.
std::string BmpFile(const std::vector<uint8_t>& rgb, int width, int height)
{
    const int rowBytes = (width * 3 + 3) & ~3;
    const uint32_t size = 54 + static_cast<uint32_t>(rowBytes * height);
    std::string out(54, '\0');
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<uint32_t>(rowBytes * height), 4);
    for (int y = height - 1; y >= 0; --y) {
        std::string row(static_cast<size_t>(rowBytes), '\0');
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) row[static_cast<size_t>(3 * x + c)] = static_cast<char>(rgb[(static_cast<size_t>(y) * width + x) * 3 + 2 - c]);
        out += row;
    }
    return out;
}

// The snapshot's pixels as RGB; empty when it cannot be read.
std::vector<uint8_t> SnapshotRgb(const std::string& path, int& width)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    return rgb;
}

// PSNR of the picture at the screen's top left against the original.
double ShownPsnr(const std::vector<uint8_t>& original, const std::vector<uint8_t>& screen, int screenWidth)
{
    double sum = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                const double d = original[(static_cast<size_t>(y) * kWidth + x) * 3 + c] -
                                 screen[(static_cast<size_t>(y) * screenWidth + x) * 3 + c];
                sum += d * d;
            }
    return 10 * std::log10(255.0 * 255.0 / (sum / (kWidth * kHeight * 3)));
}

class FinePaletteProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.path() + "/pics");
        std::filesystem::create_directories(folder.path() + "/snaps");
        folder.Write("pics/PHOTO.BMP", BmpFile(photo, kWidth, kHeight));
    }

    // The PSNR of the picture in snapshot "shown" after a run.
    double Shown(const std::vector<std::string>& arguments, const std::string& script)
    {
        std::filesystem::remove(folder.path() + "/snaps/shown.png");
        const std::map<std::string, std::string> variables{{"KALEIDON_SNAPSHOTS", folder.path() + "/snaps"},
                                                           {"KALEIDON_SCRIPT", folder.Write("script.txt", script)}};
        ProgramRun run = RunProgram(KALEIDON_BINARY, arguments, variables, folder.path() + "/pics");
        EXPECT_EQ(run.status, 0) << run.errorOutput;
        int width = 0;
        const auto screen = SnapshotRgb(folder.path() + "/snaps/shown.png", width);
        if (screen.empty() || width < kWidth) {
            ADD_FAILURE() << "no snapshot of the picture";
            return 0;
        }
        return ShownPsnr(photo, screen, width);
    }

    TempFolder folder;
    const std::vector<uint8_t> photo = PhotoLike(kWidth, kHeight, 9);
};

TEST_F(FinePaletteProgramTest, TheQualifierAndTheMenuChoiceShowThePictureFarCloser)
{
    const std::string view = "snap shown\nkey Esc\n";
    const double optDith = Shown({"/COD", "PHOTO.BMP"}, view);
    const double fine = Shown({"/CF", "PHOTO.BMP"}, view);
    EXPECT_GE(fine, 33.5);
    EXPECT_GE(fine, optDith + 4.5) << "Opt/Dith " << optDith;

    // The logo, the file list, the options menu: from Printer Setup down past the blank
    // line to the fourth palette line, chosen; out of the menu, the picture (the list's last
    // entry), its panel, the mode menu.
    std::string script = "sync\nkey Esc\nsync\nkey O\nsync\n";
    for (int i = 0; i < 12; ++i) script += "key Down\n";
    script += "key Enter\nsync\nkey Esc\nsync\nkey End\nsync\nkey Enter\nsync\nkey Enter\nsnap shown\nkey Esc\nsync\nkey Esc\nsync\nkey Esc\n";
    EXPECT_EQ(Shown({}, script), fine);
}

}  // namespace
