// The JPEG reader's first stage, shared by jpeg.cpp and the benchmarks: libjpeg decodes
// the file into the true-colour staging store (TrueColourHandle) and a TGA header for the
// second stage is written to a file.
#pragma once

struct ViewRequest;

// Decompresses request.fileName: the panel, the mode choice, the staging store opened and
// filled (not when the picture is already stored), the 18-byte TGA header written to
// `headerPath`. Every failure is shown as the library's error (or as the open failure on
// the error output) and leaves ImageStatus 4 (2 when the store refused a row); files and
// the library's memory are released on every way out, the staging store is the caller's.
void JpegDecompress(const ViewRequest& request, const char* headerPath);

// The size of the picture in the file JpegDecompress read last, and whether it was decoded
// smaller than that for an array cell (the staging rows and the TGA header then hold the
// smaller size; the cell's size label names the picture's own).
struct JpegPictureSize {
    int width = 0, height = 0;
    bool scaled = false;
};
JpegPictureSize LastJpegPictureSize();

// Whether JpegDecompress counted the colour rows it staged into ColourHistogram, as the
// colour reduction counts them (an Optimize or Opt/Dith palette for a picture the second
// stage reduces no further).
bool JpegRowsCounted();
