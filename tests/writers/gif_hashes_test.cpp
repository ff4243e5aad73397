// The GIF encoder's streams as they are, kept as hashes so that a change of a single byte
// fails: pictures that fill the code table and clear it many times, long runs, every
// minimum code size, spans of every length and a feed of single pixels; the 8-bit BMPs
// and other files of the corpus taken as pixels; and the benchmark screen. The hashes were
// taken from the encoder before its code table was made faster, which was to leave every
// byte as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/byte_hash.h"
#include "support/corpus.h"
#include "support/run_program.h"
#include "writers/gif_encoder.h"

namespace {

namespace fs = std::filesystem;

// Pixels handed over in spans of lengths that cycle through `spanLengths`, or one at a
// time when that is empty.
struct SpanFeed {
    const std::vector<uint8_t>* pixels = nullptr;
    std::vector<int> spanLengths;
    size_t at = 0;
    size_t span = 0;
};
int NextPixel(void* context)
{
    SpanFeed& feed = *static_cast<SpanFeed*>(context);
    return feed.at < feed.pixels->size() ? (*feed.pixels)[feed.at++] : -1;
}
int NextSpan(void* context, const uint8_t** pixels)
{
    SpanFeed& feed = *static_cast<SpanFeed*>(context);
    if (feed.at >= feed.pixels->size()) return -1;
    const size_t left = feed.pixels->size() - feed.at;
    const size_t length = std::min(left, static_cast<size_t>(feed.spanLengths[feed.span++ % feed.spanLengths.size()]));
    *pixels = feed.pixels->data() + feed.at;
    feed.at += length;
    return static_cast<int>(length);
}

std::string Encoded(const std::vector<uint8_t>& pixels, int codeSize, std::vector<int> spanLengths)
{
    SpanFeed feed;
    feed.pixels = &pixels;
    feed.spanLengths = std::move(spanLengths);
    ByteSink sink = MemorySink();
    const PixelFeed source{NextPixel, &feed, feed.spanLengths.empty() ? nullptr : NextSpan};
    EXPECT_EQ(GifLzwEncode(codeSize, source, sink), kGifEncodeOk);
    return std::string(sink.memory.begin(), sink.memory.end());
}

std::vector<uint8_t> Picture(size_t count, unsigned seed, int kind)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels(count);
    for (size_t i = 0; i < count; ++i) {
        const auto x = static_cast<uint32_t>(i % 640), y = static_cast<uint32_t>(i / 640);
        switch (kind) {
        case 0: pixels[i] = static_cast<uint8_t>(random()); break;                                    // noise
        case 1: pixels[i] = static_cast<uint8_t>((x * 3 / 16 + y / 5 + (random() & 15)) & 255); break;  // photo-like
        case 2: pixels[i] = static_cast<uint8_t>(((x / 40) ^ (y / 30)) * 37); break;                  // flat blocks
        default: pixels[i] = static_cast<uint8_t>(random() % 3 == 0 ? random() : 0); break;          // sparse
        }
    }
    return pixels;
}

TEST(GifHashes, MadePicturesAtEveryCodeSizeAndSpan)
{
    ByteHash hash;
    for (int kind = 0; kind < 4; ++kind) {
        const std::vector<uint8_t> pixels = Picture(640 * 480, static_cast<unsigned>(kind + 1), kind);
        for (int codeSize = 2; codeSize <= 9; ++codeSize)
            hash.Add(Encoded(pixels, codeSize, {640}));
        hash.Add(Encoded(pixels, 8, {1, 2, 3, 700, 5, 4096}));
        hash.Add(Encoded(pixels, 8, {}));
        hash.Add(Encoded(pixels, 4, {}));
    }
    // Short pictures: one pixel, a few, and one string that the first new code ends.
    for (size_t count : {1, 2, 3, 255, 256, 4095, 4096, 4097}) {
        const std::vector<uint8_t> pixels = Picture(count, 9, 0);
        hash.Add(Encoded(pixels, 8, {640}));
        hash.Add(Encoded(pixels, 2, {}));
        hash.Add(Encoded(std::vector<uint8_t>(count, 7), 8, {640}));
    }
    EXPECT_EQ(hash.Hex(), "b69d9631a28a6ce9");
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GifHashes, CorpusFilesAsPixels)
{
    SKIP_WITHOUT_CORPUS();
    struct Case {
        const char* file;
        const char* hash;
    };
    // The pixel arrays of 8-bit BMPs (from their data offset on), and whole files of other
    // kinds as streams of bytes.
    const Case cases[] = {
        {"bmp/gen-netpbm__hippo-8.bmp", "5f7bdcf3b0878c5e"},
        {"bmp/ljt__shira_bird8.bmp", "c551fecff1429f4e"},
        {"bmp/bmpsuite__pal8.bmp", "2c9774d440ec5cc7"},
        {"bmp/wuffs__hibiscus.regular.bmp", "230427c408dd54da"},
        {"gif/wuffs__hibiscus.regular.gif", "fb59c9dbf39438ee"},
        {"gif/pillow__iss634.gif", "e7fbe9b1b781ff8c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = ReadFile(fs::path(KALEIDON_CORPUS) / c.file);
        ASSERT_GT(bytes.size(), 54u);
        size_t offset = 0;
        if (fs::path(c.file).extension() == ".bmp")
            offset = static_cast<uint8_t>(bytes[10]) | static_cast<uint8_t>(bytes[11]) << 8 |
                     static_cast<size_t>(static_cast<uint8_t>(bytes[12])) << 16;
        ASSERT_LT(offset, bytes.size());
        const std::vector<uint8_t> pixels(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end());
        ByteHash hash;
        hash.Add(Encoded(pixels, 8, {1280}));
        hash.Add(Encoded(pixels, 5, {1280}));
        EXPECT_EQ(hash.Hex(), c.hash);
    }
}

// The screen the GIF encoding benchmark saves. It is made by Pillow, so another version of
// it may make other pixels; then there is nothing to hold the stream against.
TEST(GifHashes, TheBenchmarkScreen)
{
    TempFolder folder;
    const std::string script = std::string(KALEIDON_TEST_SUPPORT) + "/../../bench/screen_bench_picture.py";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + folder.path() + "/pic' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "python3-pil is not installed";
    const std::string screen = folder.Read("pic.scr");
    if (HashOf(screen) != "3f36db52594b07a8")
        GTEST_SKIP() << "this Pillow makes another benchmark screen (" << HashOf(screen)
                      << ") than the one the hash was taken from";
    const std::vector<uint8_t> pixels(screen.begin() + 768, screen.end());
    EXPECT_EQ(HashOf(Encoded(pixels, 8, {1280})), "7d4d0c1f728a1bb8");
}

}  // namespace
