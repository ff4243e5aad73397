// The pure pieces of the DOS service: which names are 8.3 names, the aliases of the
// others, DOS pattern matching, the free-space figures and the packed date and time.
#include "platform/dos_internal.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <map>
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

std::string AliasOf(const HostToDos& table, const std::string& hostName)
{
    for (const auto& [host, dos] : table)
        if (host == hostName) return dos;
    return "(none)";
}

TEST(DosNames, RealShortNamesShowUpperCased)
{
    EXPECT_EQ(Assign({"cat.gif", "README", "a.b", "x~1.t"}),
              (HostToDos{{"README", "README"}, {"a.b", "A.B"}, {"cat.gif", "CAT.GIF"}, {"x~1.t", "X~1.T"}}));
    // Of case twins the upper-case one (first in byte order) keeps the name.
    HostToDos twins = Assign({"Photo.gif", "PHOTO.GIF"});
    EXPECT_EQ(AliasOf(twins, "PHOTO.GIF"), "PHOTO.GIF");
    EXPECT_NE(AliasOf(twins, "Photo.gif"), "PHOTO.GIF");
}

TEST(DosNames, AliasesKeepTheReadablePartOfTheName)
{
    // The alias is the first characters of the base as DOS can write them, '~', a hash
    // of the whole name, and the extension cut to three characters.
    struct Case {
        const char* hostName;
        const char* prefix;      // what the alias starts with, '~' included
        const char* extension;   // what it ends with, "" for none
    };
    const Case cases[] = {
        {"holiday photo 1.jpg", "HOL~", ".JPG"},
        {"my.photo.v2.jpg", "MYP~", ".JPG"},          // all dots but the last are dropped
        {"a.b.c", "AB~", ".C"},
        {"a+b.gif", "A_B~", ".GIF"},                   // characters DOS refuses become _
        {"x[1],y;z=w.txt", "X_1~", ".TXT"},
        {"  lead.txt", "LEA~", ".TXT"},                // blanks are dropped
        {"pic.jpeg", "PIC~", ".JPE"},
        {"archive.tar.gz", "ARC~", ".GZ"},
        {"verylongname", "VER~", ""},
        {"foo.", "FOO~", ""},
        {"caf\xC3\xA9.gif", "CAF~", ".GIF"},           // one UTF-8 character, one _
        {"\xC3\xA9t\xC3\xA9.gif", "_T_~", ".GIF"},
        {"+ .txt", "_~", ".TXT"},                      // nothing usable left of the base
    };
    for (const Case& c : cases) {
        std::string alias = AliasOf(Assign({c.hostName}), c.hostName);
        EXPECT_TRUE(dosfs::IsShortName(alias)) << c.hostName << " -> " << alias;
        EXPECT_EQ(dosfs::UpperAscii(alias), alias);
        EXPECT_EQ(alias.rfind(c.prefix, 0), 0u) << c.hostName << " -> " << alias;
        std::string extension = alias.find('.') == std::string::npos ? "" : alias.substr(alias.find('.'));
        EXPECT_EQ(extension, c.extension) << c.hostName << " -> " << alias;
        EXPECT_EQ(alias.find('.') == std::string::npos ? alias.size() : alias.find('.'), 8u) << alias;
    }
}

// Names of the kind cameras and scanners write: long, sharing long prefixes.
std::vector<std::string> CrowdedNames(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char photo[40], page[40];
        std::snprintf(photo, sizeof photo, "IMG_20240101_%06d.jpg", 81500 + i * 7);
        std::snprintf(page, sizeof page, "Long Name %c%d.txt", 'A' + i % 26, i / 26);
        names.push_back(photo);
        names.push_back(page);
    }
    return names;
}

