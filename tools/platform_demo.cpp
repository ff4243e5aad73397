// Draws one screen of each kind the platform offers and waits for a key after each: a text
// screen with boxes and colours, a 256-colour mode with its palette, a two-colour mode, and
// the stroked fonts at several sizes and justifications. Run it through the headless
// harness with a script of `snap` and `key` lines to look at every screen.
#include <cstdio>
#include <initializer_list>

#include "platform/bgi.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace {

void Box(int left, int top, int width, int height, uint8_t attribute, const char* title)
{
    ConsoleSetAttribute(attribute);
    ConsoleGotoXY(left, top);
    ConsolePutChar(0xDA);
    for (int i = 0; i < width; ++i) ConsolePutChar(0xC4);
    ConsolePutChar(0xBF);
    for (int row = 1; row <= height; ++row) {
        ConsoleGotoXY(left, top + row);
        ConsolePrintf("\xB3%*s\xB3", width, "");
    }
    ConsoleGotoXY(left, top + height + 1);
    ConsolePutChar(0xC0);
    for (int i = 0; i < width; ++i) ConsolePutChar(0xC4);
    ConsolePutChar(0xD9);
    ConsoleGotoXY(left + 2, top + 1);
    ConsolePuts(title);
}

void TextScreen()
{
    ConsoleTextMode(kC80);
    ConsoleSetAttribute(0x1B);
    ConsoleClearScreen();
    ConsoleSetAttribute(0x30);
    ConsolePrintf("%-80s", "  D I R E C T O R Y   L I S T I N G   (platform demo: text mode 3)");
    Box(3, 3, 36, 18, 0x4F, "Attributes (background x 16 + fg)");
    for (int background = 0; background < 8; ++background)
        for (int foreground = 0; foreground < 16; ++foreground) {
            ConsoleGotoXY(5 + foreground * 2, 5 + background * 2);
            ConsoleSetAttribute(static_cast<uint8_t>(background * 16 + foreground));
            ConsolePutChar(foreground < 10 ? '0' + foreground : 'A' + foreground - 10);
            ConsolePutChar(0xB2);
        }
    Box(42, 3, 35, 18, 0x30, "Code page 437");
    ConsoleSetAttribute(0x30);
    for (int code = 0; code < 256; ++code) {
        ConsoleGotoXY(44 + (code % 32), 5 + code / 32 * 2);
        ConsolePutChar(code < 32 ? '.' : code);
    }
    ConsoleWindow(1, 25, 80, 25);
    ConsoleSetAttribute(0x74);
    ConsolePrintf("%-79s", " Press any key for the 256-colour screen");
    ConsoleWindow(1, 1, 80, 25);
    ConsoleGotoXY(42, 25);
}

void PaletteScreen()
{
    int driver = BgiInstallUserDriver("BGI256"), mode = 2;   // 640 x 480 x 256
    BgiInitGraph(&driver, &mode, "");
    // A palette of our own through the DAC ports: a hue ring over a grey ramp.
    PortWrite(0x3C8, 0);
    for (int i = 0; i < 256; ++i) {
        int r = i < 128 ? (i * 63 / 127) : 63 - (i - 128) * 63 / 127;
        int g = (i * 2) % 64;
        int b = 63 - i / 4;
        PortWrite(0x3C9, static_cast<uint8_t>(r));
        PortWrite(0x3C9, static_cast<uint8_t>(g));
        PortWrite(0x3C9, static_cast<uint8_t>(b));
    }
    for (int i = 0; i < 256; ++i) {
        int x = 20 + (i % 16) * 28, y = 40 + (i / 16) * 26;
        BgiSetFillStyle(kSolidFill, i);
        BgiBar(x, y, x + 24, y + 22);
    }
    BgiSetColour(255);
    BgiSetTextStyle(kDefaultFont, kHorizDir, 1);
    BgiOutTextXY(20, 10, "256 colours, mode 101h: the palette, loaded through ports 3C8h/3C9h");
    BgiRectangle(500, 40, 620, 455);
    BgiSetWriteMode(kXorPut);
    for (int i = 0; i < 20; ++i) BgiLine(500, 40 + i * 20, 620, 455 - i * 20);
    BgiSetWriteMode(kCopyPut);
    BgiCircle(560, 250, 50);
}

void TwoColourScreen()
{
    int driver = kBgiMcga, mode = kBgiMcgaHigh;
    BgiInitGraph(&driver, &mode, "");
    BgiSetColour(1);
    BgiRectangle(0, 0, BgiMaxX(), BgiMaxY());
    for (int r = 10; r < 220; r += 15) BgiCircle(320, 250, r);
    BgiSetTextStyle(kDefaultFont, kHorizDir, 2);
    BgiOutTextXY(20, 20, "Two colours: 640 x 480 x 2");
    BgiSetFillStyle(kSolidFill, 1);
    BgiBar(20, 400, 200, 460);
}

void FontScreen()
{
    int driver = BgiInstallUserDriver("BGI256"), mode = 3;   // 800 x 600 x 256
    BgiInitGraph(&driver, &mode, "");
    BgiSetColour(15);
    int y = 10;
    for (int font : {kTriplexFont, kSmallFont}) {
        for (int size = 1; size <= 7; size += 2) {
            BgiSetTextStyle(font, kHorizDir, size);
            BgiSetTextJustify(kLeftText, kTopText);
            char text[64];
            std::snprintf(text, sizeof text, "%s size %d: The quick brown fox", font == kTriplexFont ? "Triplex" : "Small", size);
            BgiOutTextXY(10, y, text);
            y += BgiTextHeight(text) + 6;
        }
    }
    // Justification: each text is anchored at the cross.
    const int hs[] = {kLeftText, kCenterText, kRightText};
    const int vs[] = {kBottomText, 1, kTopText};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            int x = 150 + i * 250, ay = 420 + j * 60;
            BgiSetColour(12);
            BgiLine(x - 5, ay, x + 5, ay);
            BgiLine(x, ay - 5, x, ay + 5);
            BgiSetColour(14);
            BgiSetTextStyle(kTriplexFont, kHorizDir, 2);
            BgiSetTextJustify(hs[i], vs[j]);
            BgiOutTextXY(x, ay, "Anchor");
        }
    BgiSetTextJustify(kLeftText, kTopText);
    BgiSetTextStyle(kSmallFont, kVertDir, 5);
    BgiSetColour(10);
    BgiOutTextXY(780, 300, "Vertical");
}

}  // namespace

int main(int argc, char** argv)
{
    PlatformStart(argc, argv);
    BgiRegisterDriver(kBgiMcga);
    BgiRegisterFont(kSmallFont);
    BgiRegisterFont(kTriplexFont);
    TextScreen();
    ConsoleReadKey();
    PaletteScreen();
    ConsoleReadKey();
    TwoColourScreen();
    ConsoleReadKey();
    FontScreen();
    ConsoleReadKey();
    BgiCloseGraph();
    PlatformShutdown();
    return 0;
}
