#include "view/text_viewer.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/process_state.h"
#include "display/shell.h"
#include "ui/help.h"
#include "display/display_modes.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "ui/input.h"
#include "ui/text_ui.h"

int32_t LineStart[kMaxDisplayLines];

namespace {

constexpr int kTabStop = 8;
constexpr int kEndOfText = 0x1A;          // DOS text files may end with Ctrl-Z
constexpr uint32_t kButtonRepeatMs = 50;  // a held button scrolls at this pace
constexpr int kLeftButton = 1, kRightButton = 2, kBothButtons = 3;
constexpr int kBottomLabelDashes = 12;    // "(? for HELP)" takes this many of the bottom border

// One text file on screen. Display lines are numbered from 0 in the order the file is read;
// the text area shows `height` of them from `topLine` down. Lines are read again from
// LineStart whenever they come back into view, so only the positions are kept.
struct View {
    std::FILE* file = nullptr;
    int width = 0;        // characters on a display line
    int height = 0;       // rows of the text area
    int columns = 0;      // cells of a text-area row: one more than `width`
    int left = 0, top = 0;   // screen cell of the text area's top left
    int known = 1;        // LineStart entries filled
    int total = -1;       // display lines in the file, once its end has been met
    bool exceeded = false;   // the file needs more display lines than LineStart holds
    int topLine = 0;
    std::vector<uint8_t> cells;   // the text area as character, attribute pairs
};

// The next character of the text: a carriage return, a line feed and the pair of them
// all end a line ('\n'); the end of the file and Ctrl-Z end the text (-1).
int NextCharacter(std::FILE* file)
{
    int c = std::fgetc(file);
    if (c == EOF || c == kEndOfText) return -1;
    if (c == '\r') {
        int after = std::fgetc(file);
        if (after != '\n' && after != EOF) std::ungetc(after, file);
        return '\n';
    }
    return c;
}

void BlankRow(View& view, int row)
{
    uint8_t* cell = &view.cells[static_cast<size_t>(row) * view.columns * 2];
    for (int column = 0; column < view.columns; ++column) {
        cell[column * 2] = ' ';
        cell[column * 2 + 1] = TextColours::TextViewAttr;
    }
}

// Reads display line `line` into text-area row `row`; a line past the end of the text
// leaves the row blank. Reading a line for the first time fills the next LineStart entry,
// learns where the text ends, or finds that the file has too many lines.
void LoadLine(View& view, int line, int row)
{
    BlankRow(view, row);
    if (line < 0 || line >= view.known || (view.total >= 0 && line >= view.total)) return;
    if (std::fseek(view.file, LineStart[line], SEEK_SET) != 0) {
        view.total = line;
        return;
    }
    uint8_t* cell = &view.cells[static_cast<size_t>(row) * view.columns * 2];
    int x = 1;   // text-area column the next character goes to
    bool anything = false;
    for (;;) {
        int c = NextCharacter(view.file);
        if (c < 0) {
            // The text ends inside this line, or right where it would have begun.
            view.total = anything ? line + 1 : line;
            return;
        }
        anything = true;
        if (c == '\n') break;
        if (c == '\t') {
            int stop = x + kTabStop - x % kTabStop;
            if (stop > view.width) break;
            x = stop;   // the row is blank already
            continue;
        }
        cell[(x - 1) * 2] = static_cast<uint8_t>(c);
        if (x++ == view.width) break;
    }
    long next = std::ftell(view.file);
    if (NextCharacter(view.file) < 0 || next < 0) {
        view.total = line + 1;
        return;
    }
    if (line + 1 >= kMaxDisplayLines) {
        view.exceeded = true;
        return;
    }
    if (line + 1 >= view.known) {
        LineStart[line + 1] = static_cast<int32_t>(next);
        view.known = line + 2;
    }
}

void ShowArea(const View& view)
{
    ConsolePutText(view.left, view.top, view.left + view.columns - 1, view.top + view.height - 1, view.cells.data());
}

// Fills the text area from `topLine` down. Returns false when the file turned out to be
// too long: the rows read so far stay on screen under the message.
bool ShowScreen(View& view)
{
    for (int row = 0; row < view.height; ++row) BlankRow(view, row);
    for (int row = 0; row < view.height; ++row) {
        int line = view.topLine + row;
        // Lines come into view in order; a line whose start is not yet known is reached
        // by reading the ones before it.
        while (view.known <= line && view.total < 0 && !view.exceeded) LoadLine(view, view.known - 1, row);
        LoadLine(view, line, row);
        if (view.exceeded) {
            ShowArea(view);
            return false;
        }
    }
    ShowArea(view);
    return true;
}

// True when no display line follows the bottom row.
bool AtEnd(const View& view) { return view.total >= 0 && view.topLine + view.height >= view.total; }

void DrawFrame(const char* fileName, int width, int height)
{
    ConsoleSetAttribute(TextColours::TextViewHighlightAttr);
    ConsoleGotoXY(1, 1);
    DrawBoxTop(width + 1);
    // The name sits over the middle of the top border; a long path is cut at the corner.
    int length = static_cast<int>(std::strlen(fileName));
    if (length > width + 1) length = width + 1;
    int column = width / 2 - length / 2;
    if (column < 2) column = 2;
    ConsoleGotoXY(column, 1);
    ConsolePrintf("%.*s", length, fileName);
    for (int row = 2; row <= height + 1; ++row) {
        ConsoleGotoXY(1, row);
        ConsolePrintf("\xB3%*s\xB3", width + 1, "");
    }
    ConsoleGotoXY(1, height + 2);
    ConsolePutChar(0xC0);
    for (int i = 0; i < width - kBottomLabelDashes; ++i) ConsolePutChar(0xC4);
    ConsolePuts("(? for HELP)\xC4\xD9");
}

// Waits at a full text area and acts on the keys and buttons until the user leaves.
// Returns false when a scroll met the line limit.
bool Browse(View& view)
{
    for (;;) {
        int input = PollKeyOrButtons();
        if (input == Key::Escape || input == kBothButtons) return true;
        if (input == Key::Down || input == kLeftButton) {
            if (input == kLeftButton) Delay(kButtonRepeatMs);
            if (AtEnd(view)) {
                DoneBeep();
                continue;
            }
            ++view.topLine;
            if (!ShowScreen(view)) return false;
        } else if (input == Key::Up || input == kRightButton) {
            if (input == kRightButton) Delay(kButtonRepeatMs);
            if (view.topLine == 0) {
                DoneBeep();
                continue;
            }
            --view.topLine;
            ShowScreen(view);
        } else if (input == Key::PgDn) {
            if (AtEnd(view)) {
                DoneBeep();
                continue;
            }
            view.topLine += view.height;
            if (!ShowScreen(view)) return false;
        } else if (input == Key::PgUp) {
            view.topLine -= view.height;
            if (view.topLine < 0) {
                DoneBeep();
                view.topLine = 0;
            }
            ShowScreen(view);
        } else if (input == '?' || input == '/' || input == 'H' || input == 'h') {
            ShowHelpPage(kTextViewerHelpPage);
            ConsoleSetAttribute(TextColours::TextViewAttr);
            ShowScreen(view);
        }
    }
}

}  // namespace

