// The files the screen writers make, written to memory: their headers and palettes byte by
// byte, the PCX run-length rows, and every format read back by an independent decoder
// (Pillow) against what the screen shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>   // after <cstdio>, which it needs

#include "writers/gif_encoder.h"
#include "writers/writer_fixture.h"

namespace {

uint16_t Le16(const std::vector<uint8_t>& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(Le16(bytes, at)) | static_cast<uint32_t>(Le16(bytes, at + 2)) << 16;
}

class ScreenFilesTest : public WriterTest {
protected:
    // The indices of the screen inside `area`, top row first.
    static std::vector<uint8_t> ScreenIndices(const ScreenRect& area)
    {
        std::vector<uint8_t> pixels;
        for (int y = area.top; y <= area.bottom; ++y)
            for (int x = area.left; x <= area.right; ++x) pixels.push_back(Linear(x, y));
        return pixels;
    }
    // The colours of the same pixels, with components c x 255 / 63 (GIF, PCX) or c x 4.
    static std::vector<uint8_t> ScreenColours(const ScreenRect& area, bool timesFour)
    {
        std::vector<uint8_t> rgb;
        for (uint8_t index : ScreenIndices(area))
            for (int c = 0; c < 3; ++c) {
                int v = WorkingPalette.rgb[index][c];
                rgb.push_back(static_cast<uint8_t>(timesFour ? v * 4 : v * 255 / 63));
            }
        return rgb;
    }
    static std::vector<uint8_t> FullPalette()
    {
        std::vector<uint8_t> palette;
        for (int i = 0; i < 256; ++i)
            for (uint8_t c : FullColour(i)) palette.push_back(c);
        return palette;
    }

    // A PCX decoder of the usual kind: a byte of C0h or more is a count of the byte after it.
    // Returns the rows and where the data ended.
    static std::vector<uint8_t> PcxUnpack(const std::vector<uint8_t>& bytes, size_t& at, size_t count)
    {
        std::vector<uint8_t> out;
        while (out.size() < count && at < bytes.size()) {
            uint8_t b = bytes[at++];
            if (b >= 0xC0 && at < bytes.size()) out.insert(out.end(), b & 0x3F, bytes[at++]);
            else out.push_back(b);
        }
        return out;
    }
};

TEST_F(ScreenFilesTest, PcxRunLengthRows)
{
    struct Case {
        std::vector<uint8_t> row;
        std::vector<uint8_t> packed;
    };
    std::vector<Case> cases = {
        {{7, 7, 7, 7, 7}, {0xC4, 7, 7}},           // a run of 4, then the last byte alone
        {{7, 8}, {7, 8}},
        {{0xD5}, {0xC1, 0xD5}},
        {{0xC0, 0xBF}, {0xC1, 0xC0, 0xBF}},
        {{0xE0, 0xE0, 0xE0}, {0xC2, 0xE0, 0xC1, 0xE0}},   // the run's last byte also needs C1h
        {{5, 5}, {0xC1, 5, 5}},
        {{1, 2, 2, 2}, {1, 0xC2, 2, 2}},            // a run at the end of the row
        {{9, 9, 3}, {0xC1, 9, 9, 3}},
    };
    cases.push_back({std::vector<uint8_t>(200, 0), {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xCA, 0, 0}});
    cases.push_back({std::vector<uint8_t>(64, 9), {0xFF, 9, 9}});
    cases.push_back({std::vector<uint8_t>(65, 0xF0), {0xFF, 0xF0, 0xC1, 0xF0, 0xC1, 0xF0}});
    for (const Case& c : cases) {
        std::vector<uint8_t> out(2 * c.row.size());
        int n = PcxPackRow(c.row.data(), static_cast<int>(c.row.size()), out.data());
        out.resize(static_cast<size_t>(n));
        EXPECT_EQ(out, c.packed) << c.row.size() << " bytes from " << int(c.row[0]);
    }
}

TEST_F(ScreenFilesTest, PcxRowsDecodeBackWithinTheirBound)
{
    std::srand(5);
    for (int trial = 0; trial < 500; ++trial) {
        std::vector<uint8_t> row;
        int length = 1 + std::rand() % 1280;
        while (static_cast<int>(row.size()) < length) {
            uint8_t value = static_cast<uint8_t>(std::rand() % 4 == 0 ? 0xC0 + std::rand() % 64 : std::rand() % 256);
            int run = std::rand() % 3 == 0 ? 1 + std::rand() % 150 : 1;
            for (int i = 0; i < run && static_cast<int>(row.size()) < length; ++i) row.push_back(value);
        }
        std::vector<uint8_t> out(2 * row.size());
        int n = PcxPackRow(row.data(), length, out.data());
        ASSERT_LE(n, 2 * length);
        out.resize(static_cast<size_t>(n));
        size_t at = 0;
        ASSERT_EQ(PcxUnpack(out, at, row.size()), row) << trial;
        ASSERT_EQ(at, out.size()) << trial;
    }
}

TEST_F(ScreenFilesTest, PcxFileLayout)
{
    Show(kMode103);
    Paint(Busy);
    const ScreenRect area = Area(10, 20, 650, 120);   // 641 x 101
    ByteSink sink = MemorySink();
    ASSERT_TRUE(WritePcxFile(sink, area, WorkingPalette));
    const std::vector<uint8_t>& bytes = sink.memory;
    ASSERT_GT(bytes.size(), 128u + 769u);
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 4);
    EXPECT_EQ(head, (std::vector<uint8_t>{0x0A, 5, 1, 8}));
    EXPECT_EQ(Le16(bytes, 4), 0);
    EXPECT_EQ(Le16(bytes, 6), 0);
    EXPECT_EQ(Le16(bytes, 8), 640);
    EXPECT_EQ(Le16(bytes, 10), 100);
    EXPECT_EQ(bytes[65], 1);
    EXPECT_EQ(Le16(bytes, 66), 641);   // not rounded to an even number
    EXPECT_EQ(Le16(bytes, 68), 1);
    for (size_t i : {12u, 16u, 63u, 64u, 70u, 127u}) EXPECT_EQ(bytes[i], 0) << i;
    // The rows, and the palette mark right after the last one.
    size_t at = 128;
    std::vector<uint8_t> rows;
    for (int y = 0; y < 101; ++y) {
        std::vector<uint8_t> row = PcxUnpack(bytes, at, 641);
        rows.insert(rows.end(), row.begin(), row.end());
    }
    EXPECT_EQ(rows, ScreenIndices(area));
    ASSERT_EQ(at, bytes.size() - 769);
    EXPECT_EQ(bytes[at], 0x0C);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(at) + 1, bytes.end()), FullPalette());
}

