// "--help" and "--version" as a Linux user expects them: the text on standard output,
// status 0, no screen and no file of the program's written, wherever they stand among the
// arguments; a qualifier that merely starts with two dashes stays the program's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/run_program.h"

namespace {

struct Output {
    std::string text;
    int status = -1;
};

// Runs the build's program in `folder` with the harness and no display.
Output RunWith(const std::string& folder, const std::string& arguments)
{
    std::string command = "cd '" + folder + "' && env -i PATH=/usr/bin:/bin KALEIDON_DISPLAY=headless KALEIDON_SNAPSHOTS='" +
                          folder + "/snaps' '" KALEIDON_BINARY "' " + arguments + " 2>/dev/null";
    Output out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.text.append(buffer, got);
        int status = pclose(pipe);
        out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return out;
}

TEST(GnuOptions, HelpAndVersionPrintAndEndWithoutAScreen)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.path() + "/snaps");
    const struct {
        const char* arguments;
        const char* starts;
    } cases[] = {
        {"--help", "Usage: kaleidon [QUALIFIER]..."},
        {"/AS --help PIC.GIF", "Usage: kaleidon [QUALIFIER]..."},
        {"--version", "kaleidon 6.2 (01/22/94)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        Output out = RunWith(folder.path(), c.arguments);
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.text.rfind(c.starts, 0), 0u) << out.text;
        EXPECT_TRUE(std::filesystem::is_empty(folder.path() + "/snaps")) << "a screen was opened";
    }
    Output help = RunWith(folder.path(), "--help");
    for (const char* word : {"/AD", "/PTLJ4", "/UPSC", "/NLAM", "--version", "--convert=FORMAT", "--jobs=N"})
        EXPECT_NE(help.text.find(word), std::string::npos) << word;

    // Not one of the two: the qualifier grammar reports it, on the screen, as any other.
    Output other = RunWith(folder.path(), "--helpme");
    EXPECT_EQ(other.text, "");
}

}  // namespace
