// The window's arithmetic and pictures, checked without opening a window.
#include <gtest/gtest.h>

#include <tuple>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/keyboard.h"
#include "platform/window/window_audio.h"
#include "platform/window/window_frame.h"
#include "platform/window/window_map.h"
#include "support/run_program.h"

namespace {

// --- Where the screen sits in the window ------------------------------------------------

struct FitCase {
    int areaW, areaH, screenW, screenH;
    ShownRect expected;
};

TEST(WindowMap, ScreenKeepsItsShapeCentredInTheWindow)
{
    const FitCase cases[] = {
        {1280, 800, 640, 400, {0, 0, 1280, 800}},      // text screen doubled, exact fit
        {1280, 800, 1280, 1024, {140, 0, 1000, 800}},  // taller screen: bands left and right
        {800, 600, 320, 200, {0, 50, 800, 500}},       // wider screen: bands above and below
        {1000, 1000, 640, 480, {0, 125, 1000, 750}},
        {1281, 800, 640, 400, {0, 0, 1280, 800}},      // odd spare pixel goes to one side
        {333, 777, 800, 600, {0, 263, 333, 250}},
    };
    for (const FitCase& c : cases) {
        ShownRect r = FitScreen(c.areaW, c.areaH, c.screenW, c.screenH);
        SCOPED_TRACE(testing::Message() << c.areaW << "x" << c.areaH << " showing " << c.screenW << "x" << c.screenH);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
        // Never larger than the area, and the shape kept to within a pixel.
        EXPECT_LE(r.x + r.w, c.areaW);
        EXPECT_LE(r.y + r.h, c.areaH);
        EXPECT_NEAR(static_cast<double>(r.w) / r.h, static_cast<double>(c.screenW) / c.screenH,
                    static_cast<double>(c.screenW) / c.screenH * 2.0 / std::min(r.w, r.h));
    }
}

TEST(WindowMap, DegenerateSizesGiveAnEmptyRectangle)
{
    for (auto [aw, ah, sw, sh] : {std::array{0, 800, 640, 400}, std::array{1280, 0, 640, 400},
                                  std::array{1280, 800, 0, 400}, std::array{1280, 800, 640, -1}}) {
        ShownRect r = FitScreen(aw, ah, sw, sh);
        EXPECT_EQ(r.w, 0);
        EXPECT_EQ(r.h, 0);
        int px = -1, py = -1;
        AreaToScreenPixel(r, sw, sh, 10, 10, &px, &py);
        EXPECT_EQ(px, 0);
        EXPECT_EQ(py, 0);
    }
}

TEST(WindowMap, WindowPointsBecomeScreenPixelsAndTheBordersStickToTheEdge)
{
    // 1280 x 1024 shown in a 1280 x 800 window: 1000 x 800 at x = 140.
    ShownRect r = FitScreen(1280, 800, 1280, 1024);
    struct {
        int wx, wy, px, py;
    } const cases[] = {
        {140, 0, 0, 0},          {1139, 799, 1279, 1023},  // the corners of the picture
        {640, 400, 640, 512},                               // the middle
        {0, 400, 0, 512},        {1279, 400, 1279, 512},   // the black bands
        {-50, -50, 0, 0},        {5000, 5000, 1279, 1023}, // a drag far outside the window
    };
    for (const auto& c : cases) {
        int px = -1, py = -1;
        AreaToScreenPixel(r, 1280, 1024, c.wx, c.wy, &px, &py);
        EXPECT_EQ(px, c.px) << c.wx << "," << c.wy;
        EXPECT_EQ(py, c.py) << c.wx << "," << c.wy;
    }
}

TEST(WindowMap, PixelsBecomeDriverCoordinatesOfTheProgramsRange)
{
    struct {
        int pixel, size, minimum, maximum, driver;
    } const cases[] = {
        {0, 640, 0, 639, 0},     {639, 640, 0, 639, 639},   // text mode across
        {399, 400, 0, 199, 199}, {1, 400, 0, 199, 0},       // text mode down: 8 units a cell of 16 lines
        {319, 320, 0, 639, 638}, {160, 320, 0, 639, 320},   // mode 13h: x doubled
        {0, 640, 100, 199, 100}, {639, 640, 100, 199, 199}, // a range the program set
        {-5, 640, 0, 639, 0},    {900, 640, 0, 639, 639},   // out of the screen: clamped
        {300, 640, 50, 10, 50},                             // an upside-down range gives its minimum
    };
    for (const auto& c : cases)
        EXPECT_EQ(PixelToDriver(c.pixel, c.size, c.minimum, c.maximum), c.driver)
            << "pixel " << c.pixel << " of " << c.size << " in " << c.minimum << ".." << c.maximum;
}

TEST(WindowMap, ThePointerIsDrawnUnderTheHostCursor)
{
    // Going from a pixel to driver coordinates and back lands on the same pixel whenever
    // the driver's range is at least as fine as the screen; with a coarser range the
    // pointer moves in the driver's steps, so it is drawn at most one step before.
    struct {
        int size, minimum, maximum;
    } const axes[] = {
        {640, 0, 639}, {320, 0, 639}, {480, 0, 479}, {1024, 0, 1023}, {600, -300, 899},
        {400, 0, 199}, {1280, 0, 639}, {768, 10, 20},
    };
    for (const auto& a : axes) {
        int span = a.maximum - a.minimum + 1;
        if (span >= a.size) {
            for (int p = 0; p < a.size; ++p)
                ASSERT_EQ(DriverToPixel(PixelToDriver(p, a.size, a.minimum, a.maximum), a.size, a.minimum, a.maximum), p)
                    << "size " << a.size << " range " << a.minimum << ".." << a.maximum;
        } else {
            int step = (a.size + span - 1) / span;
            for (int p = 0; p < a.size; ++p) {
                int drawn = DriverToPixel(PixelToDriver(p, a.size, a.minimum, a.maximum), a.size, a.minimum, a.maximum);
                ASSERT_LE(drawn, p) << "size " << a.size << " range " << a.minimum << ".." << a.maximum;
                ASSERT_GE(drawn, p - step) << "size " << a.size << " range " << a.minimum << ".." << a.maximum;
            }
        }
    }
    // Coordinates outside the range (the program set a smaller one) stay on the screen.
    EXPECT_EQ(DriverToPixel(-20, 640, 0, 639), 0);
    EXPECT_EQ(DriverToPixel(5000, 640, 0, 639), 639);
}

TEST(WindowMap, FirstWindowIsTheDoubledTextScreenOrWhatFitsTheDesktop)
{
    struct {
        int usableW, usableH, w, h;
    } const cases[] = {
        {1920, 1050, 1280, 800}, {1280, 840, 1280, 800}, {0, 0, 1280, 800},   // roomy or unknown
        {1366, 728, 1101, 688},  {1024, 560, 832, 520},  {1280, 800, 1216, 760},
        {200, 100, 320, 200},                                                 // never below a quarter
    };
    for (const auto& c : cases) {
        WindowSize size = InitialWindowSize(c.usableW, c.usableH);
        EXPECT_EQ(size.w, c.w) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(size.h, c.h) << c.usableW << "x" << c.usableH;
    }
}

TEST(WindowMap, FullScreenEnlargesByWholeFactorsAndTheWindowFollowsTheMode)
{
    struct {
        int areaW, areaH, screenW, screenH;
        ShownRect want;
    } const whole[] = {
        {1920, 1080, 640, 480, {320, 60, 1280, 960}},     // twice
        {1920, 1080, 320, 200, {160, 40, 1600, 1000}},    // five times
        {1920, 1080, 1280, 1024, {320, 28, 1280, 1024}},  // once, with bands
        {1366, 768, 1280, 1024, {203, 0, 960, 768}},      // too large: scaled to fit
    };
    for (const auto& c : whole) {
        ShownRect got = FitScreenWhole(c.areaW, c.areaH, c.screenW, c.screenH);
        EXPECT_EQ(std::make_tuple(got.x, got.y, got.w, got.h), std::make_tuple(c.want.x, c.want.y, c.want.w, c.want.h))
            << c.screenW << "x" << c.screenH << " in " << c.areaW << "x" << c.areaH;
    }
    struct {
        int usableW, usableH, screenW, screenH, w, h;
    } const sizes[] = {
        {1920, 1050, 640, 400, 1280, 800},     // the text screen, doubled as at the start
        {1920, 1050, 320, 200, 1280, 800},
        {1920, 1050, 640, 480, 1280, 960},
        {1920, 1050, 800, 600, 800, 600},      // the mode's own size
        {1920, 1050, 1024, 768, 1024, 768},
        {1366, 728, 1024, 768, 917, 688},      // no room: the shape that fits
        {0, 0, 1280, 1024, 1280, 1024},        // unknown desktop
    };
    for (const auto& c : sizes) {
        WindowSize size = WindowSizeForScreen(c.usableW, c.usableH, c.screenW, c.screenH);
        EXPECT_EQ(size.w, c.w) << c.screenW << "x" << c.screenH << " on " << c.usableW << "x" << c.usableH;
        EXPECT_EQ(size.h, c.h) << c.screenW << "x" << c.screenH << " on " << c.usableW << "x" << c.usableH;
    }
}

// --- Keys -------------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    uint16_t modifiers;
    uint16_t code;
    bool swallowText;
};

