// The terminal front end: the emulated screen in a terminal's character cells (text modes)
// or pixels (graphics modes: sixel, the kitty graphics protocol, or half blocks), keys and
// the mouse from the terminal's escape sequences. Like the window it only shows the
// services' state and feeds them input.
#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/config.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/screen_geometry.h"
#include "platform/screen_image.h"
#include "platform/shown_screen.h"
#include "platform/terminal/terminal_cells.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_pictures.h"
#include "platform/terminal/terminal_tty.h"
#include "platform/video_state.h"

namespace {

constexpr uint64_t kFrameMs = 33;          // at most 30 pictures a second
constexpr uint64_t kPumpMs = 16;           // how often busy code looks at the terminal
constexpr uint64_t kAbortTestPumpMs = 4;
constexpr uint64_t kAnswerWaitMs = 500;    // how long the questions at start may take
constexpr int kPressHoldReads = 20;         // the most reads a press waits to be seen
constexpr int kTextColumns = 80, kTextRows = 25;
constexpr int kDefaultCellWidth = 10, kDefaultCellHeight = 20;

uint64_t NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

// What the terminal said of itself at start.
struct TerminalTraits {
    bool sixel = false, kitty = false;
    bool pixelMouse = false, kittyKeyboard = false;
    int reportedWidth = 0, reportedHeight = 0;      // CSI 14 t: the text area in pixels
    int cellWidth = 0, cellHeight = 0;              // CSI 16 t
    // The largest sixel image the terminal takes (xterm drops a larger one whole).
    int sixelMaxWidth = 0, sixelMaxHeight = 0;
};

void ReadAnswer(const std::string& reply, TerminalTraits& traits, bool& attributesSeen)
{
    auto numbers = [&](size_t from) {
        std::vector<int> n;
        int value = 0;
        bool any = false;
        for (size_t i = from; i < reply.size(); ++i) {
            char c = reply[i];
            if (c >= '0' && c <= '9') {
                value = value * 10 + (c - '0');
                any = true;
            } else {
                if (any || c == ';') n.push_back(value);
                value = 0;
                any = false;
                if (c != ';') break;
            }
        }
        return n;
    };
    if (reply.rfind("\x1b_G", 0) == 0) {
        traits.kitty = traits.kitty || reply.find(";OK") != std::string::npos;
        return;
    }
    if (reply.size() < 3 || reply[0] != '\x1b' || reply[1] != '[') return;
    char final = reply.back();
    if (reply[2] == '?' && final == 'c') {
        attributesSeen = true;
        std::vector<int> n = numbers(3);
        traits.sixel = traits.sixel || std::find(n.begin() + (n.empty() ? 0 : 1), n.end(), 4) != n.end();
    } else if (reply[2] == '?' && final == 'y') {
        std::vector<int> n = numbers(3);
        if (n.size() >= 2 && n[0] == 1016 && (n[1] == 1 || n[1] == 2)) traits.pixelMouse = true;
    } else if (reply[2] == '?' && final == 'S') {
        // XTSMGRAPHICS: item 2 (the sixel geometry), status 0, width and height.
        std::vector<int> n = numbers(3);
        if (n.size() >= 4 && n[0] == 2 && n[1] == 0 && n[2] > 0 && n[3] > 0) {
            traits.sixelMaxWidth = n[2];
            traits.sixelMaxHeight = n[3];
        }
    } else if (reply[2] == '?' && final == 'u') {
        traits.kittyKeyboard = true;
    } else if (final == 't') {
        std::vector<int> n = numbers(2);
        if (n.size() >= 3 && n[0] == 4) {
            traits.reportedHeight = n[1];
            traits.reportedWidth = n[2];
        } else if (n.size() >= 3 && n[0] == 6) {
            traits.cellHeight = n[1];
            traits.cellWidth = n[2];
        }
    }
}

void MoveTo(std::string& out, int column, int row)
{
    out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

class TerminalFrontEnd final : public FrontEnd {
public:
    ~TerminalFrontEnd() override { Shutdown(); }

    bool Open(std::string& error);

    void InputRead(bool userWait) override
    {
        uint64_t now = NowMs();
        if (userWait || now - lastPump_ >= kAbortTestPumpMs) Service(now);
        // This read returns the pointer where Service left it.
        ++readsSinceMove_;
        ++readsSincePress_;
    }

    void InputIdle(bool userWait) override
    {
        if (!userWait || !open_) return;
        // As the window: the first polls at once, then sleep longer the longer nothing
        // happens, waking as soon as the terminal sends something.
        if (idlePolls_ < 1000) ++idlePolls_;
        if (idlePolls_ <= 3) return;
        int ms = idlePolls_ < 100 ? 1 : std::min(10, 1 + (idlePolls_ - 100) / 20);
        if (!output_.empty()) TtyWaitWritable(ms);
        else TtyWaitReadable(ms);
        Service(NowMs());
    }

    void DelayStarted(uint32_t ms) override
    {
        if (!open_) return;
        uint64_t start = NowMs();
        Service(start);
        for (;;) {
            uint64_t elapsed = NowMs() - start;
            if (elapsed >= ms) break;
            TtyWaitReadable(static_cast<int>(std::min<uint64_t>(10, ms - elapsed)));
            Service(NowMs());
        }
    }

    void KeepAlive() override
    {
        uint64_t now = NowMs();
        if (now - lastPump_ >= kPumpMs) Service(now);
    }

    void Speaker(uint32_t frequency) override
    {
        // The terminal's bell stands in for the speaker: one ring a tone.
        if (open_ && frequency && Config().sound) output_ += '\a';
    }

    void SetTitle(const std::string& fileName) override
    {
        if (!open_) return;
        output_ += "\x1b]2;" + (fileName.empty() ? std::string("KALEIDON") : fileName + " - KALEIDON") + "\a";
    }

    void Shutdown() override;

private:
    void Service(uint64_t now);
    void TakeInput(uint64_t now);
    void MoveMouse(int x, int y);
    void Present(uint64_t now);
    void DrawText(const VideoState& v, const MouseView& mouse);
    void DrawGraphics();
    void Flush() { output_.erase(0, TtyWriteSome(output_.data(), output_.size())); }
    void Detect();

    bool open_ = false;
    TerminalTraits traits_;
    TerminalGraphics graphics_ = TerminalGraphics::blocks;
    ColourDepth depth_ = ColourDepth::truecolour;
    TtySize size_;
    TerminalInputDecoder decoder_;
    std::vector<TerminalEvent> events_;
    // Events not given to the program yet, oldest first: a press or release reported at a
    // new place waits there until the program has read the pointer at that place.
    std::vector<TerminalEvent> queued_;
    bool moveAwaitingRead_ = false, movedAgain_ = false;
    std::pair<int, int> movedTo_;   // where that move put the driver's pointer
    int readsSinceMove_ = 0;
    bool pressHeld_ = false;
    int readsSincePress_ = 0;
    std::vector<uint16_t> earlyKeys_;
    std::string output_;

    ShownScreen shown_;
    CellPainter painter_;
    CellGrid grid_;
    ScreenImage picture_;
    std::vector<uint8_t> scaled_;
    bool dirty_ = true;             // draw again though the screen is the same
    bool tooSmallShown_ = false;
    ScreenKind lastKind_ = ScreenKind::text;
    int cursorColumn_ = -1, cursorRow_ = -1, cursorShape_ = -1;
    uint64_t lastFrame_ = 0, lastPump_ = 0;
    int idlePolls_ = 0;

    // Where the screen was last put, for the mouse: in cells (text, half blocks: rows in
    // half cells) or in the terminal's pixels (sixel, kitty).
    ShownRect placed_;
    ShownRect picturePlaced_;       // where the last sixel or kitty picture went
    bool pictureKnown_ = false;
    enum class Units { cells, halfCells, pixels } placedUnits_ = Units::cells;
    int cellWidth_ = kDefaultCellWidth, cellHeight_ = kDefaultCellHeight;
};

bool TerminalFrontEnd::Open(std::string& error)
{
    if (!TtyOpen(error)) return false;
    // The questions are asked on the alternate screen, so that a terminal that prints what it
    // does not understand leaves nothing on the user's own screen.
    TtySetSequences("\x1b[?1049h", "\x1b[?1049l");
    TtyEnter();
    Detect();
    const PlatformConfig& config = Config();
    graphics_ = config.terminalGraphics != TerminalGraphics::automatic ? config.terminalGraphics
                : traits_.kitty                                        ? TerminalGraphics::kitty
                : traits_.sixel                                        ? TerminalGraphics::sixel
                                                                       : TerminalGraphics::blocks;
    depth_ = ColourDepthFor(std::getenv("COLORTERM"), std::getenv("TERM"));

    // The alternate screen without wrapping or a cursor, the title saved, and the mouse's
    // presses, releases and drags reported in SGR form (in pixels where the terminal can).
    std::string enter = "\x1b[?1049h\x1b[22;0t\x1b[?7l\x1b[?25l\x1b[?1000h\x1b[?1002h\x1b[?1006h";
    if (traits_.pixelMouse) enter += "\x1b[?1016h";
    if (traits_.kittyKeyboard) enter += "\x1b[>1u";
    // Leaving: any picture being sent is cut off first (CAN, ST), then everything undone.
    std::string leave = "\x18\x1b\\";
    if (graphics_ == TerminalGraphics::kitty) leave += "\x1b_Ga=d,q=2\x1b\\";
    if (traits_.kittyKeyboard) leave += "\x1b[<u";
    leave += "\x1b[?1016l\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[23;0t\x1b[?1049l";
    TtySetSequences(enter, leave);
    TtyEnter();
    size_ = TtyQuerySize();
    open_ = true;
    return true;
}

// Asks the terminal what it can do: the kitty graphics query, the text area's and a cell's
// size in pixels, the pixel mouse mode, the kitty keyboard flags, 256 sixel colour
// registers and the largest sixel image, and last the primary device attributes, which every terminal answers (4 in
// them: sixel). Keys typed meanwhile are kept.
void TerminalFrontEnd::Detect()
{
    std::string questions =
        "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[14t\x1b[16t\x1b[?1016$p\x1b[?u\x1b[?1;3;256S\x1b[?2;1S\x1b[c";
    size_t sent = 0;
    uint64_t start = NowMs();
    bool attributesSeen = false;
    while (!attributesSeen && NowMs() - start < kAnswerWaitMs) {
        if (sent < questions.size()) sent += TtyWriteSome(questions.data() + sent, questions.size() - sent);
        TtyWaitReadable(10);
        std::vector<TerminalEvent> events;
        decoder_.Feed(TtyReadAvailable(), NowMs(), events);
        decoder_.Tick(NowMs(), events);
        for (const TerminalEvent& event : events) {
            if (event.kind == TerminalEvent::Kind::reply) ReadAnswer(event.reply, traits_, attributesSeen);
            else if (event.kind == TerminalEvent::Kind::key) earlyKeys_.push_back(event.key);
        }
    }
}

void TerminalFrontEnd::Shutdown()
{
    if (!open_) return;
    open_ = false;
    // What is queued (the last picture, a bell) goes out if the terminal takes it soon.
    for (int tries = 0; tries < 50 && !output_.empty(); ++tries) {
        Flush();
        if (!output_.empty()) TtyWaitWritable(20);
    }
    TtyRestore();
}

void TerminalFrontEnd::Service(uint64_t now)
{
    if (!open_) return;
    lastPump_ = now;
    if (TtyTakeResized() | TtyTakeResumed()) {
        size_ = TtyQuerySize();
        painter_.Forget();
        pictureKnown_ = false;
        dirty_ = true;
        tooSmallShown_ = false;
        cursorColumn_ = cursorRow_ = cursorShape_ = -1;
    }
    TakeInput(now);
    Flush();
    Present(now);
}

void TerminalFrontEnd::TakeInput(uint64_t now)
{
    for (uint16_t key : earlyKeys_) KeyboardPush(key);
    earlyKeys_.clear();
    events_.clear();
    decoder_.Feed(TtyReadAvailable(), now, events_);
    decoder_.Tick(now, events_);
    if (TtyHungUp()) {
        // The terminal has gone: end as a hang-up would.
        TtyRestore();
        PlatformExit(129);
    }
    if (!events_.empty()) idlePolls_ = 0;
    queued_.insert(queued_.end(), events_.begin(), events_.end());
    // A terminal reports a click as a press at its place with no motion before it, but the
    // program, like any of its time, moves its cursor to the pointer on one read and acts
    // on the button at a later one (a real mouse always moves before it clicks): a press
    // or release at a new place is therefore given a read after the move.
    size_t taken = 0;
    for (; taken < queued_.size(); ++taken) {
        const TerminalEvent& event = queued_[taken];
        if (event.kind == TerminalEvent::Kind::key) {
            KeyboardPush(event.key);
            continue;
        }
        if (event.kind != TerminalEvent::Kind::mouse) continue;
        // A press stays down until the program has looked at the buttons (their state or
        // its press count), for a few reads at most: a quick click's press and release may
        // come in one read, and a program that reads the button state would miss it.
        if (pressHeld_ && MouseUnseenPresses() != 0 && readsSincePress_ < kPressHoldReads) break;
        pressHeld_ = false;
        if (!moveAwaitingRead_) {
            MouseView before = MouseCurrentView();
            MoveMouse(event.x, event.y);
            MouseView after = MouseCurrentView();
            if (event.buttons != after.buttons && (after.x != before.x || after.y != before.y)) {
                moveAwaitingRead_ = true;
                movedAgain_ = false;
                movedTo_ = {after.x, after.y};
                readsSinceMove_ = 0;
                break;
            }
        } else if (readsSinceMove_ < 1) {
            break;
        } else if (MouseView now = MouseCurrentView(); !movedAgain_ && (now.x != movedTo_.first || now.y != movedTo_.second)) {
            // The program put the pointer somewhere else meanwhile (the file list puts it on
            // its cursor when it draws the cursor after a key): the click still belongs where
            // it was made, so the pointer goes there again first, once.
            MoveMouse(event.x, event.y);
            movedAgain_ = true;
            readsSinceMove_ = 0;
            break;
        }
        moveAwaitingRead_ = false;
        uint8_t held = MouseCurrentView().buttons;
        if (event.buttons == held) continue;
        MouseSetButtons(event.buttons);
        if (event.buttons & ~held) {
            pressHeld_ = true;
            readsSincePress_ = 0;
        }
    }
    queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(taken));
}

void TerminalFrontEnd::MoveMouse(int x, int y)
{
    const VideoState& v = CurrentVideoState();
    // The report's point in the units the screen was placed in.
    int areaX = 0, areaY = 0;
    bool pixels = traits_.pixelMouse;
    switch (placedUnits_) {
    case Units::cells:
        areaX = pixels ? x / cellWidth_ : x - 1;
        areaY = pixels ? y / cellHeight_ : y - 1;
        break;
    case Units::halfCells:
        areaX = pixels ? x / cellWidth_ : x - 1;
        areaY = pixels ? y * 2 / cellHeight_ : (y - 1) * 2 + 1;
        break;
    case Units::pixels:
        areaX = pixels ? x : (x - 1) * cellWidth_ + cellWidth_ / 2;
        areaY = pixels ? y : (y - 1) * cellHeight_ + cellHeight_ / 2;
        break;
    }
    int screenWidth = v.kind == ScreenKind::text ? kTextColumns : v.width;
    int screenHeight = v.kind == ScreenKind::text ? kTextRows : v.height;
    int px = 0, py = 0;
    AreaToScreenPixel(placed_, screenWidth, screenHeight, areaX, areaY, &px, &py);
    if (v.kind == ScreenKind::text) {
        // In text modes the driver's coordinates are fixed, 8 x 8 a cell, and it draws the
        // pointer in the cell under them; a range the program sets only stops the pointer at
        // its edges (the file list keeps it off the title rows). So the middle of the cell,
        // which the driver then holds within the range, never the range stretched over the
        // screen: that moved a click near an edge into the next row or column.
        MouseMoveTo(px * 8 + 4, py * 8 + 4);
        return;
    }
    MouseView mouse = MouseCurrentView();
    MouseMoveTo(PixelToDriver(px, screenWidth, mouse.minX, mouse.maxX), PixelToDriver(py, screenHeight, mouse.minY, mouse.maxY));
}

void TerminalFrontEnd::Present(uint64_t now)
{
    // A picture the terminal has not taken yet is not followed by another: when it has, the
    // screen as it is then is drawn, so a slow link skips frames instead of queueing them.
    if (!output_.empty()) return;
    if (now - lastFrame_ < kFrameMs) return;
    const VideoState& v = CurrentVideoState();
    MouseView mouse = MouseCurrentView();
    if (!dirty_ && shown_.Matches(v, mouse)) return;
    shown_.Remember(v, mouse);
    dirty_ = false;
    lastFrame_ = now;
    if (v.kind != lastKind_ || (v.kind == ScreenKind::text) != (lastKind_ == ScreenKind::text)) {
        if (graphics_ == TerminalGraphics::kitty) output_ += "\x1b_Ga=d,q=2\x1b\\";
        painter_.Forget();
        pictureKnown_ = false;
        lastKind_ = v.kind;
    }
    if (v.kind == ScreenKind::text) DrawText(v, mouse);
    else DrawGraphics();
    Flush();
}

void TerminalFrontEnd::DrawText(const VideoState& v, const MouseView& mouse)
{
    if (size_.columns < kTextColumns || size_.rows < kTextRows) {
        if (tooSmallShown_) return;
        tooSmallShown_ = true;
        painter_.Forget();
        pictureKnown_ = false;
        output_ += "\x1b[0m\x1b[2J\x1b[1;1H\x1b[?25lKALEIDON needs a terminal of 80 x 25 (this one is " +
                   std::to_string(size_.columns) + " x " + std::to_string(size_.rows) + ")";
        cursorColumn_ = cursorRow_ = -1;
        return;
    }
    tooSmallShown_ = false;
    int originColumn = (size_.columns - kTextColumns) / 2, originRow = (size_.rows - kTextRows) / 2;
    placed_ = ShownRect{originColumn, originRow, kTextColumns, kTextRows};
    placedUnits_ = Units::cells;
    TextScreenCells(v, mouse, grid_);
    size_t before = output_.size();
    painter_.Paint(grid_, originColumn, originRow, size_.columns, depth_, output_);
    bool painted = output_.size() != before;

    bool visible = v.cursorVisible && v.cursorColumn >= 0 && v.cursorColumn < kTextColumns && v.cursorRow >= 0 &&
                   v.cursorRow < kTextRows;
    int column = visible ? originColumn + v.cursorColumn : -1, row = visible ? originRow + v.cursorRow : -1;
    if (!painted && column == cursorColumn_ && row == cursorRow_) return;
    if (!visible) {
        if (cursorColumn_ >= 0 || painted) output_ += "\x1b[?25l";
    } else {
        int shape = v.cursorBlock ? 2 : 4;   // DECSCUSR: steady block or underline
        if (shape != cursorShape_) output_ += "\x1b[" + std::to_string(shape) + " q";
        cursorShape_ = shape;
        MoveTo(output_, column, row);
        output_ += "\x1b[?25h";
    }
    cursorColumn_ = column;
    cursorRow_ = row;
}

void TerminalFrontEnd::DrawGraphics()
{
    if (cursorColumn_ >= 0) output_ += "\x1b[?25l";
    cursorColumn_ = cursorRow_ = -1;
    CaptureScreenInto(picture_, false);
    if (picture_.width <= 0 || picture_.height <= 0) return;
    if (graphics_ == TerminalGraphics::blocks) {
        ShownRect shown = FitScreenWhole(size_.columns, size_.rows * 2, picture_.width, picture_.height);
        placed_ = shown;
        placedUnits_ = Units::halfCells;
        HalfBlockCells(picture_, shown.w, (shown.h + 1) / 2, grid_);
        painter_.Paint(grid_, shown.x, shown.y / 2, size_.columns, ColourDepth::truecolour, output_);
        return;
    }
    // The terminal's pixels: as it reports them, else as it answered, else 10 x 20 a cell.
    int width = size_.pixelWidth, height = size_.pixelHeight;
    if (width <= 0 || height <= 0) {
        width = traits_.reportedWidth;
        height = traits_.reportedHeight;
    }
    if (width <= 0 || height <= 0) {
        width = size_.columns * (traits_.cellWidth > 0 ? traits_.cellWidth : kDefaultCellWidth);
        height = size_.rows * (traits_.cellHeight > 0 ? traits_.cellHeight : kDefaultCellHeight);
    }
    cellWidth_ = std::max(1, width / std::max(1, size_.columns));
    cellHeight_ = std::max(1, height / std::max(1, size_.rows));
    // The last row stays free: a picture touching it would scroll the screen.
    int areaWidth = size_.columns * cellWidth_, areaHeight = (size_.rows - 1) * cellHeight_;
    if (graphics_ == TerminalGraphics::sixel && traits_.sixelMaxWidth > 0) {
        areaWidth = std::min(areaWidth, traits_.sixelMaxWidth);
        areaHeight = std::min(areaHeight, traits_.sixelMaxHeight);
    }
    ShownRect shown = FitScreenWhole(areaWidth, areaHeight, picture_.width, picture_.height);
    // Centred in the whole area even when the terminal's limit made it smaller.
    shown.x += (size_.columns * cellWidth_ - areaWidth) / 2;
    shown.y += ((size_.rows - 1) * cellHeight_ - areaHeight) / 2;
    // Pictures start at a cell's corner.
    shown.x -= shown.x % cellWidth_;
    shown.y -= shown.y % cellHeight_;
    placed_ = shown;
    placedUnits_ = Units::pixels;
    if (shown.w <= 0 || shown.h <= 0) return;
    if (!pictureKnown_ || shown.x != picturePlaced_.x || shown.y != picturePlaced_.y || shown.w != picturePlaced_.w ||
        shown.h != picturePlaced_.h) {
        // Coming from cells, or a picture of another size: start from a clear screen.
        output_ += "\x1b[0m\x1b[2J";
        pictureKnown_ = true;
        picturePlaced_ = shown;
    }
    ScalePicture(picture_, shown.w, shown.h, scaled_);
    MoveTo(output_, shown.x / cellWidth_, shown.y / cellHeight_);
    if (graphics_ == TerminalGraphics::sixel) AppendSixel(scaled_, shown.w, shown.h, picture_.palette, output_);
    else AppendKittyImage(scaled_, shown.w, shown.h, picture_.palette, output_);
}

}  // namespace

std::unique_ptr<FrontEnd> MakeTerminalFrontEnd(std::string& error)
{
    auto frontEnd = std::make_unique<TerminalFrontEnd>();
    if (!frontEnd->Open(error)) return nullptr;
    return frontEnd;
}