TEST_F(ScreenFilesTest, GifFileLayout)
{
    Show(kMode101);
    Paint([](int x, int y) { return static_cast<uint8_t>(x == 0 && y == 0 ? 5 : 200); });
    WorkingPalette.rgb[0][0] = 63;   // 255
    WorkingPalette.rgb[0][1] = 1;    // 4
    WorkingPalette.rgb[0][2] = 0;
    WorkingPalette.rgb[1][0] = 32;   // 129
    ByteSink sink = MemorySink();
    ASSERT_EQ(WriteGifFile(sink, Area(0, 0, 0, 0), WorkingPalette), kGifEncodeOk);
    const std::vector<uint8_t>& bytes = sink.memory;
    ASSERT_EQ(bytes.size(), 13u + 768u + 10u + 1u + 6u + 1u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");
    EXPECT_EQ(Le16(bytes, 6), 1);
    EXPECT_EQ(Le16(bytes, 8), 1);
    EXPECT_EQ(bytes[10], 0xF7);
    EXPECT_EQ(bytes[11], 0);
    EXPECT_EQ(bytes[12], 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 13, bytes.begin() + 16), (std::vector<uint8_t>{255, 4, 0}));
    EXPECT_EQ(bytes[16], 129);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 13, bytes.begin() + 781), FullPalette());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 781, bytes.end()),
              (std::vector<uint8_t>{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x00,   // descriptor
                                    0x08, 0x04, 0x00, 0x0B, 0x04, 0x04, 0x00,   // pixel 5
                                    0x3B}));
}

