// The printer channel: readiness of each port, the bytes the raster senders produce with
// and without compression, what is counted as raster data, and the print file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "print/print_fixture.h"
#include "print/printer_models.h"

namespace {

// Builds the expected bytes from numbers, since a plain literal turned into a string would end at
// its first zero byte.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

class PrinterChannelTest : public PrintTest {
protected:
    // Runs `send` into a fresh print file and answers what it holds.
    std::string Sent(const std::function<void()>& send)
    {
        // A failed open is recorded but does not stop the helper, as a fatal assertion cannot be
        // used in a function that returns a value. The file is closed before it is read back.
        EXPECT_TRUE(OpenPrintFile("PICTURE.BMP"));
        send();
        ClosePrintFile();
        return PrintedFile();
    }
};

TEST_F(PrinterChannelTest, ReadinessFollowsThePortStatus)
{
    struct Case {
        int port;
        const char* lpt1;
        const char* lpt2;
        int ready;
    };
    // Must outlive the table, whose entries keep pointers into this string.
    const std::string file = Folder() + "/lpt.prn";
    const Case cases[] = {
        {kPrintToFile, "", "", 1},                 // no printer needed for a file
        {0, "", "", 0},                            // nothing attached: time-out
        {0, "offline", "", 0},                     // I/O error, not selected
        {0, "paperout", "", 0},                    // selected but out of paper
        {0, file.c_str(), "", 1},
        {1, file.c_str(), "", 0},                  // LPT2 has nothing attached
        {1, "", file.c_str(), 1},
    };
    for (const Case& c : cases) {
        // Both ports are set up anew for each case, so no state is carried over. The cases with a
        // file on the other port show that only the chosen port decides.
        PrinterReset(c.lpt1, c.lpt2);
        Settings.PrinterPort = static_cast<int16_t>(c.port);
        EXPECT_EQ(PrinterReady(), c.ready) << c.port << " " << c.lpt1 << " " << c.lpt2;
    }
}

TEST_F(PrinterChannelTest, PortBytesReachThePrinterOfThatPort)
{
    const std::string lpt2 = Folder() + "/lpt2.prn";
    PrinterReset("", lpt2.c_str());
    Settings.PrinterPort = 1;
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // escape.
    PrinterPutString("\x1b" "E");
    // A zero and an escape byte inside the data must pass unchanged, so the length comes from the
    // count and not from a terminator.
    const uint8_t data[] = {0x00, 0xFF, 0x1B};
    PrinterPutData(data, 3);
    PrinterCloseAll();
    EXPECT_EQ(Folder().empty(), false);
    std::ifstream in(lpt2, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), Bytes({0x1B, 'E', 0x00, 0xFF, 0x1B}));
    // Only the three data bytes count; the two bytes of the reset string reach the printer but are
    // left out.
    EXPECT_EQ(PrinterChannel.rasterBytesSent, 3u);
}

TEST_F(PrinterChannelTest, MonoRowsPackedOrPlainAndTwoColourRowsInverted)
{
    const uint8_t imgRow[] = {0xFF, 0xFF, 0x00};
    const uint8_t colourRow[] = {0x01, 0x02, 0x02, 0x02};
    struct Case {
        const char* what;
        ImageKind kind;
        int model;
        int compression;
        const uint8_t* row;
        int count;
        std::string bytes;
    };
    // In a packed row a lead byte n below 128 announces n + 1 literal bytes, and one above 128 a
    // byte repeated 257 - n times. The IMG row inverts to 00 00 FF, so FF 00 is two zeros and 00
    // FF a single literal. The number in the command is the length after packing: 4 here, though
    // the row has 3 bytes.
    const Case cases[] = {
        {"IMG row packed: inverted repeat then inverted literal", ImageKind::GemImg, 0, 1, imgRow, 3,
         "\x1b*b4W" + Bytes({0xFF, 0x00, 0x00, 0xFF})},
        {"IMG row plain: inverted", ImageKind::GemImg, 0, 0, imgRow, 3, "\x1b*b3W" + Bytes({0x00, 0x00, 0xFF})},
        {"colour picture packed: never inverted", ImageKind::Bmp, 0, 1, colourRow, 4,
         "\x1b*b4W" + Bytes({0x00, 0x01, 0xFE, 0x02})},
        {"PaintJet: never packed", ImageKind::Bmp, 1, 1, colourRow, 4, "\x1b*b4W" + Bytes({0x01, 0x02, 0x02, 0x02})},
        {"PaintJet, IMG: inverted though not packed", ImageKind::GemImg, 1, 1, imgRow, 3,
         "\x1b*b3W" + Bytes({0x00, 0x00, 0xFF})},
    };
    for (const Case& c : cases) {
        // Inversion depends on the picture kind and packing on the model and the compression
        // setting, so all three are set for each case.
        ImageHeader.kind = c.kind;
        Settings.PrinterModel = static_cast<int16_t>(c.model);
        Settings.PrintCompression = static_cast<int16_t>(c.compression);
        EXPECT_EQ(Sent([&] { SendMonoRasterRow(c.row, c.count); }), c.bytes) << c.what;
    }
}

