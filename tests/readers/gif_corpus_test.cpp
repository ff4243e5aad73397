// The GIF reader on the corpus: every good file decoded into the store matches an
// independent decoder (Pillow) pixel for pixel through the palette, and every broken file
// gives its message and the program goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/corpus.h"
#include "readers/gif_builder.h"
#include "readers/gif_fixture.h"

namespace {

// Pillow's picture of the file: the last frame composed as GIF viewers show it, in RGBA,
// with the box of the first frame and the file's frame count.
struct Reference {
    bool ok = false;
    int width = 0, height = 0, frames = 0;
    int box[4] = {};               // first frame: left, top, right, bottom (exclusive)
    std::vector<uint8_t> rgba;
};

Reference PillowPicture(const std::string& path, const std::string& scratch)
{
    static const char* kScript =
        "import sys\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1])\n"
        "box = im.tile[0][1] if im.tile else (0, 0) + im.size\n"
        "frames = getattr(im, 'n_frames', 1)\n"
        "im.seek(frames - 1)\n"
        "rgba = im.convert('RGBA')\n"
        "head = '%d %d %d %d %d %d %d\\n' % (rgba.size + (frames,) + tuple(box))\n"
        "open(sys.argv[2], 'wb').write(head.encode() + rgba.tobytes())\n";
    std::string script = scratch + "/pillow.py", out = scratch + "/pillow.out";
    std::ofstream(script) << kScript;
    std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' '" + out + "' 2>/dev/null";
    Reference ref;
    if (std::system(command.c_str()) != 0) return ref;
    std::ifstream in(out, std::ios::binary);
    in >> ref.width >> ref.height >> ref.frames >> ref.box[0] >> ref.box[1] >> ref.box[2] >> ref.box[3];
    in.get();
    ref.rgba.assign(std::istreambuf_iterator<char>(in), {});
    ref.ok = ref.rgba.size() == static_cast<size_t>(ref.width) * ref.height * 4;
    return ref;
}

bool PillowAvailable()
{
    return std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0;
}

// Files of the main folder whose result is not Pillow's, and why.
struct Departure {
    const char* name;
    const char* message;   // the message the reader gives, or nullptr: viewed, colours differ
};
constexpr Departure kDepartures[] = {
    // The merged palette has no room for later local tables: their colours are mapped to
    // the nearest colours already there.
    {"pillow__comment_after_last_frame.gif", nullptr},
    {"pillow__iss634.gif", nullptr},
    {"pygif__high-color.gif", nullptr},
    // Minimum code size 11: only 2 to 8 are taken.
    {"pygif__max-codes.gif", "ERROR 7 reading GIF file "},
    // A logical screen wider than any stored line.
    {"pygif__max-width.gif", "ERROR Max image width of 1280 bytes"},
};

class GifCorpusTest : public GifTest {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CORPUS();
        GifTest::SetUp();
    }
    // Compares the stored picture with Pillow's over the logical screen; returns the
    // number of pixels that differ and describes the first. Where Pillow's picture is
    // transparent, and outside the only image of a file, the store holds the background.
    int Compare(const GifOutcome& got, const Reference& ref, int background, std::string& first)
    {
        int differ = 0;
        int width = std::min(got.width, ref.width), height = std::min(got.height, ref.height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                Rgb have = got.Colour(x, y);
                const uint8_t* pillow = &ref.rgba[(static_cast<size_t>(y) * ref.width + x) * 4];
                bool outside = ref.frames == 1 && (x < ref.box[0] || y < ref.box[1] || x >= ref.box[2] || y >= ref.box[3]);
                Rgb want{static_cast<uint8_t>(pillow[0] >> 2), static_cast<uint8_t>(pillow[1] >> 2),
                         static_cast<uint8_t>(pillow[2] >> 2)};
                if (pillow[3] == 0 || outside)
                    want = {got.palette.rgb[background][0], got.palette.rgb[background][1], got.palette.rgb[background][2]};
                if (have != want && differ++ == 0) {
                    std::ostringstream text;
                    text << "(" << x << "," << y << ") index " << int(got.Pixel(x, y)) << " = " << int(have[0]) << ","
                         << int(have[1]) << "," << int(have[2]) << " want " << int(want[0]) << "," << int(want[1])
                         << "," << int(want[2]);
                    first = text.str();
                }
            }
        return differ;
    }
};

int BackgroundOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char header[13] = {};
    in.read(header, sizeof header);
    return static_cast<uint8_t>(header[11]);
}

