/*
 * Turns the bytes of a PCL print job into a Decoded record of commands, settings and raster rows,
 * noting malformed or misplaced input as problems and reading on. Decode runs a Reader once over
 * the stream: Run separates control codes from escape sequences, Escape splits a sequence into
 * Commands, and these go to Execute or, when raster data follows, to Transfer. The handlers share
 * one read position and the page state (raster on or off, compression mode, planes of the
 * unfinished row), so each command is judged by what came before it.
 */
#include "print/pcl_decoder.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace pcl5 {

namespace {

constexpr unsigned char kEsc = 0x1B;

// The parameterised commands a raster page may use, by family and group character, with
// their terminating letters.
struct Known {
    char family, group;
    std::string_view letters;
};
// Letters are held in upper case because Escape raises the terminator before the lookup. A command
// not listed is reported but still carried out.
constexpr Known kKnown[] = {
    {'&', 'l', "ACDEFHLOPX"},   // page: size, VMI, lines per inch, top margin, text length, source,
                                // perforation skip, orientation, page length, copies
    {'&', 'a', "CHLMPRV"},      // cursor column, horizontal decipoints, margins, direction, row,
                                // vertical decipoints
    {'*', 't', "R"},            // raster resolution
    {'*', 'r', "ABCFSTU"},      // start, end (old and new), presentation, width, height, planes
    {'*', 'b', "MVWY"},         // compression mode, transfer by plane, by row, vertical offset
    {'*', 'p', "XY"},           // cursor position in dots
    {'(', 's', "BHPSTV"},       // font attributes
    {')', 's', "BHPSTV"},
    {'%', 0, "ABX"},            // enter PCL, enter HP-GL/2, universal exit
};
constexpr std::string_view kTwoCharacter = "E9=YZ";   // reset, clear margins, half line feed, display functions

bool IsKnown(const Command& c)
{
    if ((c.family == '(' || c.family == ')') && c.group == 0) return std::isupper(static_cast<unsigned char>(c.letter)) != 0;   // symbol sets
    for (const Known& k : kKnown)
        if (k.family == c.family && k.group == c.group) return k.letters.find(c.letter) != std::string_view::npos;
    return false;
}

bool Is(const Command& c, char family, char group, char letter)
{
    return c.family == family && c.group == group && c.letter == letter;
}

// Undoes compression mode 2, where a count byte says how to read what follows: 02h copies three
// bytes, F7h repeats the next byte 257 - 247 = 10 times. When the data end inside a run, ok turns
// false and the bytes unpacked so far are returned.
std::vector<uint8_t> UnpackMode2(const std::string& data, bool& ok)
{
    std::vector<uint8_t> out;
    ok = true;
    size_t i = 0;
    while (i < data.size()) {
        const int count = static_cast<unsigned char>(data[i++]);
        if (count < 128) {   // count + 1 literal bytes
            // i already stands past the count byte, so a run of count + 1 literals has to fit
            // between i and the end.
            if (i + static_cast<size_t>(count) + 1 > data.size()) {
                ok = false;
                break;
            }
            for (int k = 0; k <= count; ++k) out.push_back(static_cast<uint8_t>(data[i++]));
        } else if (count > 128) {   // the next byte 257 - count times
            if (i >= data.size()) {
                ok = false;
                break;
            }
            out.insert(out.end(), static_cast<size_t>(257 - count), static_cast<uint8_t>(data[i++]));
        }   // 128: no operation
    }
    return out;
}

class Reader {
public:
    explicit Reader(const std::string& stream) : s_(stream) {}

    Decoded Run()
    {
        while (at_ < s_.size()) {
            const unsigned char c = Byte(at_);
            if (c == kEsc) {
                Escape();
                continue;
            }
            ++at_;
            if (c == 0x0C) Control("FF");
            else if (c == 0x0D) Control("CR");
            else if (c == 0x0A) Control("LF");
            else Problem("a text byte " + Hex(c) + " outside any command");
        }
        // Planes still waiting here were sent with V but never closed by the W that completes a
        // row.
        if (!planes_.empty()) Problem("the stream ends inside a raster row");
        if (raster_) Problem("the stream ends inside raster graphics");
        return out_;
    }

private:
    unsigned char Byte(size_t i) const { return static_cast<unsigned char>(s_[i]); }
    static std::string Hex(unsigned c)
    {
        const char* digits = "0123456789ABCDEF";
        return std::string{digits[c >> 4 & 15], digits[c & 15]} + "h";
    }
    // The offset is the read position at the time of the call, which may already be past the byte
    // complained of.
    void Problem(const std::string& what) { out_.problems.push_back("at byte " + std::to_string(at_) + ": " + what); }

