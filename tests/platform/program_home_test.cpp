// The program's own folder: the executable's in a build tree, a per-user one when
// installed; and files given by host path, as a desktop gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/program_home.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the process environment, so the cases can set and unset variables without touching
// the real one. It is a global because FromEnvironment captures nothing and can be passed as a
// plain function.
std::map<std::string, std::string> Environment;
// Follows getenv: null for an unset name. The pointer belongs to the map entry and is valid until
// that entry is changed or erased.
const char* FromEnvironment(const char* name)
{
    auto found = Environment.find(name);
    return found == Environment.end() ? nullptr : found->second.c_str();
}

// Creates the missing parent folders too, and replaces the content of a file that exists. The
// differing contents later tell which logo ended up where.
void Touch(const fs::path& path, const std::string& content = "logo")
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << content;
}

TEST(ProgramHome, BuildTreeInstalledTreeAndTheUsersFolder)
{
    TempFolder folder;
    const fs::path root = folder.path();
    Touch(root / "build/KALEIDON.LGO");
    Touch(root / "usr/share/kaleidon/KALEIDON.LGO", "installed logo");
    Touch(root / "usr/share/kaleidon/KALEIDON.LGX");
    // Only folders are made here; the executables named in the cases never exist, so the result
    // must come from the path and the data files around it.
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "loose");

    const struct {
        const char* program;
        const char* config;   // XDG_CONFIG_HOME, or null
        const char* home;
        std::string want;     // below root; empty: the executable's own folder
    } cases[] = {
        {"build/kaleidon", "/cfg", "/home", ""},                     // the logo beside it
        {"loose/kaleidon", nullptr, "/home", ""},                    // no installed data
        {"usr/bin/kaleidon", "/cfg", "/home", "cfg/kaleidon"},
        {"usr/bin/kaleidon", nullptr, "/home", "home/.config/kaleidon"},
        {"usr/bin/kaleidon", "relative", "/home", "home/.config/kaleidon"},   // not absolute: ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        Environment.clear();
        // An absolute value is moved below the temporary folder, so "/cfg" becomes root/cfg; the
        // relative one is passed on unchanged to show that it is ignored.
        if (c.config) Environment["XDG_CONFIG_HOME"] = c.config[0] == '/' ? root.string() + c.config : c.config;
        Environment["HOME"] = root.string() + c.home;
        std::string got = UserProgramFolder((root / c.program).string(), FromEnvironment);
        EXPECT_EQ(got, c.want.empty() ? "" : (root / c.want).string());
        // An empty result means the executable's own folder, where nothing has to be copied. The
        // checks below are for a per-user folder, which must have received both installed files.
        if (c.want.empty()) continue;
        EXPECT_TRUE(fs::exists(root / c.want / "KALEIDON.LGX"));
        std::ifstream logo(root / c.want / "KALEIDON.LGO");
        std::string text((std::istreambuf_iterator<char>(logo)), {});
        EXPECT_EQ(text, "installed logo");
    }
    // A logo the user has already is kept.
    Touch(root / "cfg/kaleidon/KALEIDON.LGO", "mine");
    // The third case above already filled cfg/kaleidon, and Touch has since replaced its logo. A
    // second call that copied again would bring back "installed logo".
    Environment = {{"XDG_CONFIG_HOME", (root / "cfg").string()}};
    UserProgramFolder((root / "usr/bin/kaleidon").string(), FromEnvironment);
    std::ifstream mine(root / "cfg/kaleidon/KALEIDON.LGO");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(mine)), {}), "mine");
}

TEST(ProgramHome, OnlyPathsToExistingFilesAreHostFileArguments)
{
    TempFolder folder;
    Touch(fs::path(folder.path()) / "pics/Long Name.gif");
    std::string where, name;
    // The detour through ".." must be gone from the returned folder, and the space in the name
    // must survive.
    ASSERT_TRUE(SplitHostFileArgument((folder.path() + "/pics/../pics/Long Name.gif").c_str(), where, name));
    EXPECT_EQ(where, folder.path() + "/pics");
    EXPECT_EQ(name, "Long Name.gif");
    // Switches, bare names, wildcards, a missing file and an empty string must all be refused,
    // which leaves them to be handled as ordinary arguments.
    for (const char* other : {"/AS", "/PF", "CAT.GIF", "*.GIF", "/no/such/file.gif", ""})
        EXPECT_FALSE(SplitHostFileArgument(other, where, name)) << other;
    EXPECT_FALSE(SplitHostFileArgument((folder.path() + "/pics").c_str(), where, name)) << "a folder";
}

TEST(ProgramHome, AFileGivenByHostPathIsShownFromItsFolder)
{
    TempFolder folder;
    // A 320 x 200 GIF of one colour, made by the tests' Pillow.
    fs::create_directories(folder.path() + "/pics");
    std::string picture = folder.path() + "/pics/Holiday Photo.gif";
    // The path goes to Python as an argument in single quotes, since the file name contains a
    // space.
    std::string make = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                       "Image.new('P', (320, 200), 0).save(sys.argv[1])\" '" + picture + "' 2>/dev/null";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "python3-pil is not installed";
    fs::create_directories(folder.path() + "/snaps");
    ProgramRun run = RunProgram(KALEIDON_BINARY, {picture},
                                {{"KALEIDON_SCRIPT", folder.Write("script.txt", "snap shown\nkey Esc\n")},
                                 {"KALEIDON_SNAPSHOTS", folder.path() + "/snaps"}});
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    // Mode 0x13 is the 320 x 200 graphics mode, so the snapshot was taken with the picture up and
    // not on a text screen.
    EXPECT_NE(folder.Read("snaps/shown.json").find("\"mode\": \"0x13\""), std::string::npos);
}

}  // namespace
