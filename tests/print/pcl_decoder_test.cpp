// The test's own PCL decoder on hand-made streams: what it reads out of a sound page, and
// that it does complain about each kind of fault the print tests rely on it to catch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/pcl_decoder.h"

namespace {

// The ESC byte has a literal of its own because a hex escape takes in every hex digit after it:
// "\x1bE" in one literal would be a single oversized escape, not ESC followed by E.
std::string Esc(const std::string& rest) { return "\x1b" + rest; }
// Adds the values one by one so that zero bytes stay in the string; a plain literal converted to
// std::string would end at its first zero.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// A V transfer leaves the row open for another plane and W closes it, so V, V, W give one row of
// three planes. In the packed row 01h copies the two bytes 12h 34h and 80h adds nothing: four
// bytes sent, two unpacked, as 16 dots need.
TEST(PclDecoder, ReadsASoundPageInBothModes)
{
    // Width 16 dots, two bytes a row: row 0 of three planes sent plain, row 1 packed (a
    // literal pair and the no-operation byte 80h), set with a combined command.
    const std::string stream = Esc("E") + Esc("&l0L") + Esc("&a+180V") + Esc("*t75R") + Esc("*r16S") + Esc("*r-3U") +
                               Esc("*b0M") + Esc("*r1A") + Esc("*b2V") + Bytes({0xF0, 0x0F}) + Esc("*b2V") +
                               Bytes({0x00, 0x00}) + Esc("*b2W") + Bytes({0xFF, 0x01}) + Esc("*b2m4W") +
                               Bytes({0x01, 0x12, 0x34, 0x80}) + Esc("*rbC") + "\f";
    const pcl5::Decoded d = pcl5::Decode(stream);
    // gtest evaluates the streamed message only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(d.problems.empty()) << d.problems.front();
    EXPECT_EQ(d.beforeRaster, (std::vector<std::string>{"E", "&l0L", "&a+180V", "*t75R", "*r16S", "*r-3U", "*b0M", "*r1A"}));
    EXPECT_EQ(d.afterRows, (std::vector<std::string>{"*rB", "*rC", "FF"}));
    ASSERT_EQ(d.rows.size(), 2u);
    EXPECT_EQ(d.rows[0], (std::vector<pcl5::Plane>{{0xF0, 0x0F}, {0x00, 0x00}, {0xFF, 0x01}}));
    EXPECT_EQ(d.rows[1], (std::vector<pcl5::Plane>{{0x12, 0x34}}));
    EXPECT_EQ(d.rasterWidth, 16);
    EXPECT_EQ(d.resolution, 75);
    EXPECT_EQ(d.planeCommand, -3);
    EXPECT_EQ(d.compressionModes, (std::vector<int>{0, 2}));
    EXPECT_EQ(d.formFeeds, 1);
    // F0h sets dots 0 to 3 and leaves dot 4 clear; dot 15 below is the lowest bit of the second
    // byte, 01h.
    EXPECT_TRUE(pcl5::Dot(d.rows[0][0], 0));
    EXPECT_FALSE(pcl5::Dot(d.rows[0][0], 4));
    EXPECT_TRUE(pcl5::Dot(d.rows[0][2], 15));
}

TEST(PclDecoder, ComplainsAboutEachFault)
{
    // Sets the width before raster graphics start, since changing it afterwards is a fault itself.
    // With 16 dots a sound plane is two bytes.
    const std::string head = Esc("*r16S") + Esc("*r1A");
    struct Case {
        const char* what;
        std::string stream;
        const char* says;   // part of the first complaint
    };
    // FDh repeats its byte 257 - 253 = 4 times where two bytes fit; 02h announces three literal
    // bytes but one follows. Leaving out *rB is a fault too, so the packed cases still close
    // raster graphics after the bad row.
    const Case cases[] = {
        {"an unknown command", head + Esc("*z5Q") + Esc("*rB"), "unknown command"},
        {"an unknown two-character command", head + Esc("Q") + Esc("*rB"), "unknown command"},
        {"a row shorter than the width", head + Esc("*b1W") + Bytes({0xFF}) + Esc("*rB"), "1 bytes for a raster width of 16"},
        {"a row longer than the width", head + Esc("*b3W") + Bytes({1, 2, 3}) + Esc("*rB"), "3 bytes for a raster width"},
        {"a packed row that unpacks too long", Esc("*b2M") + head + Esc("*b2W") + Bytes({0xFD, 0x00}) + Esc("*rB"),
         "4 bytes for a raster width"},
        {"a literal run past the data", Esc("*b2M") + head + Esc("*b2W") + Bytes({0x02, 0x00}) + Esc("*rB"),
         "end inside a run"},
        {"a repeat without its byte", Esc("*b2M") + head + Esc("*b1W") + Bytes({0xFF}) + Esc("*rB"), "end inside a run"},
        {"data cut short", head + Esc("*b2W") + Bytes({0x00}), "cut short"},
        {"rows before raster graphics", Esc("*r16S") + Esc("*b2W") + Bytes({0, 0}), "outside raster graphics"},
        {"rows after their end", head + Esc("*rB") + Esc("*b2W") + Bytes({0, 0}), "outside raster graphics"},
        {"no raster width", Esc("*r1A") + Esc("*rB"), "without a raster width"},
        {"a width changed inside raster graphics", head + Esc("*r8S") + Esc("*rB"), "while raster graphics are on"},
        {"a row left open", head + Esc("*b2V") + Bytes({0, 0}) + Esc("*rB"), "inside a raster row"},
        {"a compression mode the decoder does not know", Esc("*b3M") + head + Esc("*b2W") + Bytes({0, 0}) + Esc("*rB"),
         "not decoded"},
        {"text bytes", head + Esc("*rB") + "x", "text byte"},
        {"a page left in raster graphics", head + Esc("*b2W") + Bytes({0, 0}), "inside raster graphics"},
        {"a form feed inside raster graphics", head + "\f" + Esc("*rB"), "form feed inside"},
        {"a sequence cut off", head + Esc("*rB") + Esc("*r"), "ends inside an escape"},
        {"a sequence with a bad end", head + Esc("*rB") + Esc("&a12\x01"), "ended by 01h"},
    };
    for (const Case& c : cases) {
        const pcl5::Decoded d = pcl5::Decode(c.stream);
        // Ends the whole test, not just this case, because front() below needs a non-empty list.
        ASSERT_FALSE(d.problems.empty()) << c.what;
        // Only the first complaint is compared, so a new case must raise its intended fault before
        // any other.
        EXPECT_NE(d.problems.front().find(c.says), std::string::npos) << c.what << ": " << d.problems.front();
    }
}

}  // namespace