TEST(WindowKeys, HostKeysGiveTheBiosCodesOfThePc)
{
    const KeyCase cases[] = {
        {"Enter", SDLK_RETURN, 0, KeyCode::enter, true},
        {"keypad Enter", SDLK_KP_ENTER, 0, KeyCode::enter, true},
        {"Esc", SDLK_ESCAPE, 0, KeyCode::escape, true},
        {"Backspace", SDLK_BACKSPACE, 0, KeyCode::backspace, true},
        {"Tab", SDLK_TAB, 0, KeyCode::tab, true},
        {"Shift-Tab", SDLK_TAB, KMOD_LSHIFT, 0x0F00, true},
        {"Up", SDLK_UP, 0, KeyCode::up, true},
        {"Down", SDLK_DOWN, 0, KeyCode::down, true},
        {"Left", SDLK_LEFT, 0, KeyCode::left, true},
        {"Right", SDLK_RIGHT, 0, KeyCode::right, true},
        {"Home", SDLK_HOME, 0, KeyCode::home, true},
        {"End", SDLK_END, 0, KeyCode::end, true},
        {"PgUp", SDLK_PAGEUP, 0, KeyCode::pageUp, true},
        {"PgDn", SDLK_PAGEDOWN, 0, KeyCode::pageDown, true},
        {"Ins", SDLK_INSERT, 0, KeyCode::insert, true},
        {"Del", SDLK_DELETE, 0, KeyCode::del, true},
        {"Ctrl-Left", SDLK_LEFT, KMOD_LCTRL, KeyCode::ctrlLeft, true},
        {"Ctrl-Right", SDLK_RIGHT, KMOD_RCTRL, KeyCode::ctrlRight, true},
        {"Right with NumLock", SDLK_RIGHT, KMOD_NUM, KeyCode::right, true},
        {"F1", SDLK_F1, 0, KeyCode::f1, true},
        {"F5", SDLK_F5, 0, 0x3F00, true},
        {"F10", SDLK_F10, 0, 0x4400, true},
        {"Shift-F1", SDLK_F1, KMOD_RSHIFT, 0x5400, true},
        {"Ctrl-F10", SDLK_F10, KMOD_LCTRL, 0x6700, true},
        {"Alt-F8", SDLK_F8, KMOD_LALT, KeyCode::altF8, true},
        {"Alt-F9", SDLK_F9, KMOD_LALT, KeyCode::altF9, true},
        {"Alt-F10", SDLK_F10, KMOD_RALT, KeyCode::altF10, true},
        {"Alt-F8 with NumLock and Caps", SDLK_F8, KMOD_LALT | KMOD_NUM | KMOD_CAPS, KeyCode::altF8, true},
        {"F11 (not in the BIOS read)", SDLK_F11, 0, 0, false},
        {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, 0, false},
    };
    for (const KeyCase& c : cases) {
        KeyPress press = MapKeyDown(c.key, c.modifiers);
        EXPECT_EQ(press.code, c.code) << c.name;
        EXPECT_EQ(press.swallowText, c.swallowText) << c.name;
    }
}

