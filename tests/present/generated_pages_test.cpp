// The numbers of unattended array pages: a number is passed over while its page, its index
// file or another file of its name is a file this run did not make, or one it has read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/config.h"
#include "platform/dos.h"
#include "present/generated_pages.h"
#include "support/run_program.h"

namespace {

class GeneratedPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
        MutableConfig().drives = {DriveMapping{'C', folder_.path()}};
        DosReset("");
    }
    void TearDown() override
    {
        std::filesystem::current_path(saved_);
        MutableConfig().drives = {DriveMapping{'C', "/"}};
        DosReset("");
    }
    void Make(const std::string& name) { std::ofstream(folder_.path() + "/" + name) << "the user's"; }

    TempFolder folder_;
    std::filesystem::path saved_;
};

TEST_F(GeneratedPagesTest, TakenNumbersArePassedOverAndThisRunsOwnPagesReplaced)
{
    // 1: a picture; 2: only an index file; 3: a picture of another type, which would take
    // the index as its own; 4 is free.
    Make("GEN01.GIF");
    Make("GEN02.KNX");
    Make("GEN03.BMP");
    EXPECT_EQ(FreePageNumber("GEN", 1, PageFileType::Gif), 4);
    EXPECT_EQ(FreePageNumber("gen", 1, PageFileType::Bmp), 4);
    EXPECT_EQ(FreePageNumber("GEN", 5, PageFileType::Gif), 5);
    // A drive and folder in the prefix are searched there.
    std::filesystem::create_directory(folder_.path() + "/OUT");
    Make("OUT/GEN01.GIF");
    EXPECT_EQ(FreePageNumber("C:\\OUT\\GEN", 1, PageFileType::Gif), 2);

    // Pages this run made may be written again, until the run reads one of them.
    Make("GEN04.GIF");
    Make("GEN04.KNX");
    EXPECT_EQ(FreePageNumber("GEN", 4, PageFileType::Gif), 5);
    NoteFileMade("GEN04.GIF");
    NoteFileMade("C:\\GEN04.KNX");
    EXPECT_EQ(FreePageNumber("GEN", 1, PageFileType::Gif), 4);
    NoteFileRead("gen04.gif");
    EXPECT_EQ(FreePageNumber("GEN", 1, PageFileType::Gif), 5);
}

TEST_F(GeneratedPagesTest, NoNumberLeftGivesZero)
{
    for (int page = 1; page <= kLastPageNumber; ++page) {
        char name[16];
        std::snprintf(name, sizeof name, "F%02d.KNX", page);
        Make(name);
    }
    EXPECT_EQ(FreePageNumber("F", 1, PageFileType::Gif), 0);
}

}  // namespace
