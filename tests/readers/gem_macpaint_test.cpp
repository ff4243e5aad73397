// The GEM IMG and MacPaint readers: every record kind on small hand-made files, files that
// end early, the MacBinary test, the header checks with their messages, hostile files, and
// the corpus against netpbm's decoders (gemtopbm, macptopbm).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "readers/gem_img.h"
#include "readers/macpaint.h"
#include "readers/picture_fixture.h"
#include "support/colour_reference.h"
#include "support/corpus.h"
#include "support/run_program.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies by iterator range, so the zero bytes that fill these headers stay in the string instead
// of ending it.
std::string Str(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A GEM IMG file: the header with `width`, `height` and `patternLength`, then `records`.
std::string ImgFile(int width, int height, int patternLength, const Bytes& records, int version = 1)
{
    // Eight words, high byte first: version, header length in words (8, so 16 bytes), planes,
    // pattern length, pixel width and height, then the picture's width and height. Only width and
    // height get a real high byte, so `version` and `patternLength` must stay below 256. A width
    // of 300 becomes 01h 2Ch.
    Bytes out = {0, static_cast<uint8_t>(version), 0, 8, 0, 1, 0, static_cast<uint8_t>(patternLength), 0, 85, 0, 85,
                 static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), static_cast<uint8_t>(height >> 8),
                 static_cast<uint8_t>(height)};
    out.insert(out.end(), records.begin(), records.end());
    return Str(out);
}

class TwoColourReaders : public PictureTest {
protected:
    // The kind has to be set before each read, because ReadPicture is handed just the reader
    // function and the file name.
    PictureOutcome ReadImg(const std::string& bytes)
    {
        ImageHeader.kind = ImageKind::GemImg;
        return ReadPicture(ReadGemImg, Make("T.IMG", bytes));
    }
    PictureOutcome ReadMac(const std::string& bytes)
    {
        ImageHeader.kind = ImageKind::MacPaint;
        return ReadPicture(ReadMacPaint, Make("T.MAC", bytes));
    }
};