TEST(WindowKeys, KeypadIsCursorKeysWithNumLockOffAndDigitsWithItOn)
{
    const KeyCase cases[] = {
        {"8 off", SDLK_KP_8, 0, KeyCode::up, true},
        {"2 off", SDLK_KP_2, 0, KeyCode::down, true},
        {"4 off", SDLK_KP_4, 0, KeyCode::left, true},
        {"6 off", SDLK_KP_6, 0, KeyCode::right, true},
        {"7 off", SDLK_KP_7, 0, KeyCode::home, true},
        {"1 off", SDLK_KP_1, 0, KeyCode::end, true},
        {"9 off", SDLK_KP_9, 0, KeyCode::pageUp, true},
        {"3 off", SDLK_KP_3, 0, KeyCode::pageDown, true},
        {"0 off", SDLK_KP_0, 0, KeyCode::insert, true},
        {". off", SDLK_KP_PERIOD, 0, KeyCode::del, true},
        {"5 off gives nothing", SDLK_KP_5, 0, 0, true},
        {"Ctrl-4 off", SDLK_KP_4, KMOD_LCTRL, KeyCode::ctrlLeft, true},
        {"8 on", SDLK_KP_8, KMOD_NUM, 0x4838, true},
        {"2 on", SDLK_KP_2, KMOD_NUM, 0x5032, true},
        {"4 on", SDLK_KP_4, KMOD_NUM, 0x4B34, true},
        {"6 on", SDLK_KP_6, KMOD_NUM, 0x4D36, true},
        {"5 on", SDLK_KP_5, KMOD_NUM, 0x4C35, true},
        {"0 on", SDLK_KP_0, KMOD_NUM, 0x5230, true},
        {"Shift-8 on is Up again", SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, KeyCode::up, true},
        {"Shift-8 off is a digit", SDLK_KP_8, KMOD_LSHIFT, 0x4838, true},
    };
    for (const KeyCase& c : cases) {
        KeyPress press = MapKeyDown(c.key, c.modifiers);
        EXPECT_EQ(press.code, c.code) << c.name;
        EXPECT_EQ(press.swallowText, c.swallowText) << c.name;
    }
    // With NumLock on the digit arrives as the program expects a digit.
    EXPECT_EQ(MapKeyDown(SDLK_KP_6, KMOD_NUM).code & 0xFF, '6');
}

