/*
 * Runs MenuSelect on a five-entry menu in a console window and checks both what it draws and what
 * it returns. The fixture opens the window and fills the texts and states; each test scripts the
 * keys or mouse actions first, because MenuSelect returns only after a choice or an escape. The
 * menu is still on the screen after the call, so frame, title, colours and shadow are read from
 * there. Rows given to the menu count from the window's top, while rows read back count from the
 * screen's, which is why the helpers add 2.
 */
#include <cstring>
#include <string>
#include <vector>

#include "ui/menu.h"
#include "ui_test_support.h"

namespace {

// Text attributes hold the background in the upper four bits and the foreground in the lower four.
// Normal is 1 * 16 + 11 and highlighted 4 * 16 + 11, so they differ only in background.
constexpr uint8_t kFrame = 31, kNormal = 27, kDisabled = 23, kHighlight = 75;

// A display-mode menu as the program shows it in the file list's window (screen rows
// 3..22): frame at column 20, row 4 of the window, 20 columns inside.
class MenuTest : public UiTest {
protected:
    static constexpr int kColumn = 20, kRow = 4, kWidth = 20;
    static constexpr int kCount = 5;

    void SetUp() override
    {
        UiTest::SetUp();
        ConsoleWindow(1, 3, 80, 22);
        // Index 0 holds the title, so entry n is at index n in both the texts and the states, and
        // the two lists must have the same length.
        SetTexts({"DISPLAY MODE", "320 x 200", "640 x 480", "", "800 x 600", "1024 x 768"});
        states_ = {0, 0, 0, 1, 0, 1};   // the blank separator and the last mode cannot be chosen
    }

    void SetTexts(const std::vector<std::string>& texts)
    {
        // Every text is zeroed before the copy, and the copy stops one byte short, so even a text
        // that is too long ends in a zero.
        texts_.assign(texts.size(), {});
        for (size_t i = 0; i < texts.size(); ++i) std::strncpy(texts_[i].text, texts[i].c_str(), kMenuTextBytes - 1);
    }

    int Select(int initial, int shadow = 0, int width = kWidth)
    {
        // The title is not an entry, so the count passed is one less than the number of texts.
        // Text holds nothing but its array, so the vector's elements lie in memory as consecutive
        // rows of kMenuTextBytes.
        return MenuSelect(&texts_[0].text, states_.data(), static_cast<int>(texts_.size()) - 1, kColumn, kRow, width,
                          1, initial, shadow);
    }

    // Screen row of entry i (the window starts at screen row 3).
    static int EntryScreenRow(int entry) { return kRow + entry + 1 + 2; }
    // Driver coordinates (8 per cell) of a screen cell.
    static int CellX(int column) { return (column - 1) * 8 + 3; }
    // The 3 puts the pointer well inside the cell: row 11 gives 83, and 83 / 8 + 1 is 11 again.
    static int CellY(int row) { return (row - 1) * 8 + 3; }