TEST_F(TwoColourReaders, GemImgRecordsGiveTheStoredBytes)
{
    // Stored bytes are the file's bits complemented (1 = white).
    struct Case {
        const char* what;
        int width, height, patternLength;
        Bytes records;
        std::vector<Bytes> rows;
    };
    const Case cases[] = {
        {"white run 05h", 40, 1, 1, {0x05}, {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}},
        {"black run 85h", 40, 1, 1, {0x85}, {{0, 0, 0, 0, 0}}},
        {"pattern run of two bytes", 48, 1, 2, {0x00, 0x03, 0xF0, 0x0F}, {{0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0}}},
        {"bit string", 24, 1, 1, {0x80, 0x03, 0x12, 0x34, 0x56}, {{0xED, 0xCB, 0xA9}}},
        {"records mixed in a line", 32, 1, 1, {0x81, 0x80, 0x01, 0xAA, 0x00, 0x02, 0x0F}, {{0x00, 0x55, 0xF0, 0xF0}}},
        {"replication fills four rows", 16, 5, 1, {0x00, 0x00, 0xFF, 0x04, 0x80, 0x02, 0x01, 0x80, 0x82},
         {{0xFE, 0x7F}, {0xFE, 0x7F}, {0xFE, 0x7F}, {0xFE, 0x7F}, {0, 0}}},
        {"replication beyond the height stops at it", 8, 2, 1, {0x00, 0x00, 0xFF, 0x09, 0x81}, {{0x00}, {0x00}}},
        {"width not a multiple of 8", 12, 2, 1, {0x82, 0x02}, {{0, 0}, {0xFF, 0xFF}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        PictureOutcome got = ReadImg(ImgFile(c.width, c.height, c.patternLength, c.records));
        // Fatal, unlike the checks below it: without a viewed picture there are no rows to
        // compare.
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.header.kind, ImageKind::GemImg);
        EXPECT_EQ(got.header.monoWidth, c.width);
        EXPECT_EQ(got.header.monoHeight, c.height);
        // Widths round up to whole bytes: 12 pixels take (12 + 7) / 8 = 2, which is why 82h and
        // 02h each fill one line of that case.
        EXPECT_EQ(got.header.monoLineBytes, (c.width + 7) / 8);
        for (int y = 0; y < c.height; ++y) EXPECT_EQ(got.Row(y), c.rows[static_cast<size_t>(y)]) << "row " << y;
    }
}

TEST_F(TwoColourReaders, GemImgRefusals)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;   // nullptr: refused without a message
    };
    const Case cases[] = {
        {"version 2", ImgFile(8, 1, 1, {0x81}, 2), "Invalid IMG format"},
        {"two planes", Str({0, 1, 0, 8, 0, 2, 0, 1, 0, 85, 0, 85, 0, 8, 0, 1, 0x81}), "Invalid IMG format"},
        {"short header", Str({0, 1, 0, 8, 0, 1, 0}), "ERROR reading IMG file"},
        // A last line that overruns its bytes is not shown, and nothing is said.
        {"last line overruns", ImgFile(16, 1, 1, {0x83}), nullptr},
        {"no pixels", ImgFile(0, 5, 1, {}), nullptr},
        {"huge pattern run on a short line", ImgFile(8, 1, 2, {0x00, 0xFF, 0xAA, 0xBB}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        PictureOutcome got = ReadImg(c.bytes);
        EXPECT_FALSE(got.viewed);
        EXPECT_TRUE(got.storeReleased);
        if (c.message) EXPECT_TRUE(got.Said(c.message)) << got.FirstMessage();
        else EXPECT_TRUE(got.messages.empty()) << got.FirstMessage();
    }
}

TEST_F(TwoColourReaders, GemImgFilesEndingEarlyShowTheirRowsWithTheRestWhite)
{
    struct Case {
        const char* what;
        int width, height, patternLength;
        Bytes records;
        std::vector<Bytes> rows;
    };
    const Case cases[] = {
        {"ends inside a solid run's line", 64, 2, 1, {0x88, 0x84}, {Bytes(8, 0), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}}},
        {"bit string cut short", 32, 1, 1, {0x80, 0x04, 1, 2}, {{0xFE, 0xFD, 0xFF, 0xFF}}},
        {"pattern cut short", 32, 1, 4, {0x00, 0x01, 1, 2}, {Bytes(4, 0xFF)}},
        {"ends between lines", 16, 3, 1, {0x82}, {{0, 0}, {0xFF, 0xFF}, {0xFF, 0xFF}}},
        {"replicated line cut short", 16, 4, 1, {0x00, 0x00, 0xFF, 0x02, 0x81}, {{0, 0xFF}, {0, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}}},
        {"nothing after the header", 24, 2, 1, {}, {Bytes(3, 0xFF), Bytes(3, 0xFF)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        PictureOutcome got = ReadImg(ImgFile(c.width, c.height, c.patternLength, c.records));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_TRUE(got.messages.empty()) << got.FirstMessage();
        for (int y = 0; y < c.height; ++y) EXPECT_EQ(got.Row(y), c.rows[static_cast<size_t>(y)]) << "row " << y;
        EXPECT_TRUE(got.storeReleased);
    }
}

// A MacPaint picture: every line a literal run of 72 bytes, line y filled with `y & 0xFF`
// except its first byte, which is 0x80 | (y % 7).
Bytes MacLine(int y)
{
    Bytes line(72, static_cast<uint8_t>(y));
    line[0] = static_cast<uint8_t>(0x80 | y % 7);
    return line;
}

// Packs the 720 lines alternately as literals and as runs, so both packet kinds are read in one
// picture. The packets of a line add up to exactly 72 bytes, and none reaches into the next line.
std::string MacBody()
{
    std::string body;
    for (int y = 0; y < 720; ++y) {
        Bytes line = MacLine(y);
        if (y % 2) {
            // Odd lines: the first byte literal, then one run of 71 (257 - 71 = 186 = BAh).
            body += Str({0x00, line[0], 0xBA, line[1]});
        } else {
            // A literal packet's count byte is one less than its length: 71 announces 72 bytes.
            body += static_cast<char>(71);
            body += Str(line);
        }
    }
    return body;
}

// A MacBinary header for a MacPaint file named `name`.
std::string MacBinary(const std::string& name)
{
    std::string header(128, '\0');
    header[1] = static_cast<char>(name.size());
    header.replace(2, name.size(), name);
    header.replace(65, 8, "PNTGMPNT");
    return header;
}

TEST_F(TwoColourReaders, MacPaintWithAndWithoutMacBinaryHeader)
{
    // MacPaint's own header begins with version 2; most other writers leave it all zeros,
    // and some fill it with patterns. Only MacBinary's own fields say a MacBinary header is
    // there.
    std::string version2(512, '\0');
    version2[3] = 2;
    std::string patterns(512, '\xFF');
    patterns[3] = 0;
    const std::pair<const char*, std::string> heads[] = {
        {"version 2", version2},
        {"version 0, all zeros", std::string(512, '\0')},
        {"version 0, patterns", patterns},
        {"MacBinary, version 2", MacBinary("PICTURE") + version2},
        {"MacBinary, name of 63", MacBinary(std::string(63, 'n')) + std::string(512, '\0')},
    };
    for (const auto& [what, head] : heads) {
        SCOPED_TRACE(what);
        Fresh();
        PictureOutcome got = ReadMac(head + MacBody());
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.header.monoWidth, 576);
        EXPECT_EQ(got.header.monoHeight, 720);
        EXPECT_EQ(got.header.monoLineBytes, 72);
        for (int y : {0, 1, 2, 359, 718, 719}) {
            Bytes want = MacLine(y);
            for (uint8_t& b : want) b = static_cast<uint8_t>(~b);
            EXPECT_EQ(got.Row(y), want) << "row " << y;
        }
    }
}

TEST_F(TwoColourReaders, MacPaintBadFiles)
{
    std::string plain(512, '\0');
    plain[3] = 2;
    std::string lineThenRunAcross = plain + Str({71}) + std::string(72, 'a') + Str({0xC0, 0x00});
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"shorter than its header", std::string(300, '\0'), "Invalid MAC file"},
        {"MacBinary header cut short", MacBinary("CUT") + std::string(470, '\0'), "Invalid MAC file"},
        // Not MacBinary: a name of 64 is too long, so the picture starts at 512, cut short.
        {"not MacBinary", (MacBinary("N") + std::string(512, '\0')).replace(1, 1, "\x40"), "Invalid MAC file 72"},
        {"run across the line's end", lineThenRunAcross, "Invalid MAC file 72"},
        {"80h 00h gives 129 bytes", plain + Str({0x80, 0x00}), "Invalid MAC file 72"},
        {"file ends in a line", plain + Str({71}) + std::string(30, 'x'), "Invalid MAC file 72"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        PictureOutcome got = ReadMac(c.bytes);
        EXPECT_FALSE(got.viewed);
        EXPECT_TRUE(got.storeReleased);
        EXPECT_TRUE(got.Said(c.message)) << got.FirstMessage();
        // A bad line ends the picture, not the walk it belongs to.
        EXPECT_NE(got.status, kStatusFailed);
    }
}