TEST(WindowKeys, PrintableKeysAreLeftToTheTextSoShiftedCharactersComeRight)
{
    // The key press gives nothing and lets its text through; the text gives the code.
    for (SDL_Keycode key : {SDLK_a, SDLK_z, SDLK_8, SDLK_EQUALS, SDLK_SPACE, SDLK_SLASH, SDLK_KP_PLUS}) {
        for (uint16_t modifiers : std::initializer_list<uint16_t>{0, KMOD_LSHIFT, KMOD_CAPS, KMOD_NUM}) {
            KeyPress press = MapKeyDown(key, modifiers);
            EXPECT_EQ(press.code, 0) << key << " mod " << modifiers;
            EXPECT_FALSE(press.swallowText) << key << " mod " << modifiers;
        }
    }
    // AltGr arrives as Ctrl and Alt together on some hosts: its character must get through.
    EXPECT_FALSE(MapKeyDown(SDLK_q, KMOD_LCTRL | KMOD_RALT).swallowText);

    EXPECT_EQ(MapTextCharacter('a'), KeyCodeForCharacter('a'));
    EXPECT_EQ(MapTextCharacter('A'), 0x1E41);
    EXPECT_EQ(MapTextCharacter('+'), 0x0D2B);
    EXPECT_EQ(MapTextCharacter(' '), KeyCode::space);
    EXPECT_EQ(MapTextCharacter('~'), KeyCodeForCharacter('~'));
    // Control characters come from the key press; other bytes have no key.
    for (unsigned char c : {'\t', '\r', '\b', '\x1b', '\x7f', '\xc3', '\xa9'}) EXPECT_EQ(MapTextCharacter(c), 0) << int(c);
}

