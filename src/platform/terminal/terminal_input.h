// What a terminal sends, turned into what the PC's keyboard and mouse would give: the
// escape sequences of xterm, VT220, rxvt, the Linux console and the kitty keyboard protocol
// become BIOS key codes, xterm's SGR mouse reports (1006, and 1016 in pixels) become
// positions and buttons, and the terminal's answers to our questions are handed back whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TerminalEvent {
    enum class Kind { key, mouse, reply };
    Kind kind = Kind::key;
    uint16_t key = 0;       // key: the BIOS code
    // mouse: where (cells counted from 1, or pixels from 0 with 1016) and the buttons held
    // after this report (bit 0 left, bit 1 right, as the driver counts them)
    int x = 0, y = 0;
    uint8_t buttons = 0;
    std::string reply;      // reply: the whole sequence, from its ESC to its last byte
};

class TerminalInputDecoder {
public:
    // How long a lone Esc waits for the rest of a sequence before it counts as the Esc key,
    // and how long an answer of the terminal (DCS, APC, OSC) may take to arrive whole.
    static constexpr uint64_t kEscapeWaitMs = 60;
    static constexpr uint64_t kStringWaitMs = 1000;

    // Bytes read from the terminal at `nowMs`; finished events are appended to `out`.
    void Feed(std::string_view bytes, uint64_t nowMs, std::vector<TerminalEvent>& out);
    // Called while no bytes arrive: a sequence left unfinished past its wait is taken apart
    // (a lone Esc becomes the Esc key, what followed it keys of their own).
    void Tick(uint64_t nowMs, std::vector<TerminalEvent>& out);
    // Something waits for more bytes (the caller should call Tick again soon).
    bool Waiting() const { return !pending_.empty(); }

private:
    void Parse(bool force, std::vector<TerminalEvent>& out);

    std::string pending_;
    uint64_t lastByteMs_ = 0;
    uint8_t buttons_ = 0;
};

// The whole of `bytes` decoded as if the terminal then fell silent (for tests and for the
// answers gathered at start).
std::vector<TerminalEvent> DecodeTerminalInput(std::string_view bytes);
