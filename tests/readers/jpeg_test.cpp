// The JPEG reader on files made here with cjpeg: the TGA header file and the staging rows of
// gray and colour pictures, their second stage, a truncated file, the library's errors and
// the program's own (mode, memory, width), the mode menu, the percentage, the open failure,
// and the palette file of pictures kept in the index-page store.
#include <gtest/gtest.h>

#include <cstdlib>

#include "colour/colour_reduction.h"
#include "platform/keyboard.h"
#include "platform/xms.h"
#include "readers/tga_fixture.h"
#include "support/colour_reference.h"

namespace {

class JpegReader : public TgaJpegTest {
protected:
    void SetUp() override
    {
        TgaJpegTest::SetUp();
        if (!CjpegAvailable()) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is not installed";
    }

    // A JPEG file of a picture made here, written with cjpeg; its DOS name.
    std::string MakeJpeg(const std::string& name, int width, int height, bool gray)
    {
        std::string pnm = HostPath(name + (gray ? ".pgm" : ".ppm"));
        std::ofstream(pnm, std::ios::binary) << Pnm(width, height, PhotoSamples(width, height, gray ? 1 : 3), gray);
        std::string command = std::string("cjpeg -quality 85") + (gray ? " -grayscale" : "") + " -outfile '" +
                              HostPath(name) + "' '" + pnm + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return "C:\\" + name;
    }

    static uint32_t OneErrorBeep()
    {
        uint32_t before = BeepCount();
        ErrorBeep();
        return BeepCount() - before;
    }

    static void ExpectHeader(const std::string& file, int type, int width, int height, int depth)
    {
        ASSERT_EQ(file.size(), 18u);
        std::string want(18, '\0');
        want[2] = static_cast<char>(type);
        want[12] = static_cast<char>(width & 0xFF);
        want[13] = static_cast<char>(width >> 8);
        want[14] = static_cast<char>(height & 0xFF);
        want[15] = static_cast<char>(height >> 8);
        want[16] = static_cast<char>(depth);
        want[17] = 0x20;
        EXPECT_EQ(file, want);
    }
};

TEST_F(JpegReader, AGrayPictureIsStagedAsGrayRowsAndShownWithTheGrayRamp)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    const int width = 37, height = 21;
    for (int method : {kPaletteStandard, kPaletteOptimize, kPaletteOptDith}) {
        SCOPED_TRACE(method);
        std::string name = MakeJpeg("GRAY.JPG", width, height, true);
        auto pillow = PillowDecode(HostPath("GRAY.JPG"), folder_.string());
        ASSERT_TRUE(pillow);
        ASSERT_EQ(pillow->mode, "L");
        Settings.PaletteMethod = static_cast<int16_t>(method);
        ReadOutcome got = ReadJpegFile(name);
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        ExpectHeader(got.headerFile, 3, width, height, 8);
        // Rows of width bytes, each taking its even length in the store.
        ASSERT_EQ(got.staging.size(), static_cast<size_t>(height * (width + 1)));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(got.staging[static_cast<size_t>(y * (width + 1) + x)], pillow->indices[static_cast<size_t>(y * width + x)])
                    << x << "," << y;
        EXPECT_EQ(got.store, pillow->indices);
        for (int i = 0; i < 256; ++i) EXPECT_EQ(got.header.palette.rgb[i][0], i / 4);
        EXPECT_EQ(got.header.kind, ImageKind::Jpeg);
        EXPECT_EQ(ImageSummary[1].colourCode, 256);
        EXPECT_TRUE(got.storeReleased);
        EXPECT_TRUE(got.stagingReleased);
        EXPECT_FALSE(got.headerFileLeft);
        Fresh();
    }
}

