// The pure pieces of the DOS service: which names are 8.3 names, the aliases of the
// others, DOS pattern matching, the free-space figures and the packed date and time.
#include "platform/dos_internal.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using HostToDos = std::vector<std::pair<std::string, std::string>>;

HostToDos Assign(const std::vector<std::string>& hostNames)
{
    HostToDos out;
    for (const DosNameEntry& entry : dosfs::AssignShortNames(hostNames)) out.emplace_back(entry.hostName, entry.dosName);
    return out;
}

TEST(DosNames, ShortNameValidity)
{
    const std::pair<const char*, bool> cases[] = {
        {"A", true}, {"ABCDEFGH.TXT", true}, {"cat.gif", true}, {"x~1.t", true},
        {"!#$%&'()", true}, {"{}-@^_`.~", true}, {"README", true},
        {"", false}, {".profile", false}, {"ABCDEFGHI", false}, {"A.TEXT", false},
        {"A.", false}, {"A.B.C", false}, {"READ ME", false}, {"A+B", false}, {"A[1]", false},
        {"caf\xC3\xA9", false}, {"A\tB", false}, {".", false}, {"..", false},
    };
    for (const auto& [name, valid] : cases) EXPECT_EQ(dosfs::IsShortName(name), valid) << '"' << name << '"';
}

struct AliasCase {
    const char* what;
    std::vector<std::string> hostNames;
    HostToDos expected;   // in host byte order
};

TEST(DosNames, AliasTable)
{
    const AliasCase cases[] = {
        {"8.3 names show upper-cased",
         {"cat.gif", "README", "a.b", "x~1.t"},
         {{"README", "README"}, {"a.b", "A.B"}, {"cat.gif", "CAT.GIF"}, {"x~1.t", "X~1.T"}}},
        {"long names with one basis count up",
         {"holiday photo 2.jpg", "holiday photo 1.jpg"},
         {{"holiday photo 1.jpg", "HOLIDA~1.JPG"}, {"holiday photo 2.jpg", "HOLIDA~2.JPG"}}},
        {"an alias steps over a real name",
         {"holiday photo 1.jpg", "holiday photo 2.jpg", "holida~1.jpg"},
         {{"holiday photo 1.jpg", "HOLIDA~2.JPG"}, {"holiday photo 2.jpg", "HOLIDA~3.JPG"},
          {"holida~1.jpg", "HOLIDA~1.JPG"}}},
        {"all dots but the last are dropped", {"my.photo.v2.jpg"}, {{"my.photo.v2.jpg", "MYPHOT~1.JPG"}}},
        {"two dots, short", {"a.b.c"}, {{"a.b.c", "AB~1.C"}}},
        {"case twins: the upper-case one keeps the name",
         {"Photo.gif", "PHOTO.GIF"},
         {{"PHOTO.GIF", "PHOTO.GIF"}, {"Photo.gif", "PHOTO~1.GIF"}}},
        {"characters DOS refuses become _", {"a+b.gif", "x[1],y;z=w.txt"},
         {{"a+b.gif", "A_B~1.GIF"}, {"x[1],y;z=w.txt", "X_1__Y~1.TXT"}}},
        {"blanks are dropped", {"read me.txt", "  lead.txt"},
         {{"  lead.txt", "LEAD~1.TXT"}, {"read me.txt", "README~1.TXT"}}},
        {"long extensions are cut", {"pic.jpeg", "archive.tar.gz"},
         {{"archive.tar.gz", "ARCHIV~1.GZ"}, {"pic.jpeg", "PIC~1.JPE"}}},
        {"long names without extension", {"verylongname", "foo."},
         {{"foo.", "FOO~1"}, {"verylongname", "VERYLO~1"}}},
        {"UTF-8 and Latin-1 characters become one _ each",
         {"caf\xC3\xA9.gif", "caf\xE9.gif"},
         {{"caf\xC3\xA9.gif", "CAF_~1.GIF"}, {"caf\xE9.gif", "CAF_~2.GIF"}}},
        {"nothing usable left of the base", {"+ .txt"}, {{"+ .txt", "_~1.TXT"}}},
    };
    for (const AliasCase& test : cases) EXPECT_EQ(Assign(test.hostNames), test.expected) << test.what;
}

