// The GIF reader: GIF87a and GIF89a files, several images per file placed on the logical
// screen and shown in turn, local colour tables, interlace, transparency, disposal,
// delays and the plain-text extension. It also shows the start-up logo.
#pragma once

#include <cstdint>

struct ViewRequest;

// Where the reader stands in a file; the colour viewer reads it to know whether to run
// its key loop (3) or only draw and return (1, 2).
constexpr int16_t kGifIdle = 0;
constexpr int16_t kGifFirstImage = 1;
constexpr int16_t kGifLaterImage = 2;
constexpr int16_t kGifFinished = 3;
extern int16_t GifPhase;

// Reads the GIF file request.fileName into the store and shows it.
void ReadGif(const ViewRequest& request);
