// Which files a conversion run takes, in what order, and where each output goes; and the
// files it refuses before they start: an output that exists (unless --overwrite), an
// output that is an input, two inputs that would write one output.
#include <gtest/gtest.h>

#include "convert/convert_plan.h"
#include "convert_test_support.h"

namespace {

// "input -> output" or "input: reason" for each planned file, relative to `base`.
std::vector<std::string> Describe(const ConvertPlan& plan, const std::string& base)
{
    // The lines keep the plan's order, so comparing them checks the sorting as well as the
    // outputs.
    std::vector<std::string> lines;
    // The slash is part of the prefix, so a sibling folder whose name merely starts with the base
    // is not cut. A path outside the base stays whole.
    auto relative = [&base](std::string path) { return path.starts_with(base + "/") ? path.substr(base.size() + 1) : path; };
    for (const PlannedFile& file : plan.files) {
        std::string line = relative(file.input);
        // A non-empty skipReason marks a refused file; its output is then left out of the line.
        line += file.skipReason.empty() ? " -> " + relative(file.output) : ": " + file.skipReason;
        // A reason can hold full paths in mid-text, which the prefix cut above does not reach.
        // Each pass erases one occurrence, so the loop ends when none is left.
        for (size_t at; (at = line.find(base + "/")) != std::string::npos;) line.erase(at, base.size() + 1);
        lines.push_back(line);
    }
    return lines;
}

// An empty output folder means beside the input. Format and overwrite keep the defaults of
// ConvertRequest; tests that need others set them on the result.
ConvertRequest Request(std::vector<std::string> paths, const std::string& output = "", bool recursive = false)
{
    ConvertRequest request;
    request.paths = std::move(paths);
    request.outputFolder = output;
    request.recursive = recursive;
    return request;
}

// Each case plans one request over the same tree and compares the whole list, so a file too many
// or out of order fails as well as a wrong output.
TEST(ConvertPlan, OutputsBesideOrUnderTheOutputFolderWithTheTreeKept)
{
    TempFolder folder;
    // The files are empty, as a plan is expected for them whatever they hold. sub-z is there for
    // the sorting: '-' comes before '/' in ASCII, so comparing whole paths as plain strings would
    // put pics/sub-z/e.gif ahead of pics/sub/c.bmp. x.y.tga shows that just the last extension is
    // replaced.
    for (const char* name : {"pics/a.gif", "pics/B.PCX", "pics/noext", "pics/x.y.tga", "pics/sub/c.bmp",
                             "pics/sub/deep/d.lbm", "pics/sub-z/e.gif", "one/f.GIF"})
        folder.Write(name, "");
    const std::string pics = folder.path() + "/pics", file = folder.path() + "/one/f.GIF";
    const std::string out = folder.path() + "/out";
    // Under an output folder the tree is kept relative to the PATH given, not to its parent: with
    // pics/sub as the PATH, pics/sub/deep/d.lbm goes to out/deep/d.png, without sub.
    const struct {
        const char* what;
        ConvertRequest request;
        std::vector<std::string> plan;
    } cases[] = {
        {"a file, beside", Request({file}), {"one/f.GIF -> one/f.png"}},
        {"a file, into the output folder", Request({file}, out), {"one/f.GIF -> out/f.png"}},
        // Sorted byte by byte: capitals first.
        {"a folder's own files",
         Request({pics}),
         {"pics/B.PCX -> pics/B.png", "pics/a.gif -> pics/a.png", "pics/noext -> pics/noext.png",
          "pics/x.y.tga -> pics/x.y.png"}},
        // A folder's name sorts before a longer name that starts with it: its files stay
        // together, whatever the characters after the shorter name.
        {"folders below, beside",
         Request({pics}, "", true),
         {"pics/B.PCX -> pics/B.png", "pics/a.gif -> pics/a.png", "pics/noext -> pics/noext.png",
          "pics/sub/c.bmp -> pics/sub/c.png", "pics/sub/deep/d.lbm -> pics/sub/deep/d.png",
          "pics/sub-z/e.gif -> pics/sub-z/e.png", "pics/x.y.tga -> pics/x.y.png"}},
        {"folders below, into the output folder; PATHs in their order",
         Request({file, pics + "/sub"}, out, true),
         {"one/f.GIF -> out/f.png", "pics/sub/c.bmp -> out/c.png", "pics/sub/deep/d.lbm -> out/deep/d.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConvertPlan plan = PlanConversion(c.request);
        // Checked apart from the list, which does not show the plan's error.
        EXPECT_EQ(plan.error, "");
        EXPECT_EQ(Describe(plan, folder.path()), c.plan);
    }
    // The same input with another format changes nothing but the extension of the output.
    ConvertRequest jpg = Request({file});
    jpg.format = ConvertFormat::kJpg;
    EXPECT_EQ(Describe(PlanConversion(jpg), folder.path()), (std::vector<std::string>{"one/f.GIF -> one/f.jpg"}));
}

// Plans one folder beside itself and then into another folder, each with and without overwrite, to
// show which refusals the flag lifts and which it does not.
TEST(ConvertPlan, InputsAndExistingOutputsAreNeverWrittenOver)
{
    TempFolder folder;
    // Each letter sets up one situation: a has two inputs with one stem, b an input whose output
    // name is another input, c an extension differing in case, and d an output already present in
    // out.
    for (const char* name : {"pics/a.gif", "pics/a.pcx", "pics/b.gif", "pics/b.png", "pics/c.PNG", "pics/d.gif",
                             "out/d.png"})
        folder.Write(name, "");
    const std::string pics = folder.path() + "/pics", out = folder.path() + "/out";
    // For a shared output the first input in sorted order gets it: a.gif comes before a.pcx, which
    // is refused with the name of the file that took its place.
    const std::vector<std::string> beside = {
        "pics/a.gif -> pics/a.png",
        "pics/a.pcx: pics/a.png comes from pics/a.gif",
        "pics/b.gif: pics/b.png is one of the inputs",
        "pics/b.png: the output would be the file itself",
        "pics/c.PNG -> pics/c.png",  // another file where case counts
        "pics/d.gif -> pics/d.png",
    };
    EXPECT_EQ(Describe(PlanConversion(Request({pics})), folder.path()), beside);
    ConvertRequest overwrite = Request({pics});
    overwrite.overwrite = true;
    EXPECT_EQ(Describe(PlanConversion(overwrite), folder.path()), beside) << "--overwrite never reaches an input";

    // In another folder b.gif no longer threatens the input b.png, so it is planned; b.png then
    // loses out/b.png to it, because b.gif sorts first.
    const std::vector<std::string> under = {
        "pics/a.gif -> out/a.png",
        "pics/a.pcx: out/a.png comes from pics/a.gif",
        "pics/b.gif -> out/b.png",
        "pics/b.png: out/b.png comes from pics/b.gif",
        "pics/c.PNG -> out/c.png",
        "pics/d.gif: out/d.png exists (--overwrite replaces it)",
    };
    EXPECT_EQ(Describe(PlanConversion(Request({pics}, out)), folder.path()), under);
    // The request still has overwrite set from above; now it also has an output folder.
    overwrite.outputFolder = out;
    std::vector<std::string> replaced = under;
    // d.gif sorts last, so back() is its line. The other refusals stay, since overwrite does not
    // settle two inputs claiming one output.
    replaced.back() = "pics/d.gif -> out/d.png";
    EXPECT_EQ(Describe(PlanConversion(overwrite), folder.path()), replaced);

    // A hard link to an input is that input.
    std::filesystem::create_hard_link(pics + "/d.gif", pics + "/d.png");
    // The link d.png is not among the requested paths and its name differs from the input's, so
    // the refusal has to come from comparing the files themselves, not their paths.
    EXPECT_EQ(Describe(PlanConversion(Request({pics + "/d.gif"})), folder.path()),
              (std::vector<std::string>{"pics/d.gif: the output would be the file itself"}));

    // The same file by two names is one input: its second naming would write the same output.
    EXPECT_EQ(Describe(PlanConversion(Request({pics + "/d.gif", pics + "/../pics/d.gif"}, out, false)), folder.path()),
              (std::vector<std::string>{"pics/d.gif: out/d.png exists (--overwrite replaces it)",
                                        "pics/../pics/d.gif: out/d.png exists (--overwrite replaces it)"}));
}

// A walk into pics/out would take earlier outputs as new inputs and add a line for pics/out/a.png.
// The single line expected shows that it is left out, while the file in it still counts as an
// existing output.
TEST(ConvertPlan, TheOutputFolderInsideAnInputIsNotWalked)
{
    TempFolder folder;
    folder.Write("pics/a.gif", "");
    folder.Write("pics/out/a.png", "");
    // Recursive, since without it no subfolder would be entered and the test would show nothing.
    ConvertPlan plan = PlanConversion(Request({folder.path() + "/pics"}, folder.path() + "/pics/out", true));
    EXPECT_EQ(Describe(plan, folder.path()), (std::vector<std::string>{"pics/a.gif: pics/out/a.png exists (--overwrite replaces it)"}));
}

// One missing path is enough to set the error, even after a path that exists. The message begins
// with the path as it was given.
TEST(ConvertPlan, APathThatIsNotThereIsAnError)
{
    TempFolder folder;
    folder.Write("a.gif", "");
    ConvertPlan plan = PlanConversion(Request({folder.path() + "/a.gif", folder.path() + "/nothing"}));
    EXPECT_EQ(plan.error, folder.path() + "/nothing: no such file or folder");
}

}  // namespace
