// Reading a plot program: characters as a text file gives them, two-letter commands, and
// their numeric parameters.
#include <cmath>

#include "readers/hpgl_plot.h"

namespace {

constexpr int kEnd = -1;
constexpr int kCtrlZ = 0x1A;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int RawNext(PlotReader& reader)
{
    // The empty mark is -2 because -1 is itself a character value here, the end of the file.
    if (reader.pending != -2) {
        int c = reader.pending;
        reader.pending = -2;
        return c;
    }
    return ReadByte(reader.file);
}

}  // namespace

void PlotNext(PlotReader& reader)
{
    // Both fields at kEnd make the end permanent, so bytes after a Ctrl-Z are not read. A fresh
    // reader has look at -1 but pending at -2, so its first call still reads.
    if (reader.look == kEnd && reader.pending == kEnd) return;
    int c = RawNext(reader);
    if (c == kCtrlZ) c = kEnd;
    if (c == '\r') {
        // A CR needs one character more to be judged: with LF it becomes a single LF, otherwise
        // the CR stands and the character read waits in pending for the next call.
        int after = RawNext(reader);
        if (after == '\n') c = '\n';
        else reader.pending = after == kCtrlZ ? kEnd : after;
    }
    // RawNext empties pending when it hands a character out, so the end is put back for the test
    // at the top.
    if (c == kEnd) reader.pending = kEnd;
    reader.look = c;
}

void PlotReadCommand(PlotReader& reader)
{
    while (reader.look != kEnd && !IsLetter(reader.look)) PlotNext(reader);
    if (reader.look == kEnd) {
        reader.mnemonic[0] = 'Z';
        reader.mnemonic[1] = 'Z';
        return;
    }
    reader.mnemonic[0] = static_cast<char>(reader.look);
    PlotNext(reader);
    // "X;" keeps the second letter of the command before it.
    if (reader.look != ';' && reader.look != kEnd) {
        reader.mnemonic[1] = static_cast<char>(reader.look);
        PlotNext(reader);
    }
}

// Gathers all digits as one whole number and divides once at the end: "-2.50" gives v = 250 and
// decimals = 2, so -2.5. When it returns false, value is untouched.
bool PlotReadNumber(PlotReader& reader, float& value)
{
    while (reader.look != kEnd && !IsDigit(reader.look) && reader.look != '-' && reader.look != '.') PlotNext(reader);
    if (reader.look == kEnd) return false;
    bool negative = false;
    if (reader.look == '-') {
        negative = true;
        PlotNext(reader);
    }
    float v = 0;
    int decimals = 0;
    bool point = false;
    while (IsDigit(reader.look) || reader.look == '.') {
        if (reader.look == '.') {
            // A second point changes nothing: "1.2.5" reads as 125 / 100 = 1.25.
            point = true;
        } else {
            v = v * 10.0f + static_cast<float>(reader.look - '0');
            if (point) ++decimals;
        }
        PlotNext(reader);
    }
    if (decimals > 0) v /= std::pow(10.0f, static_cast<float>(decimals));
    value = negative ? -v : v;
    // Only a comma directly after the number announces another one. A comma, semicolon or CR is
    // consumed; any other character stays in look for the next read.
    if (reader.look == ',') {
        reader.moreFollows = true;
        PlotNext(reader);
    } else if (reader.look == ';' || reader.look == '\r') {
        reader.moreFollows = false;
        PlotNext(reader);
    } else {
        reader.moreFollows = false;
    }
    return true;
}

bool PlotReadParams(PlotReader& reader, int n)
{
    const int c = reader.look;
    const bool opens = IsDigit(c) || c == '.' || c == '-' || c == ' ';
    if (!opens) {
        reader.moreFollows = false;
        return false;
    }
    for (int i = 1; i <= n; ++i) {
        // A file that ends inside a group of numbers: the group is left out.
        if (!PlotReadNumber(reader, reader.params[i])) {
            // Numbers read before the end stay in their slots, so only the result tells whether
            // the group is complete.
            reader.moreFollows = false;
            return false;
        }
    }
    return true;
}
