#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/config.h"
#include "platform/video.h"
#include "platform/video_state.h"

namespace {

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MutableConfig() = PlatformConfig{};
        VideoDefaultPaletteLoading(0);
        VideoConfigureWindows(VesaWindowLayout{});
    }
    void TearDown() override
    {
        VideoConfigureWindows(VesaWindowLayout{});
        VideoSetMode(kTextMode);
    }
};

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Writes `bytes` at linear address `address` of a banked mode through the write window, as
// the program's renderer does: one window position at a time.
void WriteLinear(uint32_t address, const std::vector<uint8_t>& bytes, uint16_t granularityKb, uint16_t sizeKb)
{
    const uint32_t window = sizeKb * 1024u;
    size_t done = 0;
    while (done < bytes.size()) {
        uint32_t at = address + static_cast<uint32_t>(done);
        uint32_t bank = at / window;
        ASSERT_EQ(VesaSetWindow(0, static_cast<uint16_t>(bank * sizeKb / granularityKb)), kVesaOk);
        uint32_t offset = at % window;
        size_t count = std::min<size_t>(bytes.size() - done, window - offset);
        std::memcpy(VideoWriteWindow(kVideoSegment) + offset, bytes.data() + done, count);
        done += count;
    }
}

TEST_F(VideoTest, InformationBlockListsTheConfiguredModes)
{
    MutableConfig().vesaModes = {0x101, 0x100, 0x103};
    uint8_t info[256];
    ASSERT_EQ(VesaGetInfo(info), kVesaOk);
    EXPECT_EQ(std::memcmp(info, "VESA", 4), 0);
    EXPECT_EQ(Word(info + 4), 0x0102);
    EXPECT_EQ(Word(info + 18), 32);   // 2 MB in 64 KB units
    uint32_t far = Word(info + 14) | static_cast<uint32_t>(Word(info + 16)) << 16;
    size_t available = 0;
    const uint8_t* list = FarPointer(far, &available);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(available, 8u);
    EXPECT_EQ(Word(list), 0x101);
    EXPECT_EQ(Word(list + 2), 0x100);
    EXPECT_EQ(Word(list + 4), 0x103);
    EXPECT_EQ(Word(list + 6), 0xFFFF);
    EXPECT_EQ(FarPointer(0x12340000, &available), nullptr);
}

TEST_F(VideoTest, NoVesaBiosLeavesAlUnchanged)
{
    MutableConfig().vesaPresent = false;
    MutableConfig().vesaModes.clear();
    uint8_t info[256];
    EXPECT_NE(VesaGetInfo(info) & 0xFF, 0x4F);
    EXPECT_NE(VesaSetMode(0x101), kVesaOk);
}

TEST_F(VideoTest, ModeInformationHasTheStandardLayout)
{
    uint8_t info[256];
    ASSERT_EQ(VesaGetModeInfo(0x105, info), kVesaOk);
    EXPECT_NE(Word(info), 0);
    EXPECT_EQ(info[2], 0x07);
    EXPECT_EQ(Word(info + 4), 64);
    EXPECT_EQ(Word(info + 6), 64);
    EXPECT_EQ(Word(info + 8), 0xA000);
    EXPECT_EQ(Word(info + 16), 1024);
    EXPECT_EQ(Word(info + 18), 1024);
    EXPECT_EQ(Word(info + 20), 768);
    EXPECT_EQ(info[25], 8);
    EXPECT_EQ(info[27], 4);
    EXPECT_EQ(VesaGetModeInfo(0x104, info), kVesaFailed);   // not in the default list
}

TEST_F(VideoTest, BankedWritesLandAtTheirLinearAddressAcrossWindowBoundaries)
{
    struct Layout {
        uint16_t granularityKb, sizeKb;
    };
    for (Layout layout : {Layout{64, 64}, Layout{4, 64}, Layout{16, 32}}) {
        SCOPED_TRACE(testing::Message() << "granularity " << layout.granularityKb << " KB, window " << layout.sizeKb << " KB");
        VesaWindowLayout windows;
        windows.granularityKb = layout.granularityKb;
        windows.sizeKb = layout.sizeKb;
        VideoConfigureWindows(windows);
        ASSERT_EQ(VesaSetMode(0x103), kVesaOk);
        // Row 81 of 800 x 600 starts at 64 800: it crosses the first 64 KB boundary.
        std::vector<uint8_t> row(800);
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 7 + 1);
        WriteLinear(81 * 800, row, layout.granularityKb, layout.sizeKb);
        const ZeroedMemory& memory = CurrentVideoState().memory;
        EXPECT_TRUE(std::equal(row.begin(), row.end(), memory.begin() + 81 * 800));
        EXPECT_EQ(memory[81 * 800 - 1], 0);
        EXPECT_EQ(memory[82 * 800], 0);
    }
}