TEST_F(JpegReader, AColourPicture641WideIsStagedInRowsOf1923BytesStored1924Apart)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    const int width = 641, height = 5;
    std::string name = MakeJpeg("WIDE.JPG", width, height, false);
    auto pillow = PillowDecode(HostPath("WIDE.JPG"), folder_.string());
    ASSERT_TRUE(pillow);
    // The bytes 1920..1927 of the staging block, read by their place in the block: the
    // last pixel of row 0, the byte that evens the row, the first pixel of row 1.
    std::vector<uint8_t> seam;
    atWait = [&] {
        if (seam.empty() && GraphicsActive && TrueColourHandle != kNoBlock) {
            seam.resize(8);
            XmemGetLineAt(seam.data(), 0, 0, 8, 1920, 0, TrueColourHandle);
        }
    };
    ReadOutcome got = ReadJpegFile(name);
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    ExpectHeader(got.headerFile, 2, width, height, 24);
    auto pillowBgr = [&](int x, int y, int c) { return pillow->rgb[static_cast<size_t>((y * width + x) * 3 + 2 - c)]; };
    ASSERT_EQ(seam.size(), 8u);
    EXPECT_EQ(seam[0], pillowBgr(640, 0, 0));
    EXPECT_EQ(seam[1], pillowBgr(640, 0, 1));
    EXPECT_EQ(seam[2], pillowBgr(640, 0, 2));
    EXPECT_EQ(seam[4], pillowBgr(0, 1, 0));
    EXPECT_EQ(seam[5], pillowBgr(0, 1, 1));
    EXPECT_EQ(seam[6], pillowBgr(0, 1, 2));
    ASSERT_EQ(got.staging.size(), static_cast<size_t>(height * 1924));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(got.staging[static_cast<size_t>(y * 1924 + x * 3 + c)], pillowBgr(x, y, c)) << x << "," << y;
    auto ref = ReferenceReduce(pillow->rgb, width, height, kPaletteOptDith, folder_.string());
    ASSERT_TRUE(ref);
    EXPECT_EQ(got.store, ref->indices);
    EXPECT_EQ(std::vector<uint8_t>(&got.header.palette.rgb[0][0], &got.header.palette.rgb[0][0] + 768), ref->palette);
    EXPECT_EQ(ImageSummary[1].colourCode, 16000);
}

TEST_F(JpegReader, ATruncatedFileSaysSoOnceAndShowsWhatWasDecoded)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    const int width = 64, height = 64;
    MakeJpeg("FULL.JPG", width, height, false);
    auto whole = PillowDecode(HostPath("FULL.JPG"), folder_.string());
    ASSERT_TRUE(whole);
    std::string bytes = FileBytes(HostPath("FULL.JPG"));
    std::string name = Make("CUT.JPG", bytes.substr(0, bytes.size() * 6 / 10));
    const uint32_t oneBeep = OneErrorBeep();
    ReadOutcome got = ReadJpegFile(name);
    EXPECT_EQ(got.messages, std::vector<std::string>{"Premature EOF in JPEG file"});
    EXPECT_EQ(got.beeps, oneBeep) << "one warning box, nothing else";
    ASSERT_TRUE(got.viewed);
    // The first row of blocks is decoded as in the whole file (but for its last rows, whose
    // colours are smoothed with the next row of blocks).
    ASSERT_EQ(got.staging.size(), static_cast<size_t>(height * width * 3));
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < width * 3; ++x)
            ASSERT_EQ(got.staging[static_cast<size_t>(y * width * 3 + x)],
                      whole->rgb[static_cast<size_t>(y * width * 3 + (x / 3) * 3 + 2 - x % 3)])
                << x << "," << y;
    EXPECT_TRUE(got.stagingReleased);
    EXPECT_FALSE(got.headerFileLeft);
}

TEST_F(JpegReader, EscapeInTheModeMenuCancelsWithoutABox)
{
    std::string name = MakeJpeg("MENU.JPG", 48, 40, false);
    ViewRequest request = Request(name);
    request.graphicsModeActive = false;
    ReadOutcome got = Read(ReadJpeg, request);
    EXPECT_TRUE(got.messages.empty()) << got.FirstMessage();
    EXPECT_FALSE(got.viewed);
    EXPECT_EQ(got.status, kStatusCancelled);
    EXPECT_TRUE(got.stagingReleased);
    EXPECT_FALSE(got.headerFileLeft);
    EXPECT_FALSE(GraphicsActive);
}

TEST_F(JpegReader, ThePercentageStandsAtTheBarsEndButNotForPicturesNamedOnTheCommandLine)
{
    for (bool commandLine : {false, true}) {
        SCOPED_TRACE(commandLine);
        std::string name = MakeJpeg("PERCENT.JPG", 40, 40, false);
        ViewRequest request = Request(name);
        request.commandLineViewing = commandLine;
        // The reader throws the first Escape away; the second, taken by the library's first
        // progress call, aborts the decompression there, silently.
        KeyboardPush(27);
        KeyboardPush(27);
        ReadOutcome got = Read(ReadJpeg, request);
        EXPECT_EQ(got.status, kStatusCancelled);
        EXPECT_FALSE(got.viewed);
        EXPECT_TRUE(got.messages.empty()) << got.FirstMessage();
        EXPECT_EQ(ScreenText(17, 69, 72), commandLine ? "    " : "  0%");
        EXPECT_EQ(ScreenText(17, 50, 68), commandLine ? std::string(19, ' ') : "Decompressing JPEG:");
        if (!commandLine) {
            EXPECT_EQ(ScreenAttr(69, 17), 0x34);
        }
        EXPECT_TRUE(got.stagingReleased);
        EXPECT_FALSE(got.headerFileLeft);
        Fresh();
    }
}

