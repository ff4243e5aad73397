// Whole conversion runs with a stand-in converter: what happens to the temporary file of a
// file that failed, crashed or hung, outputs and report lines the same for any --jobs while
// the workers end out of order, never writing over an output, and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <sys/wait.h>

#include "convert/convert_report.h"
#include "convert_test_support.h"

namespace {

using convert_test::ReadWhole;
using convert_test::RunFake;
using convert_test::TreeOf;

TEST(ConvertRun, NothingLeftBehindForFilesThatFailCrashOrHang)
{
    TempFolder folder;
    folder.Write("pics/a.gif", "fail:Invalid GIF file");
    folder.Write("pics/b.gif", "crash");
    folder.Write("pics/c.gif", "hang");
    folder.Write("pics/sub/d.pcx", "fail:Invalid PCX file");
    folder.Write("pics/sub/e.pcx", "remarks:first of 3 images;reduced to 1/2");
    folder.Write("pics/sub2/f.gif", "crash");
    for (const char* output : {"", "out"}) {
        SCOPED_TRACE(*output ? "under an output folder" : "beside");
        std::vector<std::string> arguments = {"--convert=png", "--recursive", "--jobs=4", folder.path() + "/pics"};
        if (*output) arguments.push_back("--output=" + folder.path() + "/" + output);
        auto result = RunFake(arguments, folder.path(), 0.5);
        EXPECT_EQ(result.status, 1);
        std::string e = *output ? "out/" : "pics/";
        EXPECT_EQ(result.errorOutput, "pics/a.gif: Invalid GIF file\n"
                                      "pics/b.gif: the reader crashed\n"
                                      "pics/c.gif: timed out\n"
                                      "pics/sub/d.pcx: Invalid PCX file\n"
                                      "pics/sub/e.pcx: first of 3 images\n"
                                      "pics/sub/e.pcx: reduced to 1/2\n"
                                      "pics/sub2/f.gif: the reader crashed\n"
                                      "kaleidon: 1 converted, 0 skipped, 5 failed\n");
        // No temporary file, and no folder made for outputs that never came.
        std::set<std::string> expected = {"pics/", "pics/a.gif", "pics/b.gif", "pics/c.gif", "pics/sub/", "pics/sub/d.pcx",
                                          "pics/sub/e.pcx", "pics/sub2/", "pics/sub2/f.gif"};
        if (*output) expected.insert({"out/", "out/sub/"});
        expected.insert(e + "sub/e.png");
        EXPECT_EQ(TreeOf(folder.path()), expected);
        EXPECT_EQ(ReadWhole(folder.path() + "/" + e + "sub/e.png"), "from remarks:first of 3 images;reduced to 1/2");
        // The output has the mode of any new file, not the temporary file's owner-only one.
        mode_t mask = umask(0);
        umask(mask);
        struct stat info = {};
        stat((folder.path() + "/" + e + "sub/e.png").c_str(), &info);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
        std::filesystem::remove(folder.path() + "/" + e + "sub/e.png");
    }
}

// Eight files whose workers, given eight at once, end last to first: each waits until the
// output of the next is in place. The report and the outputs are those of one at a time.
TEST(ConvertRun, SameOutputsAndReportForAnyNumberOfJobs)
{
    const char* contents[] = {"fail:Invalid GIF file", "remarks:first of 2 images", "", "skip:not a picture",
                              "fail:Bad IFF chunk", "", "remarks:reduced to 1/4", ""};
    std::string reports[2];
    std::set<std::string> trees[2];
    for (int run = 0; run < 2; ++run) {
        TempFolder folder;
        std::vector<int> converted;
        for (int i = 0; i < 8; ++i)
            if (!std::string(contents[i]).starts_with("fail:") && !std::string(contents[i]).starts_with("skip:"))
                converted.push_back(i);
        for (int i = 0; i < 8; ++i) {
            // Each waits for the output of the next file that leaves one.
            auto next = std::upper_bound(converted.begin(), converted.end(), i);
            std::string text = contents[i];
            if (next != converted.end()) text = "wait:" + folder.path() + "/out/p" + std::to_string(*next) + ".png " + text;
            folder.Write("pics/p" + std::to_string(i) + ".gif", text);
        }
        convert_test::g_waitForLater = run == 1;
        auto result = RunFake({"--convert=png", "--jobs=" + std::string(run == 0 ? "1" : "8"),
                               "--output=" + folder.path() + "/out", folder.path() + "/pics"},
                              folder.path());
        convert_test::g_waitForLater = false;
        EXPECT_EQ(result.status, 1);
        reports[run] = result.errorOutput;
        for (const std::string& name : TreeOf(folder.path() + "/out")) {
            std::string text = folder.Read("out/" + name);
            for (size_t at; (at = text.find(folder.path())) != std::string::npos;) text.erase(at, folder.path().size());
            trees[run].insert(name + "=" + text);
        }
    }
    EXPECT_EQ(reports[0], "pics/p0.gif: Invalid GIF file\n"
                          "pics/p1.gif: first of 2 images\n"
                          "pics/p3.gif: not a picture\n"
                          "pics/p4.gif: Bad IFF chunk\n"
                          "pics/p6.gif: reduced to 1/4\n"
                          "kaleidon: 5 converted, 1 skipped, 2 failed\n");
    EXPECT_EQ(reports[1], reports[0]);
    EXPECT_EQ(trees[0].size(), 5u);
    EXPECT_EQ(trees[1], trees[0]);
}

TEST(ConvertRun, AnExistingOutputIsKeptUnlessOverwrite)
{
    TempFolder folder;
    folder.Write("pics/a.gif", "");
    folder.Write("pics/a.png", "mine");
    folder.Write("pics/b.gif", "");
    const std::vector<std::string> arguments = {"--convert=png", "--output=" + folder.path() + "/pics",
                                                folder.path() + "/pics/a.gif", folder.path() + "/pics/b.gif"};
    auto first = RunFake(arguments, folder.path());
    EXPECT_EQ(first.status, 0) << "an output kept is no failure";
    EXPECT_EQ(first.errorOutput, "pics/a.gif: pics/a.png exists (--overwrite replaces it)\n"
                                 "kaleidon: 1 converted, 1 skipped, 0 failed\n");
    EXPECT_EQ(folder.Read("pics/a.png"), "mine");

    // A second run changes nothing and names every output.
    folder.Write("pics/b.png", "kept");
    auto second = RunFake(arguments, folder.path());
    EXPECT_EQ(second.errorOutput, "pics/a.gif: pics/a.png exists (--overwrite replaces it)\n"
                                  "pics/b.gif: pics/b.png exists (--overwrite replaces it)\n"
                                  "kaleidon: 0 converted, 2 skipped, 0 failed\n");
    EXPECT_EQ(folder.Read("pics/b.png"), "kept");

    std::vector<std::string> overwrite = arguments;
    overwrite.push_back("--overwrite");
    auto replaced = RunFake(overwrite, folder.path());
    EXPECT_EQ(replaced.status, 0);
    EXPECT_EQ(replaced.errorOutput, "kaleidon: 2 converted, 0 skipped, 0 failed\n");
    EXPECT_EQ(folder.Read("pics/a.png"), "from ");
    EXPECT_EQ(TreeOf(folder.path() + "/pics"), (std::set<std::string>{"a.gif", "a.png", "b.gif", "b.png"}));
}

// An output that appears while its file is being converted (another program, a second run)
// is not replaced either: the rename into place refuses.
TEST(ConvertRun, AnOutputThatAppearsMeanwhileIsKept)
{
    TempFolder folder;
    folder.Write("pics/a.gif", "sneak:" + folder.path() + "/pics/a.png");
    auto result = RunFake({"--convert=png", folder.path() + "/pics"}, folder.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errorOutput, "pics/a.gif: pics/a.png exists (--overwrite replaces it)\n"
                                  "kaleidon: 0 converted, 1 skipped, 0 failed\n");
    EXPECT_EQ(folder.Read("pics/a.png"), "theirs");
    EXPECT_EQ(TreeOf(folder.path() + "/pics"), (std::set<std::string>{"a.gif", "a.png"}));
}

TEST(ConvertRun, ExitStatusAndQuiet)
{
    const struct {
        std::vector<const char*> contents;
        int status;
    } cases[] = {
        {{"", "remarks:first of 3 images"}, 0},
        {{"", "skip:not a picture"}, 0},  // unsupported files are no failure
        {{"skip:not a picture"}, 0},
        {{"", "fail:Invalid PCX file", "skip:not a picture"}, 1},
        {{"crash"}, 1},
        {{}, 0},  // an empty folder: nothing to do, nothing failed
    };
    for (const auto& c : cases) {
        TempFolder folder;
        std::filesystem::create_directories(folder.path() + "/pics");
        for (size_t i = 0; i < c.contents.size(); ++i) folder.Write("pics/" + std::to_string(i) + ".gif", c.contents[i]);
        auto result = RunFake({"--convert=gif", "--output=" + folder.path() + "/out", folder.path() + "/pics"}, folder.path());
        EXPECT_EQ(result.status, c.status) << result.errorOutput;
        // Quiet: the same status, only the lines of files not converted.
        std::filesystem::remove_all(folder.path() + "/out");
        auto quiet = RunFake({"--convert=gif", "--quiet", "--output=" + folder.path() + "/out", folder.path() + "/pics"},
                             folder.path());
        EXPECT_EQ(quiet.status, c.status);
        std::string expected;
        for (size_t i = 0; i < c.contents.size(); ++i) {
            std::string text = c.contents[i];
            if (text.starts_with("fail:") || text.starts_with("skip:"))
                expected += "pics/" + std::to_string(i) + ".gif: " + text.substr(5) + "\n";
            if (text == "crash") expected += "pics/" + std::to_string(i) + ".gif: the reader crashed\n";
        }
        EXPECT_EQ(quiet.errorOutput, expected);
    }
}

}  // namespace

