// The plain-text extension of GIF89a: its text drawn with the triplex font scaled to the
// cells of its grid, then copied from the screen into the store so that it becomes part
// of the picture.
#include <algorithm>
#include <cstdint>

#include "view/colour_viewer.h"
#include "display/display_modes.h"
#include "platform/bgi.h"
#include "readers/gif_lzw.h"
#include "readers/gif_read.h"

namespace gif {

// Draws the text of a plain-text extension with the triplex font scaled to the cells of its
// grid, then copies the grid from the screen into the store so that the text becomes part
// of the picture.
int HandlePlainText()
{
    int size = ReadByte(*Gif.file);
    if (size < 0) return kGifOk;
    if (size != 12 || !Drawing()) {
        // The block-size byte is the count of the first sub-block.
        if (SkipBytes(*Gif.file, static_cast<size_t>(size)) == static_cast<size_t>(size)) SkipSubBlocks(*Gif.file);
        return kGifOk;
    }
    uint8_t block[12];
    if (!ReadExact(*Gif.file, block, sizeof block)) return kGifOk;
    int gridLeft = GetLe16(block), gridTop = GetLe16(block + 2);
    int gridWidth = GetLe16(block + 4), gridHeight = GetLe16(block + 6);
    int cellWidth = block[8], cellHeight = block[9];
    int foreground = block[10], background = block[11];

    if (!Gif.pictureShown && !Gif.textShown) {
        SetHeaderFacts();
        ColourViewer(*Gif.request);
        Gif.pictureShown = true;
    }
    // A grid is drawn on the screen in the picture's pixels: a screen kept reduced has
    // none of them, and its text is passed over.
    if (ImageStatus != kStatusGoingOn || !BgiActive() || Gif.reduction > 1) {
        SkipSubBlocks(*Gif.file);
        Gif.stopped = ImageStatus != kStatusGoingOn;
        return kGifOk;
    }

    ApplyPendingDisposal();
    StoreRect rect = ClipToStore(gridLeft, gridTop, gridWidth, gridHeight);
    if (!PrepareDisposal(rect)) {
        Gif.stopped = true;
        return kGifOk;
    }

    BgiSetTextStyle(kTriplexFont, kHorizDir, kUserCharSize);
    BgiSetUserCharSize(1, 1, 1, 1);
    int zWidth = BgiTextWidth("Z"), zHeight = BgiTextHeight("Z");
    if (zWidth > 0 && zHeight > 0 && cellWidth > 0 && cellHeight > 0)
        BgiSetUserCharSize(cellWidth, zWidth, cellHeight, zHeight);
    BgiSetTextJustify(kLeftText, kTopText);
    BgiSetColour(foreground);

    if (!Gif.imageDecoded && !rect.empty()) {
        BgiSetFillStyle(kSolidFill, background);
        BgiBar(rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1);
    }

    int perLine = cellWidth > 0 ? gridWidth / cellWidth : 0;
    int column = 0, x = gridLeft, y = gridTop;
    auto newLine = [&] {
        x = gridLeft;
        y += cellHeight;
        column = 0;
    };
    for (;;) {
        int count = ReadByte(*Gif.file);
        if (count <= 0) break;
        uint8_t text[255];
        if (!ReadExact(*Gif.file, text, static_cast<size_t>(count))) break;
        for (int k = 0; k < count; ++k) {
            uint8_t c = text[k];
            if (column + 1 > perLine) newLine();
            if (c == 11 || c == 13) {
                newLine();
            } else if (c >= 32) {
                char one[2] = {static_cast<char>(c), 0};
                BgiOutTextXY(x, y, one);
                x += cellWidth;
                ++column;
            }
        }
    }

    // The grid as drawn on screen becomes part of the stored picture.
    int screenRight = BgiMaxX() + 1, screenBottom = BgiMaxY() + 1;
    int copyWidth = std::min(rect.width, screenRight - rect.x);
    for (int row = rect.y; row < rect.y + rect.height && row < screenBottom && copyWidth > 0; ++row) {
        ReadScreenSpan(row, rect.x, 0, copyWidth);
        WriteSpan(RowBuffer, row, rect.x, copyWidth);
        if (ImageStatus != kStatusGoingOn) break;
    }

    WaitAsAsked();
    Gif.textShown = true;
    Gif.control = {};
    return kGifOk;
}

}  // namespace gif
