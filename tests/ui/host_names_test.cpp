// Host names on the text screen: UTF-8 in, code page 437 out, one byte per character.
#include <gtest/gtest.h>

#include <string>

#include "ui/host_names.h"

namespace {

struct ScreenCase {
    const char* what;
    std::string host;
    std::string screen;
};

TEST(HostNames, UtfEightBecomesCodePage437AndWhatItCannotShowAQuestionMark)
{
    const ScreenCase cases[] = {
        {"plain ASCII", "Holiday photo 1.jpg", "Holiday photo 1.jpg"},
        {"letters of the code page", "Caf\xC3\xA9 \xC3\x84rger \xC3\xB1", "Caf\x82 \x8E" "rger \xA4"},
        {"a letter it has not", "\xC5\x81\xC3\xB3" "d\xC5\xBA.png", "?\xA2" "d?.png"},
        {"a character of four bytes", "\xF0\x9F\x8C\x85 sunset", "? sunset"},
        {"a control character", "tab\there", "tab?here"},
        {"a lone continuation byte", "a\x80" "b", "a?b"},
        {"a sequence cut short", "a\xC3" "b", "a?b"},
        {"a sequence cut at the end", "ab\xE2\x82", "ab?"},
        {"an overlong slash", "a\xC0\xAF" "b", "a??b"},
        {"a surrogate", "a\xED\xA0\x80" "b", "a?b"},
        {"Latin-1 bytes, no UTF-8", "caf\xE9.gif", "caf?.gif"},
    };
    for (const ScreenCase& c : cases) EXPECT_EQ(HostNameOnScreen(c.host.c_str()), c.screen) << c.what;
}

TEST(HostNames, ALongTextLosesItsBeginningAndKeepsItsEnd)
{
    EXPECT_EQ(CutFromLeft("C:\\PICS\\short.gif", 39), "C:\\PICS\\short.gif");
    EXPECT_EQ(CutFromLeft("0123456789", 10), "0123456789");
    EXPECT_EQ(CutFromLeft("0123456789", 9), "...456789");
    EXPECT_EQ(CutFromLeft("0123456789", 3), "789");
    EXPECT_EQ(CutFromLeft("0123456789", 0), "");
}

}  // namespace
