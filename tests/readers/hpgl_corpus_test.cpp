// The plot reader on the corpus, against hp2xx's drawing of the same file at the same size
// (300 dots per inch over the whole paper the reader chose, labels taken out of hp2xx's
// copy because the reader draws them on the screen only). Lines are compared by coverage,
// not pixel for pixel: every black pixel of hp2xx must have one of the reader's within 2
// dots, and the reverse. hp2xx's bitmap has a margin of its own; where it puts the paper's
// origin is measured once per paper on a cross. Files that use commands the reader does
// not know (fills, line types, pen widths, rotation, ...) are listed with what differs;
// they are still read to the end without a crash, a hang or the end of the program. One
// test a file, so that ctest runs the folder on every core.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "readers/plot_fixture.h"
#include "support/corpus.h"
#include "support/corpus_files.h"

namespace {

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> black;   // one byte per pixel, 1 = black
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && black[static_cast<size_t>(y) * width + x]; }
};

// Files whose drawing differs from hp2xx's beyond the line rules, and why.
struct Known {
    const char* name;
    const char* why;
};

constexpr Known kDiffering[] = {
    {"hp2xx__286x192.5_lh.hpg", "RO rotation, IW clipping window and LT line types"},
    {"hp2xx__286x192.5_qq.hpg", "IW clipping window and LT line types"},
    {"hp2xx__acad.hp", "LT line types"},
    {"hp2xx__arcs.hp", "CI leaves the pen on the circle, AA draws with the pen up too"},
    {"hp2xx__at.hpg", "AT (arcs through three points) is not a command of the reader"},
    {"hp2xx__bz.hp", "BZ (Bezier curves) is not a command of the reader"},
    {"hp2xx__ci.hp", "CI leaves the pen on the circle"},
    {"hp2xx__colors.hp", "fills and pen widths"},
    {"hp2xx__cp.hp", "CP character moves and their labels"},
    {"hp2xx__dt.plt", "hp2xx draws nothing of it (DT, BB, PG only)"},
    {"hp2xx__ew.hpg", "EW wedges"},
    {"hp2xx__fill.plt", "FT, RA, EA fills and edges"},
    {"hp2xx__ft.hp", "FT, RR fills"},
    {"hp2xx__fwedges.plt", "WG filled wedges"},
    {"hp2xx__inter.hp", "LT line types"},
    {"hp2xx__la.hp", "PW pen widths and LA line ends"},
    {"hp2xx__lt.hp", "LT line types"},
    {"hp2xx__miter.hp", "PW pen widths and joins"},
    {"hp2xx__mycolors.hp", "hp2xx draws nothing of it (NP, PC pen colours)"},
    {"hp2xx__pages.hp", "EA edged rectangles and PG pages"},
    {"hp2xx__pm.hp", "PM polygons, EP and FP"},
    {"hp2xx__pw.hpg", "PW pen widths, IW clipping window"},
    {"hp2xx__rf.plt", "RF fill patterns"},
    {"hp2xx__spectrum.plt", "RO rotation, pen widths and fills"},
    {"hp2xx__symbols.hp", "SM symbols: hp2xx draws them, the reader on the screen only"},
    {"hp2xx__thick.hp", "PW pen widths"},
    {"hp2xx__ul.hp", "LT line types"},
    {"hpgljl__demo.hpgl", "pairs parted by a blank: a blank ends the reader's numbers, each PA draws its first pair"},
    {"jemhpgl__test-Model.PLT", "PE encoded polylines (HP-GL/2) are not a command of the reader"},
    {"jemhpgl__test1-Model.plt", "PE encoded polylines (HP-GL/2) are not a command of the reader"},
    {"jemhpgl__test2a-Layout1.PLT", "PE encoded polylines (HP-GL/2) are not a command of the reader"},
    {"schwittlick__c100_engine_665bacfa_hpdm_sx_a1__7bb8d6db_260309_103643_1.hpgl",
     "dots (PD at the pen's own point): hp2xx draws each, the reader's segments of no length draw nothing"},
    {"schwittlick__composition100_manual_14d5a114_mutoh_xp500_a1__b2601bb5_260214_102422_0.hpgl",
     "dots (PD at the pen's own point): hp2xx draws each, the reader's segments of no length draw nothing"},
    {"vk2bea__DSN-antenna.hpgl", "drawn past the A paper (x up to 15,562) without a PS: hp2xx fits the whole drawing"},
    {"vk2bea__HP8595E-FM.hpgl", "drawn past the A paper (x up to 14,466) without a PS: hp2xx fits the whole drawing"},
    {"vk2bea__R+S-analyzer.hpgl", "RO rotation under a scaling window"},
    {"vk2bea__space-shuttle.hpgl", "IP with P1 only: the reader reads four numbers, the next commands' as P2"},
    {"vk2bea__tektronix.hpgl", "IP with P1 only: the reader reads four numbers, the next commands' as P2"},
    // Hostile plots: read to the end and shown; hp2xx draws them otherwise or not at all.
    {"bad/craft__arc-1e9-degrees.plt", "AA through 1e9 degrees: the reader's arc is a whole turn, hp2xx's the rest of 360"},
    {"bad/craft__char-size-huge.plt", "labels only: hp2xx draws nothing of it"},
    {"bad/craft__circle-radius-1e9.plt", "CI far off the paper: hp2xx draws the pen's way out to the circle"},
    {"bad/craft__coord-1e40.plt", "numbers of 45 digits: hp2xx draws nothing of it"},
    {"bad/craft__coord-minus-1e40.plt", "numbers of 45 digits: hp2xx draws nothing of it"},
    {"bad/craft__coord-3e9.plt", "points 3e9 units off: where the lines cross the paper follows each program's rounding"},
    {"bad/craft__di-zero.plt", "labels only: hp2xx draws nothing of it"},
    {"bad/craft__ip-p1-eq-p2.plt", "P1 = P2: the reader puts every scaled point on P1, hp2xx draws on"},
    {"bad/craft__pen-width-32767.plt", "SP is a width of dots in the reader: hp2xx draws pen 32,767 thin"},
    {"bad/craft__pen-width-negative.plt", "SP-32768: hp2xx selects no pen and draws nothing"},
    {"bad/craft__scale-tiny-window.plt", "a window of 1e-5 units: points 1e9 dots off, where lines cross the paper rounded differently"},
};

