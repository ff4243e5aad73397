// The pointer box of an index page: drawn XORed with 255, held for 25 ms and drawn again to
// erase it. A watcher copies the screen when the 25 ms wait starts; the test's own model
// of the box (three nested frames, the depth as a seven-segment digit of frames, each
// frame an outline XORed once per pixel) says which pixels must be lit.
#include <memory>
#include <utility>
#include <vector>

#include "core/index_state.h"
#include "platform/frontend.h"
#include "platform/mouse.h"
#include "ui/input.h"
#include "view/index_marks.h"
#include "viewer_fixture.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

class ScreenWatcher final : public FrontEnd {
public:
    std::vector<std::vector<uint8_t>> screens;
    void InputRead(bool) override {}
    void InputIdle(bool) override {}
    void DelayStarted(uint32_t ms) override
    {
        if (ms != 25) return;
        const VideoState& video = CurrentVideoState();
        std::vector<uint8_t> screen(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                screen[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] =
                    video.memory[static_cast<size_t>(y) * video.bytesPerLine + static_cast<size_t>(x)];
        screens.push_back(std::move(screen));
    }
    void KeepAlive() override {}
    void Speaker(uint32_t) override {}
    void Shutdown() override {}
};

// The lit pixels of frames XORed one after the other, on a screen of kWidth x kHeight.
class XorModel {
public:
    XorModel() : lit_(static_cast<size_t>(kWidth) * kHeight, 0) {}
    void Frame(int x1, int y1, int x2, int y2)
    {
        for (int x = x1; x <= x2; ++x) {
            Flip(x, y1);
            Flip(x, y2);
        }
        for (int y = y1 + 1; y < y2; ++y) {
            Flip(x1, y);
            Flip(x2, y);
        }
    }
    bool Lit(int x, int y) const { return lit_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] != 0; }

private:
    void Flip(int x, int y) { lit_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] ^= 1; }
    std::vector<uint8_t> lit_;
};

// The segments of each depth's digit, by the letters a (top), b (upper right), c (lower
// right), d (bottom), e (lower left), f (upper left), g (middle).
const char* SegmentsOf(int depth)
{
    switch (depth) {
    case 2: return "abged";
    case 3: return "agdbc";
    case 4: return "fgbc";
    case 5: return "afgcd";
    case 6: return "fedcg";
    default: return "";
    }
}

XorModel ExpectedBox(int x, int y, int depth)
{
    XorModel model;
    for (int i = 0; i < 3; ++i) model.Frame(x + i, y + i, x + 47 - i, y + 35 - i);
    for (const char* s = SegmentsOf(depth); *s; ++s) {
        switch (*s) {
        case 'f': model.Frame(x + 16, y + 6, x + 18, y + 17); break;
        case 'a': model.Frame(x + 18, y + 6, x + 30, y + 8); break;
        case 'b': model.Frame(x + 30, y + 6, x + 32, y + 17); break;
        case 'g': model.Frame(x + 18, y + 16, x + 30, y + 18); break;
        case 'e': model.Frame(x + 16, y + 17, x + 18, y + 30); break;
        case 'c': model.Frame(x + 30, y + 17, x + 32, y + 30); break;
        case 'd': model.Frame(x + 18, y + 28, x + 30, y + 30); break;
        }
    }
    return model;
}

class IndexCursorTest : public ViewerTest {};

TEST_F(IndexCursorTest, BoxAndDepthDigitAreDrawnThenErased)
{
    UseModes({0x101});
    StorePicture(kWidth, kHeight, Pattern);
    ASSERT_TRUE(EnterGraphicsMode());
    BgiClearDevice();
    auto owned = std::make_unique<ScreenWatcher>();
    ScreenWatcher* watcher = owned.get();
    SetFrontEnd(std::move(owned));
    MousePresent = 1;
    MouseDriverSetXRange(0, kWidth * 8 - 1);
    MouseDriverSetYRange(0, kHeight * 8 - 1);

    struct Case {
        int depth;
        int pointerX, pointerY;   // the mouse driver's coordinates (8 per pixel)
        int boxX, boxY;           // where the box must stand
    };
    const Case cases[] = {
        {1, 800, 1600, 100, 200},            // the first level: no digit
        {2, 800, 1600, 100, 200},
        {3, 0, 0, 0, 0},
        {4, 2400, 800, 300, 100},
        {5, kWidth * 8 - 1, kHeight * 8 - 1, kWidth - 48, kHeight - 36},   // kept on the screen
        {6, 4950, 3700, 592, 444},           // 618, 462 moved left and up
        {7, 800, 1600, 100, 200},            // deeper than a digit shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " at " << c.pointerX << ", " << c.pointerY);
        watcher->screens.clear();
        IndexState.depth = static_cast<int16_t>(c.depth);
        MouseMoveTo(c.pointerX, c.pointerY);
        IndexCursor();
        ASSERT_EQ(watcher->screens.size(), 1u);
        const std::vector<uint8_t>& shown = watcher->screens[0];
        const XorModel model = ExpectedBox(c.boxX, c.boxY, c.depth);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t expected = model.Lit(x, y) ? 255 : 0;
                if (shown[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] != expected && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " should be " << int(expected);
            }
        }
        EXPECT_EQ(wrong, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (ScreenPixel(x, y) != 0) {
                    ADD_FAILURE() << "the box was not erased at " << x << ", " << y;
                    return;
                }
    }
}

}  // namespace
