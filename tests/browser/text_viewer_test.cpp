#include <ostream>
#include <string>

#include "view/text_viewer.h"
#include "display/display_modes.h"
#include "platform/bgi.h"
#include "screen_user_fixture.h"

namespace screen_user_test {
namespace {

// The standard view: frame over screen rows 2..24 and columns 1..79, text area from
// column 2 and row 3, 77 cells by 21 rows, 76 characters to a display line.
constexpr int kAreaRows = 21, kAreaColumns = 77;

// Rows count from 0 here and from 1 on the screen: area row 0 is screen row 3. The first character
// dropped is the frame's left edge.
std::string AreaRow(const std::string& screen, int row) { return RowOf(screen, 3 + row).substr(1, kAreaColumns); }
// Pads to the full width of the area, so a comparison also catches leftovers behind the text. The
// text must not be longer than 77 characters, or the subtraction wraps.
std::string Cells(const std::string& text) { return text + std::string(kAreaColumns - text.size(), ' '); }
const std::string kBlankRow = Cells("");

// "line 1" .. "line count", each ended by CR LF.
std::string NumberedLines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

class TextViewerTest : public ScreenUserTest {
protected:
    // Queue the steps before calling this, as it returns only when the viewer does. Steps still
    // left afterwards mean that the viewer stopped early.
    void View(const std::string& bytes)
    {
        WriteFile("SAMPLE.TXT", bytes);
        OpenTextFile("SAMPLE.TXT");
        EXPECT_TRUE(AllTaken());
    }
    // The text of the area's top row before step `index` (trailing blanks dropped).
    std::string TopLine(size_t index) const
    {
        std::string row = AreaRow(Seen(index), 0);
        // On a blank row nothing is found, and npos + 1 is 0, so the whole row is erased and the
        // result is empty.
        return row.erase(row.find_last_not_of(' ') + 1);
    }
};

TEST_F(TextViewerTest, FrameCarriesTheNameAndTheHelpHint)
{
    Key(KeyCode::escape);
    View("hello\r\nworld\r\n");

    const std::string& screen = Seen(0);
    EXPECT_EQ(RowOf(screen, 1), std::string(80, ' '));
    // Corner, 77 line characters, corner and one blank make the 80 columns; the frame leaves
    // column 80 free.
    std::string top = "\xDA" + std::string(77, '\xC4') + "\xBF ";
    top.replace(32, 10, "SAMPLE.TXT");   // from column 76 / 2 - 10 / 2 of the frame
    EXPECT_EQ(RowOf(screen, 2), top);
    for (int row = 3; row <= 23; ++row) {
        std::string line = RowOf(screen, row);
        EXPECT_EQ(line[0], '\xB3') << row;
        EXPECT_EQ(line.substr(78), "\xB3 ") << row;
    }
    EXPECT_EQ(RowOf(screen, 24), "\xC0" + std::string(64, '\xC4') + "(? for HELP)\xC4\xD9 ");
    EXPECT_EQ(RowOf(screen, 25), std::string(80, ' '));
    EXPECT_EQ(AreaRow(screen, 0), Cells("hello"));
    EXPECT_EQ(AreaRow(screen, 1), Cells("world"));
    for (int row = 2; row < kAreaRows; ++row) EXPECT_EQ(AreaRow(screen, row), kBlankRow) << row;

    // These read the live screen, which still shows the view after it has been left.
    EXPECT_EQ(AttributeNow(1, 2), 116);
    EXPECT_EQ(AttributeNow(40, 24), 116);
    EXPECT_EQ(AttributeNow(2, 3), 112);
    EXPECT_EQ(AttributeNow(78, 23), 112);
    // The viewer must give back the full-screen window, or later output would be held inside the
    // text area.
    ConsoleInfo info{};
    ConsoleGetInfo(&info);
    EXPECT_EQ(info.windowLeft, 1);
    EXPECT_EQ(info.windowTop, 1);
    EXPECT_EQ(info.windowRight, 80);
    EXPECT_EQ(info.windowBottom, 25);
}

TEST_F(TextViewerTest, MissingFileLeavesTheEmptyFrameAndReturnsAtOnce)
{
    OpenTextFile("NOSUCH.TXT");   // nothing queued: a wait for the user would fail the test
    std::string screen = ScreenNow();
    EXPECT_EQ(RowOf(screen, 24).substr(65, 12), "(? for HELP)");
    for (int row = 0; row < kAreaRows; ++row) EXPECT_EQ(AreaRow(screen, row), kBlankRow);
}

// 200 characters break into 76, 76 and 48. No character is lost or repeated at a break.
TEST_F(TextViewerTest, LongLineWrapsIntoThreeDisplayLines)
{
    std::string longLine;
    for (int i = 0; i < 200; ++i) longLine += static_cast<char>('a' + i % 26);
    Key(KeyCode::escape);
    View(longLine + "\r\nnext\r\n");

    EXPECT_EQ(AreaRow(Seen(0), 0), Cells(longLine.substr(0, 76)));
    EXPECT_EQ(AreaRow(Seen(0), 1), Cells(longLine.substr(76, 76)));
    EXPECT_EQ(AreaRow(Seen(0), 2), Cells(longLine.substr(152)));
    EXPECT_EQ(AreaRow(Seen(0), 3), Cells("next"));
    // LineStart holds the byte offset of each display line, wrapped ones included. The fourth is
    // 202: 200 characters and the CR LF, which takes up no display line of its own.
    EXPECT_EQ(LineStart[0], 0);
    EXPECT_EQ(LineStart[1], 76);
    EXPECT_EQ(LineStart[2], 152);
    EXPECT_EQ(LineStart[3], 202);
}

// One file content and the first three rows it should give; the name also becomes the name of the
// test.
struct LayoutCase {
    const char* name;
    std::string bytes;
    std::string row0, row1, row2;
};
std::ostream& operator<<(std::ostream& out, const LayoutCase& c) { return out << c.name; }

class LayoutTest : public TextViewerTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, RowsShowTheTextAsLaidOut)
{
    const LayoutCase& c = GetParam();
    Key(KeyCode::escape);
    View(c.bytes);
    EXPECT_EQ(AreaRow(Seen(0), 0), Cells(c.row0));
    EXPECT_EQ(AreaRow(Seen(0), 1), Cells(c.row1));
    EXPECT_EQ(AreaRow(Seen(0), 2), Cells(c.row2));
    // The row below must be blank, so a layout that makes a line too many fails too.
    EXPECT_EQ(AreaRow(Seen(0), 3), kBlankRow);
}

const std::string k70(70, 'x'), k72(72, 'y');

// The tab cases are named after the column where the tab stands. At column 8, a stop itself, it
// moves on to 16 and leaves eight blanks; after 70 characters it stands at 71 and needs one blank
// to reach 72.
INSTANTIATE_TEST_SUITE_P(
    Text, LayoutTest,
    ::testing::Values(
        // Tab stops are every eighth column: columns 8, 16, ...
        LayoutCase{"tab_at_column_1", "\tX\n", std::string(7, ' ') + "X", "", ""},
        LayoutCase{"tab_at_column_4", "abc\tX\n", "abc    X", "", ""},
        LayoutCase{"tab_at_column_8", "1234567\tX\n", "1234567" + std::string(8, ' ') + "X", "", ""},
        LayoutCase{"tab_at_column_9", "12345678\tX\n", "12345678" + std::string(7, ' ') + "X", "", ""},
        LayoutCase{"tab_to_last_stop", k70 + "\tX\n", k70 + " X", "", ""},
        // The next stop (80) lies past the line: the tab ends the display line.
        LayoutCase{"tab_past_the_width", k72 + "\tX\n", k72, "X", ""},
        LayoutCase{"dos_unix_and_mac_ends", "a\r\nb\nc\r", "a", "b", "c"},
        LayoutCase{"ctrl_z_ends_the_text", "a\r\nb\r\n\x1A" "hidden\r\n", "a", "b", ""},
        LayoutCase{"empty_lines_stay", "a\n\nb", "a", "", "b"},
        LayoutCase{"control_codes_show_as_glyphs", "\x07\x08\x01!\n", "\x07\x08\x01!", "", ""},
        LayoutCase{"empty_file", "", "", "", ""}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(TextViewerTest, ShortFileOnlyBeepsAtEveryScroll)
{
    // All three lines are in view at once, so neither direction has anywhere to go.
    for (uint16_t key : {KeyCode::down, KeyCode::pageDown, KeyCode::pageUp, KeyCode::up}) Key(key);
    Key(KeyCode::escape);
    // The beep count runs on from earlier tests, so only the difference counts.
    uint32_t beeps = BeepCount();
    View(NumberedLines(3));

    EXPECT_EQ(BeepCount() - beeps, 4u);
    // A beep must come without any change on the screen.
    for (size_t step = 1; step <= 4; ++step) EXPECT_EQ(Seen(step), Seen(0)) << "after step " << step;
    EXPECT_EQ(AreaRow(Seen(0), 2), Cells("line 3"));
    EXPECT_EQ(AreaRow(Seen(0), 3), kBlankRow);
}

TEST_F(TextViewerTest, KeysScrollByLinesAndScreens)
{
    for (uint16_t key : {KeyCode::down, KeyCode::up, KeyCode::up, KeyCode::pageDown, KeyCode::pageUp,
                         KeyCode::pageDown, KeyCode::pageDown, KeyCode::pageDown, KeyCode::pageDown,
                         KeyCode::pageDown, KeyCode::down, KeyCode::escape})
        Key(key);
    uint32_t beeps = BeepCount();
    View(NumberedLines(100));

    EXPECT_EQ(TopLine(0), "line 1");
    EXPECT_EQ(AreaRow(Seen(0), 20), Cells("line 21"));
    EXPECT_EQ(TopLine(1), "line 2");                      // Down
    EXPECT_EQ(AreaRow(Seen(1), 20), Cells("line 22"));
    EXPECT_EQ(TopLine(2), "line 1");                      // Up
    EXPECT_EQ(Seen(3), Seen(2));                          // Up at the top: beep only
    EXPECT_EQ(TopLine(4), "line 22");                     // PgDn
    EXPECT_EQ(TopLine(5), "line 1");                      // PgUp
    EXPECT_EQ(TopLine(9), "line 85");                     // four PgDn
    EXPECT_EQ(AreaRow(Seen(9), 15), Cells("line 100"));
    for (int row = 16; row < kAreaRows; ++row) EXPECT_EQ(AreaRow(Seen(9), row), kBlankRow);
    EXPECT_EQ(Seen(10), Seen(9));                         // PgDn at the end: beep only
    EXPECT_EQ(Seen(11), Seen(9));                         // Down at the end: beep only
    EXPECT_EQ(BeepCount() - beeps, 3u);
}

TEST_F(TextViewerTest, PageUpNearTheTopBeepsAndShowsFromTheFirstLine)
{
    for (uint16_t key : {KeyCode::down, KeyCode::down, KeyCode::pageUp, KeyCode::escape}) Key(key);
    uint32_t beeps = BeepCount();
    View(NumberedLines(60));
    EXPECT_EQ(TopLine(2), "line 3");
    EXPECT_EQ(Seen(3), Seen(0));
    EXPECT_EQ(BeepCount() - beeps, 1u);
}

TEST_F(TextViewerTest, LastLineFillingTheScreenIsTheEnd)
{
    // Exactly one screen of lines, the last ended by its line break: nothing lies below.
    Key(KeyCode::down);
    Key(KeyCode::escape);
    uint32_t beeps = BeepCount();
    View(NumberedLines(21));
    EXPECT_EQ(Seen(1), Seen(0));
    EXPECT_EQ(BeepCount() - beeps, 1u);
}

TEST_F(TextViewerTest, MouseButtonsScrollLinesAndBothLeave)
{
    // A click is two steps, press and release, so the screen after click n is Seen(2n). The left
    // button goes down a line, the right one up.
    Click(1);
    Click(1);
    Click(2);
    Click(2);
    Click(2);
    // Both buttons together leave the viewer, so no Escape is queued.
    Buttons(3);
    uint32_t beeps = BeepCount();
    View(NumberedLines(100));

    EXPECT_EQ(TopLine(2), "line 2");
    EXPECT_EQ(TopLine(4), "line 3");
    EXPECT_EQ(TopLine(6), "line 2");
    EXPECT_EQ(TopLine(8), "line 1");
    EXPECT_EQ(Seen(10), Seen(8));     // right button at the top: beep only
    EXPECT_EQ(BeepCount() - beeps, 1u);
}

TEST_F(TextViewerTest, HeldLeftButtonKeepsScrolling)
{
    Buttons(1);
    // Each idle step is one more wait with the button still down, which gives the viewer a chance
    // to repeat the scroll.
    for (int i = 0; i < 8; ++i) Idle();
    Buttons(0);
    Key(KeyCode::escape);
    View(NumberedLines(100));
    std::string top = TopLine(10);
    // Stops here if the row does not start with "line ", since the number is read from what
    // follows.
    ASSERT_EQ(top.rfind("line ", 0), 0u);
    EXPECT_GE(std::stoi(top.substr(5)), 4);
}

// Moving down a line first shows that leaving the help returns to the same place and not to the
// top.
TEST_F(TextViewerTest, HelpKeyShowsTheKeysAndRedrawsTheText)
{
    Key(KeyCode::down);
    Char('?');
    Key(KeyCode::space);
    Char('h');
    Key(KeyCode::enter);
    Key(KeyCode::escape);
    View(NumberedLines(40));

    EXPECT_NE(Seen(2).find("While viewing an ascii file, use the following keys:"), std::string::npos);
    // Space and then Enter end the help, and neither may act on the text behind it.
    EXPECT_EQ(Seen(3), Seen(1));
    EXPECT_NE(Seen(4).find("(Any key to return)"), std::string::npos);
    EXPECT_EQ(Seen(5), Seen(1));
    EXPECT_EQ(TopLine(5), "line 2");
    // The help may use other colours; the whole area must be back in the text's own after the
    // redraw.
    for (int row = 0; row < kAreaRows; ++row)
        for (int column = 2; column <= 78; ++column) ASSERT_EQ(AttributeNow(column, 3 + row), 112);
}

TEST_F(TextViewerTest, FileOverTheLineLimitStopsAtItsTwoThousandthLine)
{
    // 95 screens of 21 lines bring line 1996 to the top: line 2000 is the fifth row.
    for (int i = 0; i < 95; ++i) Key(KeyCode::pageDown);
    // No Escape follows: once the message is answered the viewer ends by itself.
    Key(KeyCode::enter);   // answers the message
    // 500 lines more than can be held, so the limit is met well before the end of the file.
    std::string text = NumberedLines(2500);
    View(text);

    const std::string& screen = Seen(95);
    EXPECT_EQ(TopLine(95), "line 1996");
    EXPECT_EQ(AreaRow(screen, 4), Cells("line 2000"));
    EXPECT_EQ(AreaRow(screen, 5), kBlankRow);
    // The error window stands at (24, 10) of the text area: its message line is row 14.
    EXPECT_EQ(RowOf(screen, 14).substr(26, 29), "Text file exceeded 2000 lines");
    EXPECT_EQ(Seen(94).find("exceeded"), std::string::npos);
    // Index 1999 is the 2000th line, counted from 0.
    EXPECT_EQ(LineStart[1999], static_cast<int32_t>(text.find("line 2000\r\n")));
}

TEST_F(TextViewerTest, FileOfExactlyTwoThousandLinesIsShownWhole)
{
    for (int i = 0; i < 96; ++i) Key(KeyCode::pageDown);
    Key(KeyCode::escape);
    uint32_t beeps = BeepCount();
    View(NumberedLines(2000));

    EXPECT_EQ(TopLine(95), "line 1996");
    EXPECT_EQ(AreaRow(Seen(95), 4), Cells("line 2000"));
    EXPECT_EQ(Seen(95).find("exceeded"), std::string::npos);
    EXPECT_EQ(Seen(96), Seen(95));   // the last PgDn finds the end
    EXPECT_EQ(BeepCount() - beeps, 1u);
}

TEST_F(TextViewerTest, GraphicsModeIsLeftForTheViewAndSetAgain)
{
    int driver = BgiInstallUserDriver("BGI256"), mode = 2;   // 101h
    BgiInitGraph(&driver, &mode, "");
    ASSERT_EQ(BgiGraphResult(), kGrOk);
    GraphicsActive = 1;
    DisplayState.mode = 0x101;
    // Starts with a kind that would fail the check, so the step must really have run during the
    // view.
    ScreenKind during = ScreenKind::indexed;
    // This step runs inside View, while the viewer waits, and is the only point where the screen
    // kind can be caught before graphics comes back. It must also send the Escape that ends the
    // view.
    user->steps.push_back([&during] {
        during = CurrentVideoState().kind;
        KeyboardPush(KeyCode::escape);
    });
    View("text\r\n");

    EXPECT_EQ(during, ScreenKind::text);
    EXPECT_TRUE(BgiActive());
    EXPECT_EQ(GraphicsActive, 1);
    EXPECT_EQ(CurrentVideoState().mode, 0x101);
    // The graphics screen and the mode number are global and would carry over into later tests.
    BgiCloseGraph();
    DisplayState.mode = kMode13;
}

}  // namespace
}  // namespace screen_user_test
