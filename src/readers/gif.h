// The GIF reader: GIF87a and GIF89a files, several images per file placed on the logical
// screen and shown in turn, local colour tables, interlace, transparency, disposal,
// delays and the plain-text extension. It also shows the start-up logo.
#pragma once

#include <cstdint>

struct ViewRequest;


// Reads the GIF file request.fileName into the store and shows it.
void ReadGif(const ViewRequest& request);
