#include <string>
#include <vector>

#include "ui/menu.h"
#include "ui/text_ui.h"
#include "ui_test_support.h"

namespace {

constexpr int kColumn = 30, kRow = 5;
constexpr uint8_t kAttr = TextColours::InputAttr;
const char kPlaceholder = '\xFE';

class EditLineTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ConsoleSetAttribute(0x30);
    }

    // Types the keys (characters as typed, other codes as BIOS codes) and returns the text.
    std::string Edit(int maxLength, const std::vector<uint16_t>& keys)
    {
        for (uint16_t key : keys) User().Key(key < 0x100 ? KeyCodeForCharacter(static_cast<char>(key)) : key);
        std::vector<char> buffer(maxLength + 1, '#');   // exactly the size callers give
        EditLine(kColumn, kRow, buffer.data(), maxLength, kAttr);
        EXPECT_TRUE(User().Finished());
        return std::string(buffer.data());
    }
};

constexpr uint16_t kEnter = KeyCode::enter, kEscape = KeyCode::escape, kBackspace = KeyCode::backspace;

TEST_F(EditLineTest, KeysMakeTheText)
{
    struct Case {
        const char* name;
        int maxLength;
        std::vector<uint16_t> keys;
        std::string text;
    } cases[] = {
        {"untouched field", 8, {kEnter}, ""},
        {"plain text", 8, {'a', '.', 'G', 'I', 'F', kEnter}, "a.GIF"},
        {"confirmation takes its one character", 1, {'y', kEnter}, "y"},
        {"confirmation ignores more characters", 1, {'y', 'n', 'o', kEnter}, "y"},
        {"confirmation changed with backspace", 1, {'y', kBackspace, 'n', kEnter}, "n"},
        {"backspace on a full one-character field", 1, {'y', kBackspace, kEnter}, ""},
        {"full field ignores characters", 3, {'a', 'b', 'c', 'd', kEnter}, "abc"},
        {"backspace on an empty field", 3, {kBackspace, kBackspace, 'a', kEnter}, "a"},
        {"rejected characters", 6, {'{', '|', '}', '~', '"', 'a', kEnter}, "a"},
        {"space and z are the ends of the range", 4, {' ', 'z', '!', 'y', kEnter}, " z!y"},
        {"escape clears", 8, {'a', 'b', kEscape, 'c', kEnter}, "c"},
        {"escape clears a full field", 2, {'a', 'b', kEscape, kEnter}, ""},
        {"escape never cancels", 4, {kEscape, kEscape, 'o', 'k', kEnter}, "ok"},
        {"cursor and function keys do not end the input", 4,
         {'a', KeyCode::left, KeyCode::f1, KeyCode::home, 'b', kEnter}, "ab"},
        {"control characters", 4, {KeyCode::tab, 0x0001, 'q', kEnter}, "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Edit(c.maxLength, c.keys), c.text);
    }
}

TEST_F(EditLineTest, FieldShowsPlaceholdersWhileEditing)
{
    // What the field shows each time the editor waits for the next key.
    std::vector<std::string> fields;
    std::vector<int> cursors;
    User().observer = [&] {
        fields.push_back(ScreenText(kRow, kColumn, kColumn + 3));
        cursors.push_back(CurrentVideoState().cursorColumn + 1);
    };
    std::string ph(1, kPlaceholder);
    EXPECT_EQ(Edit(4, {'a', 'b', kBackspace, 'c', 'd', 'e', kBackspace, kEscape, 'f', kEnter}), "f");

    // The observer sees each state several times while polling: keep the changes.
    std::vector<std::string> seenFields;
    std::vector<int> seenCursors;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i && fields[i] == fields[i - 1] && cursors[i] == cursors[i - 1]) continue;
        seenFields.push_back(fields[i]);
        seenCursors.push_back(cursors[i]);
    }
    const std::vector<std::string> expected = {
        ph + ph + ph + ph, "a" + ph + ph + ph, "ab" + ph + ph, "a" + ph + ph + ph, "ac" + ph + ph,
        "acd" + ph, "acde", "acd" + ph, ph + ph + ph + ph, "f" + ph + ph + ph,
    };
    EXPECT_EQ(seenFields, expected);
    EXPECT_EQ(seenCursors, (std::vector<int>{30, 31, 32, 31, 32, 33, 34, 33, 30, 31}));

    // Done: the text, blanks where placeholders were, all in the field's attribute.
    EXPECT_EQ(ScreenText(kRow, kColumn, kColumn + 4), "f    ");
    EXPECT_EQ(ScreenAttrs(kRow, kColumn, kColumn + 3), std::vector<uint8_t>(4, kAttr));
    EXPECT_NE(ScreenAttr(kColumn + 4, kRow), kAttr);
    ConsoleInfo info{};
    ConsoleGetInfo(&info);
    EXPECT_EQ(info.attribute, 0x30);
}

TEST_F(EditLineTest, FirstPlaceholderCarriesTheCursor)
{
    bool checked = false;
    User().observer = [&] {
        if (checked) return;
        checked = true;
        EXPECT_EQ(ScreenText(kRow, kColumn - 1, kColumn + 6), " " + std::string(6, kPlaceholder) + " ");
        EXPECT_EQ(ScreenAttrs(kRow, kColumn, kColumn + 5), std::vector<uint8_t>(6, kAttr));
        EXPECT_EQ(CurrentVideoState().cursorColumn + 1, kColumn);
        EXPECT_EQ(CurrentVideoState().cursorRow + 1, kRow);
    };
    EXPECT_EQ(Edit(6, {kEnter}), "");
    EXPECT_TRUE(checked);
    EXPECT_EQ(ScreenText(kRow, kColumn, kColumn + 5), std::string(6, ' '));
}

}  // namespace
