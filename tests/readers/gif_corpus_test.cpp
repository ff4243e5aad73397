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

// Which decoder's picture a file must give.
enum class Decoder { Pillow, ImageMagick };

// Pillow's picture, or ImageMagick's (the frames composed with -coalesce on the logical
// screen, the last taken; Pillow still gives the frame count and the first frame's box).
Reference PillowPicture(const std::string& path, const std::string& scratch, Decoder decoder = Decoder::Pillow)
{
    static const char* kScript =
        "import sys, subprocess\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1])\n"
        "box = im.tile[0][1] if im.tile else (0, 0) + im.size\n"
        "frames = getattr(im, 'n_frames', 1)\n"
        "size = im.size\n"
        "if sys.argv[3] == 'magick':\n"
        "    header = open(sys.argv[1], 'rb').read(10)\n"
        "    size = (header[6] | header[7] << 8, header[8] | header[9] << 8)\n"
        "    raw = subprocess.run(['convert', sys.argv[1], '-coalesce', '-depth', '8', 'rgba:-'],\n"
        "                         capture_output=True).stdout\n"
        "    pixels = raw[len(raw) - size[0] * size[1] * 4:]\n"
        "else:\n"
        "    im.seek(frames - 1)\n"
        "    pixels = im.convert('RGBA').tobytes()\n"
        "head = '%d %d %d %d %d %d %d\\n' % (size + (frames,) + tuple(box))\n"
        "open(sys.argv[2], 'wb').write(head.encode() + pixels)\n";
    std::string script = scratch + "/pillow.py", out = scratch + "/pillow.out";
    std::ofstream(script) << kScript;
    std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' '" + out + "' " +
                          (decoder == Decoder::ImageMagick ? "magick" : "pillow") + " 2>/dev/null";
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

// Files of the main folder whose result is not Pillow's, and why: a message, a picture
// that is not compared, or ImageMagick's picture instead.
struct Departure {
    const char* name;
    const char* message;   // the message the reader gives, or nullptr: viewed
    Decoder follow;        // for a viewed file: Pillow here means not compared
};
constexpr Departure kDepartures[] = {
    // The merged palette has no room for later local tables: their colours are mapped to
    // the nearest colours already there.
    {"gdkpixbuf__circular-table.gif", nullptr, Decoder::Pillow},
    {"libgd__bug00060.gif", nullptr, Decoder::Pillow},
    {"pillow__animated_hopper.gif", nullptr, Decoder::Pillow},
    {"pillow__comment_after_last_frame.gif", nullptr, Decoder::Pillow},
    {"pillow__iss634.gif", nullptr, Decoder::Pillow},
    {"pillow__palette_not_needed_for_second_frame.gif", nullptr, Decoder::Pillow},
    {"pillow__second_frame_comment.gif", nullptr, Decoder::Pillow},
    {"pygif__high-color.gif", nullptr, Decoder::Pillow},
    {"wuffs__animated-red-blue.gif", nullptr, Decoder::Pillow},
    // (Pillow fails on this one: a transparent second frame with a table of its own.)
    {"pillow__no_palette_with_transparency_after_rgb.gif", nullptr, Decoder::Pillow},
    // The reader draws the plain text into the picture; Pillow and ImageMagick leave it out.
    {"libgd__plain_text_ext.gif", nullptr, Decoder::Pillow},
    // Pixels of colours the two-colour table does not have: ImageMagick refuses the file
    // ("invalid colormap index"), Pillow makes them white; the reader shows the palette's
    // unfilled entries, black.
    {"libgd__unitialized_memory_read.gif", nullptr, Decoder::Pillow},
    // Minimum code size 11: only 2 to 8 are taken.
    {"pillow__issue_2811.gif", "ERROR 7 reading GIF file ", Decoder::Pillow},
    {"pygif__max-codes.gif", "ERROR 7 reading GIF file ", Decoder::Pillow},
    // A logical screen wider than any stored line (65535 x 1): kept reduced, viewed and not
    // compared (the reduction has tests of its own).
    {"pygif__max-width.gif", nullptr, Decoder::Pillow},
    // Disposal: Pillow restores the first frame of a file to itself (disposal 3) and fills
    // a disposed rectangle with colour 0 of the frame's own local table (disposal 2), or
    // leaves it as the frame drew it. The reader restores what was there before the frame
    // (the background) and fills with the background colour of the global table, as the
    // format says; ImageMagick does the same (a transparent background there: the store's
    // background colour).
    {"libgd__dispose_previous.gif", nullptr, Decoder::ImageMagick},
    {"pillow__dispose_bgnd.gif", nullptr, Decoder::ImageMagick},
    {"serenity__animated_transparent_loop.gif", nullptr, Decoder::ImageMagick},
    {"serenity__animated_transparent_loop_frames_out_of_bounds.gif", nullptr, Decoder::ImageMagick},
    {"wuffs__background-color.gif", nullptr, Decoder::ImageMagick},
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
        } else if (!departure || departure->follow == Decoder::ImageMagick) {
            Reference ref = PillowPicture(path, folder_.string(), departure ? departure->follow : Decoder::Pillow);
            if (ref.ok) {
                std::string first;
                int differ = Compare(got, ref, BackgroundOf(path), first);
                EXPECT_EQ(differ, 0) << "of " << ref.width * ref.height << "; first " << first;
            } else {
                ADD_FAILURE() << "no independent picture of it";
            }
        }
        TearDown();
        SetUp();
    }
}