TEST(DosNames, AliasBaseShrinksAsTheCounterGrows)
{
    std::vector<std::string> hostNames;
    for (int i = 1; i <= 120; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "longname %03d.txt", i);
        hostNames.push_back(name);
    }
    HostToDos names = Assign(hostNames);
    ASSERT_EQ(names.size(), 120u);
    EXPECT_EQ(names[0].second, "LONGNA~1.TXT");
    EXPECT_EQ(names[8].second, "LONGNA~9.TXT");
    EXPECT_EQ(names[9].second, "LONGN~10.TXT");
    EXPECT_EQ(names[98].second, "LONGN~99.TXT");
    EXPECT_EQ(names[99].second, "LONG~100.TXT");
    EXPECT_EQ(names[119].second, "LONG~120.TXT");
}

TEST(DosNames, CrowdedFolderGetsUniqueValidNames)
{
    // Long names of a few shared bases mixed with real names that look like their aliases.
    std::vector<std::string> hostNames;
    for (int i = 0; i < 400; ++i) {
        hostNames.push_back("holiday photo " + std::to_string(i) + ".jpeg");
        hostNames.push_back("Holiday Photo " + std::to_string(i) + ".JPEG");
        hostNames.push_back("holid " + std::to_string(i) + ".jpg");
    }
    for (const char* real : {"HOLIDA~1.JPE", "holida~2.jpe", "HOLID~10.JPE", "HOLI~100.JPE", "HOLID~1.JPG"})
        hostNames.push_back(real);
    std::vector<DosNameEntry> entries = dosfs::AssignShortNames(hostNames);
    ASSERT_EQ(entries.size(), hostNames.size());
    std::set<std::string> seen;
    for (const DosNameEntry& entry : entries) {
        EXPECT_TRUE(dosfs::IsShortName(entry.dosName)) << entry.dosName;
        EXPECT_EQ(dosfs::UpperAscii(entry.dosName), entry.dosName);
        EXPECT_TRUE(seen.insert(entry.dosName).second) << "twice: " << entry.dosName;
    }
    // Real 8.3 names keep their own names.
    for (const DosNameEntry& entry : entries) {
        if (entry.hostName == "holida~2.jpe") {
            EXPECT_EQ(entry.dosName, "HOLIDA~2.JPE");
        }
    }
    // The same folder always reads the same, whatever order the host lists it in.
    std::vector<std::string> reversed(hostNames.rbegin(), hostNames.rend());
    std::vector<DosNameEntry> again = dosfs::AssignShortNames(reversed);
    ASSERT_EQ(again.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(again[i].dosName, entries[i].dosName);
}

TEST(DosNames, PatternsMatchAsDosDoes)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.*", "README", true}, {"*.*", "CAT.GIF", true}, {"*.*", ".", true}, {"*.*", "..", true},
        {"*", "README", true}, {"*", "CAT.GIF", false},
        {"*.GIF", "CAT.GIF", true}, {"*.GIF", "CAT.GI", false}, {"*.gif", "CAT.GIF", true},
        {"?AT.GIF", "CAT.GIF", true}, {"?AT.GIF", "AT.GIF", false},
        {"CAT?.GIF", "CAT.GIF", true}, {"CAT?.GIF", "CATS.GIF", true}, {"CAT?.GIF", "CATSS.GIF", false},
        {"C*T.GIF", "CAB.GIF", true},     // DOS ignores what follows '*'
        {"A?C", "AC", false}, {"CAT.*", "CAT", true}, {"*.G?F", "X.GF", false}, {"*.G?", "X.G", true},
        {"CAT.GIF", "CAT.GIF", true}, {"CAT.GIF", "CAT.GIFF", true},   // both cut to 8.3
        {"CAT", "CAT.GIF", false},
        {".", ".", true}, {".", "..", false}, {"..", "..", true}, {"", "CAT", false},
        {"HOLIDA~1.*", "HOLIDA~1.JPG", true}, {"????????.???", "ABCDEFGH.IJK", true},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(dosfs::FcbMatches(dosfs::FcbOfPattern(test.pattern), dosfs::FcbOfName(test.name)), test.matches)
            << test.pattern << " against " << test.name;
    }
}