TEST(ZeroedMemoryTest, ClearingLeavesEveryByteZeroWhateverWasAskedForBefore)
{
    // Pages asked for at once from the start are cleared in place, the others dropped: the
    // edge between them, at a page boundary or inside a page, must leave nothing behind.
    const size_t size = (size_t{2} << 20) + 65536;
    const struct {
        size_t offset, length;
    } asked[] = {{0, 0}, {0, 1}, {0, 4095}, {0, 4096}, {0, 307200}, {0, 1310720}, {4096, 8192}, {0, size}, {0, size * 2}};
    for (const auto& a : asked) {
        SCOPED_TRACE(testing::Message() << a.offset << "+" << a.length);
        ZeroedMemory memory(size);
        memory.Prefault(a.offset, a.length);
        for (int round = 0; round < 2; ++round) {
            for (size_t at : {size_t{0}, size_t{4095}, size_t{4096}, size_t{307199}, size_t{307200}, size_t{307201},
                              size_t{1310719}, size_t{1310720}, size / 2, size - 1})
                memory[at] = 0xA5;
            memory.Clear();
            EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](uint8_t b) { return b == 0; })) << round;
        }
    }
}

TEST_F(VideoTest, EveryModeSetStartsFromZeroedVideoMemory)
{
    // A smaller frame after a larger one, the same again, text between: what any mode drew
    // is gone at the next.
    const uint16_t modes[] = {0x107, 0x101, 0x101, 0x100, 0x103, 0x107};
    const ZeroedMemory& memory = CurrentVideoState().memory;
    for (uint16_t mode : modes) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(VesaSetMode(mode), kVesaOk);
        EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](uint8_t b) { return b == 0; }));
        VideoState& video = MutableVideoState();
        std::memset(video.memory.data(), 0x5A, static_cast<size_t>(video.height) * static_cast<size_t>(video.bytesPerLine));
        video.memory[video.memory.size() - 1] = 0x5A;
    }
    VideoSetMode(0x03);
    EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(VideoTest, WindowPositionIsInGranularityUnits)
{
    VesaWindowLayout windows;
    windows.granularityKb = 4;
    VideoConfigureWindows(windows);
    ASSERT_EQ(VesaSetMode(0x101), kVesaOk);
    // Position 3 with 4 KB granularity: the window starts at 12 288.
    ASSERT_EQ(VesaSetWindow(0, 3), kVesaOk);
    VideoWriteWindow(kVideoSegment)[5] = 0xAB;
    EXPECT_EQ(CurrentVideoState().memory[3 * 4096 + 5], 0xAB);
    uint16_t position = 0;
    ASSERT_EQ(VesaGetWindow(0, &position), kVesaOk);
    EXPECT_EQ(position, 3);
    // Past the end of video memory the call fails and the window stays.
    EXPECT_EQ(VesaSetWindow(0, 0x8000), kVesaFailed);
    ASSERT_EQ(VesaGetWindow(0, &position), kVesaOk);
    EXPECT_EQ(position, 3);
}

TEST_F(VideoTest, SeparateReadAndWriteWindows)
{
    VesaWindowLayout windows;
    windows.attributesA = 0x03;   // present, readable
    windows.attributesB = 0x05;   // present, writable
    windows.segmentA = 0xA000;
    windows.segmentB = 0xA000;
    VideoConfigureWindows(windows);
    ASSERT_EQ(VesaSetMode(0x101), kVesaOk);
    ASSERT_EQ(VesaSetWindow(1, 2), kVesaOk);   // write window on the third bank
    VideoWriteWindow(kVideoSegment)[10] = 0x5A;
    EXPECT_EQ(VideoReadWindow(kVideoSegment)[10], 0);   // read window still on bank 0
    ASSERT_EQ(VesaSetWindow(0, 2), kVesaOk);
    EXPECT_EQ(VideoReadWindow(kVideoSegment)[10], 0x5A);
    // Nothing answers at B000h: reads float high.
    EXPECT_EQ(VideoReadWindow(0xB000)[0], 0xFF);
}