TEST_F(JpegReader, FailuresShowTheirMessageCutTo37CharactersAndReleaseEverything)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"not a JPEG file", "hello, world", {"Not a JPEG file: starts with 0x68 0x6"}},
        {"an empty file", "", {"Premature EOF in JPEG file", "Not a JPEG file: starts with 0xff 0xd"}},
        {"no image in it", "\xFF\xD8\xFF\xD9", {"Empty JPEG file"}},
    };
    const uint32_t oneBeep = OneErrorBeep();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadOutcome got = ReadJpegFile(Make("BAD.JPG", c.bytes));
        EXPECT_EQ(got.messages, c.messages);
        // Each box beeps, and the return from the library beeps once more.
        EXPECT_EQ(got.beeps, oneBeep * static_cast<uint32_t>(c.messages.size() + 1));
        EXPECT_FALSE(got.viewed);
        EXPECT_EQ(got.status, kStatusCancelled);
        EXPECT_TRUE(got.stagingReleased);
        EXPECT_FALSE(got.headerFileLeft);
        Fresh();
    }
}

TEST_F(JpegReader, NoModeAndNoMemoryAreRefusedWithTheirMessages)
{
    struct Case {
        const char* name;
        int width, height;
        std::vector<uint16_t> modes;
        int xmsKb;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"no VESA mode fits", 400, 300, {}, 65535, {"No VESA mode found"}},
        {"the staging store does not fit", 300, 300, {0x100, 0x101}, 200,
         {"ERROR allocating buffer for image", "Not enough XMEM for temp file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = MakeJpeg("REFUSE.JPG", c.width, c.height, false);
        MutableConfig().vesaModes = c.modes;
        MutableConfig().xmsKb = c.xmsKb;
        XmsReset(c.xmsKb);
        VesaGetInfo(VesaInfo);
        ReadOutcome got = ReadJpegFile(name);
        EXPECT_EQ(got.messages, c.messages);
        EXPECT_FALSE(got.viewed);
        EXPECT_TRUE(got.stagingReleased);
        EXPECT_TRUE(got.storeReleased);
        EXPECT_FALSE(got.headerFileLeft);
        Fresh();
    }
}

TEST_F(JpegReader, AFileThatCannotBeOpenedIsSaidOnTheErrorOutput)
{
    testing::internal::CaptureStderr();
    ReadOutcome got = ReadJpegFile("C:\\NOFILE.JPG");
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "can't open C:\\NOFILE.JPG\n");
    EXPECT_FALSE(got.viewed);
    // The second stage then finds no header file.
    bool said = false;
    for (int row = 1; row <= 25; ++row) said |= ScreenText(row, 1, 80).find("ERROR: Not able to open file C:\\KLJPEG.TGA") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_TRUE(got.stagingReleased);
}

TEST_F(JpegReader, APictureForTheIndexPageKeepsItsPaletteInThePaletteFile)
{
    std::string name = MakeJpeg("INDEX.JPG", 30, 20, false);
    const std::string paletteFile = HostPath("KLJPGCOL.TMP");

    // Into the index-page store: the palette the reduction chose goes to the file.
    ViewRequest request = Request(name);
    request.useAlternateStore = true;
    ReadOutcome first = Read(ReadJpeg, request);
    ASSERT_TRUE(first.viewed) << first.FirstMessage();
    std::string saved = FileBytes(paletteFile);
    ASSERT_EQ(saved.size(), 768u);
    EXPECT_EQ(std::memcmp(saved.data(), first.header.palette.rgb, 768), 0);
    ASSERT_NE(IndexPageHandle, kNoBlock);

    // Shown again from that store: the palette comes from the file, nothing is decoded.
    std::string marked(768, '\0');
    for (int i = 0; i < 768; ++i) marked[static_cast<size_t>(i)] = static_cast<char>((i * 5) & 63);
    std::ofstream(paletteFile, std::ios::binary) << marked;
    request.imageAlreadyStored = true;
    ReturnToTextMode();
    ReadOutcome again = Read(ReadJpeg, request);
    ASSERT_TRUE(again.viewed) << again.FirstMessage();
    EXPECT_EQ(std::memcmp(marked.data(), again.header.palette.rgb, 768), 0);
    EXPECT_EQ(again.store, first.store);
    EXPECT_TRUE(again.messages.empty());
    EXPECT_FALSE(again.headerFileLeft);

    // Without the file: the message, and the picture is shown all the same.
    std::filesystem::remove(paletteFile);
    ReturnToTextMode();
    ReadOutcome missing = Read(ReadJpeg, request);
    EXPECT_EQ(missing.messages, std::vector<std::string>{"ERROR reading JPEG palette file"});
    EXPECT_TRUE(missing.viewed);
}

}  // namespace

