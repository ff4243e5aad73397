#include "options/file_lists.h"

#include "app_test_support.h"

namespace {

class FileListTest : public AppTest {
protected:
    // The table of the current directory as the scan leaves it.
    void SetUp() override
    {
        AppTest::SetUp();
        FillTable({"..", "PICS", "A.GIF", "B.GIF", "C.PCX", "LONGNAME.JPG"});
    }
    static std::vector<int> Marks()
    {
        std::vector<int> marks;
        for (int entry = 1; entry <= EntryCount; ++entry) marks.push_back(FileTable.marks[entry]);
        return marks;
    }
};

TEST_F(FileListTest, ListWordsAreMarkedInListOrder)
{
    WriteHostFile("PICS.LST", "longname.jpg\n  ;c.pcx b.gif\tnothere.gif\r\nSUB\\A.GIF A.GIF\n");
    RunMode = 2;
    OpenFileList("PICS.LST");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(MarkedCount, 3);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 3, 2, 0, 1}));
}

TEST_F(FileListTest, OverlongListWordsMatchNothing)
{
    WriteHostFile("PICS.LST", std::string(300, 'A') + " " + "A.GIF" + std::string(200, 'X') + " C.PCX\n");
    RunMode = 2;
    OpenFileList("C:\\PICS.LST");
    EXPECT_EQ(MarkedCount, 1);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 0, 0, 1, 0}));
}

TEST_F(FileListTest, MissingListIsReported)
{
    RunMode = 2;
    MarkedCount = 4;
    OpenFileList("NOSUCH.LST");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ERROR opening file list"}));
    EXPECT_EQ(MarkedCount, 0);
    EXPECT_EQ(Marks(), (std::vector<int>(6, 0)));
}

TEST_F(FileListTest, OneNamedFile)
{
    struct Case {
        const char* name;
        int marked;
        int entry;
    };
    for (const Case& c : {Case{"c.pcx", 1, 5}, Case{"LONGNAME.JPG", 1, 6}, Case{"PICS\\C.PCX", 0, 0},
                          Case{"D.GIF", 0, 0}, Case{"", 0, 0}}) {
        for (int entry = 1; entry <= EntryCount; ++entry) FileTable.marks[entry] = 0;
        RunMode = 1;
        OpenFileList(c.name);
        EXPECT_EQ(MarkedCount, c.marked) << c.name;
        if (c.entry) {
            EXPECT_EQ(FileTable.marks[c.entry], 1) << c.name;
        }
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FileListTest, WildcardListHoldsNormalFilesOnly)
{
    WriteHostFile("a.gif", "x");
    WriteHostFile("b.gif", "x");
    WriteHostFile("c.pcx", "x");
    WriteHostFile(".secret.gif", "x");
    std::filesystem::create_directories(Host("dir.gif"));
    WriteHostFile("pics/d.gif", "x");
    WriteWildcardList("C:\\*.GIF");
    EXPECT_STREQ(Settings.FileListName, "C:\\KLFILLST.TMP");
    std::vector<std::string> lines = Lines(ReadHostFile("KLFILLST.TMP"));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"A.GIF", "B.GIF"}));

    // A pattern in another folder lists names without the folder.
    WriteWildcardList("PICS\\*.*");
    EXPECT_EQ(ReadHostFile("KLFILLST.TMP"), "D.GIF\n");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FileListTest, WildcardOnTheCommandLineMarksTheMatchingEntries)
{
    WriteHostFile("a.gif", "x");
    WriteHostFile("b.gif", "x");
    WriteHostFile("c.pcx", "x");
    Parse({"*.gif"});
    OpenFileList(Settings.FileListName);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(MarkedCount, 2);
    std::vector<int> marks = Marks();
    EXPECT_EQ(marks[0] + marks[1] + marks[4] + marks[5], 0);
    EXPECT_EQ(std::min(marks[2], marks[3]), 1);
    EXPECT_EQ(std::max(marks[2], marks[3]), 2);
}

TEST_F(FileListTest, ShellExpandedNamesAreMarkedInTheirOrder)
{
    Parse({"c.pcx", "pics/a.gif", "zzz.gif", "LONGNAME.JPG"});
    ASSERT_EQ(RunMode, 2);
    OpenFileList(Settings.FileListName);
    EXPECT_EQ(MarkedCount, 3);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 2, 0, 1, 3}));
}

TEST_F(FileListTest, UnwritableTempDirIsReportedTwice)
{
    std::strcpy(TempDir, "C:\\NOSUCH\\");
    Parse({"*.GIF"});
    EXPECT_EQ(RunMode, 2);
    EXPECT_STREQ(Settings.FileListName, "C:\\NOSUCH\\KLFILLST.TMP");
    OpenFileList(Settings.FileListName);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ERROR opening temp list file", "ERROR opening file list"}));
    EXPECT_EQ(MarkedCount, 0);
}

}  // namespace

namespace {

// The host's shell gives long names; the table lists their 8.3 names.
class HostNameTest : public AppTest {};

TEST_F(HostNameTest, LongHostNamesOnTheCommandLineMarkTheirShortNames)
{
    std::ofstream(Host("Holiday Photo.jpeg")) << "x";
    std::ofstream(Host("cat.gif")) << "x";
    std::string alias = DosPathOfHost(Host("Holiday Photo.jpeg"));
    alias = alias.substr(alias.rfind('\\') + 1);
    EXPECT_EQ(alias.size(), 12u) << alias;
    FillTable({"CAT.GIF", alias.c_str()});
    Parse({"Holiday Photo.jpeg"});
    ASSERT_EQ(RunMode, 1);
    OpenFileList(Settings.FileListName);
    EXPECT_EQ(MarkedCount, 1);
    EXPECT_EQ(FileTable.marks[2], 1);

    Parse({"cat.gif", "Holiday Photo.jpeg"});
    ASSERT_EQ(RunMode, 2);
    OpenFileList(Settings.FileListName);
    EXPECT_EQ(MarkedCount, 2);
    EXPECT_EQ(FileTable.marks[1], 1);
    EXPECT_EQ(FileTable.marks[2], 2);
}

}  // namespace
