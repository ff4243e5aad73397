// The IFF reader on the corpus, one test per file, and on files netpbm's ppmtoilbm makes
// here. netpbm's ilbmtoppm is the reference (Pillow and ImageMagick read no IFF pictures):
// - palette pictures, asked twice:
//   - the indices: ilbmtoppm reads a copy of the file holding only its BMHD and BODY
//     behind a colour map whose entry i is gray i; the red of each of its pixels is then
//     the index the reader must have stored.
//   - the colours: ilbmtoppm on the file itself, compared through the reader's palette,
//     wherever ilbmtoppm can read it so (it refuses indices beyond the colour map, which
//     the reader shows black). A picture without a colour map is gray in both.
//   Extra-halfbrite pictures are compared so too, ilbmtoppm reading a copy whose colour
//   map holds exactly 32 entries: given more it takes the file's entries 32 to 63, where
//   the Amiga's display (and the reader) halves entries 0 to 31 whatever the file holds.
//   iffshow__rt64 shows the display is right: its entries 32 to 63 are not halves, and
//   the picture drawn with them is wrong.
// - true-colour pictures (hold-and-modify, 24 and 32 planes): for each palette setting,
//   the reader's store and palette equal the tests' reduction of ilbmtoppm's picture.
//   Hold-and-modify files are given to ilbmtoppm rebuilt uncompressed with one pixel of
//   colour-map entry 0 before each line, cut off again afterwards: ilbmtoppm starts each
//   line from black, the Amiga's display (and the reader) from the border colour, entry
//   0. Files of 5 or 7 planes are given the missing top plane, all 0: the display reads
//   such a file so, ilbmtoppm takes two planes fewer than the planes for the colour-map
//   index (kimg__ham5 shows the display is right: its test card is only whole so).
//   ilbmtoppm reads no 32-plane files: it reads their first 24 planes.
// The variants the reader refuses are told from the file's own chunks: other plane counts
// than 1 to 8, 24 and 32, hold-and-modify of fewer than 5 planes, PBM pictures with Amiga
// display modes, FORM types other than ILBM and PBM, compressions other than none and
// ByteRun1, and files without a BODY; each gets "Invalid IFF/LBM file". Every other
// well-formed file is shown; a file of bad/ is shown or gets its message. None may crash,
// hang or keep the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "colour/colour_reduction.h"
#include "readers/iff.h"
#include "readers/picture_fixture.h"
#include "support/colour_reference.h"
#include "support/corpus.h"
#include "support/corpus_files.h"

