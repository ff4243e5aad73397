// The two-colour writers: the picture of the line store itself (not the screen) saved as
// GEM IMG, as a one-plane PCX or as a 1-bit PNG. Each asks whether black and white are to be exchanged,
// then for the file name, and writes the rows straight from the store. On a two-colour
// display the dialogue runs on the console; on a 256-colour display on the top strip.
#pragma once

#include <cstdint>

#include "writers/byte_sink.h"

// 1 when the strip could not be saved (256-colour display only), otherwise 0.
int SaveStoreImg();
int SaveStorePcx();
int SaveStorePng();

// The IMG encoding of one row of n bytes (already in the file's polarity, 1 = black):
// solid runs of 00h and FFh, one-byte pattern runs of any other value, bit strings of up
// to 126 literal bytes.
void ImgPackRow(ByteSink& sink, const uint8_t* row, int n);

// The whole files from a store of `height` rows of `lineBytes` bytes: the header, then
// each row (complemented for IMG unless `reverse`, for PCX only when `reverse`). The
// `everyHundred` callback (may be null) sees rows 0, 100, 200, ... before they are
// written. False when a write failed.
bool WriteStoreImg(ByteSink& sink, int16_t& store, int width, int height, int lineBytes, bool reverse,
                   void (*everyHundred)(int row));
bool WriteStorePcx(ByteSink& sink, int16_t& store, int width, int height, int lineBytes, bool reverse,
                   bool packedBits, void (*everyHundred)(int row));
// The 1-bit PNG of the store (png_writer.cpp): palette black, white; each row's bits as
// stored (1 = white), complemented when `reverse`. False when a write failed or the
// deflate stream could not start.
bool WriteStorePng(ByteSink& sink, int16_t& store, int width, int height, int lineBytes, bool reverse,
                   void (*everyHundred)(int row));