TEST_F(VideoTest, DacPortsKeepSixBitsAndAutoIncrement)
{
    VideoSetMode(kMode13h);
    PortWrite(0x3C8, 254);
    const uint8_t values[] = {0xFF, 0x40, 0x3F, 1, 2, 3, 9, 9, 9};
    for (uint8_t v : values) PortWrite(0x3C9, v);
    uint8_t rgb[9];
    VideoGetDacBlock(254, 2, rgb);
    EXPECT_EQ(rgb[0], 0x3F);
    EXPECT_EQ(rgb[1], 0x00);
    EXPECT_EQ(rgb[2], 0x3F);
    EXPECT_EQ(rgb[3], 1);
    VideoGetDacBlock(0, 1, rgb);   // the index wrapped to 0
    EXPECT_EQ(rgb[0], 9);
    PortWrite(0x3C7, 255);
    EXPECT_EQ(PortRead(0x3C9), 1);
    EXPECT_EQ(PortRead(0x3C9), 2);
    EXPECT_EQ(PortRead(0x3C9), 3);
}

TEST_F(VideoTest, RetraceAlternatesSoWaitLoopsEnd)
{
    int changes = 0;
    bool last = PortRead(0x3DA) & 8;
    for (int i = 0; i < 10; ++i) {
        bool now = PortRead(0x3DA) & 8;
        changes += now != last;
        last = now;
    }
    EXPECT_EQ(changes, 10);
}

TEST_F(VideoTest, PaletteBiosFunctions)
{
    uint8_t block[6] = {63, 0, 0, 0, 63, 0};
    VideoSetDacBlock(10, 2, block);
    VideoSumToGray(10, 2);
    uint8_t gray[6];
    VideoGetDacBlock(10, 2, gray);
    EXPECT_EQ(gray[0], 19);   // 30 % of 63
    EXPECT_EQ(gray[3], 37);   // 59 % of 63
    uint8_t registers[17];
    for (int i = 0; i < 17; ++i) registers[i] = static_cast<uint8_t>(i * 3);
    VideoSetPaletteRegisters(registers);
    uint8_t back[17];
    VideoGetPaletteRegisters(back);
    EXPECT_EQ(std::memcmp(registers, back, 17), 0);
}

TEST_F(VideoTest, DefaultPaletteLoadingAtModeSet)
{
    uint8_t marker[3] = {1, 2, 3};
    VideoSetDacBlock(200, 1, marker);
    VideoDefaultPaletteLoading(1);   // disabled: the DAC survives a mode set
    VideoSetMode(kMode13h);
    uint8_t rgb[3];
    VideoGetDacBlock(200, 1, rgb);
    EXPECT_EQ(std::memcmp(rgb, marker, 3), 0);
    VideoDefaultPaletteLoading(0);
    VideoSetMode(kMode13h);
    VideoGetDacBlock(15, 1, rgb);   // bright white of the default table
    EXPECT_EQ(rgb[0], 63);
    EXPECT_EQ(rgb[1], 63);
    EXPECT_EQ(rgb[2], 63);
}

TEST_F(VideoTest, ModeSetsGiveTheirGeometry)
{
    struct Case {
        uint16_t mode;
        bool vesa;
        ScreenKind kind;
        int width, height, bytesPerLine;
    };
    const Case cases[] = {
        {0x13, false, ScreenKind::indexed, 320, 200, 320},
        {0x11, false, ScreenKind::mono, 640, 480, 80},
        {0x6A, false, ScreenKind::mono, 800, 600, 100},
        {0x100, true, ScreenKind::indexed, 640, 400, 640},
        {0x107, true, ScreenKind::indexed, 1280, 1024, 1280},
        {0x03, false, ScreenKind::text, 640, 400, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        if (c.vesa) ASSERT_EQ(VesaSetMode(c.mode), kVesaOk);
        else VideoSetMode(static_cast<uint8_t>(c.mode));
        const VideoState& s = CurrentVideoState();
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.bytesPerLine, c.bytesPerLine);
    }
    EXPECT_EQ(VesaSetMode(0x102), kVesaFailed);   // planar modes are not offered
}

TEST_F(VideoTest, ModeSetClearsMemoryUnlessAskedToKeepIt)
{
    ASSERT_EQ(VesaSetMode(0x101), kVesaOk);
    VideoWriteWindow(kVideoSegment)[100] = 7;
    ASSERT_EQ(VesaSetMode(0x8101), kVesaOk);
    EXPECT_EQ(VideoReadWindow(kVideoSegment)[100], 7);
    ASSERT_EQ(VesaSetMode(0x101), kVesaOk);
    EXPECT_EQ(VideoReadWindow(kVideoSegment)[100], 0);
}

}  // namespace