// Every broken or unusual file: the message the reader gives for it, nullptr when the
// picture is shown, or kCancelled when the stand-in user's Escape at a wait ends it. None
// may crash, hang, or leave the store or the scratch store held.
struct BadFile {
    const char* name;
    const char* message;
};
constexpr const char* kCancelled = "";
constexpr BadFile kBadFiles[] = {
    {"afl__firefox-gif-leak2.gif", nullptr},
    {"corkami__gif8.bin", "Invalid GIF format"},
    {"corkami__gif87a.bin", "Invalid GIF format"},
    {"corkami__gif89a.bin", "Invalid GIF format"},
    {"craft__frames-200-disposal3-1280x1000.gif", nullptr},
    {"craft__frames-3000-wait15s-restore.gif", kCancelled},   // 3,000 waits for input: the Escape at the first ends it
    {"craft__image-65535-wide-in-small-screen.gif", nullptr},   // clipped to the store
    {"craft__image-far-offset.gif", nullptr},   // wholly outside the store: the background
    {"craft__image-height-65535.gif", nullptr},
    {"craft__image-offset-past-row.gif", nullptr},
    {"craft__image-wider-than-screen.gif", nullptr},   // clipped to the store
    {"craft__interlaced-h1-7.gif", nullptr},
    {"craft__lzw-code-size-1.gif", "ERROR 7 reading GIF file "},   // only 2 to 8 are taken
    {"craft__lzw-code-size-12.gif", "ERROR 7 reading GIF file "},   // only 2 to 8 are taken
    {"craft__many-lct-256.gif", nullptr},
    {"craft__plaintext-cell-0x0.gif", nullptr},
    {"craft__plaintext-crlf-flood.gif", nullptr},
    {"craft__plaintext-offgrid.gif", nullptr},
    {"craft__screen-1280x40000.gif", nullptr},
    {"gdkpixbuf__bug778584.gif", "Invalid GIF format"},
    {"gdkpixbuf__hang_114.gif", "ERROR 4 reading GIF file "},   // a code past the table
    {"gdkpixbuf__icc-color-profile-empty.gif", nullptr},
    {"gdkpixbuf__invalid.1.gif", "ERROR reading GIF file"},   // a screen too wide is reduced; its data end at once
    {"gdkpixbuf__invalid.2.gif.disabled", "ERROR reading GIF file"},
    {"gdkpixbuf__invalid.3.gif.disabled", "ERROR reading GIF file"},
    {"gdkpixbuf__valid.1.gif", nullptr},
    {"imagers__issue_1455_oversized.gif", nullptr},   // image larger than the screen
    {"imagers__oob.gif", nullptr},
    {"imagers__zero-loop-count.gif", "ERROR reading GIF file"},
    {"imggif__issue-101-infinite-empty-loop.gif", "ERROR 7 reading GIF file "},   // its wide screen shown reduced, then a bad code size
    {"imggif__issue-117-out-of-range.gif", "ERROR 7 reading GIF file "},   // code size 0
    {"imggif__issue-209-extension-block-type.gif", nullptr},   // an unknown extension: passed over
    {"imggif__issue-96-small-codesize.gif", "ERROR 7 reading GIF file "},
    {"libgd__bad_magic.gif", "Invalid GIF format"},
    {"libgd__bug00005_0.gif", "ERROR reading GIF file"},
    {"libgd__bug00005_1.gif", "ERROR reading GIF file"},
    {"libgd__bug00005_2.gif", nullptr},   // an image of 65535 x 65535: shown reduced to fit the store
    {"libgd__bug00005_3.gif", "ERROR 7 reading GIF file "},
    {"libgd__no_trailer.gif", nullptr},
    {"libgd__ossfuzz5700.gif", "ERROR 7 reading GIF file "},   // 8224 x 8224, shown reduced, then a bad code size
    {"libgd__truncated_lzw.gif", "ERROR 3 reading GIF file "},
    {"libvips__invalid_multiframe.gif", "ERROR 4 reading GIF file "},
    {"libvips__truncated.gif", "ERROR 3 reading GIF file "},
    {"pillow__background_outside_palette.gif", nullptr},
    {"pillow__decompression_bomb.gif", "ERROR 7 reading GIF file "},
    {"pillow__hopper_zero_comment_subblocks.gif", nullptr},
    {"pillow__missing_background.gif", nullptr},
    {"pillow__no_palette.gif", nullptr},
    {"pillow__zero_width.gif", "ERROR 7 reading GIF file "},
    {"pygif__extra-data.gif", nullptr},
    {"pygif__extra-pixels.gif", nullptr},
    {"pygif__image-zero-height.gif", "ERROR 2 reading GIF file "},   // local table cut short
    {"pygif__image-zero-size.gif", "ERROR 2 reading GIF file "},
    {"pygif__image-zero-width.gif", "ERROR 7 reading GIF file "},
    {"pygif__invalid-ascii-comment.gif", nullptr},
    {"pygif__invalid-background.gif", nullptr},
    {"pygif__invalid-code.gif", "ERROR 4 reading GIF file "},
    {"pygif__invalid-colors.gif", nullptr},
    {"pygif__invalid-transparent.gif", nullptr},
    {"pygif__invalid-utf8-comment.gif", nullptr},
    {"pygif__max-size.gif", "ERROR reading GIF file"},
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
    {"serenity__bad_lzw_data.gif", "ERROR 4 reading GIF file "},
    {"wuffs__empty-palette.gif", nullptr},
    {"wuffs__frame-out-of-bounds.gif", nullptr},
    {"wuffs__hippopotamus.interlaced.truncated.gif", "ERROR 3 reading GIF file "},
    {"wuffs__metadata-empty.gif", nullptr},
    {"wuffs__pixel-data-not-enough.gif", nullptr},
    {"wuffs__pixel-data-too-much-bad-lzw.gif", "ERROR 4 reading GIF file "},   // a bad code after the last row
    {"wuffs__pixel-data-too-much-good-lzw.gif", nullptr},
    {"wuffs__zero-width-frame.gif", nullptr},
};

TEST_F(GifCorpusTest, BadFilesGiveTheirMessage)
{
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KALEIDON_CORPUS "/gif/bad")) files += entry.is_regular_file();
    EXPECT_EQ(files, std::size(kBadFiles)) << "a file of the folder has no expectation here";
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        GifOutcome got = Read(DosPathOfHost(KALEIDON_CORPUS "/gif/bad/" + std::string(bad.name)));
        if (bad.message == kCancelled) {
            EXPECT_FALSE(got.viewed);
            EXPECT_EQ(got.status, kStatusCancelled);
            EXPECT_TRUE(got.messages.empty());
        } else if (bad.message) {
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
