// Lookup tables of the fax codes, indexed by the next 13 bits of the data: the run (or mode)
// a code stands for and its length in bits; length 0 where no code begins so.
#pragma once

#include <cstdint>

constexpr int kFaxLookupBits = 13;

struct FaxCode {
    int16_t value;    // the run length, or a mode of two-dimensional rows
    uint8_t length;   // 0: no code
};

// Modes of two-dimensional rows: a1 lies k pixels right (R) or left (L) of b1, a pass,
// or a horizontal pair of runs.
enum : int16_t {
    kFaxVertical0,
    kFaxVerticalR1,
    kFaxVerticalR2,
    kFaxVerticalR3,
    kFaxVerticalL1,
    kFaxVerticalL2,
    kFaxVerticalL3,
    kFaxPass,
    kFaxHorizontal,
};

const FaxCode* FaxWhiteCodes();
const FaxCode* FaxBlackCodes();
const FaxCode* FaxModeCodes();
