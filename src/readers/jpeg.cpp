// The JPEG reader. libjpeg decodes the file into the true-colour staging store and a small
// TGA header file (jpeg_driver.cpp); the TGA reader then finishes the picture in its JPEG
// stage: it reduces the colours (or gives gray pictures the gray ramp), fills the image
// store and shows it.
#include "readers/jpeg.h"

#include <cstdio>
#include <cstring>

#include "core/process_state.h"
#include "display/xmem_store.h"
#include "platform/dos.h"
#include "readers/jpeg_read.h"
#include "readers/reader_frame.h"
#include "readers/tga.h"

void ReadJpeg(const ViewRequest& request)
{
    char headerPath[sizeof TempDir + 16];
    std::snprintf(headerPath, sizeof headerPath, "%sKLJPEG.TGA", TempDir);
    FrameStart();
    // A header file an earlier run left behind must not pass for this picture's.
    DosDelete(headerPath);

    JpegDecompress(request, headerPath);
    if (ImageStatus == kStatusGoingOn) {
        ViewRequest stage = request;
        size_t length = std::strlen(headerPath);
        if (length >= sizeof stage.fileName) length = sizeof stage.fileName - 1;
        std::memcpy(stage.fileName, headerPath, length);
        stage.fileName[length] = '\0';
        std::snprintf(stage.pictureName, sizeof stage.pictureName, "%s", request.fileName);
        ImageHeader.kind = ImageKind::Jpeg;
        ReadTga(stage);
        // A picture decoded smaller for its array cell is labelled with its own size (once
        // the second stage has recorded its entry).
        JpegPictureSize size = LastJpegPictureSize();
        if (size.scaled && request.imageNumber >= 1 && request.imageNumber <= kSummaryEntries &&
            ImageSummary[request.imageNumber].colourCode != 0) {
            const ImageSummaryEntry& entry = ImageSummary[request.imageNumber];
            RecordSummary(request.imageNumber, static_cast<uint16_t>(size.width), static_cast<uint16_t>(size.height),
                          entry.colourCode);
        }
    }
    DosDelete(headerPath);
    XmemFree(TrueColourHandle);
}