    struct Text {
        char text[kMenuTextBytes];
    };
    std::vector<Text> texts_;
    std::vector<int16_t> states_;
};

TEST_F(MenuTest, FrameTitleAndEntriesInTheirColours)
{
    User().Key(KeyCode::escape);
    EXPECT_EQ(Select(2), 0);

    // With kRow = 4 the top border is on screen row 6, an empty row follows on 7, the entries take
    // 8 to 12 and the bottom border is on 13.
    const int top = kRow + 2;   // screen row of the top border
    // The literal is split before DISPLAY because D is a hexadecimal digit and would be read as
    // part of the escape. The 12 letters leave 20 - 12 = 8 columns, four lines on each side.
    EXPECT_EQ(ScreenText(top, 20, 41), "\xDA\xC4\xC4\xC4\xC4" "DISPLAY MODE" "\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(ScreenAttrs(top, 20, 41), std::vector<uint8_t>(22, kFrame));
    EXPECT_EQ(ScreenText(top + 1, 20, 41), "\xB3" + std::string(20, ' ') + "\xB3");
    const char* lines[] = {"320 x 200", "640 x 480", "", "800 x 600", "1024 x 768"};
    const uint8_t attrs[] = {kNormal, kHighlight, kDisabled, kNormal, kDisabled};
    for (int entry = 1; entry <= kCount; ++entry) {
        SCOPED_TRACE(entry);
        int row = EntryScreenRow(entry);
        std::string text = lines[entry - 1];
        int length = static_cast<int>(text.size());
        EXPECT_EQ(ScreenText(row, 20, 41), "\xB3" + text + std::string(20 - length, ' ') + "\xB3");
        // The separator has no characters, and its range would end at column 20, before it starts
        // at 21.
        if (length) {
            EXPECT_EQ(ScreenAttrs(row, 21, 20 + length), std::vector<uint8_t>(length, attrs[entry - 1]));
        }
        // Only the text itself takes the entry's colour. After the nine characters of "320 x 200",
        // columns 30 to 41 keep the frame's colour, and that is 21 - 9 = 12 cells.
        EXPECT_EQ(ScreenAttrs(row, 21 + length, 41), std::vector<uint8_t>(21 - length, kFrame));
        EXPECT_EQ(ScreenAttr(20, row), kFrame);
    }
    const int bottom = EntryScreenRow(kCount) + 1;
    EXPECT_EQ(ScreenText(bottom, 20, 41), "\xC0" + std::string(20, '\xC4') + "\xD9");
    EXPECT_EQ(ScreenAttrs(bottom, 20, 41), std::vector<uint8_t>(22, kFrame));
    // No shadow was asked for.
    EXPECT_EQ(ScreenText(bottom + 1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(ScreenText(top + 1, 42, 42), " ");
    EXPECT_EQ(ScreenText(top - 1, 1, 80), std::string(80, ' '));
}

TEST_F(MenuTest, ShadowRightAndBelow)
{
    User().Key(KeyCode::escape);
    Select(1, 1);
    // The shadow is shifted one cell right and down, so it starts one row below the top border on
    // the right and one column in from the left underneath.
    const int top = kRow + 2, bottom = EntryScreenRow(kCount) + 1;
    EXPECT_EQ(ScreenText(top, 42, 42), " ");
    for (int row = top + 1; row <= bottom; ++row) {
        EXPECT_EQ(ScreenText(row, 42, 43), "\xB1 ");
        EXPECT_EQ(ScreenAttr(42, row), 8);
    }
    EXPECT_EQ(ScreenText(bottom + 1, 20, 43), " " + std::string(22, '\xB1') + " ");
    EXPECT_EQ(ScreenAttrs(bottom + 1, 21, 42), std::vector<uint8_t>(22, 8));
}

TEST_F(MenuTest, TitleIsCentredOnTheTopBorderEvenWhenWiderThanTheMenu)
{
    // The first column is kColumn + 1 + (width - length) / 2, and the division drops the fraction
    // towards zero. Width 20 with 12 letters gives 21 + 4 = 25; width 10 with 15 letters gives 21
    // - 2 = 19, because -5 / 2 is -2.
    struct Case {
        int width;
        std::string title;
        int firstColumn;
    } cases[] = {
        {20, "DISPLAY MODE", 25},
        {21, "ABCD", 29},
        {4, "ABCD", 21},
        {3, "ABCD", 21},                 // one wider: (3 - 4) / 2 is 0, the title covers the right corner
        {10, "ABCDEFGHIJKLM", 20},
        {10, "ABCDEFGHIJKLMNO", 19},     // starts left of the frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + " in " + std::to_string(c.width));
        // The cases have different widths, and a frame left over from the one before would show in
        // the cells checked beside the title.
        ConsoleSetAttribute(7);
        ConsoleClearScreen();
        texts_[0] = {};
        std::strncpy(texts_[0].text, c.title.c_str(), kMenuTextBytes - 1);
        User().Key(KeyCode::escape);
        Select(1, 0, c.width);
        int length = static_cast<int>(c.title.size());
        int last = c.firstColumn + length - 1;
        EXPECT_EQ(ScreenText(kRow + 2, c.firstColumn, last), c.title);
        EXPECT_EQ(ScreenAttrs(kRow + 2, c.firstColumn, last), std::vector<uint8_t>(length, kFrame));
        // Either side: the frame's own characters, or nothing where the title reaches past it.
        auto beside = [&](int column) {
            if (column < kColumn || column > kColumn + c.width + 1) return std::string(" ");
            if (column == kColumn) return std::string("\xDA");
            if (column == kColumn + c.width + 1) return std::string("\xBF");
            return std::string("\xC4");
        };
        EXPECT_EQ(ScreenText(kRow + 2, c.firstColumn - 1, c.firstColumn - 1), beside(c.firstColumn - 1));
        EXPECT_EQ(ScreenText(kRow + 2, last + 1, last + 1), beside(last + 1));
    }
}

TEST_F(MenuTest, KeyboardChoosesAmongTheEnabledEntries)
{
    // Entries 3 and 5 are disabled, so the arrows go only through 1, 2 and 4. The longest case
    // goes from 1 to 2, 4 and back to 1, and Up then wraps to 4.
    struct Case {
        const char* name;
        int initial;
        std::vector<uint16_t> keys;
        int chosen;
    } cases[] = {
        {"enter takes the highlighted entry", 2, {KeyCode::enter}, 2},
        {"escape takes nothing", 2, {KeyCode::down, KeyCode::escape}, 0},
        {"up from the first wraps to the last enabled", 1, {KeyCode::up, KeyCode::enter}, 4},
        {"down from the last enabled wraps to the first", 4, {KeyCode::down, KeyCode::enter}, 1},
        {"down jumps the separator", 2, {KeyCode::down, KeyCode::enter}, 4},
        {"up jumps the separator", 4, {KeyCode::up, KeyCode::enter}, 2},
        {"round and round", 1, {KeyCode::down, KeyCode::down, KeyCode::down, KeyCode::up, KeyCode::enter}, 4},
        {"other keys do nothing", 1,
         {KeyCodeForCharacter('x'), KeyCode::left, KeyCode::pageDown, KeyCode::space, KeyCode::f1, KeyCode::enter}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint16_t key : c.keys) User().Key(key);
        EXPECT_EQ(Select(c.initial), c.chosen);
        // A menu that closed too early would leave part of the script unplayed, even if the number
        // it returned happened to be right.
        EXPECT_TRUE(User().Finished());
        EXPECT_EQ(LastInputMouse, 0);
        EXPECT_FALSE(MouseCurrentView().pointerShown);
    }
}

TEST_F(MenuTest, HighlightMovesAndThePointerFollowsIt)
{
    User().Key(KeyCode::down).Key(KeyCode::escape);
    Select(1);
    // The entry left behind must get its normal colour back. Both texts are nine characters long,
    // so columns 21 to 29 cover them exactly.
    EXPECT_EQ(ScreenAttrs(EntryScreenRow(1), 21, 29), std::vector<uint8_t>(9, kNormal));
    EXPECT_EQ(ScreenAttrs(EntryScreenRow(2), 21, 29), std::vector<uint8_t>(9, kHighlight));
    // The pointer was put on the highlighted entry's row, inside the frame.
    MouseView view = MouseCurrentView();
    // The pointer is at x = 20 * 8 + 8 = 168, which is column 22, one cell to the right of the
    // first text column.
    EXPECT_EQ(view.x, kColumn * 8 + 8);
    EXPECT_EQ(view.y / 8 + 1, EntryScreenRow(2));
    EXPECT_GT(view.x / 8 + 1, kColumn);
    EXPECT_LE(view.x / 8 + 1, kColumn + kWidth);
}

TEST_F(MenuTest, MouseChoosesWhatItPointsAt)
{
    // A click takes the entry in the row it points at, and the frame's side columns, 20 and 41,
    // belong to the row. Outside the entries it takes the highlighted one, here entry 1. The arrow
    // keys skip a disabled entry, but a click on it still returns its number.
    struct Case {
        const char* name;
        int column, row;          // screen cell the pointer goes to
        uint8_t button;           // clicked there; 0: Enter typed instead
        int threshold;
        int chosen;
    } cases[] = {
        {"click on an entry", 25, EntryScreenRow(4), 1, 0, 4},
        {"click on a disabled entry", 25, EntryScreenRow(3), 1, 0, 3},
        {"pointer moves the highlight, Enter takes it", 25, EntryScreenRow(4), 0, 0, 4},
        {"right click escapes", 25, EntryScreenRow(4), 2, 0, 0},
        {"left border counts", 20, EntryScreenRow(4), 1, 0, 4},
        {"right border counts", 41, EntryScreenRow(4), 1, 0, 4},
        {"left of the frame", 19, EntryScreenRow(4), 1, 0, 1},
        {"right of the frame", 42, EntryScreenRow(4), 1, 0, 1},
        {"the empty row under the top border", 25, kRow + 3, 1, 0, 1},
        {"the bottom border", 25, EntryScreenRow(kCount) + 1, 1, 0, 1},
        {"a move within the threshold", 25, EntryScreenRow(4), 1, 10000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseReset();
        // Pointer movement counts only beyond this threshold. With 10000 the move to entry 4 is
        // too small to shift the highlight, so the click takes entry 1.
        MotionThreshold = static_cast<int16_t>(c.threshold);
        // The move is scripted, not made now, because the menu places the pointer itself when it
        // highlights an entry.
        User().MoveTo(CellX(c.column), CellY(c.row));
        if (c.button)
            User().Press(c.button).Release();
        else
            User().Key(KeyCode::enter);
        EXPECT_EQ(Select(1), c.chosen);
        EXPECT_TRUE(User().Finished());
        EXPECT_EQ(MouseCurrentView().buttons, 0);
        EXPECT_FALSE(MouseCurrentView().pointerShown);
    }
}

TEST_F(MenuTest, WithoutAMouseOnlyKeysCount)
{
    WithoutMouse();
    // The click comes first on purpose: if it counted, the menu would close on entry 1 and the two
    // keys would be left over.
    User().Press(1).Release().Key(KeyCode::down).Key(KeyCode::enter);
    EXPECT_EQ(Select(1), 2);
    EXPECT_TRUE(User().Finished());
}

}  // namespace