TEST(WindowKeys, FullScreenKeysAreTheWindowsOwn)
{
    EXPECT_TRUE(IsFullScreenKey(SDLK_F11, 0));
    EXPECT_TRUE(IsFullScreenKey(SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(IsFullScreenKey(SDLK_KP_ENTER, KMOD_RALT));
    EXPECT_FALSE(IsFullScreenKey(SDLK_RETURN, 0));
    EXPECT_FALSE(IsFullScreenKey(SDLK_RETURN, KMOD_LCTRL));
    EXPECT_FALSE(IsFullScreenKey(SDLK_F10, KMOD_LALT));
}

TEST(WindowKeys, CtrlAndAltWithLettersAndDigits)
{
    const KeyCase cases[] = {
        {"Ctrl-A", SDLK_a, KMOD_LCTRL, 0x1E01, true},
        {"Ctrl-Z", SDLK_z, KMOD_RCTRL, 0x2C1A, true},
        {"Ctrl-Shift-C", SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, 0x2E03, true},
        {"Alt-X", SDLK_x, KMOD_LALT, 0x2D00, true},
        {"Alt-1", SDLK_1, KMOD_LALT, 0x7800, true},
        {"Alt-0", SDLK_0, KMOD_LALT, 0x8100, true},
        {"Ctrl-Enter", SDLK_RETURN, KMOD_LCTRL, 0x1C0A, true},
        {"Alt-comma gives nothing, and no comma", SDLK_COMMA, KMOD_LALT, 0, true},
    };
    for (const KeyCase& c : cases) {
        KeyPress press = MapKeyDown(c.key, c.modifiers);
        EXPECT_EQ(press.code, c.code) << c.name;
        EXPECT_EQ(press.swallowText, c.swallowText) << c.name;
    }
}

// --- The picture ------------------------------------------------------------------------

ScreenImage IndexedImage(int width, int height, int paletteSize)
{
    ScreenImage image;
    image.width = width;
    image.height = height;
    image.indexed = true;
    image.pixels.assign(static_cast<size_t>(width) * height, 0);
    for (int i = 0; i < paletteSize; ++i)
        image.palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)});
    return image;
}

TEST(WindowFrame, CapturedScreensBecomePixels)
{
    ScreenImage image = IndexedImage(4, 2, 256);
    image.pixels = {0, 1, 2, 255, 17, 0, 0, 128};
    WindowFrame frame;
    ASSERT_TRUE(FrameFromImage(image, frame));
    ASSERT_EQ(frame.width, 4);
    ASSERT_EQ(frame.height, 2);
    EXPECT_EQ(frame.pixels[0], PackRgb(0, 255, 0));
    EXPECT_EQ(frame.pixels[3], PackRgb(255, 0, 127));
    EXPECT_EQ(frame.pixels[4], PackRgb(17, 238, 8));
    EXPECT_EQ(frame.pixels[7], PackRgb(128, 127, 64));

    // Two-colour modes bring a palette of two; anything else in memory shows black.
    ScreenImage mono = IndexedImage(3, 1, 2);
    mono.pixels = {1, 0, 7};
    ASSERT_TRUE(FrameFromImage(mono, frame));
    EXPECT_EQ(frame.pixels[0], PackRgb(1, 254, 0));
    EXPECT_EQ(frame.pixels[2], 0u);

    ScreenImage rgb;
    rgb.width = 2;
    rgb.height = 1;
    rgb.pixels = {10, 20, 30, 255, 128, 0};
    ASSERT_TRUE(FrameFromImage(rgb, frame));
    EXPECT_EQ(frame.pixels[0], PackRgb(10, 20, 30));
    EXPECT_EQ(frame.pixels[1], PackRgb(255, 128, 0));
}