// ---- The corpus against netpbm ----

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rows;   // (width + 7) / 8 bytes a row, 1 = black
};

// netpbm's picture as a PBM; nothing when it cannot read the file.
std::optional<Bitmap> Netpbm(const std::string& command, const std::string& out)
{
    if (std::system((command + " > '" + out + "' 2>/dev/null").c_str()) != 0) return std::nullopt;
    std::ifstream in(out, std::ios::binary);
    std::string magic;
    Bitmap bitmap;
    in >> magic;
    while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');
    in >> bitmap.width >> bitmap.height;
    in.get();
    if (magic != "P4") return std::nullopt;
    bitmap.rows.assign(std::istreambuf_iterator<char>(in), {});
    // gemtopbm writes every row a replication asks for, also past the picture's height
    // (255 rows of a picture of 100): the rows past the height are not the picture's.
    const size_t size = static_cast<size_t>((bitmap.width + 7) / 8) * bitmap.height;
    if (bitmap.rows.size() < size) return std::nullopt;
    bitmap.rows.resize(size);
    return bitmap;
}

bool NetpbmHas(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0; }

class TwoColourCorpus : public TwoColourReaders {
protected:
    void SetUp() override
    {
        TwoColourReaders::SetUp();
        SKIP_WITHOUT_CORPUS();
    }