TEST(DosNames, FreeSpaceFigures)
{
    struct Case {
        uint64_t freeBytes, totalBytes;
        uint16_t available, total, sectorsPerCluster;
    };
    constexpr uint64_t kMB = 1024 * 1024;
    const Case cases[] = {
        {0, 0, 0, 0, 1},
        {1 * kMB, 10 * kMB, 2048, 20480, 1},
        {40 * kMB, 100 * kMB, 20480, 51200, 4},
        {100000 * kMB, 200000 * kMB, 65535, 65535, 64},   // both capped at 2 GB - 1
        {1000, 1000 * kMB, 0, 64000, 32},                   // less than a cluster free
        {5 * kMB, 1 * kMB, 10240, 10240, 1},                // odd host figures: total raised to free
    };
    for (const Case& test : cases) {
        DosDiskFree info = dosfs::SplitFreeSpace(test.freeBytes, test.totalBytes);
        EXPECT_EQ(info.bytesPerSector, 512);
        EXPECT_EQ(info.availableClusters, test.available) << test.freeBytes;
        EXPECT_EQ(info.totalClusters, test.total) << test.totalBytes;
        EXPECT_EQ(info.sectorsPerCluster, test.sectorsPerCluster) << test.totalBytes;
    }
    // The product never overstates the free bytes (capped) and loses less than a cluster.
    constexpr uint64_t kCap = 0x7FFFFFFF;
    for (uint64_t freeBytes = 0; freeBytes < 3 * kCap; freeBytes = freeBytes * 3 + 4097) {
        for (uint64_t total : {freeBytes, freeBytes * 2, 4 * kCap}) {
            DosDiskFree info = dosfs::SplitFreeSpace(freeBytes, total);
            uint64_t cluster = uint64_t(info.sectorsPerCluster) * info.bytesPerSector;
            uint64_t product = info.availableClusters * cluster;
            uint64_t expected = std::min(freeBytes, kCap);
            EXPECT_LE(product, expected);
            EXPECT_GT(product + cluster, expected) << freeBytes << " of " << total;
            EXPECT_LE(info.availableClusters, info.totalClusters);
        }
    }
}

TEST(DosNames, PackedDateAndTime)
{
    struct Case {
        int year, month, day, hour, minute, second;
        uint16_t date, time;
    };
    const Case cases[] = {
        {2021, 6, 15, 13, 45, 31, (41 << 9) | (6 << 5) | 15, (13 << 11) | (45 << 5) | 15},
        {1980, 1, 1, 0, 0, 0, (1 << 5) | 1, 0},
        {1970, 5, 5, 10, 10, 10, (1 << 5) | 1, 0},                                   // before DOS: its first day
        {2200, 1, 1, 0, 0, 0, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},   // after: its last
        {2107, 12, 31, 23, 59, 59, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
    };
    for (const Case& test : cases) {
        std::tm local{};
        local.tm_year = test.year - 1900;
        local.tm_mon = test.month - 1;
        local.tm_mday = test.day;
        local.tm_hour = test.hour;
        local.tm_min = test.minute;
        local.tm_sec = test.second;
        uint16_t date = 0, time = 0;
        dosfs::PackDosStamp(local, date, time);
        EXPECT_EQ(date, test.date) << test.year;
        EXPECT_EQ(time, test.time) << test.year;
    }
}

}  // namespace
