// The JPEG reader on the corpus: every file is shown and equals an independent decoder
// or gets the library's or the reader's message; none may crash, hang, or leave a store,
// the staging store or the header file behind. The staging rows must hold the decoder's
// pixels exactly; gray pictures must show them through the gray ramp, colour pictures what
// the reference reduction makes of them for each palette setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/corpus.h"
#include "colour/colour_reduction.h"
#include "readers/tga_fixture.h"
#include "support/colour_reference.h"

namespace {

// The independent picture of a file. Pillow (over the same libjpeg, with its own data
// source) for most: with truncated files allowed, it decodes them as the library does up
// to the end of the file, as the reader does. But Pillow leaves the library's block
// smoothing on, which fills in the coefficients a progressive picture's missing later scans
// would have given, and has no way to switch it off; the reader switches it off. ImageMagick
// lets it be switched off, and agrees with Pillow on every picture of the corpus with
// smoothing on, and with the reader with it off: progressive pictures are ImageMagick's.
const char* const kReferenceScript =
    "import sys, subprocess\n"
    "from PIL import Image, ImageFile\n"
    "ImageFile.LOAD_TRUNCATED_IMAGES = True\n"
    "im = Image.open(sys.argv[1])\n"
    "mode = im.mode\n"
    "if mode not in ('L', 'RGB'): sys.exit(1)\n"
    "if im.info.get('progressive'):\n"
    "    raw = subprocess.run(['convert', '-define', 'jpeg:block-smoothing=false', sys.argv[1], '-depth', '8',\n"
    "                          'gray:-' if mode == 'L' else 'rgb:-'], capture_output=True).stdout\n"
    "    size = im.size[0] * im.size[1] * len(mode)\n"
    "    if len(raw) < size: sys.exit(1)\n"
    "    im = Image.frombytes(mode, im.size, raw[:size])\n"
    "head = '%d %d %s\\n' % (im.size[0], im.size[1], mode)\n"
    "gray = im.tobytes() if mode == 'L' else b''\n"
    "open(sys.argv[2], 'wb').write(head.encode() + im.convert('RGB').tobytes() + gray)\n";

std::optional<PillowImage> ReferencePicture(const std::string& path, const std::string& scratch)
{
    const std::string script = scratch + "/reference.py", out = scratch + "/reference.out";
    std::ofstream(script) << kReferenceScript;
    const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' '" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream in(out, std::ios::binary);
    PillowImage image;
    in >> image.width >> image.height >> image.mode;
    in.get();
    std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    if (bytes.size() != pixels * (image.mode == "L" ? 4 : 3)) return std::nullopt;
    image.rgb.assign(bytes.begin(), bytes.begin() + static_cast<long>(3 * pixels));
    if (image.mode == "L") image.indices.assign(bytes.begin() + static_cast<long>(3 * pixels), bytes.end());
    return image;
}

// Files of the main folder that show a box: the variants the reader does not take (CMYK
// and YCCK, whose four components the library converts to neither gray nor RGB; 12-bit
// samples; pictures wider than a stored line, decoded and then refused), and files shown
// with the library's first warning (extraneous bytes, a truncated file).
struct Boxes {
    const char* name;
    std::vector<std::string> messages;   // the boxes the reader shows, in order
    bool shown;
    bool reduced = false;                // shown reduced: its reduction has tests of its own
};
const Boxes kBoxes[] = {
    {"gdkpixbuf__bug753605-atsize.jpg", {"Premature EOF in JPEG file"}, true},
    {"gdkpixbuf__premature-end.jpg", {"Unsupported color conversion request"}, false},   // CMYK
    {"jpegdec__extraneous-data.jpg", {"Corrupt JPEG data: 3 extraneous bytes"}, true},
    {"jpegdec__jpg-cmyk-1.jpg", {"Unsupported color conversion request"}, false},
    {"jpegdec__mjpeg.jpg", {"Corrupt JPEG data: 6 extraneous bytes"}, true},
    {"libgd__bug_double_free.jpg", {"Corrupt JPEG data: premature end of d"}, true, true},
    {"pillow__pil_sample_cmyk.jpg", {"Unsupported color conversion request"}, false},
    {"pillow__ultrahdr.jpg", {"Premature EOF in JPEG file"}, true, true},
    {"serenity__12-bit-progressive.jpg", {"Unsupported JPEG data precision 12"}, false},
    {"serenity__12-bit.jpg", {"Unsupported JPEG data precision 12"}, false},
    {"serenity__random_bytes_between_segments.jpg", {"Corrupt JPEG data: 255 extraneous byt"}, true},
    {"serenity__ycck-1111.jpg", {"Unsupported color conversion request"}, false},
    {"serenity__ycck-2111.jpg", {"Unsupported color conversion request"}, false},
    {"serenity__ycck-2112.jpg", {"Unsupported color conversion request"}, false},
    {"wuffs__182.0-original.jpg", {"Corrupt JPEG data: 29 extraneous byte"}, true},
};

// Every file of the bad folder: the boxes it shows (the first warning, then any error),
// whether it is shown, and whether its picture is compared with the independent one.
struct BadFile {
    const char* name;
    std::vector<std::string> messages;
    bool shown;
    bool compare;
};
const BadFile kBadFiles[] = {
    {"afl__firefox-chrome-leak.jpg", {"Corrupt JPEG data: 14 extraneous byte"}, true, true},
    {"afl__libjpeg-turbo-dht-leak.jpg", {"Corrupt JPEG data: bad Huffman code"}, true, true},
    {"afl__photoshop-mem-leak.jpg", {"Corrupt JPEG data: bad Huffman code"}, true, true},
    // A truncated arithmetic-coded picture of one pixel: Pillow pads what is missing with
    // black (0), djpeg decodes it as the reader does (190); ImageMagick refuses it. Shown,
    // not compared.
    {"corkami__small-invalid.jpg", {"Premature EOF in JPEG file"}, true, false},
    {"exiv2__008-invalid-mem", {"Unsupported marker type 0x30"}, false, false},
    {"exiv2__02-Invalid-mem-def", {"Unsupported marker type 0x30"}, false, false},
    {"exiv2__1-string-format.jpg", {"Premature EOF in JPEG file", "Empty JPEG file"}, false, false},
    {"exiv2__2-invalid-memory-access", {"Premature EOF in JPEG file", "Bogus marker length"}, false, false},
    {"exiv2__crash-23eba73bb01cb01caa96a389eb12955c34b98a37.jpg", {"Not a JPEG file: starts with 0xff 0x0"}, false, false},
    {"exiv2__iptc-psAPP13-wIPTCempty-psAPP13-wIPTC.jpg", {}, true, true},
    {"exiv2__iptc-psAPP13-wIPTCmid1-wIPTCempty-wIPTCmid2.jpg", {}, true, true},
    {"exiv2__issue_1881_coverage.jpg", {"Empty JPEG file"}, false, false},
    {"exiv2__issue_1881_poc.jpg", {"Unsupported marker type 0x52"}, false, false},
    {"exiv2__issue_1912_poc.jpg", {"Corrupt JPEG data: 32 extraneous byte", "Empty JPEG file"}, false, false},
    {"exiv2__issue_1918_poc1.jpg", {}, true, true},
    {"exiv2__issue_1918_poc3.jpg", {}, true, true},
    {"exiv2__issue_1934_poc1-thumb.jpg", {}, true, true},
    {"exiv2__issue_1934_poc4.jpg", {}, true, true},
    {"exiv2__issue_2027_poc.jpg", {"Corrupt JPEG data: 16 extraneous byte", "Empty JPEG file"}, false, false},
    {"exiv2__issue_2160_poc.jpg", {"Not a JPEG file: starts with 0x00 0x0"}, false, false},
    {"exiv2__issue_2427_poc.jpg", {"Not a JPEG file: starts with 0x00 0x0"}, false, false},
    {"exiv2__issue_3455_sigma_print0x0008_empty.jpg", {"Premature EOF in JPEG file", "Invalid component ID 217 in SOS"}, false, false},
    {"exiv2__issue_3455_sigma_print0x0009_empty.jpg", {"Premature EOF in JPEG file", "Invalid component ID 217 in SOS"}, false, false},
    {"exiv2__issue_853_poc.jpg", {"Corrupt JPEG data: 1085 extraneous by", "Unsupported marker type 0x04"}, false, false},
    {"exiv2__issue_ghsa_g44w_q3vm_gwjq_poc.jpg", {"Corrupt JPEG data: 23 extraneous byte", "Empty JPEG file"}, false, false},
    {"exiv2__issue_ghsa_hrw9_ggg3_3r4r_poc.jpg", {"Not a JPEG file: starts with 0x00 0x0"}, false, false},
    {"exiv2__issue_ghsa_mvc4_g5pv_4qqq_poc.jpg", {"Warning: unknown JFIF revision number", "Empty JPEG file"}, false, false},
    {"exiv2__pocIssue283.jpg", {"Not a JPEG file: starts with 0x49 0x4"}, false, false},
    {"exiv2__pr_1994_poc1.jpg", {}, true, true},
    {"exiv2__pr_1994_poc2.jpg", {}, true, true},
    {"exiv2__table.jpg.c1gd", {"Empty JPEG file"}, false, false},
    {"exiv2__table.jpg.egd", {"Empty JPEG file"}, false, false},
    {"gdkpixbuf__CVE-2017-2862.jpg", {"Corrupt JPEG data: 3 extraneous bytes", "Unsupported color conversion request"}, false, false},
    {"gdkpixbuf__bug775697.jpg", {"Corrupt JPEG data: 2 extraneous bytes", "Quantization table 0x00 was not defin"}, false, false},
    {"gdkpixbuf__issue205.jpg", {"ERROR allocating buffer for image", "Not enough XMEM for temp file"}, false, false},   // 64250 x 64250
    {"gdkpixbuf__valid.1.jpeg", {}, true, true},
    {"gdkpixbuf__valid.2.jpeg", {}, true, true},
    {"imagers__oss-fuzz-36829.jpeg", {"Corrupt JPEG data: 1 extraneous bytes", "Invalid component ID 93 in SOS"}, false, false},
    {"jpegdec__dc-predictor-overflow.jpg", {"Corrupt JPEG data: premature end of d"}, true, true},
    {"jpegdec__invalid-dimensions.jpg", {"Empty JPEG image (DNL not supported)"}, false, false},
    {"jpegdec__jpeg_lossless_sel1.jpg", {"Unsupported JPEG process: SOF type 0x"}, false, false},
    {"jpegdec__jpg-size-6x6.jpg", {"Not a JPEG file: starts with 0x89 0x5"}, false, false},   // a PNG file
    {"jpegdec__max_size.jpg", {"Maximum supported image dimension is"}, false, false},
    {"jpegdec__missing-sof.jpg", {"Premature EOF in JPEG file", "Empty JPEG file"}, false, false},
    {"jpegdec__missing-sos.jpg", {"Invalid JPEG file structure: missing"}, false, false},
    {"jpegdec__null_height.jpg", {"Empty JPEG image (DNL not supported)"}, false, false},
    {"jpegdec__progressive-missing-ac.jpg", {}, true, true},
    {"libgd__conv_test.jpeg", {}, true, true},
    {"libgd__truncated.jpeg", {"Premature EOF in JPEG file", "Empty JPEG file"}, false, false},
    {"libvips__truncated.jpg", {"Premature EOF in JPEG file"}, true, true},
    {"ljt__monkey12.jpg", {"Unsupported JPEG data precision 12"}, false, false},
    {"ljt__testimgari.jpg", {}, true, true},   // arithmetic coding
    {"pillow__broken_exif_dpi.jpg", {}, true, true},
    {"pillow__empty_gps_ifd.jpg", {}, true, true},
    {"pillow__hopper_bad_exif.jpg", {"Corrupt JPEG data: 1214 extraneous by"}, true, true},
    {"pillow__invalid-exif-without-x-resolution.jpg", {}, true, true},
    {"pillow__invalid-exif.jpg", {}, true, true},
    {"pillow__jpeg_ff00_header.jpg", {"Corrupt JPEG data: 4 extraneous bytes"}, true, true},
    {"pillow__junk_jpeg_header.jpg", {"Corrupt JPEG data: 5 extraneous bytes"}, true, true},
    {"pillow__sugarshack_bad_mpo_header.jpg", {}, true, true},
    {"pillow__truncated_jpeg.jpg", {"Premature EOF in JPEG file"}, true, true},
    {"serenity__clusterfuzz-testcase-minimized-FuzzJPEGLoader-5874221639335936", {"Corrupt JPEG data: 11 extraneous byte", "Empty JPEG file"}, false, false},
    {"serenity__gradient_empty_icc.jpg", {}, true, true},
    {"serenity__oss-fuzz-testcase-59785.jpg", {"Premature EOF in JPEG file", "Bogus Huffman table definition"}, false, false},
    {"serenity__oss-fuzz-testcase-62584.jpg", {"Bogus marker length"}, false, false},
    {"serenity__oss-fuzz-testcase-63815.jpg", {"Corrupt JPEG data: premature end of d", "Didn't expect more than one scan"}, false, false},
    {"wuffs__182.1-byte-change.jpg", {"Corrupt JPEG data: 29 extraneous byte"}, true, true},
    {"wuffs__182.2-byte-change.jpg", {"Corrupt JPEG data: 31 extraneous byte"}, true, true},
    {"wuffs__hippopotamus-bad-comment-length.jpeg", {}, true, true},
    {"wuffs__peacock.default.truncated.jpeg", {"Premature EOF in JPEG file"}, true, true},
};

class JpegCorpus : public TgaJpegTest {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CORPUS();
        TgaJpegTest::SetUp();
    }
    // Reads the file with each palette setting that matters for it, expecting `messages`;
    // a shown picture is checked against Pillow's with `compare`.
    void ReadAndCompare(const std::string& relative, const std::vector<std::string>& messages, bool shown, bool compare)
    {
        const std::string path = KALEIDON_CORPUS "/" + relative;
        std::optional<PillowImage> pillow;
        std::array<std::optional<ReducedImage>, 3> references;
        bool gray = false;
        if (compare) {
            TempFolder scratch;
            pillow = ReferencePicture(path, scratch.path());
            ASSERT_TRUE(pillow) << "no independent picture of it";
            gray = pillow->mode == "L";
            if (!gray) references = ReferenceReductions(pillow->rgb, pillow->width, pillow->height);
        }
        const std::vector<int> methods = shown && !gray ? std::vector<int>{kPaletteStandard, kPaletteOptimize, kPaletteOptDith}
                                                        : std::vector<int>{kPaletteOptDith};
        for (int method : methods) {
            SCOPED_TRACE("method " + std::to_string(method));
            Settings.PaletteMethod = static_cast<int16_t>(method);
            ReadOutcome got = ReadJpegFile(Corpus(relative));
            EXPECT_EQ(got.viewed, shown) << got.FirstMessage();
            EXPECT_EQ(got.messages, messages);
            EXPECT_TRUE(got.storeReleased);
            EXPECT_TRUE(got.stagingReleased);
            EXPECT_FALSE(got.headerFileLeft);
            if (got.viewed && compare) {
                const int width = pillow->width, height = pillow->height;
                // The staging rows: blue, green, red (or gray), each row of even length.
                const int channels = gray ? 1 : 3, stride = XmemEven(width * channels);
                ASSERT_EQ(got.staging.size(), static_cast<size_t>(stride) * height);
                int differ = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        for (int c = 0; c < channels; ++c) {
                            size_t source = (static_cast<size_t>(y) * width + x) * 3 + (gray ? 0 : 2 - c);
                            differ += got.staging[static_cast<size_t>(y) * stride + x * channels + c] != pillow->rgb[source];
                        }
                EXPECT_EQ(differ, 0) << "staging bytes differ";
                Expected want;
                if (gray) {
                    want.width = width;
                    want.height = height;
                    for (size_t i = 0; i < pillow->indices.size(); ++i) {
                        uint8_t v = pillow->indices[i];
                        want.index.push_back(v);
                        want.colour.push_back(Rgb{static_cast<uint8_t>(v / 4), static_cast<uint8_t>(v / 4), static_cast<uint8_t>(v / 4)});
                    }
                } else {
                    ASSERT_TRUE(references[static_cast<size_t>(method)]) << "no reference";
                    want = ExpectedOfReduced(*references[static_cast<size_t>(method)], width, height, false);
                }
                std::string first;
                EXPECT_EQ(CountDifferences(got, want, first), 0) << "of " << width * height << "; first " << first;
            }
            Fresh();
        }
    }
};

TEST_F(JpegCorpus, EveryFileIsShownAsTheIndependentDecoderDecodesItOrGetsItsMessage)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(KALEIDON_CORPUS "/jpeg"))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), 30u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Boxes* boxes = nullptr;
        for (const Boxes& b : kBoxes)
            if (name == b.name) boxes = &b;
        if (boxes)
            ReadAndCompare("jpeg/" + name, boxes->messages, boxes->shown, boxes->shown && !boxes->reduced);
        else
            ReadAndCompare("jpeg/" + name, {}, true, true);
    }
}

TEST_F(JpegCorpus, BadFilesGiveTheirMessageOrAreShown)
{
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KALEIDON_CORPUS "/jpeg/bad")) files += entry.is_regular_file();
    EXPECT_EQ(files, std::size(kBadFiles)) << "a file of the folder has no expectation here";
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        ReadAndCompare("jpeg/bad/" + std::string(bad.name), bad.messages, bad.shown, bad.compare && PillowAvailable());
    }
}

}  // namespace