TEST_F(ScreenFilesTest, BmpFileLayout)
{
    Show(kMode103);
    Paint(Busy);
    WorkingPalette.rgb[7][0] = 63;
    WorkingPalette.rgb[7][1] = 1;
    WorkingPalette.rgb[7][2] = 32;
    struct Case {
        ScreenRect area;
        uint32_t fileSize;
        int padded;
    };
    for (const Case& c : {Case{Area(3, 50, 643, 529), 310198u, 644}, Case{Area(0, 0, 639, 479), 308278u, 640}}) {
        ByteSink sink = MemorySink();
        std::vector<uint8_t> row(kMaxRowBytes);
        ASSERT_TRUE(WriteBmpFile(sink, c.area, WorkingPalette, row.data(), nullptr));
        const std::vector<uint8_t>& bytes = sink.memory;
        ASSERT_EQ(bytes.size(), c.fileSize);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 2), "BM");
        EXPECT_EQ(Le32(bytes, 2), c.fileSize);
        EXPECT_EQ(Le32(bytes, 6), 0u);
        EXPECT_EQ(Le32(bytes, 10), 1078u);
        EXPECT_EQ(Le32(bytes, 14), 40u);
        EXPECT_EQ(Le32(bytes, 18), static_cast<uint32_t>(c.area.right - c.area.left + 1));
        EXPECT_EQ(Le32(bytes, 22), 480u);
        EXPECT_EQ(Le16(bytes, 26), 1);
        EXPECT_EQ(Le16(bytes, 28), 8);
        for (size_t i = 30; i < 54; ++i) ASSERT_EQ(bytes[i], 0) << i;
        // Blue, green, red, 0; components times 4.
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54 + 28, bytes.begin() + 54 + 32),
                  (std::vector<uint8_t>{128, 4, 252, 0}));
        // Bottom row first; each row padded with the screen right of the area.
        for (int r = 0; r < 480; ++r) {
            const int y = c.area.bottom - r;
            for (int x = 0; x < c.padded; ++x)
                ASSERT_EQ(bytes[1078 + static_cast<size_t>(r) * c.padded + x], Linear(c.area.left + x, y))
                    << "row " << r << " column " << x;
        }
    }
}

TEST_F(ScreenFilesTest, FilesReadBackByAnIndependentDecoder)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3 with Pillow is not installed";
    Show(kMode105);
    Paint(Busy);
    // Rows of 1,024 bytes from column 1: the BMP rows run into the next screen row, and
    // the one of row 63 across the first 64 KB window.
    const ScreenRect areas[] = {Area(0, 0, 1023, 767), Area(1, 5, 1022, 700), Area(17, 300, 17, 300)};
    for (const ScreenRect& area : areas) {
        const int width = area.right - area.left + 1, height = area.bottom - area.top + 1;
        const std::vector<uint8_t> indices = ScreenIndices(area);
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));

        // Each writer's progress marks stay in the corner until the dialogue's strip goes
        // back: the screen is painted again for the next.
        ByteSink gif = MemorySink();
        ASSERT_EQ(WriteGifFile(gif, area, WorkingPalette), kGifEncodeOk);
        Paint(Busy);
        ByteSink pcx = MemorySink();
        ASSERT_TRUE(WritePcxFile(pcx, area, WorkingPalette));
        Paint(Busy);
        ByteSink bmp = MemorySink();
        std::vector<uint8_t> row(kMaxRowBytes);
        ASSERT_TRUE(WriteBmpFile(bmp, area, WorkingPalette, row.data(), nullptr));

        struct Check {
            const char* name;
            const std::vector<uint8_t>& bytes;
            bool timesFour;
        };
        for (const Check& check : {Check{"SHOT.GIF", gif.memory, false}, Check{"SHOT.PCX", pcx.memory, false},
                                   Check{"SHOT.BMP", bmp.memory, true}}) {
            std::optional<PillowImage> image = Decode(check.name, check.bytes);
            ASSERT_TRUE(image.has_value()) << check.name;
            EXPECT_EQ(image->width, width) << check.name;
            EXPECT_EQ(image->height, height) << check.name;
            ASSERT_EQ(image->mode, "P") << check.name;
            EXPECT_TRUE(image->indices == indices) << check.name;
            EXPECT_TRUE(image->rgb == ScreenColours(area, check.timesFour)) << check.name;
        }
    }
}

