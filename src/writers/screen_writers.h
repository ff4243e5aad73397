// The screen writers: what the screen shows inside DisplayArea, with the working palette,
// saved as GIF87a, an 8-bit Windows bitmap, a 256-colour PCX file, a JFIF file or a PNG
// file. Each runs
// the shared save dialogue (save_dialogue.h) and keeps its own file name between saves;
// with ArrayAutoSave the caller presets that name and no prompt is shown.
#pragma once

#include <cstdint>

#include "writers/save_dialogue.h"

// Each writer's file name: typed at its prompt, or preset for unattended array pages.
extern char GifFileName[kSaveNameBytes];
extern char BmpFileName[kSaveNameBytes];
extern char PcxFileName[kSaveNameBytes];
extern char JpegFileName[kSaveNameBytes];
extern char PngFileName[kSaveNameBytes];

// The JPEG quality, 25..95 (default 75): asked at every interactive JPEG save, set by the
// array set-up for unattended pages.
extern int16_t JpegQuality;

// Each returns 1 when the save could not start for lack of memory (the message shown),
// otherwise 0 whatever happened later.
int SaveScreenGif();
int SaveScreenBmp();
int SaveScreenPcx();
int SaveScreenJpeg();
int SaveScreenPng();