const Known* FindKnown(const std::string& name)
{
    for (const Known& k : kDiffering)
        if (name == k.name) return &k;
    return nullptr;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The program for hp2xx: without its label texts (LB up to ETX), and with round line ends
// and joins (LA), so that its three-dot lines do not grow miter points at sharp turns.
std::string ForHp2xx(const std::string& program)
{
    const std::string round = "LA1,4,2,4;";
    std::string out = round;
    for (size_t i = 0; i < program.size(); ++i) {
        if (i + 1 < program.size() && program[i] == 'L' && program[i + 1] == 'B') {
            size_t end = program.find('\x03', i + 2);
            if (end == std::string::npos) break;
            i = end;
            continue;
        }
        out += program[i];
        if (out.size() >= 3 && out.compare(out.size() - 3, 3, "IN;") == 0) out += round;
    }
    return out;
}

bool Hp2xxAvailable() { return std::system("hp2xx -q -m pbm -f /dev/null /dev/null >/dev/null 2>&1 </dev/null; command -v hp2xx >/dev/null") == 0; }

// hp2xx's drawing of `program` on the paper `paper` at 300 dots per inch.
std::optional<Bitmap> Hp2xx(const std::string& program, int16_t paper, const std::string& scratch)
{
    const PaperFacts facts = PaperOf(paper);
    const std::string in = scratch + "/reference.plt", out = scratch + "/reference.pbm";
    std::ofstream(in, std::ios::binary) << program;
    std::ostringstream command;
    command << "timeout 60 hp2xx -q -m pbm -d 300 -N -x 0 -X " << facts.unitsX << " -y 0 -Y " << facts.unitsY
            << " -w " << facts.unitsX / 40.0 << " -h " << facts.unitsY / 40.0 << " -f '" << out << "' '" << in
            << "' >/dev/null 2>&1 </dev/null";
    std::filesystem::remove(out);
    if (std::system(command.str().c_str()) != 0) return std::nullopt;
    std::ifstream pbm(out, std::ios::binary);
    std::string magic;
    Bitmap b;
    pbm >> magic >> b.width >> b.height;
    pbm.get();
    if (magic != "P4" || b.width <= 0 || b.height <= 0) return std::nullopt;
    const int rowBytes = (b.width + 7) / 8;
    std::vector<uint8_t> bytes(static_cast<size_t>(rowBytes) * b.height);
    pbm.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    b.black.resize(static_cast<size_t>(b.width) * b.height);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) b.black[static_cast<size_t>(y) * b.width + x] = (bytes[static_cast<size_t>(y) * rowBytes + x / 8] >> (7 - x % 8)) & 1;
    return b;
}

// Pixels of `a` inside `b`'s frame (a's pixel (x, y) is b's (x - dx, y - dy)) with no pixel
// of `b` within `reach` dots.
long Uncovered(const Bitmap& a, const Bitmap& b, int dx, int dy, int reach)
{
    // b grown by 2 dots each way.
    Bitmap grown = b;
    std::vector<uint8_t> across(grown.black.size());
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            bool any = false;
            for (int k = -reach; k <= reach && !any; ++k) any = b.At(x + k, y);
            across[static_cast<size_t>(y) * b.width + x] = any;
        }
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            bool any = false;
            for (int k = -reach; k <= reach && !any; ++k) {
                const int yy = y + k;
                any = yy >= 0 && yy < b.height && across[static_cast<size_t>(yy) * b.width + x];
            }
            grown.black[static_cast<size_t>(y) * b.width + x] = any;
        }
    long missing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            // Only the paper counts: hp2xx's margin lies outside the reader's bitmap, and a line on
            // the paper's lower edge falls one row below it (y = 0 is row `height`), so the
            // two dots along the edges are left out too.
            if (a.black[static_cast<size_t>(y) * a.width + x] && x - dx >= 2 && y - dy >= 2 && x - dx < b.width - 2 &&
                y - dy < b.height - 2 && !grown.At(x - dx, y - dy))
                ++missing;
    return missing;
}