namespace {

constexpr const char* kInvalid = "Invalid IFF/LBM file";

enum class Colours { Compared, NotCompared, FromUnpackedCopy };

// Files that are not simply shown and compared, or refused as their chunks say.
struct Expected {
    const char* name;
    std::vector<std::string> messages;   // empty: shown
    Colours colours;
    const char* why;
};

const std::vector<Expected>& ExpectedFiles()
{
    static const std::vector<Expected> files = {
        // CMYK instead of CMAP: gray here, ilbmtoppm takes the CMYK colours.
        {"bad/kimg__ps_testcard_cmyk.iff", {}, Colours::NotCompared, "CMYK chunk, no CMAP"},
        // Palette changes per line (PCHG): ilbmtoppm applies them, the reader keeps the CMAP.
        {"bad/kimg__aga_pchg_amiga_16cl.iff", {}, Colours::NotCompared, "PCHG palette changes"},
        // ByteRun1 runs that go on from one plane's row into the next: the reader decodes a
        // whole line of planes at a time, ilbmtoppm (and SDL_image, asked once by hand)
        // refuse the file. The reader is followed: the runs never cross a line, every line
        // is whole. ilbmtoppm is then asked on a copy unpacked a line at a time.
        {"onyx__rgb8c.ilbm", {}, Colours::FromUnpackedCopy, "runs across plane rows"},
        // 1280 x 65535 bytes are more than one block of the store holds: the picture is
        // shown at 1/2, and its BODY of a few bytes ends long before its last line.
        {"bad/craft__byterun-1280x65535-tiny.iff", {kInvalid}, Colours::NotCompared, "reduced, BODY cut short"},
        // The colour map claims 4 GB: what there is is taken, then the file ends.
        {"bad/craft__cmap-size-ffffffff.iff", {"Invalid IFF/LBM palette", kInvalid}, Colours::NotCompared, "CMAP cut short, no BODY"},
        {"bad/craft__bmhd-short.iff", {kInvalid}, Colours::NotCompared, "BMHD cut short"},
        {"bad/serenity__truncated-bmhd-chunk.iff", {kInvalid}, Colours::NotCompared, "BMHD cut short"},
        {"bad/craft__body-before-bmhd.iff", {kInvalid}, Colours::NotCompared, "BODY before BMHD"},
        {"bad/craft__planes-0.iff", {kInvalid}, Colours::NotCompared, "no planes"},
        {"bad/craft__width-0.iff", {kInvalid}, Colours::NotCompared, "no pixels"},
    };
    return files;
}

const Expected* Find(const std::string& name)
{
    for (const Expected& e : ExpectedFiles())
        if (name == e.name) return &e;
    return nullptr;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

uint32_t Be32(const std::string& s, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8 | static_cast<uint8_t>(s[at + 3]);
}
int Be16(const std::string& s, size_t at) { return static_cast<uint8_t>(s[at]) << 8 | static_cast<uint8_t>(s[at + 1]); }

std::string Be32Bytes(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The first picture of a file as its chunks tell it.
struct Picture {
    bool group = false;        // FORM, LIST or CAT
    std::string type;          // ILBM, PBM , ... of the FORM
    size_t form = 0;           // offset of the FORM's type
    bool bmhd = false, body = false;
    int width = 0, height = 0, planes = 0, masking = 0, compression = 0;
    uint32_t camg = 0;
};

Picture FirstPicture(const std::string& file)
{
    Picture p;
    if (file.size() < 12) return p;
    const std::string id = file.substr(0, 4);
    p.group = id == "FORM" || id == "LIST" || id == "CAT ";
    if (!p.group) return p;
    p.type = file.substr(8, 4);
    p.form = 8;
    for (size_t at = 12; at + 8 <= file.size();) {
        const std::string chunk = file.substr(at, 4);
        const uint32_t size = Be32(file, at + 4);
        if (chunk == "FORM" && id != "FORM" && at + 12 <= file.size()) {
            // Inside a LIST or CAT: the first FORM of a picture is the picture.
            const std::string type = file.substr(at + 8, 4);
            if (type == "ILBM" || type == "PBM ") {
                p.type = type;
                p.form = at + 8;
                at += 12;
                continue;
            }
        }
        if (chunk == "BMHD" && size >= 20 && at + 28 <= file.size()) {
            p.bmhd = true;
            p.width = Be16(file, at + 8);
            p.height = Be16(file, at + 10);
            p.planes = static_cast<uint8_t>(file[at + 16]);
            p.masking = static_cast<uint8_t>(file[at + 17]);
            p.compression = static_cast<uint8_t>(file[at + 18]);
        }
        if (chunk == "CAMG" && size >= 4 && at + 12 <= file.size()) p.camg = Be32(file, at + 8);
        if (chunk == "BODY") {
            p.body = true;
            break;
        }
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return p;
}

// Why the reader refuses the picture, or nothing when it takes it.
std::optional<std::string> Refusal(const Picture& p)
{
    if (!p.group) return "not an IFF group";
    if (p.type != "ILBM" && p.type != "PBM ") return "FORM " + p.type;
    if (!p.body) return std::string("no BODY");
    const bool deep = p.planes == 24 || p.planes == 32;
    if (p.type == "PBM ") {
        if (p.planes > 8) return std::to_string(p.planes) + " planes";
        if (p.camg & 0x880) return std::string("Amiga display mode on a PBM");
    } else if (p.planes > 8 && !deep) {
        return std::to_string(p.planes) + " planes";
    } else if (!deep && (p.camg & 0x800) && p.planes < 5) {
        return "hold-and-modify of " + std::to_string(p.planes) + " planes";
    }
    if (p.compression > 1) return "compression " + std::to_string(p.compression);
    return std::nullopt;
}

enum class Kind { Indexed, HalfBrite, HoldModify, Deep };

Kind KindOf(const Picture& p)
{
    if (p.type != "ILBM") return Kind::Indexed;
    if (p.planes == 24 || p.planes == 32) return Kind::Deep;
    if (p.camg & 0x800) return Kind::HoldModify;
    if ((p.camg & 0x80) && p.planes == 6) return Kind::HalfBrite;
    return Kind::Indexed;
}

// A copy of a FORM with its BMHD and BODY only, behind a colour map of 256 grays.
std::string GrayIndexCopy(const std::string& form)
{
    std::string chunks;
    for (size_t at = 12; at + 8 <= form.size();) {
        const std::string id = form.substr(at, 4);
        const uint32_t size = Be32(form, at + 4);
        const size_t whole = 8 + static_cast<size_t>(size) + (size & 1);
        if (id == "BMHD") chunks += form.substr(at, whole);
        if (id == "BODY") {
            chunks += "CMAP" + Be32Bytes(768);
            for (int i = 0; i < 256; ++i) chunks += std::string(3, static_cast<char>(i));
            chunks += form.substr(at);
            break;
        }
        at += whole;
    }
    return "FORM" + Be32Bytes(static_cast<uint32_t>(chunks.size() + 4)) + form.substr(8, 4) + chunks;
}

// The file with its ByteRun1 BODY unpacked a whole line of planes at a time and its BMHD
// saying "no compression".
std::string UnpackedCopy(const std::string& file, const Picture& p)
{
    const int planeBytes = (p.width + 15) / 16 * 2;
    const size_t lineBytes = static_cast<size_t>(planeBytes) * (p.planes + (p.masking == 1 ? 1 : 0));
    std::string out = file.substr(0, 12);
    for (size_t at = 12; at + 8 <= file.size();) {
        const std::string id = file.substr(at, 4);
        const uint32_t size = Be32(file, at + 4);
        const size_t whole = 8 + static_cast<size_t>(size) + (size & 1);
        if (id == "BMHD") {
            std::string bmhd = file.substr(at, whole);
            bmhd[8 + 10] = '\0';
            out += bmhd;
        } else if (id == "BODY") {
            std::string body;
            size_t in = at + 8;
            const size_t end = std::min(file.size(), in + size);
            while (in < end) {
                std::string line;
                while (line.size() < lineBytes && in < end) {
                    const int n = static_cast<uint8_t>(file[in++]);
                    if (n < 128) {
                        line += file.substr(in, static_cast<size_t>(n) + 1);
                        in += static_cast<size_t>(n) + 1;
                    } else if (n > 128 && in < end) {
                        line += std::string(static_cast<size_t>(257 - n), file[in++]);
                    }
                }
                line.resize(lineBytes);
                body += line;
            }
            out += "BODY" + Be32Bytes(static_cast<uint32_t>(body.size())) + body;
            break;
        } else {
            out += file.substr(at, whole);
        }
        at += whole;
    }
    return out.replace(4, 4, Be32Bytes(static_cast<uint32_t>(out.size() - 8)));
}

std::string ChunkOf(const std::string& id, const std::string& data)
{
    return id + Be32Bytes(static_cast<uint32_t>(data.size())) + data + (data.size() % 2 ? std::string(1, '\0') : "");
}

// The data of a FORM's BODY, as far as the file holds it.
std::string BodyOf(const std::string& form)
{
    for (size_t at = 12; at + 8 <= form.size();) {
        const uint32_t size = Be32(form, at + 4);
        if (form.compare(at, 4, "BODY") == 0) return form.substr(at + 8, size);
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return {};
}

// The pixels of a FORM's BODY, top row first, as values of up to 32 bits (bit p from plane
// p); ByteRun1 lines are unpacked a whole line of planes at a time, as the reader does.
std::vector<uint32_t> PlaneValues(const std::string& form, const Picture& p)
{
    const std::string body = BodyOf(p.compression ? UnpackedCopy(form, p) : form);
    const size_t planeBytes = static_cast<size_t>(p.width + 15) / 16 * 2;
    const size_t lineBytes = planeBytes * static_cast<size_t>(p.planes + (p.masking == 1 ? 1 : 0));
    std::vector<uint32_t> values(static_cast<size_t>(p.width) * p.height, 0);
    for (int y = 0; y < p.height; ++y)
        for (int plane = 0; plane < p.planes; ++plane)
            for (int x = 0; x < p.width; ++x) {
                const size_t at = y * lineBytes + plane * planeBytes + x / 8;
                if (at < body.size() && (static_cast<uint8_t>(body[at]) & (0x80 >> (x % 8))))
                    values[static_cast<size_t>(y) * p.width + x] |= 1u << plane;
            }
    return values;
}

// How a FORM is written anew, uncompressed, with its BMHD, CAMG and CMAP only.
struct Rebuild {
    bool leadingPixel = false;   // a pixel of value 0 before each line
    int planes = 0;              // the planes written (0: the file's); the values' other bits are dropped
    bool mask = false;           // a mask plane after them
    int colourEntries = -1;      // the colour map cut or filled with black to so many entries (-1: as it is)
    bool noColourMap = false;    // the colour map left out
    uint32_t (*change)(uint32_t value, int x, int y) = nullptr;   // what a pixel's value becomes
};

std::string Rebuilt(const std::string& form, const Rebuild& how)
{
    const Picture p = FirstPicture(form);
    const std::vector<uint32_t> values = PlaneValues(form, p);
    const int width = p.width + (how.leadingPixel ? 1 : 0);
    const int planes = how.planes ? how.planes : p.planes;
    const size_t planeBytes = static_cast<size_t>(width + 15) / 16 * 2;
    std::string body;
    for (int y = 0; y < p.height; ++y) {
        std::string line(planeBytes * static_cast<size_t>(planes + (how.mask ? 1 : 0)), '\0');
        for (int x = 0; x < width; ++x) {
            const int from = how.leadingPixel ? x - 1 : x;
            uint32_t v = from < 0 ? 0 : values[static_cast<size_t>(y) * p.width + from];
            if (how.change) v = how.change(v, x, y);
            for (int plane = 0; plane < planes; ++plane)
                if (v >> plane & 1) line[plane * planeBytes + x / 8] |= static_cast<char>(0x80 >> (x % 8));
        }
        if (how.mask)
            for (size_t i = 0; i < planeBytes; ++i) line[planes * planeBytes + i] = '\x5A';
        body += line;
    }
    std::string chunks;
    for (size_t at = 12; at + 8 <= form.size();) {
        const std::string id = form.substr(at, 4);
        const uint32_t size = Be32(form, at + 4);
        std::string data = form.substr(at + 8, size);
        if (id == "BMHD" && data.size() >= 20) {
            data[0] = static_cast<char>(width >> 8), data[1] = static_cast<char>(width);
            data[8] = static_cast<char>(planes), data[9] = how.mask ? '\1' : '\0', data[10] = '\0';
            chunks += ChunkOf(id, data);
        } else if (id == "CAMG") {
            chunks += ChunkOf(id, data);
        } else if (id == "CMAP" && !how.noColourMap) {
            if (how.colourEntries >= 0) data.resize(3 * static_cast<size_t>(how.colourEntries), '\0');
            chunks += ChunkOf(id, data);
        } else if (id == "BODY") {
            break;
        }
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    chunks += ChunkOf("BODY", body);
    return "FORM" + Be32Bytes(static_cast<uint32_t>(chunks.size() + 4)) + form.substr(8, 4) + chunks;
}

// ilbmtoppm's picture as RGB of 8 bits, top row first; nothing when it refuses it.
std::optional<PillowImage> IlbmToPpm(const std::string& bytes, const std::string& scratch)
{
    const std::string in = scratch + "/reference.iff", out = scratch + "/reference.ppm";
    std::ofstream(in, std::ios::binary) << bytes;
    std::string command = "ilbmtoppm '" + in + "' > '" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream ppm(out, std::ios::binary);
    std::string magic;
    int maximum = 0;
    PillowImage image;
    ppm >> magic >> image.width >> image.height >> maximum;
    ppm.get();
    if (magic != "P6" || maximum <= 0 || maximum > 255) return std::nullopt;
    image.rgb.assign(std::istreambuf_iterator<char>(ppm), {});
    if (image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) return std::nullopt;
    // Gray pictures without a colour map come with the levels of their planes.
    for (uint8_t& v : image.rgb) v = static_cast<uint8_t>(v * 255 / maximum);
    return image;
}

// ilbmtoppm's picture of a true-colour FORM as the reader must show it (see the top of
// the file).
std::optional<PillowImage> TrueColourReference(const std::string& form, const Picture& p, const std::string& scratch)
{
    if (p.planes == 24) return IlbmToPpm(form, scratch);
    Rebuild how;
    how.planes = 24;
    if (p.planes == 32) return IlbmToPpm(Rebuilt(form, how), scratch);
    how.leadingPixel = true;
    how.planes = p.planes == 5 || p.planes == 7 ? p.planes + 1 : p.planes;
    std::optional<PillowImage> wide = IlbmToPpm(Rebuilt(form, how), scratch);
    if (!wide) return wide;
    PillowImage image;
    image.width = wide->width - 1;
    image.height = wide->height;
    for (int y = 0; y < image.height; ++y) {
        auto row = wide->rgb.begin() + static_cast<long>(y) * wide->width * 3;
        image.rgb.insert(image.rgb.end(), row + 3, row + static_cast<long>(wide->width) * 3);
    }
    return image;
}

bool IlbmToPpmAvailable() { return std::system("ilbmtoppm -version >/dev/null 2>&1") == 0; }

bool IsReaderMessage(const std::string& m)
{
    for (const char* known : {kInvalid, "Invalid IFF/LBM palette", "ERROR Max image width of 1280 bytes",
                              "ERROR allocating buffer for image", "Can't find adequate VESA 8-bit mode"})
        if (m == known) return true;
    return false;
}

// Reads a picture and compares it with ilbmtoppm's as the top of the file says.
class IlbmReference : public PictureTest {
protected:
    void SetUp() override
    {
        if (!IlbmToPpmAvailable()) GTEST_SKIP() << "netpbm's ilbmtoppm is not installed";
        PictureTest::SetUp();
    }

    void ExpectIndices(const PictureOutcome& got, const std::string& form)
    {
        std::optional<PillowImage> indices = IlbmToPpm(GrayIndexCopy(form), folder_.string());
        ASSERT_TRUE(indices) << "ilbmtoppm cannot read the gray copy";
        ASSERT_EQ(got.header.width, indices->width);
        ASSERT_EQ(got.header.height, indices->height);
        EXPECT_EQ(got.header.lineBytes, got.header.width);
        int differ = 0;
        std::string first;
        for (int y = 0; y < indices->height; ++y)
            for (int x = 0; x < indices->width; ++x) {
                const uint8_t want = indices->rgb[(static_cast<size_t>(y) * indices->width + x) * 3];
                if (got.At(x, y) != want && differ++ == 0) {
                    std::ostringstream text;
                    text << "(" << x << "," << y << ") " << int(got.At(x, y)) << " want " << int(want);
                    first = text.str();
                }
            }
        EXPECT_EQ(differ, 0) << "indices; first " << first;
    }

    void ExpectColours(const PictureOutcome& got, const std::string& file)
    {
        std::optional<PillowImage> ref = IlbmToPpm(file, folder_.string());
        ASSERT_TRUE(ref) << "ilbmtoppm cannot read it: list it";
        int differ = 0;
        for (int y = 0; y < ref->height; ++y)
            for (int x = 0; x < ref->width; ++x) {
                const uint8_t* want = &ref->rgb[(static_cast<size_t>(y) * ref->width + x) * 3];
                differ += got.Colour(x, y) != Rgb{static_cast<uint8_t>(want[0] >> 2), static_cast<uint8_t>(want[1] >> 2),
                                                  static_cast<uint8_t>(want[2] >> 2)};
            }
        EXPECT_EQ(differ, 0) << "colours";
    }

    // For each palette setting, a fresh read of the file `place` puts on a fresh machine
    // against the reduction of `ref`, whose rows are in the reader's order (top first).
    void ExpectReduced(const std::function<std::string()>& place, const PillowImage& ref)
    {
        for (int method : {kPaletteStandard, kPaletteOptimize, kPaletteOptDith}) {
            SCOPED_TRACE("method " + std::to_string(method));
            Fresh();
            Settings.PaletteMethod = static_cast<int16_t>(method);
            PictureOutcome got = ReadPicture(ReadIff, place());
            ASSERT_TRUE(got.viewed) << "not shown; message: " << got.FirstMessage();
            ASSERT_EQ(got.header.width, ref.width);
            ASSERT_EQ(got.header.height, ref.height);
            std::optional<ReducedImage> want = ReferenceReduce(ref.rgb, ref.width, ref.height, method, folder_.string());
            ASSERT_TRUE(want);
            // The standard palette's entries above the cube and the grays are the program's
            // own colours, never a pixel's.
            const size_t entries = method == kPaletteStandard ? 232 : 256;
            EXPECT_EQ(std::memcmp(&got.header.palette, want->palette.data(), 3 * entries), 0) << "palette";
            int differ = 0;
            for (int y = 0; y < ref.height; ++y)
                for (int x = 0; x < ref.width; ++x) differ += got.At(x, y) != want->indices[static_cast<size_t>(y) * ref.width + x];
            EXPECT_EQ(differ, 0) << "of " << ref.width * ref.height;
        }
    }

    // A picture that was shown (`got`, read as the machine was set up) compared as its kind
    // asks; `place` puts the file on a fresh machine again and gives its DOS name.
    void Compare(const PictureOutcome& got, const std::string& form, Colours colours, const std::function<std::string()>& place)
    {
        const Picture picture = FirstPicture(form);
        const Kind kind = KindOf(picture);
        if (kind == Kind::HoldModify || kind == Kind::Deep) {
            std::optional<PillowImage> ref = TrueColourReference(form, picture, folder_.string());
            ASSERT_TRUE(ref) << "ilbmtoppm cannot read it: list it";
            ExpectReduced(place, *ref);
            return;
        }
        const std::string plain = colours == Colours::FromUnpackedCopy ? UnpackedCopy(form, picture) : form;
        ExpectIndices(got, plain);
        if (colours == Colours::NotCompared) return;
        if (kind == Kind::HalfBrite) {
            Rebuild how;
            how.colourEntries = 32;
            ExpectColours(got, Rebuilt(plain, how));
        } else {
            ExpectColours(got, plain);
        }
    }
};

class IffCorpus : public IlbmReference, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CORPUS();
        IlbmReference::SetUp();
    }
};

TEST_P(IffCorpus, IsShownEqualToIlbmtoppmOrGetsItsMessage)
{
    const std::string name = GetParam();
    const std::string path = std::string(KALEIDON_CORPUS) + "/iff/" + name;
    const std::string file = ReadAll(path);
    const Picture picture = FirstPicture(file);
    const Expected* expected = Find(name);
    const std::optional<std::string> refusal = Refusal(picture);

    PictureOutcome got = ReadPicture(ReadIff, DosPathOfHost(path));
    EXPECT_TRUE(got.storeReleased);
    for (const std::string& m : got.messages) EXPECT_TRUE(IsReaderMessage(m)) << "message \"" << m << "\"";

    std::vector<std::string> refusedWith;
    if (expected) refusedWith = expected->messages;
    else if (refusal) refusedWith = {kInvalid};
    if (!refusedWith.empty()) {
        EXPECT_FALSE(got.viewed);
        EXPECT_EQ(got.messages, refusedWith) << (expected ? expected->why : refusal->c_str());
        return;
    }
    if (!got.viewed && IsBadFile(name)) {
        // A damaged file of the reader's kind: refused with a message.
        EXPECT_FALSE(got.messages.empty()) << "neither shown nor refused with a message";
        return;
    }
    ASSERT_TRUE(got.viewed) << "not shown; message: " << got.FirstMessage();
    EXPECT_TRUE(got.messages.empty());
    const Colours colours = expected ? expected->colours : Colours::Compared;
    const std::string form = picture.form == 8 ? file : file.substr(picture.form - 8);
    Compare(got, form, colours, [&] { return DosPathOfHost(path); });
}

INSTANTIATE_TEST_SUITE_P(Files, IffCorpus, testing::ValuesIn(CorpusFiles("iff")), CorpusTestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(IffCorpus);

using IffMadeHere = IlbmReference;

// A picture of `width` x `height`: gradients crossed by blocks of sharp colours, or with
// `colours` above 0 no more colours than that.
std::string Ppm(int width, int height, int colours)
{
    std::string out = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (colours > 0) {
                const int c = (x / 3 + y * 5) % colours;
                out += static_cast<char>(c * 37 % 256);
                out += static_cast<char>(c * 91 % 256);
                out += static_cast<char>(255 - c * 5);
                continue;
            }
            const bool block = (x / 6 + y / 5) % 4 == 0;
            out += static_cast<char>(block ? 250 : x * 255 / width);
            out += static_cast<char>(block ? 10 : y * 255 / height);
            out += static_cast<char>(block ? 90 : (x * y * 3) % 256);
        }
    return out;
}

uint32_t DropTopPlane(uint32_t value, int, int) { return value & 0x1F; }
uint32_t WithAlpha(uint32_t value, int x, int y) { return value | static_cast<uint32_t>((x * 7 + y * 3) & 0xFF) << 24; }

TEST_F(IffMadeHere, PicturesOfPpmtoilbmAreShownAsIlbmtoppmShowsThem)
{
    if (std::system("ppmtoilbm -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "netpbm's ppmtoilbm is not installed";
    struct Case {
        const char* what;
        const char* options;
        int colours;             // of the picture, 0: thousands
        bool rebuild;            // written anew as `how` says
        Rebuild how;
        uint32_t camg;           // a CAMG chunk put in, 0: none
    };
    Rebuild masked, ham5, deep32, gray;
    masked.mask = true;
    ham5.planes = 5, ham5.change = DropTopPlane;
    deep32.planes = 32, deep32.change = WithAlpha;
    gray.noColourMap = true;
    const Case cases[] = {
        {"HAM6", "-ham6", 0, false, {}, 0},
        {"HAM8", "-ham8", 0, false, {}, 0},
        {"HAM6 with a mask plane", "-ham6", 0, true, masked, 0},
        {"HAM6 without a colour map", "-ham6", 0, true, gray, 0},
        {"HAM8 without a colour map", "-ham8", 0, true, gray, 0},
        {"HAM5: the top plane left out", "-ham6", 0, true, ham5, 0},
        {"24 planes", "-24force", 0, false, {}, 0},
        {"24 planes, uncompressed", "-24force -cmethod none", 0, false, {}, 0},
        {"24 planes with a mask plane", "-24force", 0, true, masked, 0},
        {"32 planes", "-24force", 0, true, deep32, 0},
        {"extra-halfbrite", "-fixplanes 6", 48, false, {}, 0x80},
        {"extra-halfbrite with a mask plane", "-fixplanes 6", 48, true, masked, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        std::ofstream(folder_ / "in.ppm", std::ios::binary) << Ppm(75, 21, c.colours);
        const std::string made = (folder_ / "made.iff").string();
        const std::string command = std::string("ppmtoilbm ") + c.options + " '" + (folder_ / "in.ppm").string() + "' > '" + made + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string bytes = ReadAll(made);
        if (c.rebuild) bytes = Rebuilt(bytes, c.how);
        if (c.camg) {
            // After the BMHD: the FORM's header, the BMHD's and its 20 bytes.
            bytes.insert(40, ChunkOf("CAMG", Be32Bytes(c.camg)));
            bytes.replace(4, 4, Be32Bytes(static_cast<uint32_t>(bytes.size() - 8)));
        }
        PictureOutcome got = ReadPicture(ReadIff, Make("MADE.IFF", bytes));
        ASSERT_TRUE(got.viewed) << "not shown; message: " << got.FirstMessage();
        EXPECT_TRUE(got.messages.empty());
        Compare(got, bytes, Colours::Compared, [&] { return Make("MADE.IFF", bytes); });
    }
}

TEST(IffCorpusList, EveryListedFileIsInTheCorpus)
{
    SKIP_WITHOUT_CORPUS();
    const std::vector<std::string> names = CorpusFiles("iff");
    for (const Expected& e : ExpectedFiles())
        EXPECT_TRUE(std::find(names.begin(), names.end(), e.name) != names.end()) << e.name << " is listed but not in the corpus";
}

}  // namespace
