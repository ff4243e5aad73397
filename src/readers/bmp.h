// The Bmp reader. Windows bitmaps: uncompressed, 4, 8 or 24 bits per pixel (24-bit pictures reduced to 256 colours).
#pragma once

struct ViewRequest;

// Reads request.fileName into the store and shows it.
void ReadBmp(const ViewRequest& request);
