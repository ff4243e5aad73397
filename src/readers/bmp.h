// The Bmp reader. Windows bitmaps: uncompressed, 4, 8 or 24 bits per pixel (24-bit pictures reduced to 256 colours).
#pragma once

struct ViewRequest;

// Reads request.fileName into the store and shows it.
void ReadBmp(const ViewRequest& request);

// The reader's work without the panel, the mode choice and the viewer: the header, the
// checks, the palette and the decoding into ImageHandle, which is left open for the caller
// to free. For timing the decoder. False when the file is refused or the decoding stops.
bool DecodeBmpIntoStore(const ViewRequest& request);
