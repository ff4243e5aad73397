// The walk's own list of its pictures: a folder read again during the walk (a print file
// or a save added) moves the entries while the marks stay on their numbers, as the
// directory scan leaves them; the walk must still reach each picture by its name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "present/walk_list.h"

namespace {

void SetTable(const std::vector<std::string>& names)
{
    FileTable = FileTableRecord{};
    for (size_t i = 0; i < names.size(); ++i)
        std::snprintf(FileTable.names[i + 1], kFileNameBytes, "%s", names[i].c_str());
    EntryCount = static_cast<int32_t>(names.size());
}

// The folder read again: the new names in name order, the marks left where they were.
void Rescan(const std::vector<std::string>& names)
{
    static decltype(FileTable.marks) marks;
    std::memcpy(marks, FileTable.marks, sizeof marks);
    SetTable(names);
    std::memcpy(FileTable.marks, marks, sizeof marks);
}

std::string NameAt(int entry) { return entry ? FileTable.names[entry] : "(none)"; }

TEST(WalkListTest, PicturesAreFollowedByNameWhenTheFolderChangesUnderTheWalk)
{
    // Marked in the order C, A, D, B and sorted by mark for the walk, as the file list does.
    SetTable({"  C: ", "C.GIF", "A.GIF", "D.GIF", "B.GIF"});
    FileTable.marks[2] = 1;
    FileTable.marks[3] = 2;
    FileTable.marks[4] = 3;
    FileTable.marks[5] = 4;
    static WalkList list;
    TakeWalkList(list);
    ASSERT_EQ(list.count, 4);

    // The first picture printed to a file: its print file joins, the table is in name
    // order again, and the marks still sit on entries 2-5.
    EXPECT_EQ(NameAt(EntryOfPicture(list, 0)), "C.GIF");
    Rescan({"  C: ", "A.GIF", "B.GIF", "C.GIF", "C.KLP", "D.GIF"});
    std::vector<std::string> reached;
    for (int position = 1; position < list.count; ++position) reached.push_back(NameAt(EntryOfPicture(list, position)));
    EXPECT_EQ(reached, (std::vector<std::string>{"A.GIF", "D.GIF", "B.GIF"}));

    // The marks go back on their names; the print file nobody marked has none.
    RestoreWalkMarks(list);
    std::vector<int> marks;
    for (int entry = 1; entry <= EntryCount; ++entry) marks.push_back(FileTable.marks[entry]);
    EXPECT_EQ(marks, (std::vector<int>{0, 2, 4, 1, 0, 3}));

    // A picture that left the presentation, and one no longer listed, are not reached.
    DropPicture(list, 1);
    Rescan({"  C: ", "B.GIF", "C.GIF", "C.KLP"});
    RestoreWalkMarks(list);
    EXPECT_EQ(EntryOfPicture(list, 1), 0);   // A: dropped
    EXPECT_EQ(EntryOfPicture(list, 2), 0);   // D: gone from the folder
    EXPECT_EQ(NameAt(EntryOfPicture(list, 3)), "B.GIF");
    marks.clear();
    for (int entry = 1; entry <= EntryCount; ++entry) marks.push_back(FileTable.marks[entry]);
    EXPECT_EQ(marks, (std::vector<int>{0, 4, 1, 0}));
}

// Folders of tens of thousands of files: marks and entries past 32,767 keep their numbers,
// and a file made at the front moves every entry, each found again next to where it was.
TEST(WalkListTest, MarksAndEntriesBeyondSixteenBitsAreKept)
{
    std::vector<std::string> names;
    char name[kFileNameBytes];
    for (int i = 0; i < 40000; ++i) {
        std::snprintf(name, sizeof name, "P%05d.GIF", i);
        names.push_back(name);
    }
    SetTable(names);
    FileTable.marks[39999] = 1;
    FileTable.marks[40000] = 39000;
    static WalkList list;
    TakeWalkList(list);
    ASSERT_EQ(list.count, 2);
    names.insert(names.begin(), "A.KLP");
    Rescan(names);
    RestoreWalkMarks(list);
    EXPECT_EQ(NameAt(EntryOfPicture(list, 1)), "P39999.GIF");
    EXPECT_EQ(FileTable.marks[40001], 39000);
    EXPECT_EQ(FileTable.marks[40000], 1);
    EXPECT_EQ(FileTable.marks[39999], 0);
}

}  // namespace
