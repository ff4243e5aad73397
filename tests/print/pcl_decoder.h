// A PCL 5 raster decoder for checking what the print jobs send, written from the public
// PCL 5 command set and sharing nothing with the program's channel. It reads a byte stream
// as a printer would: escape sequences (two-character ones such as ESC E, and the
// parameterised ones ESC & ..., ESC * ..., ESC ( ..., ESC % ... with combined commands
// such as ESC *rbC), form feeds and the other control bytes, and raster transfers
// (ESC *b#V, ESC *b#W) in compression mode 0 (unpacked) or 2 (TIFF PackBits), turning each
// raster row into its bit planes. It knows the commands a raster page uses and says what
// it does not know or finds inconsistent instead of guessing: an unknown command, a row
// whose length does not fill the raster width set by ESC *r#S, packed data that end inside
// a run, data cut short by the end of the stream, raster data outside raster graphics, a
// raster setting changed while raster graphics are on, text bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcl5 {

using Plane = std::vector<uint8_t>;

// One command as the printer reads it: "&a+1800V", "*b2M", "*rB", "E", "%-12345X" (the
// terminating letter upper case even when it was a combining lower case one), or the
// control bytes "FF", "CR", "LF".
struct Command {
    std::string text;
    char family = 0;     // the parameterised character ('&', '*', '(', '%', ...), 0 otherwise
    char group = 0;      // the group character ('l', 'a', 't', 'r', 'b', 'p', 's'), 0 if none
    char letter = 0;     // the terminating character, upper case
    std::string value;   // as written, sign and decimals included ("" when absent)
    int Number() const;  // the value as an integer (0 when absent)
};

struct Decoded {
    std::vector<Command> commands;          // every command, raster transfers included
    std::vector<std::string> beforeRaster;  // commands up to the first ESC *r#A, that one included
    std::vector<std::string> afterRows;     // commands after the last raster transfer (after the
                                            // start of raster graphics when no row was sent)
    std::vector<std::vector<Plane>> rows;   // every raster row, one unpacked plane per transfer
    int rasterWidth = -1;                   // dots, from ESC *r#S (-1: never set)
    int resolution = -1;                    // dots per inch, from ESC *t#R
    int planeCommand = 0;                   // the value of ESC *r#U (0: never sent)
    std::vector<int> compressionModes;      // the modes set by ESC *b#M, in order
    int formFeeds = 0;
    std::vector<std::string> problems;      // empty for a stream the decoder understood whole
};

Decoded Decode(const std::string& stream);

// Dot `x` of a plane: the most significant bit of byte 0 is the leftmost dot.
bool Dot(const Plane& plane, int x);

}  // namespace pcl5