namespace {

// On a terminal a progress line is drawn in place (carriage return, erase to the end of the
// line), taken away before every file's line and before the summary; never with --quiet.
TEST(ConvertRun, ProgressLineOnlyOnATerminalAndNotWhenQuiet)
{
    TempFolder folder;
    folder.Write("pics/a.gif", "");
    folder.Write("pics/b.gif", "fail:Invalid GIF file");
    const std::string pics = folder.path() + "/pics";
    auto shown = RunFake({"--convert=png", "--jobs=1", pics}, folder.path(), 300, true);
    EXPECT_EQ(shown.status, 1);
    const std::string erase = "\r\033[K";
    EXPECT_TRUE(shown.errorOutput.starts_with(erase + "1 of 2 files, ")) << shown.errorOutput;
    EXPECT_NE(shown.errorOutput.find(erase + "pics/b.gif: Invalid GIF file\n" + erase + "2 of 2 files, "), std::string::npos)
        << shown.errorOutput;
    EXPECT_TRUE(shown.errorOutput.ends_with(" 0:00 left" + erase + "kaleidon: 1 converted, 0 skipped, 1 failed\n"))
        << shown.errorOutput;

    std::filesystem::remove(pics + "/a.png");
    auto quiet = RunFake({"--convert=png", "--quiet", pics}, folder.path(), 300, true);
    EXPECT_EQ(quiet.errorOutput, "pics/b.gif: Invalid GIF file\n");
    std::filesystem::remove(pics + "/a.png");
    auto piped = RunFake({"--convert=png", pics}, folder.path());
    EXPECT_EQ(piped.errorOutput, "pics/b.gif: Invalid GIF file\nkaleidon: 1 converted, 0 skipped, 1 failed\n");

    const struct {
        double seconds;
        const char* text;
    } left[] = {{0, "0:00"}, {0.4, "0:00"}, {59.6, "1:00"}, {65, "1:05"}, {3599, "59:59"}, {3725, "1:02:05"}};
    for (const auto& l : left) EXPECT_EQ(FormatTimeLeft(l.seconds), l.text) << l.seconds;
}

}  // namespace

namespace {

// A run stopped by a signal (an interrupt, a terminate) ends its workers, removes the files
// they were writing and the folders made for them, and ends by that signal.
TEST(ConvertRun, AStoppedRunLeavesNothingBehind)
{
    TempFolder folder;
    folder.Write("pics/a.gif", "hang");
    folder.Write("pics/b.gif", "hang");
    folder.Write("pics/c.gif", "");
    pid_t run = fork();
    if (run == 0) {
        RunFake({"--convert=png", "--jobs=2", "--output=" + folder.path() + "/out", folder.path() + "/pics"}, "");
        _exit(0);
    }
    ASSERT_GT(run, 0);
    // Both workers have their temporary files once two hidden names are in the output folder.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto started = [&folder] {
        std::error_code error;
        size_t count = 0;
        for (auto entry = std::filesystem::directory_iterator(folder.path() + "/out", error);
             !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
            count += entry->path().filename().string().starts_with(".");
        return count == 2;
    };
    while (!started() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(run, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, 0), run);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(TreeOf(folder.path()), (std::set<std::string>{"pics/", "pics/a.gif", "pics/b.gif", "pics/c.gif"}));
}

}  // namespace