Bitmap FromOutcome(const PictureOutcome& out)
{
    Bitmap b;
    b.width = out.header.monoWidth;
    b.height = out.rows;
    b.black.resize(static_cast<size_t>(b.width) * b.height);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) b.black[static_cast<size_t>(y) * b.width + x] = !(out.At(x / 8, y) & (0x80 >> (x % 8)));
    return b;
}

class PlotCorpus : public PlotTest, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CORPUS();
        PlotTest::SetUp();
    }

    // Where hp2xx puts the reader's pixel (0, 0): measured on a cross.
    std::pair<int, int> Origin(int16_t paper)
    {
        const std::string cross = "IN;SP1;PU2000,2000;PD2000,4000;PU1000,3000;PD3000,3000;";
        Fresh();
        PictureOutcome ours = Plot(cross, paper);
        std::optional<Bitmap> theirs = Hp2xx(cross, paper, folder_.string());
        if (!ours.viewed || !theirs) return {0, 0};
        // The reader's vertical line is column nearest(2000 x 300 / 1016) = 591, its
        // horizontal one row height - 886.
        long sumX = 0, countX = 0, sumY = 0, countY = 0;
        for (int y = 0; y < theirs->height; ++y)
            for (int x = 0; x < theirs->width; ++x) {
                if (!theirs->At(x, y)) continue;
                const int row = ours.rows - 886;
                if (x > 300 && x < 900 && std::abs(y - row) > 30) sumX += x, ++countX;
                if (std::abs(y - row) < 60 && x > 300 && x < 900 && std::abs(x - 591) > 30) sumY += y, ++countY;
            }
        if (!countX || !countY) return {0, 0};
        return {static_cast<int>(std::lround(static_cast<double>(sumX) / countX)) - 591,
                static_cast<int>(std::lround(static_cast<double>(sumY) / countY)) - (ours.rows - 886)};
    }
};

// Where hp2xx puts the reader's pixel (0, 0) on each paper, measured once a run.
std::map<int16_t, std::pair<int, int>> Origins;

TEST_P(PlotCorpus, CoversHp2xxsLinesAndDoesNotEndTheProgram)
{
    if (!Hp2xxAvailable()) GTEST_SKIP() << "hp2xx is not installed";
    const std::string name = GetParam();
    const std::string path = std::string(KALEIDON_CORPUS) + "/hpgl/" + name;
    PictureOutcome ours = Plot(ReadAll(path), kPaperA);
    const int16_t paper = PaperSize;
    if (paper != kPaperA) {
        Fresh();
        ours = Plot(ReadAll(path), paper);
    }
    ASSERT_TRUE(ours.viewed) << "not shown";
    EXPECT_TRUE(ours.storeReleased);
    const Known* known = FindKnown(name);
    std::optional<Bitmap> theirs = Hp2xx(ForHp2xx(ReadAll(path)), paper, folder_.string());
    if (!theirs) {
        EXPECT_TRUE(known) << "hp2xx cannot draw it: list it";
        return;
    }
    const Bitmap mine = FromOutcome(ours);
    if (!Origins.count(paper)) Origins[paper] = Origin(paper);
    const auto [dx, dy] = Origins[paper];
    // hp2xx draws its thinnest pen three dots wide: its pixels lie up to a dot beside
    // the line's centre, which must be within 2 dots of the reader's line.
    const long theirsMissing = Uncovered(*theirs, mine, dx, dy, 3);
    const long mineMissing = Uncovered(mine, *theirs, -dx, -dy, 2);
    std::cout << "hpgl: " << name << " paper " << paper << " uncovered: hp2xx " << theirsMissing << ", reader "
              << mineMissing << (known ? "  (listed)" : "") << "\n";
    if (known) return;
    EXPECT_EQ(theirsMissing, 0) << "hp2xx pixels without a reader pixel within 2 dots";
    EXPECT_EQ(mineMissing, 0) << "reader pixels without an hp2xx pixel within 2 dots";
}

// One test a file, so that ctest spreads the folder over the cores.
INSTANTIATE_TEST_SUITE_P(Files, PlotCorpus, testing::ValuesIn(CorpusFiles("hpgl")), CorpusTestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PlotCorpus);

TEST(PlotCorpusList, EveryListedFileIsInTheCorpus)
{
    SKIP_WITHOUT_CORPUS();
    const std::vector<std::string> names = CorpusFiles("hpgl");
    for (const Known& k : kDiffering)
        EXPECT_TRUE(std::find(names.begin(), names.end(), k.name) != names.end()) << k.name << " is listed but not in the corpus";
}

}  // namespace
