// Which reader takes a file, by its name: the walk over the marked files and the converter
// pick readers by the same table.
#pragma once

#include "core/image_records.h"

enum class ReaderChoice {
    Pcx, GemImg, MacPaint, Tiff, Iff, Hpgl, Text, Gif, Bmp, Tga, Jpeg, Png, NotSupported,
};

struct FileDispatch {
    ReaderChoice reader;
    ImageKind kind;      // set before the reader is called (None when nothing reads it)
};

// The name (an 8.3 name, or a path on index pages; compared in upper case) is tested for
// the extension texts in a fixed order, and the first text found anywhere in the name
// decides: so X.COM counts as text (".C") and X.IMA as GEM IMG (".IM").
FileDispatch DispatchFile(const char* name);
