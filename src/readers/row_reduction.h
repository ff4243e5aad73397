// Pictures larger than the store holds are shown reduced rather than refused: one whole
// factor k for both axes, so the proportions stay, and the smallest k that makes a stored
// line fit the line buffer and all the rows fit the store.
//
// The reduction is done row by row as the reader's rows arrive, so memory stays that of
// one reduced row: true-colour rows are averaged over each k x k block before the colour
// reduction sees them, palette rows are sampled (every k-th pixel of every k-th row: an
// average of palette entries is no colour of the picture), and rows of packed bits take
// the majority of each block's bits, so that thin strokes of text stay.
#pragma once

#include <cstdint>
#include <vector>

#include "core/image_records.h"

// The widest picture read at all, reduced or not: wider ones keep the width message.
constexpr int kMaxSourcePixels = 65535;

enum class ReduceBy : uint8_t {
    Sampling,    // one byte per pixel, every k-th pixel of every k-th row
    Averaging,   // red, green, blue per pixel, the mean of each k x k block
    Majority,    // packed bits (leftmost pixel in the top bit), the majority of each block
};

// The smallest factor k >= 1 for which the picture's stored line (ceil(width / k) bytes,
// or ceil(width / k) bits for packed bits) fits kMaxLineBytes and ceil(height / k) such
// rows fit one block of the store. 0 when the picture is wider than kMaxSourcePixels or
// has no pixels.
int ReductionFactor(int64_t width, int64_t height, bool packedBits);
// Whether `rows` rows of `lineBytes` bytes fit one block of the store.
bool StoreHolds(int64_t rows, int64_t lineBytes);

// A reduction in progress: the source geometry, the stored geometry, and the block of
// source rows being gathered into the next stored row.
struct RowReducer {
    int factor = 1;
    ReduceBy how = ReduceBy::Sampling;
    int sourceWidth = 0, sourceHeight = 0;
    int width = 0, height = 0;   // the stored picture: ceil(source / factor)
    int lineBytes = 0;           // bytes of a stored row
    int block = -1;              // the stored row being gathered; -1 none
    int rowsIn = 0;              // source rows gathered into it
    std::vector<uint32_t> sums;  // per stored sample: component sums, or white bits
    std::vector<uint8_t> row;    // the finished stored row, with slack for even transfers
};

// Prepares `reducer` for a picture of sourceWidth x sourceHeight reduced by `factor`.
void ReducerStart(RowReducer& reducer, ReduceBy how, int factor, int sourceWidth, int sourceHeight);

// Takes source row `sourceRow` (0 = top; rows must come in order, top down or bottom up,
// except for sampling, which takes any order): for averaging sourceWidth red, green, blue
// triples, for sampling sourceWidth bytes, for packed bits (sourceWidth + 7) / 8 bytes.
// When this row begins another stored row than the rows before it, the finished stored row
// of those is returned with its row number in `storedRow`; otherwise nullptr. Sampling
// returns the sampled row at once (rows not sampled give nullptr).
const uint8_t* ReducerTake(RowReducer& reducer, const uint8_t* source, int sourceRow, int& storedRow);
// The last stored row still being gathered, or nullptr when none is.
const uint8_t* ReducerFinish(RowReducer& reducer, int& storedRow);

// The reduction as the panel gives it: "1/4", or for a picture first decoded at
// `eighths` / 8 of its size and then reduced by `factor`, the product in lowest terms.
void ReductionText(char* text, int size, int factor, int eighths = 8);
// Writes "Shown reduced 1/4" into the bottom edge of the panel at `bottomRow` (only when
// the panel is shown, and only when the picture is reduced).
void PanelReduction(const ViewRequest& request, int bottomRow, int factor, int eighths = 8);
