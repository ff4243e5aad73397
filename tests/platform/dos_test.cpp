// DOS on host folders made by the test: C: and D: map to two of them, TEMP points to a
// third (outside both, so it gets Z:) and the host working directory is C:'s folder.
#include "platform/dos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/config.h"
#include "platform/dos_internal.h"
#include "platform/run_temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Drives the DOS file functions against real files: a test makes host files, calls the functions
// with DOS names, then checks the answers and often what is left on the host disk. The drive
// table, the process working directory, TEMP and the critical-error handler belong to the whole
// process, so the fixture swaps them in before a test and puts them back afterwards. A test that
// changes the drives, their space, the working directory or TEMP calls DosReset before it relies
// on the change. Failures are read in two steps, the -1 or nullptr first and DosLastError right
// after it.
int criticalErrors = 0;

// The alias a long host name gets (it depends on that name alone).
std::string Alias(const std::string& hostName)
{
    // With a single name in the list there is nothing to clash with, so this is the first
    // candidate for the name. In a folder where two names clash, the later one shows another alias
    // than this function gives.
    std::vector<DosNameEntry> entries = dosfs::AssignShortNames({hostName});
    return entries.empty() ? std::string() : entries[0].dosName;
}

std::string Lower(std::string text)
{
    // The cast matters for bytes above 127, such as those of UTF-8 names: where char is signed
    // they are negative, and tolower is undefined for them.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
// The handler is a plain function with no argument to carry a context, so the count has to live at
// file level. SetUp sets it to zero for each test.
void CountCriticalError() { ++criticalErrors; }

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnvironment {
public:
    // A null value removes the variable for the object's lifetime, which is how a test sees the
    // fallback when TEMP is unset.
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        // The old value is copied into a string before setenv or unsetenv runs, because the
        // pointer from getenv may no longer be valid once the environment changes.
        if (const char* old = std::getenv(name)) {
            hadValue_ = true;
            oldValue_ = old;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Objects for the same variable must end in reverse order of their creation. A local one for
    // TEMP inside a test first restores the fixture's value, and TearDown then restores the one
    // the process started with.
    ~ScopedEnvironment()
    {
        if (hadValue_) setenv(name_.c_str(), oldValue_.c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_;
    // Tells a variable that was unset from one that was set to an empty text; oldValue_ is empty
    // in both cases.
    bool hadValue_ = false;
    std::string oldValue_;
};

// Gives a test its own folder tree and a freshly reset DOS on top of it, with helpers that turn
// results into strings and lists, so a failed comparison shows the DOS error or the names found.
class DosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedDrives_ = MutableConfig().drives;
        savedWorkingFolder_ = fs::current_path();
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("kaleidon-dos-" + std::to_string(std::random_device{}()));
        for (const char* folder : {"c", "d", "temp"}) fs::create_directories(root_ / folder);
        // Constructed here rather than with the fixture because the value needs root_. The path's
        // text is a temporary, which is enough since setenv copies it.
        temp_.emplace("TEMP", (root_ / "temp").c_str());
        fs::current_path(root_ / "c");
        MutableConfig().drives = {DriveMapping{'C', Host("c")}, DriveMapping{'D', Host("d")}};
        criticalErrors = 0;
        DosSetCriticalErrorHandler(CountCriticalError);
        // Comes last because the reset works from what was set above: the drive list, TEMP, which
        // gets a letter when it lies outside the drives, and the working directory, which becomes
        // the current DOS directory.
        DosReset("");
    }

    void TearDown() override
    {
        DosSetCriticalErrorHandler(nullptr);
        // Must come before the reset, which takes the starting directory from here, and before
        // root_ is deleted, so the process is not left standing in a removed folder.
        fs::current_path(savedWorkingFolder_);
        // Ends the TEMP override now instead of when the fixture is destroyed, so the reset below
        // sees the value the process had.
        temp_.reset();
        MutableConfig().drives = savedDrives_;
        DosReset("");
        std::error_code error;
        // Adds the owner's rights on the top folder alone, so that its entries can be removed. The
        // error_code forms keep a failed cleanup from throwing.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(root_, error);
    }

    // The argument must be relative: joining an absolute path would drop root_ and point outside
    // the test's folder.
    std::string Host(const fs::path& relative) const { return (root_ / relative).string(); }

    // Makes missing parent folders too, so "c/pics/new/cat.gif" is enough to get PICS and NEW. It
    // works on the host directly, past the DOS functions, and replaces the content of an existing
    // file.
    void MakeFile(const fs::path& relative, const std::string& content = "x") const
    {
        fs::create_directories((root_ / relative).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the content is in
        // the file before the next DOS call looks at it.
        std::ofstream(root_ / relative, std::ios::binary) << content;
    }

    // Returns a text starting with '<' when the file cannot be opened, so a comparison with the
    // expected content fails with the name and the DOS error in view. One test checks for that
    // first character.
    static std::string ReadDosFile(const char* dosName)
    {
        std::FILE* file = DosOpenFile(dosName, "rb");
        if (!file) return "<cannot open " + std::string(dosName) + ": " + std::to_string(DosLastError()) + ">";
        std::string content;
        char buffer[256];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
        std::fclose(file);
        return content;
    }

    // Every name a search finds, in the order found; the search must end with error 18.
    static std::vector<std::string> FindAll(const char* pattern, uint8_t attributes)
    {
        // One DosFindData carries the search from DosFindFirst to each DosFindNext, so the same
        // object has to be passed on. A pattern that matches nothing also ends with error 18 and
        // gives an empty list, but a missing folder gives another error and would fail the check
        // here; such cases call DosFindFirst directly.
        std::vector<std::string> names;
        DosFindData found;
        for (int result = DosFindFirst(pattern, attributes, &found); result == 0; result = DosFindNext(&found))
            names.push_back(found.name);
        EXPECT_EQ(DosLastError(), kDosNoMoreFiles) << pattern;
        return names;
    }

    static std::vector<std::string> Sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    // Drives count from 1 here, with 0 for the current one, so 3 is C: and 4 is D:. DosGetDrive
    // and DosSetDrive count from 0, where C: is 2. The answer has neither drive letter nor leading
    // backslash, so a root gives "". The buffer is filled beforehand so that a success that wrote
    // nothing would show.
    static std::string CurrentDirectory(int drive)
    {
        char buffer[128] = "<unchanged>";
        if (DosGetCurrentDirectory(drive, buffer, sizeof buffer) != 0) return "<error " + std::to_string(DosLastError()) + ">";
        return buffer;
    }

    // DosSetDrive returns 26 whether or not the letter exists, so only reading the drive back
    // tells. With C: current, selecting 3 reads back 3 and adds 'D', while selecting 4 still reads
    // 2 and adds nothing. The saved drive is selected again after each probe, so the caller's
    // current drive is unchanged.
    static std::set<char> Drives()
    {
        int saved = DosGetDrive();
        std::set<char> letters;
        for (int drive = 0; drive < 26; ++drive) {
            EXPECT_EQ(DosSetDrive(drive), 26);
            if (DosGetDrive() == drive) letters.insert(static_cast<char>('A' + drive));
            DosSetDrive(saved);
        }
        return letters;
    }

    fs::path root_;
    // Optional because it can only be made once root_ is known and has to end in TearDown before
    // the last reset.
    std::optional<ScopedEnvironment> temp_;
    std::vector<DriveMapping> savedDrives_;
    fs::path savedWorkingFolder_;
};

TEST_F(DosTest, HiddenEntriesAreNeitherListedNorReachable)
{
    MakeFile("c/.secret", "hidden");
    MakeFile("c/.config/inside.txt");
    MakeFile("c/visible.txt");
    std::vector<DosNameEntry> names = DosNamesOfFolder(Host("c"));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].hostName, "visible.txt");
    EXPECT_EQ(names[0].dosName, "VISIBLE.TXT");
    // Asking for hidden and system entries does not bring the dot names out. The root also lists
    // no "." or "..", unlike a subfolder.
    EXPECT_EQ(FindAll("*.*", kAttrDirectory | kAttrHidden | kAttrSystem), std::vector<std::string>{"VISIBLE.TXT"});

    EXPECT_EQ(DosOpenFile(".secret", "rb"), nullptr);
    EXPECT_EQ(DosOpenFile("C:\\.SECRET", "rb"), nullptr);
    // The file's own name is ordinary here; the hidden folder on the way to it is what makes it
    // unreachable.
    EXPECT_EQ(DosOpenFile(".config\\inside.txt", "rb"), nullptr);
    EXPECT_EQ(DosChangeDirectory(".config"), -1);
    EXPECT_EQ(DosGetAttributes(".secret"), -1);
    EXPECT_EQ(DosHostPathOf(".secret"), "");
    EXPECT_EQ(DosPathOfHost(Host("c/.config/inside.txt")), "");
    // Nor can a new file be made hidden by its name.
    EXPECT_EQ(DosOpenFile(".new", "wb"), nullptr);
    EXPECT_FALSE(fs::exists(root_ / "c/.new"));
}

TEST_F(DosTest, NamesResolveInAnyCaseThroughShortNamesAndAliases)
{
    MakeFile("c/Holiday Photo.JPG", "alias");
    MakeFile("c/cat.gif", "cat");
    MakeFile("c/Holiday Pictures/beach.gif", "beach");
    const std::string photo = Alias("Holiday Photo.JPG"), folder = Alias("Holiday Pictures");
    // The last form is the long host name itself, which is accepted beside its alias. The content
    // is compared rather than mere success, so reaching a different file would fail.
    for (const std::string& name : {Lower(photo), photo, "C:\\" + photo, "c:/" + Lower(photo), std::string("Holiday Photo.JPG")})
        EXPECT_EQ(ReadDosFile(name.c_str()), "alias") << name;
    for (const char* name : {"CAT.GIF", "cat.gif", "Cat.Gif", "CAT.GIF.", "\\CAT.GIF", "C:CAT.GIF"})
        EXPECT_EQ(ReadDosFile(name), "cat") << name;
    for (const std::string& name : {folder + "\\BEACH.GIF", Lower(folder) + "/beach.gif", "C:\\" + folder + "\\.\\BEACH.GIF"})
        EXPECT_EQ(ReadDosFile(name.c_str()), "beach") << name;
    EXPECT_EQ(DosHostPathOf(Lower(photo).c_str()), Host("c/Holiday Photo.JPG"));
    EXPECT_EQ(DosGetAttributes(photo.c_str()), 0);
    EXPECT_EQ(DosGetAttributes(folder.c_str()), kAttrDirectory);
    // A host name without an extension gets an alias without one, so adding ".JPE" names an entry
    // that does not exist.
    EXPECT_EQ(DosGetAttributes((folder + ".JPE").c_str()), -1);
    EXPECT_EQ(DosLastError(), kDosFileNotFound);
}

TEST_F(DosTest, DosPathsResolveWithinTheirDrive)
{
    MakeFile("c/pics/new/cat.gif");
    MakeFile("d/cat.gif");
    MakeFile("d/sub/dog.gif");
    ASSERT_EQ(DosChangeDirectory("PICS\\NEW"), 0);
    ASSERT_EQ(DosChangeDirectory("D:\\SUB"), 0);
    // The current directories are now PICS\NEW on C: and SUB on D:, with C: still the current
    // drive. "..\..\..\.." therefore reaches C:'s root after two steps and stays there. A last
    // part that does not exist still gives a host path, but a missing folder before it, or a file
    // used as a folder, gives "".
    const std::pair<const char*, std::string> cases[] = {
        {"C:\\PICS\\NEW\\CAT.GIF", Host("c/pics/new/cat.gif")},
        {"cat.gif", Host("c/pics/new/cat.gif")},
        {".\\CAT.GIF", Host("c/pics/new/cat.gif")},
        {"..\\NEW\\CAT.GIF", Host("c/pics/new/cat.gif")},
        {"../../pics/new/cat.gif", Host("c/pics/new/cat.gif")},
        {"C:\\..\\..\\..\\PICS\\NEW\\CAT.GIF", Host("c/pics/new/cat.gif")},   // ".." stops at the root
        {"..\\..\\..\\..", Host("c")},
        {"C:\\..\\PICS", Host("c/pics")},
        {"C:\\", Host("c")},
        {"\\", Host("c")},
        {"D:DOG.GIF", Host("d/sub/dog.gif")},     // D:'s own current directory
        {"D:..\\CAT.GIF", Host("d/cat.gif")},
        {"d:\\cat.gif", Host("d/cat.gif")},
        {"C:\\PICS\\New Picture.gif", Host("c/pics/New Picture.gif")},   // not there yet: as given
        {"C:\\NOPE\\X.GIF", ""},
        {"C:\\PICS\\NEW\\CAT.GIF\\X", ""},
        {"Q:\\X.GIF", ""},
    };
    for (const auto& [dosName, host] : cases) EXPECT_EQ(DosHostPathOf(dosName), host) << dosName;
}

TEST_F(DosTest, HostPathsTranslateToDosPaths)
{
    MakeFile("c/pics/new/cat.gif");
    MakeFile("c/Holiday Pictures/x.gif");
    MakeFile("d/cat.gif");
    // As in the other direction, only the last part may be missing: "Not There Yet.jpeg" sits in
    // an existing folder and gets an alias, while "c/missing/x.gif" gives "". A trailing slash and
    // ".." are resolved before the names are translated.
    const std::pair<std::string, std::string> cases[] = {
        {Host("c/pics/new/cat.gif"), "C:\\PICS\\NEW\\CAT.GIF"},
        {Host("c"), "C:\\"},
        {Host("c/pics/"), "C:\\PICS"},
        {Host("c/pics/../pics/new"), "C:\\PICS\\NEW"},
        {Host("c/Holiday Pictures/x.gif"), "C:\\" + Alias("Holiday Pictures") + "\\X.GIF"},
        {Host("c/pics/new/Not There Yet.jpeg"), "C:\\PICS\\NEW\\" + Alias("Not There Yet.jpeg")},   // the alias it would get
        {Host("d/cat.gif"), "D:\\CAT.GIF"},
        {Host("temp"), "Z:\\"},
        {Host("c/missing/x.gif"), ""},
        {Host("elsewhere"), ""},
        {"pics/new/cat.gif", "C:\\PICS\\NEW\\CAT.GIF"},   // relative to the host working directory
    };
    for (const auto& [host, dos] : cases) EXPECT_EQ(DosPathOfHost(host), dos) << host;
}

TEST_F(DosTest, NamesInCapitalsAreTheirOwnDosNamesBesideTheirCaseTwins)
{
    // A real 8.3 name in capitals is shown as it is without its folder being read; a twin
    // in other case takes an alias, and a folder in capitals that is not there is no path.
    MakeFile("c/UPPER/Long Name.txt");
    // The three folders differ in case alone, so the host file system must tell case apart for
    // them to exist side by side.
    MakeFile("c/upper/x.gif");
    MakeFile("c/Upper/y.gif");
    std::string twin, other;
    // The three names have to be assigned together. Taken alone, "upper" is a valid 8.3 name and
    // would show as UPPER; here "UPPER" comes first in byte order and keeps that name, so the
    // other two take aliases.
    for (const DosNameEntry& entry : dosfs::AssignShortNames({"UPPER", "Upper", "upper"})) {
        if (entry.hostName == "upper") twin = entry.dosName;
        if (entry.hostName == "Upper") other = entry.dosName;
    }
    ASSERT_NE(twin, "UPPER");
    const std::pair<std::string, std::string> cases[] = {
        {Host("c/UPPER/Long Name.txt"), "C:\\UPPER\\" + Alias("Long Name.txt")},
        {Host("c/upper/x.gif"), "C:\\" + twin + "\\X.GIF"},
        {Host("c/Upper/y.gif"), "C:\\" + other + "\\Y.GIF"},
        {Host("c/UPPER/NEW.TXT"), "C:\\UPPER\\NEW.TXT"},
        {Host("c/UPPER/NOSUCH/x.gif"), ""},
        {Host("c/NOSUCH/X.GIF"), ""},
    };
    for (const auto& [host, dos] : cases) EXPECT_EQ(DosPathOfHost(host), dos) << host;
    // Aliases here are up to three readable characters, '~' and a hash filling the base to eight,
    // as in LON~ and four more. The numbered form with six letters must therefore not open the
    // file; ReadDosFile then returns its error text, which starts with '<'.
    EXPECT_EQ(ReadDosFile("UPPER\\LONGNA~1.TXT").substr(0, 1), "<") << "only aliases of its own";
    EXPECT_EQ(ReadDosFile(("UPPER\\" + Alias("Long Name.txt")).c_str()), "x");
    EXPECT_EQ(ReadDosFile((twin + "\\X.GIF").c_str()), "x");
}

TEST_F(DosTest, AFolderChangedAndChangedBackListsEachState)
{
    // A folder changed a moment ago is read again at every look; a table kept from an earlier
    // look may serve only for the same names: a file made and deleted again, made anew, or
    // another one in its place.
    MakeFile("c/busy/a.txt");
    const std::string longName = Alias("Long Name.txt"), other = Alias("Other Name.txt");
    // The fifth step makes one file and removes another, so the folder holds two files before and
    // after. A kept table checked by the number of entries alone would list the wrong name there.
    const struct {
        const char* make;     // made before the look, or nullptr
        const char* remove;   // removed before the look, or nullptr
        std::vector<std::string> listed;
    } steps[] = {
        {nullptr, nullptr, {"A.TXT"}},
        {"Long Name.txt", nullptr, {"A.TXT", longName}},
        {nullptr, "Long Name.txt", {"A.TXT"}},
        {"Long Name.txt", nullptr, {"A.TXT", longName}},
        {"Other Name.txt", "Long Name.txt", {"A.TXT", other}},
        {nullptr, "a.txt", {other}},
        {"a.txt", nullptr, {"A.TXT", other}},
        {"Long Name.txt", "Other Name.txt", {"A.TXT", longName}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        if (steps[i].make) MakeFile(std::string("c/busy/") + steps[i].make);
        if (steps[i].remove) fs::remove(root_ / "c/busy" / steps[i].remove);
        EXPECT_EQ(Sorted(FindAll("BUSY\\*.*", 0)), Sorted(steps[i].listed));
        // The second look follows with no change in between, so an answer taken from a kept table
        // must equal the one just read.
        EXPECT_EQ(Sorted(FindAll("BUSY\\*.*", 0)), Sorted(steps[i].listed));
    }
}

TEST_F(DosTest, TheRunsTemporaryFolderIsNamedInCapitalsAsDosShowsIt)
{
    MakeFile("c/tmp/kaleidon.abc");   // twins in other case do not move it
    ASSERT_TRUE(MakeRunTempFolder(Host("c/tmp")));
    const fs::path folder = RunTempHostFolder();
    const std::string name = folder.filename().string();
    EXPECT_EQ(folder.parent_path(), fs::path(Host("c/tmp")));
    // "KALEIDON." takes 9 characters and leaves 3 for the extension, 12 in all. A full 8.3 name in
    // capitals needs no alias, so the DOS path below ends in exactly the host folder's name.
    ASSERT_EQ(name.size(), 12u) << name;
    EXPECT_EQ(name.substr(0, 9), "KALEIDON.");
    for (char c : name.substr(9)) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) << name;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(DosPathOfHost(folder.string()), "C:\\TMP\\" + name);
    RemoveRunTempFolder();
    EXPECT_FALSE(fs::exists(folder));
    // A missing parent folder is a failure; it is not created on the way.
    EXPECT_FALSE(MakeRunTempFolder(Host("c/no such folder")));
}

TEST_F(DosTest, EachDriveKeepsItsOwnCurrentDirectory)
{
    MakeFile("c/pics/new/cat.gif");
    fs::create_directories(root_ / "d/sub");
    EXPECT_EQ(DosGetDrive(), 2);
    EXPECT_EQ(CurrentDirectory(0), "");

    EXPECT_EQ(DosChangeDirectory("pics"), 0);
    EXPECT_EQ(CurrentDirectory(0), "PICS");
    EXPECT_EQ(DosChangeDirectory("D:\\SUB"), 0);
    EXPECT_EQ(DosGetDrive(), 2) << "changing D:'s directory leaves the current drive";
    EXPECT_EQ(CurrentDirectory(4), "SUB");
    EXPECT_EQ(CurrentDirectory(3), "PICS");

    // A failed change must leave the current directory as it was, which is read back after the
    // three failures.
    EXPECT_EQ(DosChangeDirectory("MISSING"), -1);
    EXPECT_EQ(DosLastError(), kDosPathNotFound);
    EXPECT_EQ(DosChangeDirectory("NEW\\CAT.GIF"), -1) << "a file is no directory";
    EXPECT_EQ(DosChangeDirectory("Q:\\"), -1);
    EXPECT_EQ(CurrentDirectory(0), "PICS");

    EXPECT_EQ(DosChangeDirectory("NEW"), 0);
    EXPECT_EQ(CurrentDirectory(0), "PICS\\NEW");
    EXPECT_EQ(DosChangeDirectory("..\\..\\.."), 0);
    EXPECT_EQ(CurrentDirectory(0), "");

    // From here drive 0 means D:, whose directory was set to SUB earlier while C: was current. The
    // relative name below is then created in D:'s SUB, with its case kept.
    DosSetDrive(3);
    EXPECT_EQ(DosGetDrive(), 3);
    EXPECT_EQ(CurrentDirectory(0), "SUB");
    std::FILE* file = DosOpenFile("New.Txt", "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(fs::exists(root_ / "d/sub/New.Txt"));

    // Counted from 1, drive 17 is Q:, which is not mapped.
    EXPECT_EQ(CurrentDirectory(17), "<error 15>");
    // "SUB" needs four bytes with its terminating zero, one more than this buffer has.
    char small[3];
    EXPECT_EQ(DosGetCurrentDirectory(0, small, sizeof small), -1) << "SUB does not fit in 3 bytes";
}

TEST_F(DosTest, StartsInTheHostWorkingDirectory)
{
    fs::create_directories(root_ / "d/sub/deeper long name");
    // The folder lies inside D:, so the reset makes D: the current drive with this directory,
    // while C: starts at its root.
    fs::current_path(root_ / "d/sub/deeper long name");
    DosReset("");
    EXPECT_EQ(DosGetDrive(), 3);
    EXPECT_EQ(CurrentDirectory(0), "SUB\\" + Alias("deeper long name"));
    EXPECT_EQ(CurrentDirectory(3), "");
}

TEST_F(DosTest, DrivesAreFoundBySelectingAndReadingBack)
{
    EXPECT_EQ(Drives(), (std::set<char>{'C', 'D', 'Z'}));
    // Counted from 0, 17 is R:. Numbers outside 0 to 25 are ignored in the same way and still
    // return 26.
    EXPECT_EQ(DosSetDrive(17), 26);
    EXPECT_EQ(DosGetDrive(), 2) << "selecting a missing drive changes nothing";
    EXPECT_EQ(DosSetDrive(-1), 26);
    EXPECT_EQ(DosSetDrive(40), 26);
    EXPECT_EQ(DosGetDrive(), 2);
}

TEST_F(DosTest, FoldersOutsideEveryDriveGetLettersFromZDown)
{
    fs::create_directories(root_ / "prog");
    fs::create_directories(root_ / "elsewhere");
    fs::current_path(root_ / "elsewhere");
    // Three folders lie outside C: and D:, and letters are handed out in a fixed order: the
    // program's folder gets Z:, TEMP gets Y: and the working directory gets X:. The program file
    // itself need not exist for its path to translate.
    DosReset(Host("prog/kaleidon"));
    EXPECT_EQ(DosPathOfHost(Host("prog/kaleidon")), "Z:\\KALEIDON");
    EXPECT_STREQ(DosGetEnvironment("TEMP"), "Y:\\");
    EXPECT_EQ(DosGetDrive(), 'X' - 'A');
    EXPECT_EQ(CurrentDirectory(0), "");
    EXPECT_EQ(Drives(), (std::set<char>{'C', 'D', 'X', 'Y', 'Z'}));

    // A letter the configuration already uses is skipped.
    MutableConfig().drives.push_back(DriveMapping{'Z', Host("d")});
    // With Z: taken by the configuration, the three letters move down by one: Y: for the program,
    // X: for TEMP and W: for the working directory.
    DosReset(Host("prog/kaleidon"));
    EXPECT_EQ(DosPathOfHost(Host("prog/kaleidon")), "Y:\\KALEIDON");
    EXPECT_EQ(DosGetDrive(), 'W' - 'A');

    // Folders inside a drive get no letter of their own.
    MutableConfig().drives.pop_back();
    fs::create_directories(root_ / "c/bin");
    fs::create_directories(root_ / "d/tmp");
    fs::current_path(root_ / "c/bin");
    ScopedEnvironment temp("TEMP", Host("d/tmp").c_str());
    DosReset(Host("c/bin/kaleidon"));
    EXPECT_EQ(Drives(), (std::set<char>{'C', 'D'}));
    EXPECT_EQ(DosPathOfHost(Host("c/bin/kaleidon")), "C:\\BIN\\KALEIDON");
    EXPECT_STREQ(DosGetEnvironment("TEMP"), "D:\\TMP");
    EXPECT_EQ(CurrentDirectory(0), "BIN");
}

TEST_F(DosTest, TempComesFromTempElseTmpdirElseSlashTmp)
{
    EXPECT_STREQ(DosGetEnvironment("TEMP"), "Z:\\");
    EXPECT_STREQ(DosGetEnvironment("temp"), "Z:\\");
    // Kept across the two resets below, to check at the end that the pointer still leads to its
    // text.
    const char* first = DosGetEnvironment("TEMP");
    ASSERT_NE(first, nullptr);

    fs::create_directories(root_ / "d/tmpdir");
    {
        // The fixture has set TEMP, so it must be removed here before TMPDIR can count. The reset
        // is needed because the DOS form of TEMP follows from the drives given out there.
        ScopedEnvironment temp("TEMP", nullptr);
        ScopedEnvironment tmpdir("TMPDIR", Host("d/tmpdir").c_str());
        DosReset("");
        EXPECT_STREQ(DosGetEnvironment("TEMP"), "D:\\TMPDIR");
    }
    {
        ScopedEnvironment temp("TEMP", nullptr);
        ScopedEnvironment tmpdir("TMPDIR", nullptr);
        DosReset("");
        EXPECT_EQ(DosPathOfHost("/tmp"), "Z:\\") << "/tmp lies outside both drives";
        EXPECT_STREQ(DosGetEnvironment("TEMP"), "Z:\\");
    }
    EXPECT_STREQ(first, "Z:\\") << "an answer stays valid after later calls";

    ScopedEnvironment other("KALEIDON_DOS_TEST_VARIABLE", "Some Value");
    // A variable other than TEMP comes back as it is, with no translation to a DOS path.
    EXPECT_STREQ(DosGetEnvironment("KALEIDON_DOS_TEST_VARIABLE"), "Some Value");
    EXPECT_EQ(DosGetEnvironment("KALEIDON_DOS_TEST_UNSET"), nullptr);
}

TEST_F(DosTest, FindMatchesWildcardsAndAttributes)
{
    for (const char* name : {"CAT.GIF", "DOG.GIF", "README", "NOTES.TXT", "cats.gif", "holiday photo.jpeg", "pics/inside.txt"})
        MakeFile(fs::path("c") / name);
    using Names = std::vector<std::string>;
    const std::string holiday = Alias("holiday photo.jpeg");
    struct Case {
        const char* pattern;
        uint8_t attributes;
        Names expected;
    };
    // "*" has no extension part and so finds only names without one. A '?' at the end of the base
    // also matches nothing, so "CAT?.GIF" finds CAT.GIF as well as CATS.GIF. The directory
    // attribute adds folders to the files rather than replacing them. "*.JP?" finds the photo
    // because its extension "jpeg" is cut to JPE.
    const Case cases[] = {
        {"*.*", 0, {"CAT.GIF", "CATS.GIF", "DOG.GIF", holiday, "NOTES.TXT", "README"}},
        {"*.*", kAttrDirectory, {"CAT.GIF", "CATS.GIF", "DOG.GIF", holiday, "NOTES.TXT", "PICS", "README"}},
        {"*", 0, {"README"}},
        {"*", kAttrDirectory, {"PICS", "README"}},
        {"*.GIF", 0, {"CAT.GIF", "CATS.GIF", "DOG.GIF"}},
        {"?AT.GIF", 0, {"CAT.GIF"}},
        {"CAT?.GIF", 0, {"CAT.GIF", "CATS.GIF"}},
        {"c*.gif", kAttrHidden | kAttrSystem, {"CAT.GIF", "CATS.GIF"}},
        {"README.*", 0, {"README"}},
        {"*.JP?", 0, {holiday}},
        {"C:\\*.TXT", 0, {"NOTES.TXT"}},
        {"PICS\\*.*", kAttrDirectory, {".", "..", "INSIDE.TXT"}},
        {"pics/*.*", 0, {"INSIDE.TXT"}},
        {"C:\\PICS\\.", kAttrDirectory, {"."}},
        {"C:\\PICS\\..", kAttrDirectory, {".."}},
        {"NOPE.*", kAttrDirectory, {}},
        {"C:\\PICS\\", kAttrDirectory, {}},
    };
    // The expected lists are written in byte order, as only the found names are sorted. The
    // photo's alias starts with "HOL~" and so stands between DOG.GIF and NOTES.TXT.
    for (const Case& test : cases)
        EXPECT_EQ(Sorted(FindAll(test.pattern, test.attributes)), test.expected) << test.pattern;

    DosFindData found;
    // A missing folder is error "path not found", unlike "NOPE.*" above, where the folder exists
    // and the search simply ends.
    EXPECT_EQ(DosFindFirst("NOPE\\*.*", 0, &found), -1);
    EXPECT_EQ(DosLastError(), kDosPathNotFound);
    EXPECT_EQ(DosFindFirst("Q:\\*.*", 0, &found), -1);
    EXPECT_EQ(DosLastError(), kDosPathNotFound);
    EXPECT_EQ(criticalErrors, 0);
}

TEST_F(DosTest, FindReportsSizeDateTimeAndAttributes)
{
    MakeFile("c/stamp.bin", std::string(1234, 'x'));
    MakeFile("c/pics/x.gif");
    std::tm local{};
    local.tm_year = 2021 - 1900;
    local.tm_mon = 5;
    local.tm_mday = 15;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 30;
    // Lets mktime work out whether daylight saving applied on that day, so the local time read
    // back is 13:45 in any time zone.
    local.tm_isdst = -1;
    std::time_t stamp = std::mktime(&local);
    fs::last_write_time(root_ / "c/stamp.bin",
                        std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(stamp)));

    DosFindData found;
    ASSERT_EQ(DosFindFirst("STAMP.BIN", 0, &found), 0);
    EXPECT_STREQ(found.name, "STAMP.BIN");
    EXPECT_EQ(found.size, 1234u);
    EXPECT_EQ(found.attributes, 0);
    // The year counts from 1980, so 2021 is 41, and the value is 20992 + 192 + 15 = 21199. The
    // time below stores seconds in steps of two, so 30 becomes 15.
    EXPECT_EQ(found.date, (41 << 9) | (6 << 5) | 15);
    EXPECT_EQ(found.time, (13 << 11) | (45 << 5) | 15);
    EXPECT_EQ(DosFindNext(&found), -1);

    ASSERT_EQ(DosFindFirst("PICS", kAttrDirectory, &found), 0);
    EXPECT_EQ(found.attributes, kAttrDirectory);
    EXPECT_EQ(found.size, 0u);
    ASSERT_EQ(DosFindFirst("PICS\\..", kAttrDirectory, &found), 0);
    EXPECT_EQ(found.attributes, kAttrDirectory);
}

TEST_F(DosTest, FilesWeCannotWriteAreReadOnly)
{
    MakeFile("c/stamp.bin");
    fs::permissions(root_ / "c/stamp.bin", fs::perms::owner_read);
    // An account that ignores file permissions can still open the file for writing, and the file
    // would then not count as read-only. Append mode leaves the content alone while trying.
    if (std::ofstream(root_ / "c/stamp.bin", std::ios::app).is_open())
        GTEST_SKIP() << "running with rights that ignore file permissions";
    DosFindData found;
    ASSERT_EQ(DosFindFirst("STAMP.BIN", 0, &found), 0);
    EXPECT_EQ(found.attributes, kAttrReadOnly);
    EXPECT_EQ(DosGetAttributes("stamp.bin"), kAttrReadOnly);
    // On a POSIX host, deleting depends on the rights of the folder and not of the file, so the
    // host alone would allow this. The refusal has to come from the DOS functions.
    EXPECT_EQ(DosDelete("STAMP.BIN"), -1) << "DOS deletes no read-only file";
    EXPECT_EQ(DosLastError(), kDosAccessDenied);
    EXPECT_TRUE(fs::exists(root_ / "c/stamp.bin"));
    EXPECT_EQ(DosOpenFile("STAMP.BIN", "wb"), nullptr);
    EXPECT_EQ(DosLastError(), kDosAccessDenied);
}

TEST_F(DosTest, InterleavedSearchesKeepTheirOwnPlace)
{
    for (const char* name : {"A1", "A2", "A3", "A4"}) MakeFile(fs::path("c") / name);
    for (const char* name : {"B1", "B2", "B3"}) MakeFile(fs::path("d") / name);
    DosFindData onC, onD;
    std::vector<std::string> namesC, namesD;
    ASSERT_EQ(DosFindFirst("C:\\*.*", 0, &onC), 0);
    namesC.push_back(onC.name);
    ASSERT_EQ(DosFindFirst("D:\\*.*", 0, &onD), 0);
    namesD.push_back(onD.name);
    bool moreC = true, moreD = true;
    while (moreC || moreD) {
        // The assignment inside the condition records the end of a search, so a finished one is
        // not called again while the other goes on. The lists are compared unsorted below, so the
        // order found counts too.
        if (moreC && (moreC = DosFindNext(&onC) == 0)) namesC.push_back(onC.name);
        if (moreD && (moreD = DosFindNext(&onD) == 0)) namesD.push_back(onD.name);
    }
    EXPECT_EQ(namesC, (std::vector<std::string>{"A1", "A2", "A3", "A4"}));
    EXPECT_EQ(namesD, (std::vector<std::string>{"B1", "B2", "B3"}));
    EXPECT_EQ(DosFindNext(&onC), -1) << "an ended search stays ended";

    // Many abandoned searches: the least recently used are dropped, the others go on.
    std::vector<DosFindData> many(20);
    for (DosFindData& search : many) ASSERT_EQ(DosFindFirst("C:\\*.*", 0, &search), 0);
    ASSERT_EQ(DosFindNext(&many[19]), 0);
    EXPECT_STREQ(many[19].name, "A2");
    // The first of the twenty searches still had names to give, but its place was taken by later
    // ones. A dropped search looks to the caller like one that has ended.
    EXPECT_EQ(DosFindNext(&many[0]), -1);
    EXPECT_EQ(DosLastError(), kDosNoMoreFiles);
}

TEST_F(DosTest, AFolderOfTwelveHundredFilesListsEveryFileOnce)
{
    fs::create_directories(root_ / "c/big");
    for (int i = 0; i < 1200; ++i) {
        char name[40];
        // The names share their first letters, so the aliases all begin with "HOL~" and only the
        // hash, or a move after a clash, tells them apart. Each file holds its own host name,
        // which the last loop uses to see that an alias leads to the right file.
        std::snprintf(name, sizeof name, "holiday photo %04d.jpg", i);
        MakeFile(fs::path("c/big") / name, name);
    }
    std::vector<std::string> names = FindAll("C:\\BIG\\*.*", 0);
    ASSERT_EQ(names.size(), 1200u);
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), 1200u);
    for (const std::string& name : names) EXPECT_TRUE(dosfs::IsShortName(name)) << name;

    // Every name reaches its own file.
    std::vector<DosNameEntry> entries = DosNamesOfFolder(Host("c/big"));
    ASSERT_EQ(entries.size(), 1200u);
    // Takes every 97th entry, from 0 to 1164, thirteen in all, and opens it by its alias in lower
    // case.
    for (size_t i = 0; i < entries.size(); i += 97)
        EXPECT_EQ(ReadDosFile(("big\\" + Lower(entries[i].dosName)).c_str()), entries[i].hostName) << entries[i].dosName;
}

