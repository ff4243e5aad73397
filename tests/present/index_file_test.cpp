// Page names, prefixes and the index file (".KNX"): written and read back, and read from
// texts as other programs or damaged disks may leave them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "platform/dos.h"
#include "present/index_file.h"

namespace {

TEST(PageNames, PrefixTwoDigitsAndTheTypeInUpperCase)
{
    const struct {
        const char* prefix;
        int page;
        PageFileType type;
        const char* name;
    } cases[] = {{"D:\\OUT\\PIC", 1, PageFileType::Gif, "D:\\OUT\\PIC01.GIF"},
                 {"pic", 2, PageFileType::Bmp, "PIC02.BMP"},
                 {"A", 12, PageFileType::Pcx, "A12.PCX"},
                 {"sheet", 99, PageFileType::Jpg, "SHEET99.JPG"}};
    for (const auto& c : cases) {
        char name[96];
        PageFileName(c.prefix, c.page, c.type, name, sizeof name);
        EXPECT_STREQ(name, c.name);
    }
}

TEST(PageNames, TypesByTextAndByKey)
{
    EXPECT_EQ(PageFileTypeNamed("gif"), PageFileType::Gif);
    EXPECT_EQ(PageFileTypeNamed("JPG"), PageFileType::Jpg);
    EXPECT_EQ(PageFileTypeNamed("Pcx"), PageFileType::Pcx);
    EXPECT_EQ(PageFileTypeNamed("BMP"), PageFileType::Bmp);
    EXPECT_EQ(PageFileTypeNamed("png"), PageFileType::Png);
    for (const char* bad : {"", "GI", "GIFF", "TGA", "JPEG"}) EXPECT_EQ(PageFileTypeNamed(bad), PageFileType::None) << bad;
    EXPECT_EQ(PageFileTypeForKey('G'), PageFileType::Gif);
    EXPECT_EQ(PageFileTypeForKey('b'), PageFileType::Bmp);
    EXPECT_EQ(PageFileTypeForKey('j'), PageFileType::Jpg);
    EXPECT_EQ(PageFileTypeForKey('Z'), PageFileType::Pcx);
    EXPECT_EQ(PageFileTypeForKey('N'), PageFileType::Png);
    EXPECT_EQ(PageFileTypeForKey('p'), PageFileType::None);
}

TEST(PageNames, PrefixNameHasOneToSixCharactersAfterItsFolders)
{
    const struct {
        const char* prefix;
        bool valid;
        int drive;
    } cases[] = {{"PIC", true, 0},          {"D:\\OUT\\PIC", true, 4}, {"c:SIXSIX", true, 3},
                 {"SEVENSS", false, 0},     {"D:\\OUT\\", false, 4},   {"", false, 0},
                 {"..\\MY.DIR\\AB", true, 0}, {"ABC.GIF", true, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(PrefixNameValid(c.prefix), c.valid) << c.prefix;
        EXPECT_EQ(PrefixDrive(c.prefix), c.drive) << c.prefix;
    }
}

IndexRecord Parse(const std::string& text)
{
    IndexRecord record;
    record.count = -1;
    record.dimension = -1;
    if (!ParseIndexText(text.data(), text.size(), "C:\\HERE", record)) record.dimension = -1;
    return record;
}

TEST(IndexText, ReadsDirectoryNumbersAndNames)
{
    IndexRecord r = Parse("C:\\PICS\\NEW\r\n3\r\n2\r\n1\r\nA.GIF\r\nB.PCX\r\n");
    EXPECT_STREQ(r.directory, "C:\\PICS\\NEW");
    EXPECT_EQ(r.dimension, 3);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.background, 1);
    EXPECT_STREQ(r.names[0], "A.GIF");
    EXPECT_STREQ(r.names[1], "B.PCX");
}

TEST(IndexText, WithoutADriveTheCurrentDirectoryAndTheFirstWordIsTheDimension)
{
    IndexRecord r = Parse("4 1 0 X.GIF");
    EXPECT_STREQ(r.directory, "C:\\HERE");
    EXPECT_EQ(r.dimension, 4);
    EXPECT_EQ(r.count, 1);
    EXPECT_STREQ(r.names[0], "X.GIF");
}

TEST(IndexText, DamagedFilesAreRefusedOrCutWithoutOverrun)
{
    // Refused: no number where one belongs, a dimension no page has, a background not 0/1.
    for (const char* bad : {"", "C:\\X", "C:\\X\r\nthree\r\n1\r\n0\r\nA.GIF", "C:\\X 13 1 0 A.GIF", "C:\\X 1 1 0 A",
                            "C:\\X 3 1 2 A.GIF", "C:\\X 3 -1 0", "C:\\X 3 99999 0"})
        EXPECT_EQ(Parse(bad).dimension, -1) << bad;

    // The count the file gives is more than it holds: reading stops at its end.
    IndexRecord shortList = Parse("C:\\X 3 9 0 A.GIF B.GIF");
    EXPECT_EQ(shortList.count, 2);
    // More names than a page of n x n: no more than n x n are kept.
    IndexRecord longList = Parse("C:\\X 2 50 0 A B C D E F G");
    EXPECT_EQ(longList.count, 4);
    // A long word is no name: its cell stays empty rather than name a shorter file.
    IndexRecord longWords = Parse("C:\\" + std::string(300, 'D') + " 2 1 0 " + std::string(40, 'N'));
    EXPECT_EQ(longWords.count, 1);
    EXPECT_STREQ(longWords.names[0], "");
    EXPECT_EQ(std::strlen(longWords.directory), 303u);
}

}  // namespace

