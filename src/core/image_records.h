// The records a reader leaves for the viewers, the renderer, the writers, the printers and
// the walk over the marked files: what kind of picture it is, how it is to be presented,
// its size and palette, the summary of every picture of a presentation, the status word of
// the current read, and the GIF reader's phase.
#pragma once

#include <cstdint>

#include "core/palette.h"
#include "platform/dos.h"


// The kind of picture being read. The dispatcher sets it before a reader is called; some
// readers change it (a one-plane PCX file is two-colour, for example).
enum class ImageKind : int16_t {
    None = 0,
    PcxColour = 1,
    GemImg = 2,
    Gif = 3,
    Hpgl = 4,
    Bmp = 5,
    TiffMono = 6,      // also the TIFF preview of an EPS file
    TiffColour = 7,    // 4, 8 or 24 bits per pixel
    Iff = 9,
    PcxMono = 10,
    MacPaint = 11,
    Tga = 24,
    Jpeg = 30,
    Png = 32,
    TextFile = 50,
};

// The two-colour kinds store packed bits: leftmost pixel in the most significant bit,
// 1 = white.
constexpr ImageKind TwoColourKinds[] = {ImageKind::GemImg, ImageKind::Hpgl, ImageKind::TiffMono,
                                        ImageKind::PcxMono, ImageKind::MacPaint};
constexpr bool IsTwoColourKind(ImageKind kind)
{
    for (ImageKind k : TwoColourKinds)
        if (k == kind) return true;
    return false;
}

// What the walk over the marked files tells a reader about the presentation it works for.
// The reader never changes it.
struct ViewRequest {
    int32_t imageCount = 1;           // 1 single view, more: slide show or array, 0 the logo
    bool arrayMode = false;           // drawn reduced into the cells of an array
    bool commandLineViewing = false;  // pictures named on the command line, no file list
    bool graphicsModeActive = false;  // a graphics mode is already set
    bool imageAlreadyStored = false;  // the picture is still in the store: header and palette only
    bool useAlternateStore = false;   // into IndexPageHandle instead of ImageHandle
    bool indexPageOpen = false;       // an index page is being shown: failures only beep
    bool storeOnly = false;           // decoded into the store and left there: no panel, no viewer, no waits
    int32_t imageNumber = 1;          // position from 1 in the presentation, ImageSummary index
    char fileName[kDosPathBytes] = {};  // path of the file to read
    // The picture the user chose, when fileName names a staging file instead (the JPEG
    // stage reads KLJPEG.TGA): print files are named after it. Empty: fileName is the picture.
    char pictureName[kDosPathBytes] = {};
};

// The facts a reader leaves behind; each read overwrites them.
struct ImageHeaderRecord {
    uint16_t width = 0;         // pixels per stored line
    uint16_t height = 0;        // stored lines
    uint16_t lineBytes = 0;     // bytes per stored line
    uint16_t monoWidth = 0;     // the same three facts of a two-colour picture
    uint16_t monoHeight = 0;
    uint16_t monoLineBytes = 0;
    ImageKind kind = ImageKind::None;
    ImageKind lastKind = ImageKind::None;  // kept by the dispatcher after the reader returns
    int16_t colourView = 1;     // 1 colour viewer, 0 two-colour viewer
    ScreenPalette palette;      // 6-bit components
};
extern ImageHeaderRecord ImageHeader;

// One entry per cell of the largest array (12 x 12), indexed by ViewRequest.imageNumber.
// colourCode: 2^bits for palette pictures, 16000 for 24-bit, 3200 for 16-bit TGA, 999 text.
struct ImageSummaryEntry {
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t colourCode = 0;
};
constexpr int kSummaryEntries = 144;
// Entry 0 is unused so that imageNumber indexes the table directly.
extern ImageSummaryEntry ImageSummary[kSummaryEntries + 1];
// Writes the entry for `imageNumber`; numbers outside 1..144 are ignored.
void RecordSummary(int imageNumber, uint16_t width, uint16_t height, uint16_t colourCode);

// The status word of the current read.
constexpr int16_t kStatusGoingOn = 0;   // going on, or ended normally
constexpr int16_t kStatusFailed = 2;    // the store refused a line, or the data are bad
constexpr int16_t kStatusCancelled = 4; // abort key, ESC or a refusal in the mode menu
extern int16_t ImageStatus;

// No stored line is longer than this; every reader checks its own line length against it.
constexpr int kMaxLineBytes = 1280;

// Palette conversion: 8-bit file components to the 6-bit DAC range; 5-bit ones widened.
constexpr uint8_t Dac6From8(uint8_t component) { return static_cast<uint8_t>(component >> 2); }
constexpr uint8_t Dac6From5(uint8_t component) { return static_cast<uint8_t>((component & 31) << 1); }

// Where the reader stands in a file; the colour viewer reads it to know whether to run
// its key loop (3) or only draw and return (1, 2).
constexpr int16_t kGifIdle = 0;
constexpr int16_t kGifFirstImage = 1;
constexpr int16_t kGifLaterImage = 2;
constexpr int16_t kGifFinished = 3;
extern int16_t GifPhase;