TEST_F(DosTest, RenameStaysOnItsDrive)
{
    MakeFile("c/cat.gif", "cat");
    MakeFile("c/dog.gif", "dog");
    MakeFile("c/Holiday Photo.JPG", "holiday");
    fs::create_directories(root_ / "c/pics");

    EXPECT_EQ(DosRename("CAT.GIF", "D:\\CAT.GIF"), -1);
    EXPECT_EQ(DosLastError(), kDosNotSameDevice);
    EXPECT_TRUE(fs::exists(root_ / "c/cat.gif"));
    EXPECT_FALSE(fs::exists(root_ / "d/cat.gif"));

    EXPECT_EQ(DosRename("CAT.GIF", "PICS\\Kitty.gif"), 0);
    EXPECT_FALSE(fs::exists(root_ / "c/cat.gif"));
    EXPECT_TRUE(fs::exists(root_ / "c/pics/Kitty.gif")) << "the new name keeps the case the program gave";
    EXPECT_EQ(ReadDosFile("C:\\PICS\\KITTY.GIF"), "cat");

    // The three spellings name the same existing file. A POSIX rename would replace it silently,
    // so the DOS call must refuse by itself; the content read afterwards must still be "cat" and
    // not "dog".
    for (const char* target : {"PICS\\KITTY.GIF", "pics\\kitty.gif", "C:\\PICS\\Kitty.gif"}) {
        EXPECT_EQ(DosRename("DOG.GIF", target), -1) << target;
        EXPECT_EQ(DosLastError(), kDosAccessDenied);
    }
    EXPECT_EQ(ReadDosFile("PICS\\KITTY.GIF"), "cat");

    EXPECT_EQ(DosRename(Lower(Alias("Holiday Photo.JPG")).c_str(), "HOLIDAY.JPG"), 0);
    EXPECT_TRUE(fs::exists(root_ / "c/HOLIDAY.JPG"));
    EXPECT_FALSE(fs::exists(root_ / "c/Holiday Photo.JPG"));

    EXPECT_EQ(DosRename("MISSING.GIF", "X.GIF"), -1);
    EXPECT_EQ(DosLastError(), kDosFileNotFound);
    EXPECT_EQ(DosRename("DOG.GIF", "NOPE\\DOG.GIF"), -1);
    EXPECT_EQ(DosLastError(), kDosPathNotFound);
    // A wildcard in the new name is refused and the file stays under its old name.
    EXPECT_EQ(DosRename("DOG.GIF", "D*G.GIF"), -1);
    EXPECT_TRUE(fs::exists(root_ / "c/dog.gif"));
}