// A progressive file whose first scan (with the Huffman table before it) comes again and
// again: the library takes every copy, each a pass over all the picture's blocks. Up to 500
// scans the picture is shown (the first warning, on the repeated scan, as for any file);
// beyond that the file is refused with its own message, however many more there are.
class JpegScanLimit : public JpegReader {
protected:
    // The bytes of a cjpeg -progressive file, and where its first scan (the table segment
    // just before the first SOS, the SOS and its entropy-coded data) starts and ends.
    struct Progressive {
        std::string bytes;
        size_t scanStart = 0, scanEnd = 0;
        int scans = 0;
    };
    Progressive MakeProgressive(int width, int height)
    {
        std::string pnm = HostPath("P.PPM");
        std::ofstream(pnm, std::ios::binary) << Pnm(width, height, PhotoSamples(width, height, 3), false);
        std::string command = "cjpeg -progressive -outfile '" + HostPath("P.JPG") + "' '" + pnm + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        Progressive p;
        p.bytes = FileBytes(HostPath("P.JPG"));
        const std::string& b = p.bytes;
        size_t lastTable = 0;
        for (size_t at = 2; at + 4 <= b.size();) {
            auto marker = static_cast<uint8_t>(b[at + 1]);
            if (marker == 0xD9) break;
            size_t length = static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]);
            if (marker == 0xC4) lastTable = at;
            at += 2 + length;
            if (marker != 0xDA) continue;
            ++p.scans;
            // The entropy-coded data run to the next marker that is neither a stuffed zero
            // nor a restart.
            while (at + 1 < b.size() && !(static_cast<uint8_t>(b[at]) == 0xFF && b[at + 1] != 0 &&
                                          (static_cast<uint8_t>(b[at + 1]) & 0xF8) != 0xD0))
                ++at;
            if (p.scans == 1) {
                p.scanStart = lastTable ? lastTable : at;
                p.scanEnd = at;
            }
        }
        EXPECT_GT(p.scans, 1);
        EXPECT_LT(p.scanStart, p.scanEnd);
        return p;
    }
    // The file with its first scan there `copies` times in all.
    static std::string Repeated(const Progressive& p, int copies)
    {
        std::string scan = p.bytes.substr(p.scanStart, p.scanEnd - p.scanStart), out = p.bytes.substr(0, p.scanEnd);
        out.reserve(p.bytes.size() + scan.size() * static_cast<size_t>(copies));
        for (int i = 1; i < copies; ++i) out += scan;
        return out + p.bytes.substr(p.scanEnd);
    }
};

TEST_F(JpegScanLimit, AFileOfMoreThan500ScansIsRefusedWithItsMessage)
{
    const Progressive p = MakeProgressive(96, 64);
    const std::string repeatWarning = "Inconsistent progression sequence for";
    struct Case {
        const char* name;
        int copies;   // of the first scan
        bool shown;
    };
    const Case cases[] = {
        {"500 scans", 500 - (p.scans - 1), true},
        {"501 scans", 501 - (p.scans - 1), false},
        // The finding: a 1 MB file of 20,000 copies, once a stall of many seconds.
        {"20,000 copies", 20000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = Make("SCANS.JPG", Repeated(p, c.copies));
        ReadOutcome got = ReadJpegFile(name);
        std::vector<std::string> want{repeatWarning};
        if (!c.shown) want.push_back("Too many scans in JPEG file");
        EXPECT_EQ(got.messages, want);
        EXPECT_EQ(got.viewed, c.shown);
        if (!c.shown) {
            EXPECT_EQ(got.status, kStatusCancelled);
        }
        EXPECT_TRUE(got.stagingReleased);
        EXPECT_TRUE(got.storeReleased);
        EXPECT_FALSE(got.headerFileLeft);
        Fresh();
    }
}