TEST(DosNames, AnAliasNeverDependsOnTheOtherFilesOfItsFolder)
{
    const std::vector<std::string> folder = CrowdedNames(150);
    const HostToDos all = Assign(folder);
    ASSERT_EQ(all.size(), folder.size());
    // Each name alone gets the alias it has among all the others: no clash in this folder.
    for (const auto& [host, dos] : all) EXPECT_EQ(AliasOf(Assign({host}), host), dos) << host;

    // Deleting, adding or renaming any one file leaves every other alias as it was.
    for (size_t changed = 0; changed < folder.size(); changed += 13) {
        std::vector<std::string> deleted = folder;
        deleted.erase(deleted.begin() + static_cast<long>(changed));
        std::vector<std::string> renamed = deleted;
        renamed.push_back(folder[changed] + " (copy)");
        std::vector<std::string> added = folder;
        added.push_back("IMG_20240101_081500 (2).jpg");
        added.push_back("img_20~1.jpg");
        for (const auto* variant : {&deleted, &renamed, &added}) {
            HostToDos after = Assign(*variant);
            for (const auto& [host, dos] : after)
                if (AliasOf(all, host) != "(none)") {
                    EXPECT_EQ(dos, AliasOf(all, host)) << host;
                }
        }
    }
}

TEST(DosNames, AClashMovesOnlyTheLaterNameAndTheRunRemembersIt)
{
    // Find two names whose first candidate is the same alias.
    std::string first, second;
    std::map<std::string, std::string> byAlias;
    for (int i = 0; i < 200000 && second.empty(); ++i) {
        std::string name = "clash test " + std::to_string(i) + ".txt";
        std::string alias = AliasOf(Assign({name}), name);
        auto [it, fresh] = byAlias.emplace(alias, name);
        if (!fresh) {
            first = std::min(it->second, name);
            second = std::max(it->second, name);
        }
    }
    ASSERT_FALSE(second.empty());
    HostToDos both = Assign({first, second});
    EXPECT_EQ(AliasOf(both, first), AliasOf(Assign({first}), first));
    EXPECT_NE(AliasOf(both, second), AliasOf(both, first));
    EXPECT_TRUE(dosfs::IsShortName(AliasOf(both, second)));

    // Once shown under its moved alias, the second keeps it after the first is gone.
    dosfs::AliasMemory shown{{second, AliasOf(both, second)}};
    std::vector<DosNameEntry> after = dosfs::AssignShortNames({second}, &shown);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].dosName, AliasOf(both, second));
    // A real 8.3 name always wins over a remembered alias.
    std::string real = AliasOf(both, second);
    after = dosfs::AssignShortNames({second, real}, &shown);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(AliasOf({{after[0].hostName, after[0].dosName}, {after[1].hostName, after[1].dosName}}, real), real);
}

TEST(DosNames, CrowdedFolderGetsUniqueValidNames)
{
    // Long names of a few shared bases mixed with real names that look like aliases.
    std::vector<std::string> hostNames;
    for (int i = 0; i < 400; ++i) {
        hostNames.push_back("holiday photo " + std::to_string(i) + ".jpeg");
        hostNames.push_back("Holiday Photo " + std::to_string(i) + ".JPEG");
        hostNames.push_back("holid " + std::to_string(i) + ".jpg");
    }
    // Real names equal to some of the aliases the long names would otherwise get.
    HostToDos alone = Assign(std::vector<std::string>(hostNames.begin(), hostNames.begin() + 6));
    std::vector<std::string> reals;
    for (const auto& [host, dos] : alone) reals.push_back(dosfs::UpperAscii(dos) == dos && host[0] == 'h' ? dos : "");
    reals.push_back("holida~2.jpe");
    for (const std::string& real : reals)
        if (!real.empty()) hostNames.push_back(real);
    std::vector<DosNameEntry> entries = dosfs::AssignShortNames(hostNames);
    ASSERT_EQ(entries.size(), hostNames.size());
    std::set<std::string> seen;
    for (const DosNameEntry& entry : entries) {
        EXPECT_TRUE(dosfs::IsShortName(entry.dosName)) << entry.dosName;
        EXPECT_EQ(dosfs::UpperAscii(entry.dosName), entry.dosName);
        EXPECT_TRUE(seen.insert(entry.dosName).second) << "twice: " << entry.dosName;
        // Real 8.3 names keep their own names.
        if (dosfs::IsShortName(entry.hostName)) {
            EXPECT_EQ(entry.dosName, dosfs::UpperAscii(entry.hostName));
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
