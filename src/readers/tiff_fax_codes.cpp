// The run-length code tables of the fax codings (ITU-T T.4): terminating codes for runs of
// 0-63, make-up codes for multiples of 64 up to 1728, the make-up codes of 1792-2560 both
// colours share, and the mode codes of two-dimensional rows. They are turned into lookup
// tables indexed by the next 13 bits once, on first use.
#include "readers/tiff_fax_codes.h"

namespace {

const char* const kWhiteTerminating[64] = {
    "00110101", "000111",   "0111",     "1000",     "1011",     "1100",     "1110",     "1111",
    "10011",    "10100",    "00111",    "01000",    "001000",   "000011",   "110100",   "110101",
    "101010",   "101011",   "0100111",  "0001100",  "0001000",  "0010111",  "0000011",  "0000100",
    "0101000",  "0101011",  "0010011",  "0100100",  "0011000",  "00000010", "00000011", "00011010",
    "00011011", "00010010", "00010011", "00010100", "00010101", "00010110", "00010111", "00101000",
    "00101001", "00101010", "00101011", "00101100", "00101101", "00000100", "00000101", "00001010",
    "00001011", "01010010", "01010011", "01010100", "01010101", "00100100", "00100101", "01011000",
    "01011001", "01011010", "01011011", "01001010", "01001011", "00110010", "00110011", "00110100",
};

// Runs of 64, 128, ... 1728.
const char* const kWhiteMakeUp[27] = {
    "11011",     "10010",     "010111",    "0110111",   "00110110",  "00110111",  "01100100",
    "01100101",  "01101000",  "01100111",  "011001100", "011001101", "011010010", "011010011",
    "011010100", "011010101", "011010110", "011010111", "011011000", "011011001", "011011010",
    "011011011", "010011000", "010011001", "010011010", "011000",    "010011011",
};

const char* const kBlackTerminating[64] = {
    "0000110111",   "010",          "11",           "10",           "011",          "0011",
    "0010",         "00011",        "000101",       "000100",       "0000100",      "0000101",
    "0000111",      "00000100",     "00000111",     "000011000",    "0000010111",   "0000011000",
    "0000001000",   "00001100111",  "00001101000",  "00001101100",  "00000110111",  "00000101000",
    "00000010111",  "00000011000",  "000011001010", "000011001011", "000011001100", "000011001101",
    "000001101000", "000001101001", "000001101010", "000001101011", "000011010010", "000011010011",
    "000011010100", "000011010101", "000011010110", "000011010111", "000001101100", "000001101101",
    "000011011010", "000011011011", "000001010100", "000001010101", "000001010110", "000001010111",
    "000001100100", "000001100101", "000001010010", "000001010011", "000000100100", "000000110111",
    "000000111000", "000000100111", "000000101000", "000001011000", "000001011001", "000000101011",
    "000000101100", "000001011010", "000001100110", "000001100111",
};

const char* const kBlackMakeUp[27] = {
    "0000001111",    "000011001000",  "000011001001",  "000001011011",  "000000110011",
    "000000110100",  "000000110101",  "0000001101100", "0000001101101", "0000001001010",
    "0000001001011", "0000001001100", "0000001001101", "0000001110010", "0000001110011",
    "0000001110100", "0000001110101", "0000001110110", "0000001110111", "0000001010010",
    "0000001010011", "0000001010100", "0000001010101", "0000001011010", "0000001011011",
    "0000001100100", "0000001100101",
};

// Runs of 1792, 1856, ... 2560, for both colours.
const char* const kSharedMakeUp[13] = {
    "00000001000",  "00000001100",  "00000001101",  "000000010010", "000000010011",
    "000000010100", "000000010101", "000000010110", "000000010111", "000000011100",
    "000000011101", "000000011110", "000000011111",
};

struct ModeCode {
    const char* bits;
    int mode;
};
const ModeCode kModes[] = {
    {"1", kFaxVertical0},    {"011", kFaxVerticalR1},    {"000011", kFaxVerticalR2},
    {"0000011", kFaxVerticalR3}, {"010", kFaxVerticalL1}, {"000010", kFaxVerticalL2},
    {"0000010", kFaxVerticalL3}, {"0001", kFaxPass},     {"001", kFaxHorizontal},
};

int Length(const char* bits)
{
    int n = 0;
    while (bits[n]) ++n;
    return n;
}

void Enter(FaxCode* table, const char* bits, int value)
{
    const int length = Length(bits);
    int code = 0;
    for (int i = 0; i < length; ++i) code = code << 1 | (bits[i] - '0');
    const int first = code << (kFaxLookupBits - length), count = 1 << (kFaxLookupBits - length);
    for (int i = 0; i < count; ++i) table[first + i] = FaxCode{static_cast<int16_t>(value), static_cast<uint8_t>(length)};
}

void EnterRuns(FaxCode* table, const char* const* terminating, const char* const* makeUp)
{
    for (int i = 0; i < 64; ++i) Enter(table, terminating[i], i);
    for (int i = 0; i < 27; ++i) Enter(table, makeUp[i], 64 * (i + 1));
    for (int i = 0; i < 13; ++i) Enter(table, kSharedMakeUp[i], 1792 + 64 * i);
}

struct FaxTables {
    FaxCode white[1 << kFaxLookupBits] = {};
    FaxCode black[1 << kFaxLookupBits] = {};
    FaxCode modes[1 << kFaxLookupBits] = {};
    FaxTables()
    {
        EnterRuns(white, kWhiteTerminating, kWhiteMakeUp);
        EnterRuns(black, kBlackTerminating, kBlackMakeUp);
        for (const ModeCode& m : kModes) Enter(modes, m.bits, m.mode);
    }
};

const FaxTables& Tables()
{
    static const FaxTables tables;
    return tables;
}

}  // namespace

const FaxCode* FaxWhiteCodes() { return Tables().white; }
const FaxCode* FaxBlackCodes() { return Tables().black; }
const FaxCode* FaxModeCodes() { return Tables().modes; }
