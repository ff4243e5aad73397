#include <gtest/gtest.h>

#include "platform/headless/script.h"
#include "platform/keyboard.h"

namespace {

using Kind = ScriptEvent::Kind;

TEST(ScriptTest, ParsesEveryKindOfLine)
{
    const char* text =
        "# a comment\n"
        "\n"
        "key Enter\r\n"
        "key +\n"
        "key #\n"
        "key F10\n"
        "key alt-f9\n"
        "type ab c\n"
        "mouse 10 20   # trailing comment\n"
        "click left\n"
        "click both 5 6\n"
        "press right\n"
        "release\n"
        "wait 250\n"
        "sync\n"
        "snap after-open.1\n";
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript(text, events, error)) << error;
    ASSERT_EQ(events.size(), 17u);
    EXPECT_EQ(events[0].key, KeyCode::enter);
    EXPECT_EQ(events[0].line, 3);
    EXPECT_EQ(events[1].key, 0x0D2B);
    EXPECT_EQ(events[2].key & 0xFF, '#');
    EXPECT_EQ(events[3].key, 0x4400);
    EXPECT_EQ(events[4].key, KeyCode::altF9);
    EXPECT_EQ(events[5].key & 0xFF, 'a');
    EXPECT_EQ(events[7].key, KeyCode::space);
    EXPECT_EQ(events[8].key & 0xFF, 'c');
    EXPECT_EQ(events[9].kind, Kind::mouse);
    EXPECT_EQ(events[9].x, 10);
    EXPECT_EQ(events[9].y, 20);
    EXPECT_EQ(events[10].kind, Kind::click);
    EXPECT_EQ(events[10].buttons, 1);
    EXPECT_FALSE(events[10].hasPosition);
    EXPECT_EQ(events[11].buttons, 3);
    EXPECT_TRUE(events[11].hasPosition);
    EXPECT_EQ(events[12].kind, Kind::press);
    EXPECT_EQ(events[13].kind, Kind::release);
    EXPECT_EQ(events[14].milliseconds, 250u);
    EXPECT_EQ(events[15].kind, Kind::sync);
    EXPECT_EQ(events[16].kind, Kind::snap);
    EXPECT_EQ(events[16].name, "after-open.1");
}

TEST(ScriptTest, SnapNamesTheSnapshot)
{
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript("snap file-list\n", events, error));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::snap);
    EXPECT_EQ(events[0].name, "file-list");
}

TEST(ScriptTest, BadLinesNameTheLineAndTheFault)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"key Enter\nkey Return\n", "script line 2: unknown key \"Return\""},
        {"key\n", "script line 1: key takes one key name"},
        {"mouse 1\n", "script line 1: mouse takes two whole numbers"},
        {"mouse a b\n", "script line 1: mouse takes two whole numbers"},
        {"click middle\n", "script line 1: click takes left, right or both"},
        {"click left 5\n", "script line 1: click takes left, right or both"},
        {"wait -3\n", "script line 1: wait takes milliseconds"},
        {"wait\n", "script line 1: wait takes milliseconds"},
        {"snap ../escape\n", "script line 1: snap takes one name"},
        {"snap\n", "script line 1: snap takes one name"},
        {"sync now\n", "script line 1: sync takes nothing"},
        {"\n\njump 3\n", "script line 3: unknown event \"jump\""},
        {"key F11\n", "script line 1: unknown key \"F11\""},
        {"type\n", "script line 1: type needs the text"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(ParseScript(c.text, events, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }
}

}  // namespace
