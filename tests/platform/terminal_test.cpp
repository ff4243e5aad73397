// The terminal front end's parts without a terminal: escape sequences to BIOS keys, mouse
// reports, the cells sent for a change, and the pictures' encoders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/terminal_cells.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_pictures.h"

namespace {

std::vector<uint16_t> Keys(const std::string& bytes)
{
    std::vector<uint16_t> keys;
    for (const TerminalEvent& event : DecodeTerminalInput(bytes))
        if (event.kind == TerminalEvent::Kind::key) keys.push_back(event.key);
    return keys;
}

struct KeyCase {
    const char* family;
    std::string bytes;
    uint16_t code;
};

TEST(TerminalInput, EveryFamilysSequencesGiveTheBiosKeys)
{
    const KeyCase cases[] = {
        {"xterm", "\x1b[A", KeyCode::up},           {"xterm app", "\x1bOB", KeyCode::down},
        {"xterm", "\x1b[C", KeyCode::right},        {"xterm", "\x1b[D", KeyCode::left},
        {"xterm", "\x1b[1;5D", KeyCode::ctrlLeft},  {"xterm", "\x1b[1;5C", KeyCode::ctrlRight},
        {"rxvt", "\x1bOd", KeyCode::ctrlLeft},      {"rxvt", "\x1bOc", KeyCode::ctrlRight},
        {"xterm", "\x1b[H", KeyCode::home},         {"xterm app", "\x1bOF", KeyCode::end},
        {"vt220", "\x1b[1~", KeyCode::home},        {"vt220", "\x1b[4~", KeyCode::end},
        {"rxvt", "\x1b[7~", KeyCode::home},         {"rxvt", "\x1b[8~", KeyCode::end},
        {"vt220", "\x1b[5~", KeyCode::pageUp},      {"vt220", "\x1b[6~", KeyCode::pageDown},
        {"vt220", "\x1b[2~", KeyCode::insert},      {"vt220", "\x1b[3~", KeyCode::del},
        {"xterm", "\x1bOP", KeyCode::f1},           {"xterm", "\x1bOS", 0x3E00},
        {"vt220", "\x1b[11~", KeyCode::f1},         {"vt220", "\x1b[15~", 0x3F00},
        {"linux", "\x1b[[A", KeyCode::f1},          {"linux", "\x1b[[E", 0x3F00},
        {"vt220", "\x1b[17~", 0x4000},              {"vt220", "\x1b[21~", 0x4400},
        {"vt220", "\x1b[23~", 0x8500},              {"vt220", "\x1b[24~", 0x8600},
        {"xterm", "\x1b[19;3~", KeyCode::altF8},    {"xterm", "\x1b[20;3~", KeyCode::altF9},
        {"xterm", "\x1b[21;3~", KeyCode::altF10},   {"xterm", "\x1b[1;2P", 0x5400},
        {"xterm", "\x1b[1;5H", 0x7700},             {"xterm", "\x1b[6;5~", 0x7600},
        {"rxvt", "\x1b[11^", 0x5E00},               {"rxvt", "\x1b[2$", KeyCode::insert},
        {"kitty", "\x1b[27u", KeyCode::escape},     {"kitty", "\x1b[13u", KeyCode::enter},
        {"kitty", "\x1b[97;3u", 0x1E00},            {"kitty", "\x1b[97;5u", 0x1E01},
        {"kitty", "\x1b[127u", KeyCode::backspace}, {"kitty", "\x1b[57414u", KeyCode::enter},
        {"any", "\x1bx", 0x2D00},                   {"any", "\x1b" "5", 0x7C00},
        {"any", "\r", KeyCode::enter},              {"any", "\x7f", KeyCode::backspace},
        {"any", "\t", KeyCode::tab},                {"xterm", "\x1b[Z", 0x0F00},
        {"any", "g", 0x2267},                       {"any", "+", 0x0D2B},
        {"any", "\x01", 0x1E01},                    {"any", " ", KeyCode::space},
        {"any", "\x1b", KeyCode::escape},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " " << testing::PrintToString(c.bytes));
        std::vector<uint16_t> keys = Keys(c.bytes);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0], c.code) << std::hex << keys[0];
    }
}

TEST(TerminalInput, LoneEscIsToldApartFromASequenceByItsWait)
{
    TerminalInputDecoder decoder;
    std::vector<TerminalEvent> events;
    // A sequence split over two reads within the wait is one key.
    decoder.Feed("\x1b[", 0, events);
    decoder.Tick(TerminalInputDecoder::kEscapeWaitMs - 1, events);
    EXPECT_TRUE(events.empty());
    decoder.Feed("B", TerminalInputDecoder::kEscapeWaitMs - 1, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, KeyCode::down);
    // An Esc alone is the Esc key once the wait is over, not before.
    events.clear();
    decoder.Feed("\x1b", 1000, events);
    decoder.Tick(1000 + TerminalInputDecoder::kEscapeWaitMs - 1, events);
    EXPECT_TRUE(events.empty());
    decoder.Tick(1000 + TerminalInputDecoder::kEscapeWaitMs, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, KeyCode::escape);
    // Esc typed twice, then a key, in one read; characters beyond ASCII give nothing.
    EXPECT_EQ(Keys("\x1b\x1b[A"), (std::vector<uint16_t>{KeyCode::escape, KeyCode::up}));
    EXPECT_EQ(Keys("a\xc3\xa9" "b"), (std::vector<uint16_t>{0x1E61, 0x3062}));
    // An unfinished sequence at the end gives its Esc, and the rest as typed.
    EXPECT_EQ(Keys("\x1b[1;"), (std::vector<uint16_t>{KeyCode::escape, 0x1A5B, 0x0231, 0x273B}));
}

