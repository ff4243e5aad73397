// Today's photos named .jpeg or .jfif: their 8.3 aliases end in .JPE and .JFI, and they open
// as JPEG pictures from the command line and from the file list, as .JPG files do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/run_program.h"

namespace {

TEST(LongExtensionProgramTest, JpegAndJfifPhotosOpenAsJpegPictures)
{
    TempFolder folder;
    std::string ppm = "P6\n16 8\n255\n";
    for (int i = 0; i < 16 * 8; ++i) ppm += std::string{static_cast<char>(i * 2), static_cast<char>(255 - i), '\x40'};
    folder.Write("a.ppm", ppm);
    const std::string cjpeg = "cjpeg -outfile '" + folder.path() + "/Holiday Photo.jpeg' '" + folder.path() + "/a.ppm'";
    ASSERT_EQ(std::system(cjpeg.c_str()), 0) << "cjpeg (libjpeg-turbo-progs) is needed";
    std::filesystem::copy_file(folder.path() + "/Holiday Photo.jpeg", folder.path() + "/scan.jfif");
    std::filesystem::create_directories(folder.path() + "/snaps");
    const std::map<std::string, std::string> variables{
        {"KALEIDON_SNAPSHOTS", folder.path() + "/snaps"},
        {"KALEIDON_SCRIPT", folder.Write("script.txt", "sync\nsnap shown\nkey Esc\nsync\nkey Esc\n")}};
    for (const std::string name : {"Holiday Photo.jpeg", "scan.jfif"}) {
        std::filesystem::remove(folder.path() + "/snaps/shown.json");
        const ProgramRun run = RunProgram(KALEIDON_BINARY, {name}, variables, folder.path());
        EXPECT_EQ(run.status, 0) << name << ": " << run.errorOutput;
        EXPECT_EQ(SnapshotMode(folder.Read("snaps/shown.json")), "0x13") << name << " shown in graphics";
    }
}

}  // namespace