    // Every pixel of the store against netpbm's (the padding bits of a row left out).
    void Compare(const PictureOutcome& got, const Bitmap& want)
    {
        // A fatal failure leaves only Compare, not the calling test. Past these two checks the
        // coordinates below are valid for both pictures.
        ASSERT_EQ(got.header.monoWidth, want.width);
        ASSERT_EQ(got.header.monoHeight, want.height);
        const int rowBytes = (want.width + 7) / 8;
        int differ = 0;
        for (int y = 0; y < want.height; ++y)
            for (int x = 0; x < want.width; ++x) {
                // The leftmost pixel is the top bit: x = 10 is in byte 1, shifted down by 7 - 2 =
                // 5.
                const int black = want.rows[static_cast<size_t>(y) * rowBytes + x / 8] >> (7 - x % 8) & 1;
                const int white = got.At(x / 8, y) >> (7 - x % 8) & 1;
                // The two sides have opposite polarity, so a matching pixel gives unequal bits and
                // equal bits count as a difference.
                differ += black == white;
            }
        EXPECT_EQ(differ, 0) << "of " << want.width * want.height;
    }

    // Names from the subfolder keep their "bad/" prefix, so a caller can append them to the
    // folder's path or pass them to DosName. The folder itself is listed without descending, and a
    // missing subfolder is passed over.
    std::vector<std::string> Files(const std::string& folder)
    {
        std::vector<std::string> names;
        const std::string root = std::string(KALEIDON_CORPUS) + "/" + folder;
        for (const char* sub : {"", "bad/"}) {
            if (!std::filesystem::is_directory(root + "/" + sub)) continue;
            for (const auto& entry : std::filesystem::directory_iterator(root + "/" + sub))
                if (entry.is_regular_file()) names.push_back(sub + entry.path().filename().string());
        }
        // Directory iteration has no defined order; sorting makes runs and their traces
        // repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The result has DOS separators throughout: "img" and "bad/x.img" give D:\img\bad\x.img.
std::string DosName(const std::string& folder, const std::string& name)
{
    std::string dos = "D:\\" + folder + "\\" + name;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    return dos;
}

// Corpus files that are not simply shown as netpbm shows them: refused with their message
// ("" when there is none), or shown where netpbm stops with an error (nothing to compare).
struct CorpusCase {
    const char* name;
    const char* message;   // nullptr: shown
    const char* why;
};

const CorpusCase kImgCases[] = {
    {"bad/craft__header-9-words.img", "Invalid IMG format", "a header of 9 words (gemtopbm skips the longer header)"},
    {"bad/craft__planes-4.img", "Invalid IMG format", "four planes"},
    {"bad/craft__version-2.img", "Invalid IMG format", "version 2"},
    {"bad/craft__width-0.img", "", "no pixels"},
    // Reduced to fit the store, and then the last line overruns its bytes.
    {"bad/craft__width-65535.img", "", "8192 bytes a line"},
    {"bad/craft__height-65535-vrep.img", "", "1280 x 65535 bytes"},
    {"bad/craft__solid-runs-overshoot.img", "", "the last line overruns its bytes"},
    {"bad/craft__bitstring-overshoot.img", "", "the last line overruns its bytes"},
    {"bad/craft__pattern-run-65025-bytes.img", "", "the last line overruns its bytes"},
    // The file ends early: its rows, the rest white (gemtopbm stops at the end of the file).
    {"bad/craft__truncated-after-header.img", nullptr, "no scanline at all"},
    {"bad/craft__pattern-len-0.img", nullptr, "pattern runs of no bytes, the file ends early"},
    {"bad/gen-netpbm__gray10240x8.img", nullptr, "a replication of one line, the file ends early"},
};

const CorpusCase kMacCases[] = {
    {"bad/craft__short-100.mac", "Invalid MAC file", "shorter than the header"},
    {"bad/craft__all-ff.mac", "Invalid MAC file 72", "no MacBinary fields: runs from 512 until the file ends"},
    {"bad/craft__exact-512-magic.mac", "Invalid MAC file 72", "no picture after the header"},
    {"bad/craft__exact-640-bytes.mac", "Invalid MAC file 72", "a header of zeros, 128 bytes of picture"},
    {"bad/craft__run-80h-129.mac", "Invalid MAC file 72", "a run of 129 bytes"},
    // Runs across the ends of lines, which macptopbm decodes as one stream.
    {"bad/macpng__DonHo_4.mac", "Invalid MAC file 72", "runs across lines, the data stop before line 720"},
    {"bad/macpng__pixarpict.mac", "Invalid MAC file 72", "runs across lines, the data stop before line 720"},
};

const CorpusCase* FindCase(const CorpusCase* begin, const CorpusCase* end, const std::string& name)
{
    for (const CorpusCase* c = begin; c != end; ++c)
        if (name == c->name) return c;
    return nullptr;
}

// MacBinary by its own fields: byte 0 is 0, a name of 1-63 bytes, the file type PNTG.
bool HasMacBinaryHeader(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[69] = {};
    if (!in.read(head, sizeof head)) return false;
    return head[0] == 0 && head[1] >= 1 && head[1] <= 63 && std::string(head + 65, 4) == "PNTG";
}

TEST_F(TwoColourCorpus, EveryImgFileIsShownAsGemtopbmShowsItOrGetsItsMessage)
{
    if (!NetpbmHas("gemtopbm")) GTEST_SKIP() << "netpbm is not installed";
    int compared = 0;
    for (const std::string& name : Files("img")) {
        SCOPED_TRACE(name);
        Fresh();
        const CorpusCase* expected = FindCase(std::begin(kImgCases), std::end(kImgCases), name);
        ImageHeader.kind = ImageKind::GemImg;
        PictureOutcome got = ReadPicture(ReadGemImg, DosName("img", name));
        EXPECT_TRUE(got.storeReleased);
        if (expected && expected->message) {
            EXPECT_FALSE(got.viewed) << expected->why;
            std::vector<std::string> want;
            if (*expected->message) want.push_back(expected->message);
            EXPECT_EQ(got.messages, want) << expected->why;
            continue;
        }
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        if (expected) continue;
        const std::string path = std::string(KALEIDON_CORPUS) + "/img/" + name;
        std::optional<Bitmap> want = Netpbm("gemtopbm '" + path + "'", HostPath("ref.pbm"));
        ASSERT_TRUE(want) << "gemtopbm refuses it";
        Compare(got, *want);
        ++compared;
    }
    for (const CorpusCase& c : kImgCases)
        EXPECT_TRUE(std::filesystem::exists(std::string(KALEIDON_CORPUS) + "/img/" + c.name)) << c.name << " is not in the corpus";
    EXPECT_GE(compared, 4);
}

TEST_F(TwoColourCorpus, EveryMacPaintFileIsShownAsMacptopbmShowsItOrGetsItsMessage)
{
    if (!NetpbmHas("macptopbm")) GTEST_SKIP() << "netpbm is not installed";
    int compared = 0;
    for (const std::string& name : Files("mac")) {
        SCOPED_TRACE(name);
        Fresh();
        const CorpusCase* expected = FindCase(std::begin(kMacCases), std::end(kMacCases), name);
        ImageHeader.kind = ImageKind::MacPaint;
        PictureOutcome got = ReadPicture(ReadMacPaint, DosName("mac", name));
        EXPECT_TRUE(got.storeReleased);
        if (expected && expected->message) {
            EXPECT_FALSE(got.viewed) << expected->why;
            EXPECT_EQ(got.messages, std::vector<std::string>{expected->message}) << expected->why;
            continue;
        }
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        if (expected) continue;
        // macptopbm skips the 512-byte MacPaint header; a MacBinary header is 128 bytes more.
        const std::string path = std::string(KALEIDON_CORPUS) + "/mac/" + name;
        const std::string skip = HasMacBinaryHeader(path) ? "-extraskip 128 " : "";
        std::optional<Bitmap> want = Netpbm("macptopbm " + skip + "'" + path + "'", HostPath("ref.pbm"));
        ASSERT_TRUE(want) << "macptopbm refuses it";
        Compare(got, *want);
        ++compared;
    }
    for (const CorpusCase& c : kMacCases)
        EXPECT_TRUE(std::filesystem::exists(std::string(KALEIDON_CORPUS) + "/mac/" + c.name)) << c.name << " is not in the corpus";
    EXPECT_GE(compared, 10);
}

// The whole program, as a user runs it: a MacPaint picture with a header of zeros (as
// pbmtomacp writes it) and a GEM IMG file cut short after its black rows are both shown:
// the MacPaint page white with its black band, the IMG's missing rows white.
TEST(TwoColourProgram, AMacPaintPageWithAHeaderOfZerosAndACutShortImgAreShown)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    TempFolder folder;
    std::string mac(512, '\0');
    for (int y = 0; y < 720; ++y) {
        Bytes line(72, 0);
        if (y >= 10 && y < 20) line[2] = line[3] = 0xFF;   // black from x = 16 to 31
        mac += static_cast<char>(71);
        mac += Str(line);
    }
    folder.Write("ZEROS.MAC", mac);
    // 64 x 40: ten black rows, then the file ends.
    Bytes records;
    for (int y = 0; y < 10; ++y) records.push_back(0x88);
    folder.Write("CUT.IMG", ImgFile(64, 40, 1, records));
    folder.Write("script.txt", "snap shown\nkey Esc\n");
    folder.Write("probe.py",
                 "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
                 "print(*(im.getpixel(p)[0] for p in [(5, 5), (20, 12), (31, 19), (32, 19), (40, 35)]))\n");
    const std::pair<const char*, const char*> cases[] = {{"ZEROS.MAC", "255 0 0 255 255\n"}, {"CUT.IMG", "0 255 255 255 255\n"}};
    for (const auto& [name, want] : cases) {
        SCOPED_TRACE(name);
        const std::string snaps = folder.path() + "/" + name + ".snaps";
        ProgramRun run = RunProgram(KALEIDON_BINARY, {name},
                                    {{"KALEIDON_SCRIPT", folder.path() + "/script.txt"}, {"KALEIDON_SNAPSHOTS", snaps}},
                                    folder.path());
        EXPECT_EQ(run.status, 0) << run.errorOutput;
        const std::string command = "/usr/bin/python3 '" + folder.path() + "/probe.py' '" + snaps + "/shown.png' > '" +
                                    folder.path() + "/probe.txt'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(folder.Read("probe.txt"), want);
    }
}

}  // namespace