TEST(TerminalInput, SgrMouseReportsGivePositionsAndButtons)
{
    struct Report {
        std::string bytes;
        int x, y;
        uint8_t buttons;
    };
    // Presses, a drag, releases; the middle button and the wheel are not the PC mouse's.
    const Report reports[] = {
        {"\x1b[<0;10;5M", 10, 5, 1},   {"\x1b[<32;12;6M", 12, 6, 1}, {"\x1b[<2;12;6M", 12, 6, 3},
        {"\x1b[<0;12;6m", 12, 6, 2},   {"\x1b[<1;3;3M", 3, 3, 2},    {"\x1b[<2;640;480m", 640, 480, 0},
        {"\x1b[<35;7;8M", 7, 8, 0},
    };
    std::string all;
    for (const Report& r : reports) all += r.bytes;
    all += "\x1b[<64;1;1M";
    std::vector<TerminalEvent> events = DecodeTerminalInput(all);
    ASSERT_EQ(events.size(), std::size(reports));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, TerminalEvent::Kind::mouse);
        EXPECT_EQ(events[i].x, reports[i].x);
        EXPECT_EQ(events[i].y, reports[i].y);
        EXPECT_EQ(events[i].buttons, reports[i].buttons);
    }
}

TEST(TerminalInput, TheTerminalsAnswersComeBackWhole)
{
    const std::string answers[] = {"\x1b[?62;4;22c", "\x1b_Gi=31;OK\x1b\\", "\x1b[4;600;1000t",
                                   "\x1b[?1016;2$y", "\x1b[?0u", "\x1bP1$r0m\x1b\\"};
    std::string all;
    for (const std::string& a : answers) all += a;
    std::vector<TerminalEvent> events = DecodeTerminalInput(all + "q");
    ASSERT_EQ(events.size(), std::size(answers) + 1);
    for (size_t i = 0; i < std::size(answers); ++i) {
        EXPECT_EQ(events[i].kind, TerminalEvent::Kind::reply);
        EXPECT_EQ(events[i].reply, answers[i]);
    }
    EXPECT_EQ(events.back().key, 0x1071);
}

TEST(TerminalCells, OnlyChangedCellsAreSent)
{
    CellGrid grid;
    grid.Resize(80, 25);
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) grid.At(column, row) = Cell{U'\u2592', 0xAAAAAA, 0x0000AA};
    CellPainter painter;
    std::string first;
    painter.Paint(grid, 10, 2, 100, ColourDepth::truecolour, first);
    EXPECT_EQ(first.rfind("\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_NE(first.find("\xe2\x96\x92"), std::string::npos);
    std::string again;
    painter.Paint(grid, 10, 2, 100, ColourDepth::truecolour, again);
    EXPECT_EQ(again, "");
    // One cell: a move to it (row 3 + 2, column 7 + 10, 1-based), its colours, its character.
    grid.At(7, 3) = Cell{U'A', 0xFFFFFF, 0x0000AA};
    std::string one;
    painter.Paint(grid, 10, 2, 100, ColourDepth::truecolour, one);
    EXPECT_EQ(one, "\x1b[6;18H\x1b[38;2;255;255;255mA");
    // Forgotten (a resize): everything again.
    painter.Forget();
    std::string all;
    painter.Paint(grid, 10, 2, 100, ColourDepth::ansi16, all);
    EXPECT_GT(all.size(), 2000u);
    EXPECT_NE(all.find("\x1b[37;44m"), std::string::npos);   // light gray on blue
}

TEST(TerminalCells, ColourDepthFollowsWhatTheTerminalSays)
{
    EXPECT_EQ(ColourDepthFor("truecolor", "xterm"), ColourDepth::truecolour);
    EXPECT_EQ(ColourDepthFor("24bit", nullptr), ColourDepth::truecolour);
    EXPECT_EQ(ColourDepthFor(nullptr, "xterm-256color"), ColourDepth::palette256);
    EXPECT_EQ(ColourDepthFor("", "linux"), ColourDepth::ansi16);
    std::string out;
    AppendColours(out, 0xFF5555, 0x000000, ColourDepth::palette256);
    EXPECT_EQ(out, "\x1b[38;5;203;48;5;16m");
}

TEST(TerminalPictures, HalfBlocksAndScalingKeepEveryPixel)
{
    ScreenImage picture;
    picture.width = 4;
    picture.height = 4;
    picture.indexed = true;
    picture.palette = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}};
    picture.pixels = {1, 1, 2, 2, 1, 1, 2, 2, 0, 0, 1, 1, 0, 0, 1, 1};
    CellGrid grid;
    HalfBlockCells(picture, 2, 1, grid);
    ASSERT_EQ(grid.cells.size(), 2u);
    EXPECT_EQ(grid.At(0, 0), (Cell{U'\u2580', 0xFF0000, 0x000000}));
    EXPECT_EQ(grid.At(1, 0), (Cell{U'\u2580', 0x0000FF, 0xFF0000}));
    std::vector<uint8_t> scaled;
    ScalePicture(picture, 8, 8, scaled);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(scaled[static_cast<size_t>(y * 8 + x)], picture.pixels[static_cast<size_t>(y / 2 * 4 + x / 2)]);
}

}  // namespace