TEST(WindowFrame, ImagesWhoseSizeDoesNotMatchTheirPixelsAreRefused)
{
    WindowFrame frame;
    ScreenImage shortImage = IndexedImage(4, 4, 256);
    shortImage.pixels.pop_back();
    EXPECT_FALSE(FrameFromImage(shortImage, frame));
    EXPECT_EQ(frame.width, 0);
    ScreenImage rgbCountedAsIndexed = IndexedImage(4, 4, 256);
    rgbCountedAsIndexed.indexed = false;
    EXPECT_FALSE(FrameFromImage(rgbCountedAsIndexed, frame));
    EXPECT_FALSE(FrameFromImage(ScreenImage{}, frame));
}

WindowFrame Filled(int width, int height, uint32_t colour)
{
    WindowFrame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<size_t>(width) * height, colour);
    return frame;
}

TEST(WindowFrame, ArrowPointerHasItsTipAtThePointAndStaysInsideTheFrame)
{
    constexpr uint32_t kGrey = 0x808080;
    WindowFrame frame = Filled(40, 40, kGrey);
    DrawArrowPointer(frame, 10, 5);
    EXPECT_EQ(frame.pixels[5 * 40 + 10], 0x000000u);        // the tip: outline
    EXPECT_EQ(frame.pixels[(5 + 5) * 40 + 10 + 2], 0xFFFFFFu); // inside: white
    EXPECT_EQ(frame.pixels[5 * 40 + 11], kGrey);            // beside the tip: untouched
    EXPECT_EQ(frame.pixels[4 * 40 + 10], kGrey);            // above the tip: untouched
    int changed = 0;
    for (uint32_t p : frame.pixels) changed += p != kGrey;
    EXPECT_GT(changed, 60);
    EXPECT_LT(changed, 200);

    // At and beyond every edge (the sanitizers watch the writes).
    for (auto [x, y] : {std::pair{39, 39}, std::pair{-5, -5}, std::pair{-100, 20}, std::pair{35, -16},
                        std::pair{0, 39}, std::pair{1000, 1000}}) {
        WindowFrame small = Filled(40, 40, kGrey);
        DrawArrowPointer(small, x, y);
        if (x == 39 && y == 39) {
            EXPECT_EQ(small.pixels.back(), 0x000000u);
        }
    }
}

