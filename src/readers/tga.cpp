// The TGA reader: Truevision files with a colour map, true colour or gray, raw or run-length,
// 8 to 32 bits per pixel. It is also the second stage of the JPEG reader: with ImageKind
// 30 the header is the one the JPEG stage wrote into KLJPEG.TGA and the rows come from the
// true-colour staging store.
//
// This file reads the header and the colour map, shows the panel and makes the checks;
// tga_pixels.cpp reads the pixels and tga_paths.cpp decodes them.
#include "readers/tga.h"

#include <cstdint>

#include "display/xmem_store.h"
#include "readers/reader_frame.h"
#include "readers/picture_capture.h"
#include "readers/tga_read.h"

TgaRead Tga;

bool TgaKnownType(uint8_t imageType)
{
    switch (imageType) {
    case 1: case 2: case 3: case 9: case 10: case 11: return true;
    default: return false;
    }
}

bool TgaMapTaken()
{
    const int bits = Tga.mapEntryBits;
    return Tga.mapType != 0 && (bits == 15 || bits == 16 || bits == 24 || bits == 32);
}

namespace {

const char* TypeText(uint8_t imageType)
{
    switch (imageType) {
    case 1: return "Uncompr w/palette";
    case 2: return "Uncompr RGB";
    case 3: return "Uncompr Gray";
    case 9: return "Compr w/palette";
    case 10: return "Compr RGB";
    case 11: return "Compr Gray";
    default: return "Unknown";
    }
}

uint16_t ColourCode(int depth)
{
    if (depth == 24) return 16000;
    if (depth == 16) return 3200;
    // 2 to the power of the depth, kept in 16 bits: 256 for 8 bits, 0 for 32.
    return depth < 16 ? static_cast<uint16_t>(1u << depth) : 0;
}

// The colour map: mapLength entries for the palette entries from mapFirst on. Entries of
// 15 or 16 bits (5 bits per component) and of 24 or 32 bits (blue, green, red, and an
// unused fourth byte) are taken; entries beyond 255 and entries of any other size are read
// past and not stored. False when the file ends inside the map.
bool ReadColourMap(ByteReader& file)
{
    const int entryBytes = (Tga.mapEntryBits + 7) / 8;
    const int bits = Tga.mapEntryBits;
    const bool taken = TgaMapTaken();
    uint8_t entry[32];
    for (int k = 0; k < Tga.mapLength; ++k) {
        if (!ReadExact(file, entry, static_cast<size_t>(entryBytes))) return false;
        int index = Tga.mapFirst + k;
        if (!taken || index > 255) continue;
        uint8_t* rgb = ImageHeader.palette.rgb[index];
        if (bits >= 24) {
            rgb[0] = Dac6From8(entry[2]);
            rgb[1] = Dac6From8(entry[1]);
            rgb[2] = Dac6From8(entry[0]);
        } else {
            uint16_t word = GetLe16(entry);
            rgb[0] = Dac6From5(static_cast<uint8_t>(word >> 10));
            rgb[1] = Dac6From5(static_cast<uint8_t>(word >> 5));
            rgb[2] = Dac6From5(static_cast<uint8_t>(word));
        }
        if (bits >= 24) {
            KeepFileColour(index, entry[2], entry[1], entry[0]);
        } else {
            uint16_t word = GetLe16(entry);
            auto full = [](int five) { return static_cast<uint8_t>((five & 31) << 3 | (five & 31) >> 2); };
            KeepFileColour(index, full(word >> 10), full(word >> 5), full(word));
        }
    }
    return true;
}

bool ReadHeader(ReaderContext& context)
{
    uint8_t header[kTgaHeaderBytes];
    if (!ReadExact(context.file, header, sizeof header)) return false;
    Tga.idLength = header[0];
    Tga.mapType = header[1];
    Tga.imageType = header[2];
    Tga.mapFirst = GetLe16(header + 3);
    Tga.mapLength = GetLe16(header + 5);
    Tga.mapEntryBits = header[7];
    Tga.width = GetLe16(header + 12);
    Tga.height = GetLe16(header + 14);
    Tga.depth = header[16];
    Tga.descriptor = header[17];
    Tga.pixelBytes = Tga.depth / 8 >= 1 && Tga.depth / 8 <= 4 ? Tga.depth / 8 : 1;
    PictureCapture.fiveBitComponents = Tga.pixelBytes == 2;

    // A file that ends inside its identification field or its colour map holds no pixels:
    // it is as invalid as one with a short header.
    if (SkipBytes(context.file, Tga.idLength) < Tga.idLength) return false;
    if (Tga.mapType != 0 && !ReadColourMap(context.file)) return false;
    Tga.pixelStart = TellOffset(context.file);

    context.width = Tga.width;
    context.height = Tga.height;
    context.lineBytes = Tga.width;
    context.colourCode = ColourCode(Tga.depth);
    context.bottomUp = (Tga.descriptor & kTgaTopFirst) == 0;
    // The JPEG stage has shown its own panel and asked for the mode already.
    context.showPanel = !Tga.jpegStage;
    context.chooseMode = !Tga.jpegStage;
    return true;
}

void PanelFacts(ReaderContext& context)
{
    PanelFact(4, "%9sFile name: %s", "", context.request.fileName);
    PanelFact(5, "%8sBits/Pixel: %u", "", static_cast<unsigned>(Tga.depth));
    PanelFact(6, "%8sImage Type: %s", "", TypeText(Tga.imageType));
    PanelFact(7, "%7sImage Width: %u", "", static_cast<unsigned>(Tga.width));
    PanelFact(8, "%6sImage Height: %u", "", static_cast<unsigned>(Tga.height));
    PanelFact(9, "%9sColor Map: %s", "", Tga.mapType == 0 ? "None" : "Present");
}

bool CheckLimits(ReaderContext& context)
{
    if (Tga.depth != 8 && Tga.depth != 16 && Tga.depth != 24 && Tga.depth != 32) {
        ReportFailure(context.request, 24, 13, "Only supports 8,16,24,32 bit TGAs");
        return false;
    }
    // A picture without pixels would give the viewer nothing to show.
    if (Tga.width == 0 || Tga.height == 0) {
        ReportFailure(context.request, 24, 10, "Invalid TGA file");
        return false;
    }
    // A colour-mapped picture is only its indices: without a map, or with map entries of
    // a size no colour is read from, they would show whatever colours the picture before
    // left in the palette.
    if ((Tga.imageType == kTgaMapped || Tga.imageType == (kTgaMapped | kTgaRunLength)) && !TgaMapTaken()) {
        ReportFailure(context.request, 24, 10, "Invalid TGA file");
        return false;
    }
    // The staging rows the header stands for must be there (a header file left behind by
    // an earlier run is not a picture).
    if (Tga.jpegStage && !context.request.imageAlreadyStored && TrueColourHandle == kNoBlock) {
        ReportFailure(context.request, 24, 10, "Invalid TGA file");
        return false;
    }
    return true;
}

}  // namespace

const ReaderFormat& TgaFormat()
{
    static const ReaderFormat format = [] {
        ReaderFormat f;
        f.readHeader = ReadHeader;
        f.invalidMessage = "Invalid TGA file";
        f.panelBottomRow = 11;
        f.panelFacts = PanelFacts;
        f.checkLimits = CheckLimits;
        f.decodeImage = TgaDecodeImage;
        return f;
    }();
    return format;
}

void ReadTga(const ViewRequest& request)
{
    Tga = TgaRead{};
    Tga.jpegStage = ImageHeader.kind == ImageKind::Jpeg;
    ReadWithFrame(request, TgaFormat());
    if (Tga.jpegStage) XmemFree(TrueColourHandle);
}