    // Sets just the text, which is how Execute recognises a form feed.
    void Control(const char* name)
    {
        Command c;
        c.text = name;
        Execute(c);
    }

    void Escape()
    {
        const size_t start = at_++;
        if (at_ >= s_.size()) {
            Problem("the stream ends after ESC");
            return;
        }
        const unsigned char first = Byte(at_++);
        // The byte after ESC decides the form: 48 to 126 completes a two-character command, 33 to
        // 47 opens a parameterised one.
        if (first >= 48 && first <= 126) {   // a two-character sequence
            Command c;
            c.text = std::string(1, static_cast<char>(first));
            c.letter = static_cast<char>(first);
            if (kTwoCharacter.find(c.letter) == std::string_view::npos) Problem("unknown command ESC " + c.text);
            Execute(c);
            return;
        }
        if (first < 33 || first > 47) {
            Problem("ESC followed by " + Hex(first));
            return;
        }
        char group = 0;
        // The group character is optional; without one, group stays 0, which the table uses for
        // the % commands.
        if (at_ < s_.size() && Byte(at_) >= 96 && Byte(at_) <= 126) group = static_cast<char>(Byte(at_++));
        // Family and group carry over from one value to the next, so ESC &l0l0E gives &l0L and
        // then &l0E, the same as two separate sequences.
        for (;;) {   // values each ended by a parameter letter, lower case while more follow
            std::string value;
            if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) value += s_[at_++];
            while (at_ < s_.size() && (std::isdigit(Byte(at_)) || s_[at_] == '.')) value += s_[at_++];
            if (at_ >= s_.size()) {
                Problem("the stream ends inside an escape sequence begun at byte " + std::to_string(start));
                return;
            }
            const unsigned char t = Byte(at_);
            const bool more = t >= 96 && t <= 126;
            // On a bad terminator the position stays on that byte, so Run looks at it next and an
            // ESC there still begins a new command.
            if (!more && !(t >= 64 && t <= 94)) {
                Problem("escape sequence ended by " + Hex(t));
                return;
            }
            // Must come before Transfer, which takes its data from the read position onward.
            ++at_;
            Command c;
            c.family = static_cast<char>(first);
            c.group = group;
            c.letter = static_cast<char>(std::toupper(t));
            c.value = value;
            c.text = std::string(1, c.family) + (group ? std::string(1, group) : "") + value + c.letter;
            if (!IsKnown(c)) Problem("unknown command ESC " + c.text);
            if (Is(c, '*', 'b', 'W') || Is(c, '*', 'b', 'V')) {
                if (more) Problem("a raster transfer inside a combined command");
                Transfer(c);
            } else {
                Execute(c);
            }
            if (!more) return;
        }
    }

    void Record(const Command& c)
    {
        out_.commands.push_back(c);
        // Execute records a command before acting on it, so the *r#A that starts raster graphics
        // is itself the last entry of beforeRaster on a page with one start.
        if (!started_) {
            out_.beforeRaster.push_back(c.text);
        } else {
            out_.afterRows.push_back(c.text);
        }
    }