// The damaged index files of the shared corpus (knx/bad), read as the index page reads
// them: each is refused (the page then gets "Index file is damaged") or read within its
// bounds, never cut into a directory or name that could be another's.
TEST(IndexText, TheCorpusOfDamagedFilesIsRefusedOrReadSafely)
{
    const std::string folder = KALEIDON_CORPUS "/knx/bad";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no corpus at " << folder;
    DosReset("");
    const struct {
        const char* file;
        bool read;           // false: no index
        const char* directory;
        int dimension, count;
        const char* first;   // the first name
    } cases[] = {
        {"craft__background-7.knx", false, "", 0, 0, ""},
        {"craft__binary-garbage.knx", false, "", 0, 0, ""},
        {"craft__colon-only.knx", true, ":", 2, 1, "A.GIF"},   // the walk says "Invalid Disk/Directory"
        {"craft__drive-z.knx", true, "Z:\\NOWHERE", 2, 1, "A.GIF"},
        {"craft__empty.knx", false, "", 0, 0, ""},
        {"craft__long-dir-token.knx", false, "", 0, 0, ""},   // longer than any DOS path
        {"craft__long-name-token.knx", true, "C:\\PICS", 2, 1, ""},   // no file has that name
        {"craft__m-200-names.knx", true, "C:\\PICS", 12, 144, "F00000.GIF"},
        {"craft__n-0.knx", false, "", 0, 0, ""},
        {"craft__n-99999-m-99999.knx", false, "", 0, 0, ""},
        {"craft__no-colon-first-token-n.knx", true, "C:\\HERE", 3, 2, "A.GIF"},
        {"craft__nul-bytes.knx", false, "", 0, 0, ""},   // "C:\PI" is not "C:\PI<0>CS"
        {"craft__root-dir.knx", true, "C:\\", 2, 2, "ETC"},
    };
    size_t known = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string dosName = DosPathOfHost(entry.path().string());
        ASSERT_FALSE(dosName.empty()) << name;
        auto record = std::make_unique<IndexRecord>();
        bool read = ReadIndexFile(dosName.c_str(), "C:\\HERE", *record);
        EXPECT_LE(record->count, kIndexNames) << name;
        for (const auto& c : cases) {
            if (name != c.file) continue;
            ++known;
            ASSERT_EQ(read, c.read) << name;
            if (!read) continue;
            EXPECT_STREQ(record->directory, c.directory) << name;
            EXPECT_EQ(record->dimension, c.dimension) << name;
            EXPECT_EQ(record->count, c.count) << name;
            EXPECT_STREQ(record->names[0], c.first) << name;
        }
    }
    EXPECT_EQ(known, std::size(cases));
}

TEST(IndexText, WholeDirectoriesAreKeptAndLongerOnesRefused)
{
    const std::string deep = "C:\\" + std::string(200, 'D') + "\\" + std::string(100, 'E');
    IndexRecord r = Parse(deep + " 2 1 0 A.GIF");
    EXPECT_EQ(std::string(r.directory), deep);
    EXPECT_EQ(Parse("C:\\" + std::string(kDosPathBytes, 'D') + " 2 1 0 A.GIF").dimension, -1);
    // A word one character too long for a name finds no picture rather than a shorter one.
    IndexRecord names = Parse("C:\\X 2 2 0 ABCDEFGH.GIFX ABCDEFGH.GIF");
    EXPECT_EQ(names.count, 2);
    EXPECT_STREQ(names.names[0], "");
    EXPECT_STREQ(names.names[1], "ABCDEFGH.GIF");
}