TEST_F(DosTest, DeleteRemovesFilesOnly)
{
    MakeFile("c/cat.gif");
    MakeFile("c/Long Name.gif");
    fs::create_directories(root_ / "c/pics");
    EXPECT_EQ(DosDelete("CAT.GIF"), 0);
    EXPECT_FALSE(fs::exists(root_ / "c/cat.gif"));
    EXPECT_EQ(DosDelete("CAT.GIF"), -1);
    EXPECT_EQ(DosLastError(), kDosFileNotFound);
    // The folder is found but refused, hence "access denied" and not "file not found".
    EXPECT_EQ(DosDelete("PICS"), -1);
    EXPECT_EQ(DosLastError(), kDosAccessDenied);
    EXPECT_TRUE(fs::exists(root_ / "c/pics"));
    EXPECT_EQ(DosDelete(Alias("Long Name.gif").c_str()), 0);
    EXPECT_FALSE(fs::exists(root_ / "c/Long Name.gif"));
    EXPECT_EQ(DosDelete("NOPE\\X.GIF"), -1);
    EXPECT_EQ(DosLastError(), kDosPathNotFound);
}

TEST_F(DosTest, MakeAndRemoveDirectories)
{
    EXPECT_EQ(DosMakeDirectory("NewDir"), 0);
    EXPECT_TRUE(fs::is_directory(root_ / "c/NewDir"));
    EXPECT_EQ(DosMakeDirectory("NEWDIR"), -1) << "exists already, in another case";
    EXPECT_EQ(DosLastError(), kDosAccessDenied);
    EXPECT_EQ(DosMakeDirectory("NOPE\\SUB"), -1);
    EXPECT_EQ(DosLastError(), kDosPathNotFound);

    // The directory is made current just to see that it cannot be removed then. The change back to
    // the parent is needed for the removal further down to succeed.
    ASSERT_EQ(DosChangeDirectory("NEWDIR"), 0);
    EXPECT_EQ(DosRemoveDirectory("C:\\NEWDIR"), -1) << "the current directory stays";
    ASSERT_EQ(DosChangeDirectory(".."), 0);

    std::FILE* file = DosOpenFile("NEWDIR\\F.TXT", "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(DosRemoveDirectory("NEWDIR"), -1) << "not empty";
    EXPECT_EQ(DosLastError(), kDosAccessDenied);
    ASSERT_EQ(DosDelete("NEWDIR\\F.TXT"), 0);
    EXPECT_EQ(DosRemoveDirectory("newdir"), 0);
    EXPECT_FALSE(fs::exists(root_ / "c/NewDir"));
    // A missing directory is reported as "path not found", where deleting a missing file gives
    // "file not found".
    EXPECT_EQ(DosRemoveDirectory("newdir"), -1);
    EXPECT_EQ(DosLastError(), kDosPathNotFound);
}

TEST_F(DosTest, OpenFindsExistingFilesAndCreatesNewOnesAsNamed)
{
    fs::create_directories(root_ / "c/pics");
    MakeFile("c/Holiday Photo.JPG", "old");

    std::FILE* file = DosOpenFile("C:\\PICS\\New.Gif", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("GIF89a", file);
    std::fclose(file);
    EXPECT_TRUE(fs::exists(root_ / "c/pics/New.Gif"));
    EXPECT_EQ(ReadDosFile("pics\\NEW.GIF"), "GIF89a");

    // Writing through an alias replaces that file rather than making a second one.
    file = DosOpenFile(Lower(Alias("Holiday Photo.JPG")).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("new", file);
    std::fclose(file);
    // The two entries are the folder pics and the photo; a third would mean that the alias had
    // been created as a new file.
    EXPECT_EQ(DosNamesOfFolder(Host("c")).size(), 2u);
    EXPECT_EQ(ReadDosFile(Alias("Holiday Photo.JPG").c_str()), "new");

    // This mode does not truncate: five bytes overwrite "GIF89" and the sixth, 'a', stays, which
    // gives "GIF87a".
    file = DosOpenFile("PICS\\NEW.GIF", "r+b");
    ASSERT_NE(file, nullptr);
    std::fputs("GIF87", file);
    std::fclose(file);
    EXPECT_EQ(ReadDosFile("PICS\\NEW.GIF"), "GIF87a");

    struct Failure {
        const char* name;
        const char* mode;
        int error;
    };
    // The error depends on what is missing: a file in an existing folder gives "file not found",
    // while a missing folder or drive gives "path not found". An existing folder opened as a file
    // is "access denied".
    const Failure failures[] = {
        {"MISSING.GIF", "rb", kDosFileNotFound},
        {"NOPE\\X.GIF", "wb", kDosPathNotFound},
        {"PICS", "rb", kDosAccessDenied},
        {"PICS\\", "wb", kDosAccessDenied},
        {"PICS\\*.GIF", "wb", kDosPathNotFound},
        {"Q:\\X.GIF", "wb", kDosPathNotFound},
    };
    for (const Failure& failure : failures) {
        EXPECT_EQ(DosOpenFile(failure.name, failure.mode), nullptr) << failure.name;
        EXPECT_EQ(DosLastError(), failure.error) << failure.name;
    }
}

TEST_F(DosTest, AMissingDriveFolderIsADriveNotReady)
{
    fs::create_directories(root_ / "gone");
    MutableConfig().drives.push_back(DriveMapping{'E', Host("gone")});
    // The folder must exist during the reset and vanish after it, so that E: is a known drive
    // whose folder is gone.
    DosReset("");
    fs::remove(root_ / "gone");

    DosSetDrive(4);
    EXPECT_EQ(DosGetDrive(), 4) << "the drive is still there, only not ready";
    DosSetDrive(2);
    DosFindData found;
    EXPECT_EQ(DosFindFirst("E:\\*.*", 0, &found), -1);
    EXPECT_EQ(DosLastError(), kDosDriveNotReady);
    EXPECT_EQ(criticalErrors, 1);
    EXPECT_EQ(DosOpenFile("E:\\X.GIF", "rb"), nullptr);
    EXPECT_EQ(criticalErrors, 2);
    DosDiskFree info{};
    // Counted from 1, drive 5 is E:, the same drive that DosSetDrive calls 4. As with the calls
    // around it, one failed call raises exactly one critical error.
    EXPECT_EQ(DosGetDiskFree(5, &info), -1);
    EXPECT_EQ(criticalErrors, 3);
    EXPECT_EQ(DosChangeDirectory("E:\\"), -1);
    EXPECT_EQ(criticalErrors, 4);

    // A drive that does not exist at all is no critical error.
    EXPECT_EQ(DosFindFirst("F:\\*.*", 0, &found), -1);
    EXPECT_EQ(DosLastError(), kDosPathNotFound);
    EXPECT_EQ(DosGetDiskFree(6, &info), -1);
    EXPECT_EQ(DosLastError(), kDosInvalidDrive);
    EXPECT_EQ(criticalErrors, 4);
}

TEST_F(DosTest, DiskFreeDescribesTheDriveFolder)
{
    DosDiskFree info{};
    ASSERT_EQ(DosGetDiskFree(0, &info), 0);
    EXPECT_EQ(info.bytesPerSector, 512);
    uint64_t cluster = uint64_t(info.sectorsPerCluster) * info.bytesPerSector;
    uint64_t product = info.availableClusters * cluster;
    // DOS figures stop at 2 GB - 1. The largest product, 65535 clusters of 64 sectors of 512
    // bytes, is 2147450880 and stays below that.
    uint64_t expected = std::min<uint64_t>(fs::space(root_ / "c").available, 0x7FFFFFFF);
    // Other processes write to the same disk meanwhile: allow them some megabytes.
    constexpr uint64_t kSlack = 64ull * 1024 * 1024;
    EXPECT_LE(product, expected + kSlack);
    // Free space is rounded down to whole clusters, so up to almost one cluster may be missing
    // from the product.
    EXPECT_GE(product + cluster + kSlack, expected);
    EXPECT_LE(product, 0x7FFFFFFFu);
    EXPECT_LE(info.availableClusters, info.totalClusters);
}

TEST_F(DosTest, ADriveGivenItsFreeSpaceFillsUp)
{
    // D: starts with 6,144 bytes (whole sectors: DOS counts free space in clusters) free; C: keeps the host's free space.
    MutableConfig().driveSpace = {DriveSpace{'D', 6144}};
    DosReset("");
    // Written by the host after the reset, so its 3072 bytes do not count against the 6144: the
    // free space below is still the full figure.
    MakeFile("d/old.bin", std::string(3072, 'o'));
    auto freeBytes = [](int drive) {
        DosDiskFree info{};
        EXPECT_EQ(DosGetDiskFree(drive, &info), 0);
        return uint64_t(info.availableClusters) * info.sectorsPerCluster * info.bytesPerSector;
    };
    EXPECT_EQ(freeBytes(4), 6144u);
    EXPECT_GT(freeBytes(3), 6144u);

    // Growth uses the space up; the write that does not fit keeps what fitted and fails
    // as on a full disk.
    std::FILE* file = DosOpenFile("D:\\A.BIN", "wb");
    ASSERT_NE(file, nullptr);
    const std::string block(2048, 'a');
    EXPECT_EQ(std::fwrite(block.data(), 1, block.size(), file), block.size());
    // The bytes may wait in the stream's buffer until the flush, and space is used up only when
    // they reach the file. After it, 6144 - 2048 = 4096 are left.
    EXPECT_EQ(std::fflush(file), 0);
    EXPECT_EQ(freeBytes(4), 4096u);
    std::fseek(file, 0, SEEK_SET);   // rewriting bytes already there takes no room
    EXPECT_EQ(std::fwrite(block.data(), 1, block.size(), file), block.size());
    EXPECT_EQ(std::fflush(file), 0);
    EXPECT_EQ(freeBytes(4), 4096u);
    std::fseek(file, 0, SEEK_END);
    // Successful calls do not clear errno, so an old value could otherwise pass for this failure.
    errno = 0;
    const size_t wrote = std::fwrite(std::string(5000, 'b').data(), 1, 5000, file);
    const int flushed = std::fflush(file);
    // How much the stream buffers decides whether fwrite or the flush meets the full disk, so
    // either may report it. Of the 5000 bytes 4096 fit, and the file ends at 2048 + 4096 = 6144.
    EXPECT_TRUE(wrote != 5000 || flushed != 0);
    EXPECT_TRUE(std::ferror(file));
    EXPECT_EQ(errno, ENOSPC);
    std::fclose(file);
    EXPECT_EQ(fs::file_size(root_ / "d/A.BIN"), 6144u);
    EXPECT_EQ(freeBytes(4), 0u);

    // Deleting, or opening a file again for writing, gives its bytes back.
    ASSERT_EQ(DosDelete("D:\\A.BIN"), 0);
    EXPECT_EQ(freeBytes(4), 6144u);
    file = DosOpenFile("D:\\OLD.BIN", "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // Opening for writing emptied the 3072 bytes of old.bin, so the free space becomes 6144 + 3072
    // = 9216, more than the drive started with.
    EXPECT_EQ(freeBytes(4), 9216u);
    // TearDown puts back the drive list but not this one, so it is emptied here, before the reset
    // there.
    MutableConfig().driveSpace.clear();
}

TEST_F(DosTest, FolderChangesShowEvenInLongUnchangedFolders)
{
    // Name tables of old folders are kept between calls; a change must still show.
    MakeFile("c/pics/a.txt");
    // Has to follow MakeFile, since creating a file sets the folder's time to now. An hour back
    // makes the folder old enough for the first listing to keep its table.
    fs::last_write_time(root_ / "c/pics", fs::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(FindAll("PICS\\*.*", 0), std::vector<std::string>{"A.TXT"});
    MakeFile("c/pics/Long Name.txt");
    EXPECT_EQ(Sorted(FindAll("PICS\\*.*", 0)), Sorted({"A.TXT", Alias("Long Name.txt")}));
    fs::remove(root_ / "c/pics/a.txt");
    EXPECT_EQ(FindAll("PICS\\*.*", 0), std::vector<std::string>{Alias("Long Name.txt")});
    // Opening by name must notice the change as well, not just a search.
    EXPECT_EQ(DosOpenFile("PICS\\A.TXT", "rb"), nullptr);
}

TEST_F(DosTest, FolderChangesShowInAFolderMadeAMomentAgo)
{
    // A folder with times finer than a second is kept once its last change is 50 ms old:
    // changes right after the listing, and after the folder was kept, must still show.
    MakeFile("c/new/f0.txt");
    std::vector<std::string> expected{"F0.TXT"};
    for (int round = 1; round <= 12; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Sorted(FindAll("NEW\\*.*", 0)), Sorted(expected));
        // In rounds 3, 6, 9 and 12 the folder rests for 60 ms, past the 50 ms limit, and the file
        // made next changes a folder whose table may be kept. In the other rounds the change
        // follows the listing at once.
        if (round % 3 == 0) {
            // Listed again once settled: from the kept table, which must be the same.
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            EXPECT_EQ(Sorted(FindAll("NEW\\*.*", 0)), Sorted(expected));
        }
        // Names such as "f1.txt" are valid 8.3 names and are just shown in capitals, so the
        // expected list needs no aliases. It ends with 13 names.
        const std::string name = "f" + std::to_string(round) + ".txt";
        MakeFile("c/new/" + name);
        expected.push_back("F" + std::to_string(round) + ".TXT");
    }
    // Round 12 adds its file after its last listing, so this look is what checks it.
    EXPECT_EQ(Sorted(FindAll("NEW\\*.*", 0)), Sorted(expected));
}

}  // namespace