TEST(WindowFrame, TextPointerSwapsTheColoursOfItsCellOnly)
{
    constexpr uint32_t kBlue = 0x0000AA, kWhite = 0xAAAAAA, kYellow = 0xFFFF55;
    WindowFrame frame = Filled(640, 400, kBlue);
    // A "character" in cell (3, 2): a few ink pixels.
    auto at = [&](int x, int y) -> uint32_t& { return frame.pixels[static_cast<size_t>(y) * 640 + x]; };
    for (int y = 34; y < 44; ++y) at(26, y) = kWhite;
    DrawTextPointer(frame, 3, 2, kWhite);
    EXPECT_EQ(at(26, 40), kBlue);    // ink became background
    EXPECT_EQ(at(24, 32), kWhite);   // background became ink
    EXPECT_EQ(at(31, 47), kWhite);   // the cell's last pixel
    EXPECT_EQ(at(32, 47), kBlue);    // the next cell: untouched
    EXPECT_EQ(at(24, 48), kBlue);    // the cell below: untouched

    // A blank cell shows its attribute's ink; a cell already in that colour the inverse.
    DrawTextPointer(frame, 0, 0, kYellow);
    EXPECT_EQ(at(0, 0), kYellow);
    EXPECT_EQ(at(7, 15), kYellow);
    EXPECT_EQ(at(8, 0), kBlue);
    WindowFrame same = Filled(640, 400, kYellow);
    DrawTextPointer(same, 79, 24, kYellow);
    EXPECT_EQ(same.pixels.back(), 0x0000AAu);

    // Cells off the screen draw nothing.
    WindowFrame untouched = Filled(640, 400, kBlue);
    for (auto [c, r] : {std::pair{80, 0}, std::pair{0, 25}, std::pair{-1, 3}, std::pair{3, -1}})
        DrawTextPointer(untouched, c, r, kYellow);
    for (uint32_t p : untouched.pixels) ASSERT_EQ(p, kBlue);
}

// --- The speaker ------------------------------------------------------------------------

int Transitions(const std::vector<int16_t>& samples)
{
    int count = 0;
    for (size_t i = 1; i < samples.size(); ++i) count += (samples[i] > 0) != (samples[i - 1] > 0);
    return count;
}

TEST(WindowSound, SquareWaveHasTheTonesFrequency)
{
    for (uint32_t frequency : {100u, 440u, 1000u, 3729u, 15000u}) {
        SquareWave wave(44100);
        std::vector<int16_t> second(44100);
        wave.Fill(second.data(), second.size(), frequency);
        // Two level changes a period.
        EXPECT_NEAR(Transitions(second), 2 * static_cast<int>(frequency), 2) << frequency;
        for (int16_t s : second) ASSERT_TRUE(s == SquareWave::kAmplitude || s == -SquareWave::kAmplitude);
    }
}

TEST(WindowSound, WaveRunsOnAcrossBuffersAndStopsForSilence)
{
    SquareWave whole(48000), pieces(48000);
    std::vector<int16_t> expected(9000), got(9000);
    whole.Fill(expected.data(), expected.size(), 523);
    size_t done = 0;
    for (size_t piece : {1u, 511u, 512u, 7u, 7969u}) {
        pieces.Fill(got.data() + done, piece, 523);
        done += piece;
    }
    ASSERT_EQ(done, got.size());
    EXPECT_EQ(got, expected);

    // Silence, and frequencies the sample rate cannot carry, are silent.
    for (uint32_t frequency : {0u, 24000u, 1193180u}) {
        std::vector<int16_t> quiet(1000, 123);
        pieces.Fill(quiet.data(), quiet.size(), frequency);
        for (int16_t s : quiet) ASSERT_EQ(s, 0) << frequency;
    }
    // After silence a tone starts at the top of its period.
    int16_t first = 0;
    pieces.Fill(&first, 1, 440);
    EXPECT_EQ(first, SquareWave::kAmplitude);
}

// A sound device that cannot be opened is told in one line, not in ALSA's own account of
// each step of the failure. The device is one ALSA does not know, so the open fails on any
// machine; the child process keeps the environment and SDL's state out of the other tests.
TEST(WindowSound, ADeviceThatCannotOpenIsToldInOneLine)
{
    TempFolder folder;
    const std::string errors = folder.path() + "/stderr";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file < 0 || dup2(file, 2) < 0) _exit(2);
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        setenv("AUDIODEV", "kaleidon_no_such_device", 1);
        {
            WindowSpeaker speaker;
            speaker.Play(440);
            speaker.Play(0);
            speaker.Play(660);   // a failed device is not tried again
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string text = folder.Read("stderr");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.rfind("kaleidon: no sound (", 0), 0u) << text;
}

}  // namespace