void TextViewer(const char* fileName, int column, int row, int width, int height)
{
    if (!fileName) fileName = "";
    // The frame must fit the screen and leave room for the label on its bottom border.
    if (column < 1 || row < 1 || width < kBottomLabelDashes || height < 1 || column + width + 3 > 80 ||
        row + height + 2 > 25)
        return;

    bool hadGraphics = GraphicsActive != 0;
    if (hadGraphics) {
        int16_t outcome = ViewOutcome;
        ReturnToTextMode();
        ViewOutcome = outcome;
    }
    MouseReset();

    ConsoleWindow(column, row, column + width + 3, row + height + 2);
    DrawFrame(fileName, width, height);
    ConsoleWindow(column + 1, row + 1, column + width + 1, row + height);
    ConsoleSetAttribute(TextColours::TextViewAttr);
    ConsoleClearScreen();

    View view;
    view.file = DosOpenFile(fileName, "rb");
    if (view.file) {
        view.width = width;
        view.height = height;
        view.columns = width + 1;
        view.left = column + 1;
        view.top = row + 1;
        view.cells.resize(static_cast<size_t>(view.columns) * view.height * 2);
        LineStart[0] = 0;
        bool complete = ShowScreen(view) && Browse(view);
        std::fclose(view.file);
        if (!complete) ShowErrorBox(24, 10, "Text file exceeded 2000 lines");
    }

    ConsoleWindow(1, 1, 80, 25);
    // Back to the picture's mode; a failure has been reported there and leaves text mode.
    if (hadGraphics && EnterGraphicsMode()) GraphicsActive = 1;
}

void OpenTextFile(const char* name) { TextViewer(name, 1, 2, 76, 21); }
