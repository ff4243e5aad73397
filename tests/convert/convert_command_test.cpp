// The command line of a conversion run: every usage error ends with status 64 and one line
// on the error output before anything is converted or made; a good line is read whichever
// way GNU programs allow its options to be written.
#include <gtest/gtest.h>

#include "convert/convert_command.h"
#include "convert_test_support.h"

namespace {

using convert_test::RunFake;
using convert_test::TreeOf;

// Each row is run as a whole command by RunFake in a fresh folder and then checked three ways: the
// exit status, the complete error text and the folder's contents. The error text is compared for
// equality, final newline included, so a second line or a changed word fails the row.
TEST(ConvertCommand, UsageErrorsEndWith64AndOneLine)
{
    TempFolder folder;
    // The folder holds a real file so that pics is a good PATH, leaving the option as the only
    // fault in the rows that pass it.
    folder.Write("pics/a.gif", "fail:should not run");
    const std::string pics = folder.path() + "/pics";
    // This folder doesn't exist yet. The last row names it beside a missing PATH, so the tree
    // check there also shows that the output folder isn't made first.
    const std::string out = "--output=" + folder.path() + "/out";
    const struct {
        std::vector<std::string> arguments;
        const char* line;
    } cases[] = {
        {{"--convert=png"}, "kaleidon: --convert needs a file or folder to convert\n"},
        {{"--convert=tiff", pics}, "kaleidon: --convert: unknown format 'tiff' (png, gif, bmp, pcx, jpg or img)\n"},
        {{"--convert=", pics}, "kaleidon: --convert: unknown format '' (png, gif, bmp, pcx, jpg or img)\n"},
        {{"--convert"}, "kaleidon: --convert needs a value\n"},
        {{"--convert=png", "--jobs=0", pics}, "kaleidon: --jobs needs a number from 1 to 256, not '0'\n"},
        {{"--convert=png", "--jobs=4x", pics}, "kaleidon: --jobs needs a number from 1 to 256, not '4x'\n"},
        {{"--convert=png", "--jobs=-2", pics}, "kaleidon: --jobs needs a number from 1 to 256, not '-2'\n"},
        {{"--convert=png", "--jobs=257", pics}, "kaleidon: --jobs needs a number from 1 to 256, not '257'\n"},
        {{"--convert=png", pics, "--jobs"}, "kaleidon: --jobs needs a value\n"},
        {{"--convert=png", "--output=", pics}, "kaleidon: --output needs a folder\n"},
        {{"--convert=png", "--recursve", pics}, "kaleidon: unknown option '--recursve'\n"},
        {{"--convert=png", "-r", pics}, "kaleidon: unknown option '-r'\n"},
        {{"--convert=png", "--quiet=yes", pics}, "kaleidon: --quiet takes no value\n"},
        // A missing PATH is refused before any other is converted.
        {{"--convert=png", out, pics, folder.path() + "/gone.gif"}, "kaleidon: gone.gif: no such file or folder\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        auto result = RunFake(c.arguments, folder.path());
        EXPECT_EQ(result.status, 64);
        EXPECT_EQ(result.errorOutput, c.line);
        // Equality with the starting tree catches both a converted picture and a newly made
        // folder.
        EXPECT_EQ(TreeOf(folder.path()), (std::set<std::string>{"pics/", "pics/a.gif"}));
    }
}

TEST(ConvertCommand, OptionsInEitherFormAnywhere)
{
    ConvertRequest request;
    // The format name is accepted in capitals, and a PATH may stand before the options. After "--"
    // nothing is an option, so "--odd.gif" and "-" join "a.gif" in paths, in the order given.
    ASSERT_EQ(ParseConvertCommand({"a.gif", "--output", "out", "--convert", "PCX", "--jobs", "3", "--recursive",
                                   "--overwrite", "--quiet", "--", "--odd.gif", "-"},
                                  &request),
              "");
    EXPECT_EQ(request.format, ConvertFormat::kPcx);
    EXPECT_EQ(request.outputFolder, "out");
    EXPECT_EQ(request.jobs, 3);
    EXPECT_TRUE(request.recursive && request.overwrite && request.quiet);
    EXPECT_EQ(request.paths, (std::vector<std::string>{"a.gif", "--odd.gif", "-"}));

    // The same request is parsed into again on purpose: it still holds 3 jobs and three set flags,
    // so the checks below pass only if parsing puts the defaults back.
    ASSERT_EQ(ParseConvertCommand({"--convert=img", "b"}, &request), "");
    EXPECT_EQ(request.format, ConvertFormat::kImg);
    EXPECT_EQ(request.jobs, 0) << "the default: the processor's cores";
    EXPECT_FALSE(request.recursive || request.overwrite || request.quiet);

    const struct {
        const char* name;
        ConvertFormat format;
    } formats[] = {{"png", ConvertFormat::kPng}, {"gif", ConvertFormat::kGif}, {"bmp", ConvertFormat::kBmp},
                   {"pcx", ConvertFormat::kPcx}, {"jpg", ConvertFormat::kJpg}, {"img", ConvertFormat::kImg}};
    for (const auto& f : formats) {
        // Since this starts as kPng, the five rows after png pass only if the call stores its
        // result.
        ConvertFormat parsed = ConvertFormat::kPng;
        EXPECT_TRUE(ParseConvertFormat(f.name, &parsed));
        EXPECT_EQ(parsed, f.format);
        // The name given to --convert is also the extension, without a dot, so the two functions
        // must stay in step.
        EXPECT_STREQ(ConvertFormatExtension(f.format), f.name);
    }
    ConvertFormat unused;
    // Names match whole: neither the longer spelling "jpeg" nor "png" with a letter added is
    // taken.
    EXPECT_FALSE(ParseConvertFormat("jpeg", &unused));
    EXPECT_FALSE(ParseConvertFormat("pngx", &unused));
}

// The rows fix where the option counts: after a PATH it does, after "--" it doesn't, and
// "--converter" isn't taken for it although it begins the same way.
TEST(ConvertCommand, OnlyAConvertOptionMakesAConversionRun)
{
    const struct {
        std::vector<const char*> arguments;
        bool convert;
    } cases[] = {
        {{"kaleidon", "/R", "PIC.GIF"}, false},
        {{"kaleidon", "--converter"}, false},
        {{"kaleidon", "--", "--convert=png"}, false},
        {{"kaleidon", "x.gif", "--convert=png"}, true},
        {{"kaleidon", "--convert", "png", "x.gif"}, true},
    };
    for (const auto& c : cases) {
        // The list has no null pointer at its end, unlike main's argv, so the count alone bounds
        // it. The const_cast only fits the parameter type; the strings are literals and must not
        // be written to.
        std::vector<char*> argv;
        for (const char* argument : c.arguments) argv.push_back(const_cast<char*>(argument));
        EXPECT_EQ(IsConvertCommand(static_cast<int>(argv.size()), argv.data()), c.convert) << c.arguments.back();
    }
}

}  // namespace