TEST_F(PrinterChannelTest, PlaneRowsNameTheLastPlaneAndAreNeverInverted)
{
    ImageHeader.kind = ImageKind::GemImg;   // even so, planes go as they are
    const uint8_t plane[] = {0x80, 0x80, 0x80};
    struct Case {
        int compression;
        bool last;
        std::string bytes;
    };
    // V sends a plane with more to follow and W the one that completes the row. Packed, three
    // bytes of 0x80 become FE 80, a repeat of 257 - 254 = 3, and the command then says 2.
    const Case cases[] = {
        {0, false, "\x1b*b3V" + Bytes({0x80, 0x80, 0x80})},
        {0, true, "\x1b*b3W" + Bytes({0x80, 0x80, 0x80})},
        {1, false, "\x1b*b2V" + Bytes({0xFE, 0x80})},
        {1, true, "\x1b*b2W" + Bytes({0xFE, 0x80})},
    };
    for (const Case& c : cases) {
        Settings.PrintCompression = static_cast<int16_t>(c.compression);
        EXPECT_EQ(Sent([&] { SendPlaneRasterRow(plane, 3, c.last); }), c.bytes) << c.compression << c.last;
    }
}

TEST_F(PrinterChannelTest, RasterCountHoldsPackedBytesWithTheirPadButNoCommands)
{
    Settings.PrintCompression = 1;
    const uint8_t two[] = {0x01, 0x02};   // packs to 01 01 02 80
    Sent([&] {
        PrinterPutString("\x1b*r1A");
        SendMonoRasterRow(two, 2);
        SendPlaneRasterRow(two, 2, true);
    });
    // Each two-byte row packs to three bytes and is padded to four, so two rows make 8. The start
    // command and the row commands in front of the data add nothing.
    EXPECT_EQ(PrinterChannel.rasterBytesSent, 8u);
}

TEST_F(PrinterChannelTest, RasterBitsCountFromTheLeftmostDot)
{
    uint8_t row[2] = {0x00, 0xFF};
    // Dot 0 is bit 0x80 and dot 7 bit 0x01, giving 0x81. In the second byte dots 9 and 15 clear
    // 0x40 and 0x01, which leaves 0xBE of 0xFF; the other dots keep their value.
    SetRasterBit(row, 0, true);
    SetRasterBit(row, 7, true);
    SetRasterBit(row, 9, false);
    SetRasterBit(row, 15, false);
    EXPECT_EQ(row[0], 0x81);
    EXPECT_EQ(row[1], 0xBE);
}

TEST_F(PrinterChannelTest, RowLoopRunsDownwardOnlyForRotation180)
{
    struct Case {
        int rotation, current, end, inRange;
    };
    // The end is exclusive in both directions: upside down it is -1, so that row 0 still prints.
    // With rotation 180 and an end of 5, row 3 is already past it.
    const Case cases[] = {
        {0, 0, 1, 1}, {0, 1, 1, 0}, {90, 5, 6, 1}, {270, 6, 6, 0}, {180, 0, -1, 1}, {180, -1, -1, 0}, {180, 3, 5, 0},
    };
    for (const Case& c : cases) {
        Settings.Rotation = static_cast<int16_t>(c.rotation);
        EXPECT_EQ(RowInRange(c.current, c.end), c.inRange) << c.rotation << " " << c.current << " " << c.end;
    }
}

TEST_F(PrinterChannelTest, PrintFileIsNamedAfterThePictureAndRecreatedByEachJob)
{
    struct Case {
        const char* image;
        const char* file;
    };
    // The name is cut at the first dot after the last backslash, so TWO.DOT.GIF loses both parts,
    // while the dot in OLD.DIR is left alone.
    const Case cases[] = {
        {"PICTURE.BMP", "PICTURE.klp"},
        {"NOEXT", "NOEXT.klp"},
        {"C:\\PICS\\SUNSET.GIF", "C:\\PICS\\SUNSET.klp"},
        {"C:\\OLD.DIR\\A.GIF", "C:\\OLD.DIR\\A.klp"},   // a dotted directory keeps its name
        {"TWO.DOT.GIF", "TWO.klp"},
    };
    for (const Case& c : cases) {
        char name[128];
        PrintFileName(c.image, name, sizeof name);
        EXPECT_STREQ(name, c.file) << c.image;
    }

    // The first job is the longer one, so bytes left over from it would show behind the second.
    Sent([] { PrinterPutString("first job, longer"); });
    EXPECT_EQ(Sent([] { PrinterPutString("second"); }), "second");
}

TEST_F(PrinterChannelTest, NothingIsWrittenWhenThePrintFileCannotBeCreated)
{
    // The picture's folder does not exist: no print file, and the bytes go nowhere.
    EXPECT_FALSE(OpenPrintFile("C:\\MISSING\\PICTURE.BMP"));
    EXPECT_EQ(PrinterChannel.printFile, nullptr);
    // Writing and closing must both cope with no open file, and neither may create one.
    PrinterPutString("lost");
    ClosePrintFile();
    EXPECT_FALSE(PrintFileExists());
}

}  // namespace
