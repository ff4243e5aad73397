// The file list's P over marked files, end to end: a plot marked between two pictures is
// drawn and printed without a key, its DONE line stands until the second has turned, and
// the walk goes on with the next picture; the program run headless with the printer on a
// file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "print/pcl_decoder.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// The pages of a print stream: each ends raster graphics (ESC *rB) and feeds the page out.
std::vector<std::string> Pages(const std::string& stream)
{
    std::vector<std::string> pages;
    const std::string end = "\x1b*rB\x0c";
    size_t from = 0;
    for (size_t at = stream.find(end); at != std::string::npos; at = stream.find(end, from)) {
        pages.push_back(stream.substr(from, at + end.size() - from));
        from = at + end.size();
    }
    return pages;
}

std::vector<std::string> TraceLines(const std::string& trace)
{
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

long SnapshotClock(const std::string& json)
{
    std::smatch match;
    return std::regex_search(json, match, std::regex("\"clock_ms\": ([0-9]+)")) ? std::stol(match[1]) : -1;
}

TEST(WalkPrintTest, APlotAmongMarkedPicturesPrintsWithoutAKeyAndTheWalkGoesOn)
{
    const fs::path demo = fs::path(KALEIDON_BINARY).parent_path() / "demo";
    if (!fs::exists(demo / "BALLS.GIF") || !fs::exists(demo / "SUNSET.GIF")) GTEST_SKIP() << "the build made no demo folder";
    TempFolder folder;
    // The pictures alone in their folder, so that M marks just them: A, M, Z in name order.
    const std::string pictures = folder.path() + "/pics";
    fs::create_directories(pictures);
    fs::create_directories(folder.path() + "/snaps");
    fs::copy_file(demo / "BALLS.GIF", pictures + "/A.GIF");
    fs::copy_file(demo / "SUNSET.GIF", pictures + "/Z.GIF");
    folder.Write("pics/M.PLT", "IN;SP1;PU1000,1000;PD5000,1000,5000,5000,1000,5000,1000,1000;PU;");

    // Past the logo, mark everything and print; the next wait for the user must be the file
    // list again.
    const std::string script = "sync\nkey Esc\nsnap before\nkey M\nkey P\nsnap list\nkey Esc\n";
    const std::map<std::string, std::string> variables{{"KALEIDON_SCRIPT", folder.Write("script.txt", script)},
                                                       {"KALEIDON_SNAPSHOTS", folder.path() + "/snaps"},
                                                       {"KALEIDON_TRACE", folder.path() + "/trace.txt"},
                                                       {"KALEIDON_LPT1", folder.path() + "/lpt1.prn"}};
    ProgramRun run = RunProgram(KALEIDON_BINARY, {}, variables, pictures);
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    const std::string list = folder.Read("snaps/list.json");
    EXPECT_NE(list.find("\"mode\": \"text\""), std::string::npos) << "a key was waited for before the list came back";

    // Three pages in mark order; the plot's in the middle, one plane with its black lines.
    const std::vector<std::string> pages = Pages(folder.Read("lpt1.prn"));
    ASSERT_EQ(pages.size(), 3u);
    const pcl5::Decoded plot = pcl5::Decode(pages[1]);
    for (const std::string& problem : plot.problems) ADD_FAILURE() << problem;
    ASSERT_FALSE(plot.rows.empty());
    size_t black = 0;
    for (const std::vector<pcl5::Plane>& row : plot.rows) {
        EXPECT_EQ(row.size(), 1u);
        for (int x = 0; !row.empty() && x < plot.rasterWidth; ++x) black += pcl5::Dot(row[0], x);
    }
    EXPECT_GT(black, 0u);
    for (size_t page : {size_t{0}, size_t{2}}) EXPECT_FALSE(pcl5::Decode(pages[page]).rows.empty()) << "page " << page;

    // The walk: the first picture's mode, the plot in the two-colour mode with the error
    // beep that comes with its DONE line, then the last picture's mode.
    std::vector<std::string> modes;
    size_t plotMode = 0, nextMode = 0, doneBeep = 0;
    const std::vector<std::string> trace = TraceLines(folder.Read("trace.txt"));
    for (size_t i = 0; i < trace.size(); ++i) {
        if (trace[i].rfind("mode ", 0) != 0) continue;
        if (trace[i] == "mode 0x11" && !plotMode) plotMode = i;
        else if (plotMode && !nextMode && trace[i] != "mode 0x11" && trace[i] != "mode text") nextMode = i;
    }
    ASSERT_GT(plotMode, 0u) << "the plot was not shown";
    ASSERT_GT(nextMode, plotMode) << "the walk did not go on after the plot";
    for (size_t i = plotMode; i < nextMode; ++i)
        if (trace[i].rfind("beep 660 ", 0) == 0) doneBeep = i;
    EXPECT_GT(doneBeep, plotMode) << "no DONE line after the plot's print";

    // Each unattended print ends by waiting for the second to turn after its DONE line: the
    // three waits end on three different seconds, more than two seconds after P.
    EXPECT_GT(SnapshotClock(list) - SnapshotClock(folder.Read("snaps/before.json")), 2000);
}

}  // namespace