TEST_F(ScreenFilesTest, JpegReadBackWithinATolerance)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3 with Pillow is not installed";
    Show(kMode101);
    // A smooth picture (JPEG keeps it well) with a flat block of entry 9 = (63, 0, 32).
    WorkingPalette.rgb[9][0] = 63;
    WorkingPalette.rgb[9][1] = 0;
    WorkingPalette.rgb[9][2] = 32;
    for (int i = 10; i < 256; ++i)
        for (int c = 0; c < 3; ++c) WorkingPalette.rgb[i][c] = static_cast<uint8_t>((i - 10) / 4);
    Paint([](int x, int y) { return static_cast<uint8_t>(x < 64 && y < 64 ? 9 : 10 + (x + y) / 5 % 246); });
    const ScreenRect area = Area(0, 0, 399, 299);
    const std::vector<uint8_t> expected = ScreenColours(area, true);
    ByteSink sink = MemorySink();
    ASSERT_EQ(WriteJpegFile(sink, area, WorkingPalette, 95), 0);
    const std::vector<uint8_t>& bytes = sink.memory;
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0}));
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 10), "JFIF");
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 2, bytes.end()), (std::vector<uint8_t>{0xFF, 0xD9}));

    std::optional<PillowImage> image = Decode("SHOT.JPG", bytes);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 400);
    ASSERT_EQ(image->height, 300);
    // On average within 2 levels; everywhere within 24 but at the edge of the saturated
    // block, which the halved colour resolution of the file blurs.
    long total = 0;
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        int d = std::abs(int(image->rgb[i]) - int(expected[i]));
        total += d;
        const int x = static_cast<int>(i / 3 % 400), y = static_cast<int>(i / 3 / 400);
        const bool nearEdge = (x >= 60 && x < 68 && y < 68) || (y >= 60 && y < 68 && x < 68);
        if (!nearEdge) worst = std::max(worst, d);
    }
    EXPECT_LT(double(total) / double(expected.size()), 2.0);
    EXPECT_LT(worst, 24);
    // The middle of the flat block: (63, 0, 32) handed over as (252, 0, 128).
    const size_t middle = (32 * 400 + 32) * 3;
    EXPECT_NEAR(image->rgb[middle], 252, 4);
    EXPECT_NEAR(image->rgb[middle + 1], 0, 4);
    EXPECT_NEAR(image->rgb[middle + 2], 128, 4);

    // A lower quality makes a smaller file of the same picture.
    Paint([](int x, int y) { return static_cast<uint8_t>(x < 64 && y < 64 ? 9 : 10 + (x + y) / 5 % 246); });
    ByteSink low = MemorySink();
    ASSERT_EQ(WriteJpegFile(low, area, WorkingPalette, 25), 0);
    EXPECT_LT(low.memory.size(), bytes.size());
}

// libjpeg compressing `rgb` (3 bytes a pixel) with its defaults at `quality`, into memory.
std::vector<uint8_t> LibjpegFromRgb(const std::vector<uint8_t>& rgb, int width, int height, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row;
    while (info.next_scanline < info.image_height) {
        row.assign(rgb.begin() + static_cast<long>(info.next_scanline) * width * 3,
                   rgb.begin() + static_cast<long>(info.next_scanline + 1) * width * 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

TEST_F(ScreenFilesTest, JpegIsTheFileLibjpegMakesFromTheScreensColours)
{
    // The writer hands the library its pixels in a form of its own choosing: the file must
    // be byte for byte what the library makes from the colours times 4, for areas of odd
    // sizes and offsets (partial blocks, a span not starting at the left) and every quality
    // band.
    Show(kMode101);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) WorkingPalette.rgb[i][c] = static_cast<uint8_t>((i * (c + 3) + 7 * c) % 64);
    const struct {
        ScreenRect area;
        int quality;
    } cases[] = {{Area(0, 0, 639, 479), 75}, {Area(3, 5, 3 + 16, 5 + 8), 95}, {Area(101, 37, 101 + 36, 37 + 22), 10},
                 {Area(0, 0, 0, 0), 50}, {Area(630, 470, 639, 479), 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.left << "," << c.area.top << " q" << c.quality);
        Paint([](int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13 + x * y / 9) % 256); });
        // The colours before the write: its progress indicator is drawn over the corner.
        const std::vector<uint8_t> rgb = ScreenColours(c.area, true);
        ByteSink sink = MemorySink();
        ASSERT_EQ(WriteJpegFile(sink, c.area, WorkingPalette, c.quality), 0);
        const int width = c.area.right - c.area.left + 1, height = c.area.bottom - c.area.top + 1;
        EXPECT_TRUE(sink.memory == LibjpegFromRgb(rgb, width, height, c.quality));
    }
}

TEST_F(ScreenFilesTest, AWriteThatFailsStopsTheFile)
{
    Show(kMode101);
    Paint(Busy);
    const ScreenRect area = Area(0, 0, 639, 479);
    uint32_t beeps = BeepCount();
    std::vector<uint8_t> row(kMaxRowBytes);
    ByteSink gif = MemorySink(2000), bmp = MemorySink(2000), pcx = MemorySink(2000), jpeg = MemorySink(2000);
    EXPECT_EQ(WriteGifFile(gif, area, WorkingPalette), kGifEncodeWriteFailed);
    EXPECT_FALSE(WriteBmpFile(bmp, area, WorkingPalette, row.data(), nullptr));
    EXPECT_FALSE(WritePcxFile(pcx, area, WorkingPalette));
    // The library's error goes to the error window, which waits for a key.
    User().Key(KeyCode::escape);
    EXPECT_EQ(WriteJpegFile(jpeg, area, WorkingPalette, 75), 1);
    EXPECT_TRUE(User().Finished());
    EXPECT_EQ(BeepCount(), beeps + 2);   // the error beep
    for (ByteSink* sink : {&gif, &bmp, &pcx, &jpeg}) {
        EXPECT_TRUE(sink->failed);
        EXPECT_EQ(sink->memory.size(), 2000u);
    }
}

}  // namespace
