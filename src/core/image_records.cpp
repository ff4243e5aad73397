// The records every reader leaves behind.
#include "core/image_records.h"

ImageHeaderRecord ImageHeader;
ImageSummaryEntry ImageSummary[kSummaryEntries + 1];
int16_t ImageStatus = 0;
int16_t GifPhase = kGifIdle;

void RecordSummary(int imageNumber, uint16_t width, uint16_t height, uint16_t colourCode)
{
    if (imageNumber < 1 || imageNumber > kSummaryEntries) return;
    ImageSummary[imageNumber] = {width, height, colourCode};
}