TEST_F(GifCorpusTest, GoodFilesMatchPillow)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(KALEIDON_CORPUS "/gif"))
        if (entry.path().extension() == ".gif") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), 50u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string path = KALEIDON_CORPUS "/gif/" + name;
        const Departure* departure = nullptr;
        for (const Departure& d : kDepartures)
            if (name == d.name) departure = &d;
        GifOutcome got = Read(DosPathOfHost(path));
        EXPECT_TRUE(got.storeReleased);
        if (departure && departure->message) {
            EXPECT_TRUE(Showed(got, departure->message)) << departure->message;
        } else if (!got.viewed) {
            ADD_FAILURE() << "not viewed; message: " << (got.messages.empty() ? "" : got.messages.front());
        } else if (!departure) {
            Reference ref = PillowPicture(path, folder_.string());
            if (ref.ok) {
                std::string first;
                int differ = Compare(got, ref, BackgroundOf(path), first);
                EXPECT_EQ(differ, 0) << "of " << ref.width * ref.height << "; first " << first;
            } else {
                ADD_FAILURE() << "Pillow could not read it";
            }
        }
        TearDown();
        SetUp();
    }
}

// Every broken or unusual file: the message the reader gives for it, or nullptr when the
// picture is shown. None may crash, hang, or leave the store or the scratch store held.
struct BadFile {
    const char* name;
    const char* message;
};
constexpr BadFile kBadFiles[] = {
    {"imagers__issue_1455_oversized.gif", nullptr},          // image larger than the screen
    {"imagers__oob.gif", nullptr},
    {"imggif__issue-101-infinite-empty-loop.gif", "ERROR Max image width of 1280 bytes"},
    {"imggif__issue-117-out-of-range.gif", "ERROR 7 reading GIF file "},   // code size 0
    {"imggif__issue-209-extension-block-type.gif", nullptr},   // an unknown extension: passed over
    {"imggif__issue-96-small-codesize.gif", "ERROR 7 reading GIF file "},
    {"pillow__background_outside_palette.gif", nullptr},
    {"pillow__decompression_bomb.gif", "ERROR 7 reading GIF file "},
    {"pillow__hopper_zero_comment_subblocks.gif", nullptr},
    {"pillow__no_palette.gif", nullptr},
    {"pillow__zero_width.gif", "ERROR 7 reading GIF file "},
    {"pygif__extra-data.gif", nullptr},
    {"pygif__extra-pixels.gif", nullptr},
    {"pygif__image-zero-height.gif", "ERROR 2 reading GIF file "},          // local table cut short
    {"pygif__image-zero-size.gif", "ERROR 2 reading GIF file "},
    {"pygif__image-zero-width.gif", "ERROR 7 reading GIF file "},
    {"pygif__invalid-ascii-comment.gif", nullptr},
    {"pygif__invalid-background.gif", nullptr},
    {"pygif__invalid-code.gif", "ERROR 4 reading GIF file "},
    {"pygif__invalid-colors.gif", nullptr},
    {"pygif__invalid-transparent.gif", nullptr},
    {"pygif__invalid-utf8-comment.gif", nullptr},
    {"pygif__max-size.gif", "ERROR Max image width of 1280 bytes"},
    {"pygif__missing-pixels.gif", nullptr},
    {"pygif__no-clear-and-eoi.gif", "ERROR 3 reading GIF file "},
    {"pygif__no-clear.gif", nullptr},
    {"pygif__no-data.gif", "ERROR reading GIF file"},
    {"pygif__no-eoi.gif", "ERROR 3 reading GIF file "},
    {"pygif__nul-application-extension.gif", nullptr},
    {"pygif__nul-comment.gif", nullptr},
    {"pygif__overflow-codes-max.gif", "ERROR 7 reading GIF file "},
    {"pygif__overflow-codes.gif", "ERROR 7 reading GIF file "},
    {"pygif__unset-transparent.gif", nullptr},
    {"pygif__zero-height.gif", "ERROR reading GIF file"},
    {"pygif__zero-size.gif", "ERROR reading GIF file"},
    {"pygif__zero-width.gif", "ERROR reading GIF file"},
};

TEST_F(GifCorpusTest, BadFilesGiveTheirMessage)
{
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KALEIDON_CORPUS "/gif/bad")) files += entry.is_regular_file();
    EXPECT_EQ(files, std::size(kBadFiles)) << "a file of the folder has no expectation here";
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        GifOutcome got = Read(DosPathOfHost(KALEIDON_CORPUS "/gif/bad/" + std::string(bad.name)));
        if (bad.message) {
            EXPECT_FALSE(got.viewed);
            EXPECT_TRUE(Showed(got, bad.message)) << bad.message;
        } else {
            EXPECT_TRUE(got.viewed);
        }
        EXPECT_TRUE(got.storeReleased);
        EXPECT_EQ(ScratchHandle, kNoBlock);
        TearDown();
        SetUp();
    }
}

}  // namespace