    void Execute(const Command& c)
    {
        if (!planes_.empty()) Problem(c.text + " inside a raster row (planes sent, no ESC *b#W yet)");
        Record(c);
        // Width, resolution, planes and height have to be settled before raster graphics start; a
        // late one is reported and still applied.
        const bool setting = Is(c, '*', 'r', 'S') || Is(c, '*', 't', 'R') || Is(c, '*', 'r', 'U') || Is(c, '*', 'r', 'T');
        if (setting && raster_) Problem(c.text + " while raster graphics are on");
        if (Is(c, '*', 'r', 'S')) out_.rasterWidth = c.Number();
        if (Is(c, '*', 't', 'R')) out_.resolution = c.Number();
        if (Is(c, '*', 'r', 'U')) out_.planeCommand = c.Number();
        if (Is(c, '*', 'b', 'M')) {
            compression_ = c.Number();
            out_.compressionModes.push_back(compression_);
        }
        if (Is(c, '*', 'r', 'A')) {
            if (out_.rasterWidth <= 0) Problem("raster graphics start without a raster width");
            raster_ = true;
            started_ = true;
        }
        // Either end command will do, and a second is harmless: ESC *rbC arrives as *rB and then
        // *rC.
        if (Is(c, '*', 'r', 'B') || Is(c, '*', 'r', 'C')) raster_ = false;
        if (c.text == "FF") {
            ++out_.formFeeds;
            if (raster_) Problem("a form feed inside raster graphics");
        }
        // The family test keeps ESC E apart from &l#E, which ends in the same letter.
        if (c.letter == 'E' && c.family == 0) {   // reset
            raster_ = false;
            compression_ = 0;
            out_.rasterWidth = -1;
        }
    }

    // Reads one plane of raster data. V leaves the row open and W closes it, so a three-plane row
    // arrives as V, V, W and a single-plane row as one W.
    void Transfer(Command c)
    {
        out_.commands.push_back(c);
        const int count = c.Number();
        if (count < 0 || c.value.find('.') != std::string::npos) {
            Problem("raster transfer of " + c.value + " bytes");
            return;
        }
        // If fewer bytes remain than announced, those present are still decoded as the plane.
        size_t available = s_.size() - at_;
        if (static_cast<size_t>(count) > available) Problem("raster data cut short by the end of the stream");
        else available = static_cast<size_t>(count);
        const std::string data = s_.substr(at_, available);
        at_ += available;
        if (!raster_) Problem("raster data outside raster graphics");
        // Emptied at every transfer, so that in the end it holds just the commands after the last
        // row, the page end.
        out_.afterRows.clear();

        Plane plane;
        if (compression_ == 0) {
            plane.assign(data.begin(), data.end());
        } else if (compression_ == 2) {
            bool ok = true;
            plane = UnpackMode2(data, ok);
            if (!ok) Problem("packed data end inside a run");
        } else {
            Problem("compression mode " + std::to_string(compression_) + " is not decoded");
        }
        // Dots are rounded up to whole bytes: 592 give 74, 75 give 10. With no width set the
        // expected size is 0, so a plane with any data is reported.
        const size_t width = out_.rasterWidth > 0 ? static_cast<size_t>(out_.rasterWidth + 7) / 8 : 0;
        if (plane.size() != width)
            Problem("row " + std::to_string(out_.rows.size()) + " plane " + std::to_string(planes_.size()) + ": " +
                    std::to_string(plane.size()) + " bytes for a raster width of " + std::to_string(out_.rasterWidth) +
                    " dots");
        planes_.push_back(plane);
        if (c.letter == 'W') {
            out_.rows.push_back(planes_);
            planes_.clear();
        }
    }

    const std::string& s_;
    size_t at_ = 0;
    Decoded out_;
    bool raster_ = false;    // between ESC *r#A and its end
    bool started_ = false;   // raster graphics have started once
    int compression_ = 0;
    std::vector<Plane> planes_;   // of the row being sent
};

}  // namespace

// A sign is accepted and a missing value counts as 0: "+1800" gives 1800, "-3" gives -3.
int Command::Number() const { return value.empty() ? 0 : std::atoi(value.c_str()); }

Decoded Decode(const std::string& stream) { return Reader(stream).Run(); }

// The leftmost dot is the highest bit, so dot 10 is bit 5 of byte 1. Dots beyond the end of the
// plane read as not printed.
bool Dot(const Plane& plane, int x)
{
    const size_t at = static_cast<size_t>(x / 8);
    return at < plane.size() && (plane[at] >> (7 - x % 8) & 1) != 0;
}

}  // namespace pcl5
