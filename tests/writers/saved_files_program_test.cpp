// The screen writers as a user meets them: the program run headless on pictures of the
// corpus and the demo folder in modes 13h, 101h and 107h, with palette keys pressed, the
// whole screen or a cropped part saved with G, B, Z and J. The files are read by decoders
// that share nothing with the program (giflib's giftext and gif2rgb, netpbm's giftopnm,
// bmptoppm and pcxtoppm, libjpeg-turbo's djpeg) and held against the snapshot of the
// screen they were saved from; saved files viewed again show that screen. Then the saves
// that must not happen: a read-only folder, a full disk, an overlong name, Esc at every
// prompt.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/colour_reference.h"
#include "support/corpus.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

bool HaveTools()
{
    return std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null && command -v giftext gif2rgb giftopnm bmptoppm "
                       "pcxtoppm ppmtoppm djpeg >/dev/null 2>&1") == 0;
}

// Holds saved files against a snapshot: `check.py SNAP LEFT TOP RIGHT BOTTOM FILE...`.
// SNAP.png holds the screen's indices, SNAP.json its DAC (6-bit). Prints one line per file
// and decoder: "FILE TOOL ok ..." or "FILE TOOL FAIL why". Every decoder must give every
// pixel the colour of its screen index in the DAC, written the way the format writes it
// (GIF and PCX c x 255 / 63, BMP c x 4), which also gives back the 6-bit colour; giftext
// gives the indices and the colour table themselves. JPEG (quality QUALITY): the mean
// difference from the colours handed to the compressor (c x 4), and the same for cjpeg at
// that quality on those colours, which ours may not exceed.
const char* kCheck = R"PY(
import json, os, re, subprocess, sys
from PIL import Image

snap, left, top, right, bottom = sys.argv[1], *map(int, sys.argv[2:6])
screen = Image.open(snap + '.png')
dac = json.load(open(snap + '.json'))['palette']
width, height = right - left + 1, bottom - top + 1
indices = screen.crop((left, top, right + 1, bottom + 1)).tobytes()

def colours(scale):
    table = [bytes(scale(c) for c in entry) for entry in dac]
    return b''.join(table[i] for i in indices)

full = colours(lambda c: c * 255 // 63)
times4 = colours(lambda c: c * 4)

def run(command, name):
    return subprocess.run(command + [name], check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout

def pnm(command, name):
    raw = run(command, name)
    raw = subprocess.run(['ppmtoppm'], input=raw, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while raw[at:at + 1].isspace(): at += 1
        if raw[at:at + 1] == b'#':
            at = raw.index(b'\n', at)
            continue
        end = at
        while not raw[end:end + 1].isspace(): end += 1
        fields.append(raw[at:end]); at = end
    w, h, maxval = int(fields[1]), int(fields[2]), int(fields[3])
    assert maxval == 255, maxval
    return w, h, raw[at + 1:]

def same(name, tool, size, got, want):
    if size != (width, height):
        print(name, tool, 'FAIL size', size, 'not', (width, height)); return
    if got != want:
        wrong = next(i for i in range(len(want)) if got[i:i + 1] != want[i:i + 1])
        print(name, tool, 'FAIL first difference at byte', wrong, 'of', len(want)); return
    print(name, tool, 'ok')

for name in sys.argv[6:]:
    kind = os.path.splitext(name)[1].upper()
    try:
        if kind == '.GIF':
            text = run(['giftext', '-c'], name).decode()
            found = re.search(r'Image Size - Left = \d+, Top = \d+, Width = (\d+), Height = (\d+)', text)
            size = (int(found.group(1)), int(found.group(2)))
            same(name, 'giftext-indices', size, run(['giftext', '-r'], name), indices)
            table = text.split('Global Color Map:')[1].split('Image #1')[0]
            entries = [e for e in table.replace(':', ' ').split() if e.endswith('h')]
            got = bytes(int(e[:-1], 16) for e in entries)
            want = bytes(c * 255 // 63 for entry in dac for c in entry)
            print(name, 'giftext-palette', 'ok' if got == want else 'FAIL colour table differs')
            same(name, 'giftopnm', pnm(['giftopnm'], name)[:2], pnm(['giftopnm'], name)[2], full)
            subprocess.run(['gif2rgb', '-1', '-o', name + '.rgb', name], check=True, stderr=subprocess.DEVNULL)
            same(name, 'gif2rgb', size, open(name + '.rgb', 'rb').read(), full)
        elif kind == '.BMP':
            w, h, rgb = pnm(['bmptoppm'], name)
            same(name, 'bmptoppm', (w, h), rgb, times4)
        elif kind == '.PCX':
            w, h, rgb = pnm(['pcxtoppm'], name)
            same(name, 'pcxtoppm', (w, h), rgb, full)
        elif kind == '.JPG':
            w, h, rgb = pnm(['djpeg', '-pnm'], name)
            if (w, h) != (width, height):
                print(name, 'djpeg', 'FAIL size', (w, h)); continue
            mean = sum(abs(a - b) for a, b in zip(rgb, times4)) / len(times4)
            # What libjpeg's own cjpeg loses on the same pixels at the same quality.
            with open(name + '.ppm', 'wb') as out:
                out.write(b'P6\n%d %d\n255\n' % (width, height) + times4)
            subprocess.run(['cjpeg', '-quality', os.environ['QUALITY'], '-outfile', name + '.peer', name + '.ppm'], check=True)
            peer = pnm(['djpeg', '-pnm'], name + '.peer')[2]
            loss = sum(abs(a - b) for a, b in zip(peer, times4)) / len(times4)
            print(name, 'djpeg', 'ok' if mean <= loss * 1.02 + 0.02 else 'FAIL more loss than cjpeg', mean, loss)
    except Exception as error:
        print(name, kind, 'FAIL', type(error).__name__, str(error).replace('\n', ' ')[:200])
)PY";

// Two snapshots' screens in the same rectangle from (0, 0): "same" or what differs.
const char* kSameScreen = R"PY(
import json, sys
from PIL import Image
a, b, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
pa = Image.open(a + '.png').crop((0, 0, width, height)).tobytes()
pb = Image.open(b + '.png').crop((0, 0, width, height)).tobytes()
da, db = json.load(open(a + '.json'))['palette'], json.load(open(b + '.json'))['palette']
used = sorted(set(pa))
print('same' if pa == pb and all(da[i] == db[i] for i in used) else
      'pixels differ' if pa != pb else 'palette differs')
)PY";

std::string Quote(const std::string& text) { return "'" + text + "'"; }

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A snapshot's mode and screen size from its JSON.
struct SnapMode {
    std::string mode;
    int width = 0, height = 0;
};
SnapMode ReadSnapMode(const std::string& jsonPath)
{
    std::string json = Slurp(jsonPath);
    SnapMode found;
    auto number = [&](const std::string& key) {
        size_t at = json.find("\"" + key + "\"");
        return at == std::string::npos ? 0 : std::atoi(json.c_str() + json.find(':', at) + 1);
    };
    size_t at = json.find("\"mode\"");
    if (at != std::string::npos) {
        size_t open = json.find('"', json.find(':', at) + 1);
        found.mode = json.substr(open + 1, json.find('"', open + 1) - open - 1);
    }
    found.width = number("width");
    found.height = number("height");
    return found;
}

class SavedFilesProgramTest : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override
    {
        if (!HaveTools()) GTEST_SKIP() << "python3-pil, giflib-tools, netpbm or libjpeg-turbo-progs is missing";
        fs::create_directories(Path("snaps"));
    }
    std::string Path(const std::string& name) const { return folder.path() + "/" + name; }
    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& script,
                   std::map<std::string, std::string> variables = {})
    {
        variables["KALEIDON_SCRIPT"] = folder.Write("script.txt", script);
        variables["KALEIDON_SNAPSHOTS"] = Path("snaps");
        if (!variables.count("KALEIDON_DRIVES")) variables["KALEIDON_DRIVES"] = "C=" + folder.path();
        return RunProgram(KALEIDON_BINARY, arguments, variables, folder.path());
    }
    // The checker's lines for `files` against the snapshot `snap` in the rectangle given.
    std::vector<std::string> Check(const std::string& snap, int left, int top, int right, int bottom,
                                   const std::vector<std::string>& files)
    {
        std::string script = folder.Write("check.py", kCheck), out = Path("check.txt");
        std::string command = "cd " + Quote(folder.path()) + " && QUALITY=95 /usr/bin/python3 " + Quote(script) + " " +
                              Quote("snaps/" + snap) + " " + std::to_string(left) + " " + std::to_string(top) + " " +
                              std::to_string(right) + " " + std::to_string(bottom);
        for (const std::string& file : files) command += " " + file;
        EXPECT_EQ(std::system((command + " > " + Quote(out)).c_str()), 0);
        std::vector<std::string> lines;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string SameScreen(const std::string& a, const std::string& b, int width, int height)
    {
        std::string script = folder.Write("same.py", kSameScreen), out = Path("same.txt");
        std::string command = "cd " + Quote(Path("snaps")) + " && /usr/bin/python3 " + Quote(script) + " " + a + " " +
                              b + " " + std::to_string(width) + " " + std::to_string(height) + " > " + Quote(out);
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::string said = Slurp(out);
        while (!said.empty() && said.back() == '\n') said.pop_back();
        return said;
    }
};

std::string DemoFolder() { return (fs::path(KALEIDON_BINARY).parent_path() / "demo").string(); }

// The crop box of the viewer's C key moved in from every side: the top-left corner 30
// right and 20 down, the bottom-right one 20 left and 10 up. C looks at the mouse once (the
// pan map) and redraws before the box comes; the keys wait for the box on the clock, as a
// typed-ahead key would be eaten by the redraw's abort test.
constexpr int kCropLeft = 30, kCropTop = 20, kCropRight = 20, kCropBottom = 10;
const char* kCropKeys =
    "key c\nwait 5\nkey PgDn\nkey PgDn\nkey Ctrl-Right\nkey Ctrl-Right\nkey Ctrl-Right\n"
    "key b\nkey PgUp\nkey Ctrl-Left\nkey Ctrl-Left\nkey Enter\n";

TEST_F(SavedFilesProgramTest, SavedScreensDecodeToTheScreenAndViewAgainAsIt)
{
    SKIP_WITHOUT_CORPUS();
    struct Case {
        std::string picture;      // in the corpus, or "demo/NAME" in the build's demo folder
        const char* zoom;         // "+" / "-" keys pressed after the first drawing
        const char* mode;         // the mode the screen is in then
        const char* paletteKeys;  // colour adjustments before saving
        bool crop;                // save a cropped part (C), else the whole area (G B Z J)
        bool jpeg;                // also J at quality 95 (the photographs)
        bool viewAgain;           // view the GIF, BMP and PCX saved again
        const char* qualifier = "";  // e.g. /CO: photographs with a fitted palette, no diffusion
    };
    const Case cases[] = {
        {"gif/pillow__hopper.gif", "", "0x13", "F1 F1 F8", false, false, true},
        {"pcx/onyx__SW0024.PCX", "", "0x13", "Alt-F8", true, false, true},
        {"bmp/pillow__hopper.bmp", "-", "0x101", "F5 F10", false, false, false},
        {"demo/SPIRAL.GIF", "-", "0x101", "F3 F9", true, false, true},
        {"demo/PLASMA.GIF", "", "0x101", "Alt-F9", false, false, false},
        {"demo/PROGRESS.JPG", "+", "0x101", "", false, true, false, "/CO"},
        {"demo/MANDEL.GIF", "", "0x107", "F9 F2 F6", false, false, true},
        {"demo/MANDEL8.BMP", "--", "0x107", "Alt-F8 F7", true, false, false},
        {"demo/LANDSCAP.JPG", "", "0x107", "", false, true, false, "/CO"},
        // With error diffusion the screen is grain that JPEG cannot keep to 3 levels at
        // quality 95 (cjpeg loses as much): held against cjpeg only.
        {"demo/LANDSCAP.JPG", "", "0x107", "F8", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const bool demo = c.picture.rfind("demo/", 0) == 0;
        const fs::path source = demo ? fs::path(DemoFolder()) / c.picture.substr(5) : fs::path(KALEIDON_CORPUS) / c.picture;
        const std::string picture = "PIC" + fs::path(c.picture).extension().string();
        fs::remove_all(Path("snaps"));
        fs::create_directories(Path("snaps"));
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.is_regular_file()) fs::remove(entry.path());
        ASSERT_TRUE(fs::copy_file(source, Path(picture)));

        std::string script = "sync\n";
        for (const char* key = c.zoom; *key; ++key) script += std::string("key ") + *key + "\nsync\n";
        std::istringstream keys(c.paletteKeys);
        for (std::string key; keys >> key;) script += "key " + key + "\n";
        script += "snap screen\n";
        std::vector<std::string> letters = {"g", "b", "z"};
        if (c.jpeg) letters.push_back("j");
        for (const std::string& letter : letters) {
            const std::string quality = letter == "j" ? "type 95\nkey Enter\n" : "";
            if (c.crop) {
                // Saved from the "Save as" prompt; its snapshot shows the masked screen.
                script += std::string(kCropKeys) + "snap crop" + letter + "\ntype " + letter + "\nkey Enter\n";
                script += "type out" + letter + "\nkey Enter\n" + quality + "sync\nkey Esc\nsync\n";
            } else {
                script += "key " + letter + "\ntype out" + letter + "\nkey Enter\n" + quality + "sync\nkey Esc\n";
            }
        }
        script += "snap after\nkey Esc\n";
        std::vector<std::string> arguments = {picture};
        if (*c.qualifier) arguments.insert(arguments.begin(), c.qualifier);
        ProgramRun run = Run(arguments, script);
        ASSERT_EQ(run.status, 0) << run.errorOutput;

        SnapMode shown = ReadSnapMode(Path("snaps/screen.json"));
        EXPECT_EQ(shown.mode, c.mode);
        EXPECT_TRUE(Slurp(Path("snaps/after.png")) == Slurp(Path("snaps/screen.png"))) << "the screen is given back";
        int width = 0, height = 0;
        {
            // The whole area: the picture's size up to the screen's.
            std::string size = folder.Write("size.py", "import sys\nfrom PIL import Image\nprint(*Image.open(sys.argv[1]).size)\n");
            std::string out = Path("size.txt");
            ASSERT_EQ(std::system(("/usr/bin/python3 " + Quote(size) + " " + Quote(Path(picture)) + " > " + Quote(out)).c_str()), 0);
            std::istringstream(Slurp(out)) >> width >> height;
            width = std::min(width, shown.width);
            height = std::min(height, shown.height);
        }
        for (const std::string& letter : letters) {
            const std::string extension = letter == "g" ? ".GIF" : letter == "b" ? ".BMP" : letter == "z" ? ".PCX" : ".JPG";
            const std::string file = "OUT" + std::string(1, char(std::toupper(letter[0]))) + extension;
            ASSERT_TRUE(fs::exists(Path(file))) << file;
            int left = 0, top = 0, right = width - 1, bottom = height - 1;
            std::string snap = "screen";
            if (c.crop) {
                left = kCropLeft, top = kCropTop;
                right = shown.width - 1 - kCropRight, bottom = shown.height - 1 - kCropBottom;
                snap = "crop" + letter;
            }
            std::vector<std::string> lines = Check(snap, left, top, right, bottom, {file});
            size_t expected = extension == ".GIF" ? 4u : 1u;
            EXPECT_EQ(lines.size(), expected) << file;
            for (const std::string& line : lines) {
                EXPECT_NE(line.find(" ok"), std::string::npos) << line;
                // A photograph without diffusion: within 3 levels on average at quality 95.
                if (extension == ".JPG" && *c.qualifier) {
                    std::istringstream fields(line);
                    std::string name, tool, verdict;
                    double mean = 99;
                    fields >> name >> tool >> verdict >> mean;
                    EXPECT_LT(mean, 3.0) << line;
                }
                std::cout << "  " << c.picture << ": " << line << "\n";
            }
            if (!c.viewAgain || extension == ".JPG") continue;
            // Viewed again, the file shows the pixels and colours it was saved from.
            const std::string back = "back" + letter;
            ProgramRun again = Run({file}, "sync\nsnap " + back + "\nkey Esc\n");
            ASSERT_EQ(again.status, 0) << again.errorOutput;
            // The cropped area's pixels stand at its own place on the screen saved from;
            // compare them through a snapshot cut to that place.
            std::string from = snap;
            if (c.crop) {
                std::string cut = folder.Write("cut.py",
                    "import sys, shutil\nfrom PIL import Image\n"
                    "a, l, t = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])\n"
                    "im = Image.open(a + '.png'); im.crop((l, t, im.size[0], im.size[1])).save(a + '-cut.png')\n"
                    "shutil.copy(a + '.json', a + '-cut.json')\n");
                ASSERT_EQ(std::system(("cd " + Quote(Path("snaps")) + " && /usr/bin/python3 " + Quote(cut) + " " + snap + " " +
                                       std::to_string(left) + " " + std::to_string(top)).c_str()), 0);
                from = snap + "-cut";
            }
            EXPECT_EQ(SameScreen(from, back, right - left + 1, bottom - top + 1), "same") << file;
        }
    }
}

}  // namespace

namespace {

// The files of a folder, by name.
std::vector<std::string> FilesIn(const std::string& folderPath)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folderPath))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SavedFilesProgramTest, SavesThatCannotBeMadeLeaveNoFile)
{
    // Pictures and saves live in "pics" (drive C); "small" is drive D, whose free space the
    // case sets. The picture is 320 x 200: every save asks for 64,000 bytes, and its BMP
    // takes 65,078.
    const std::string overlong(120, 'x');
    struct Case {
        const char* what;
        std::string keys;                     // after the first screen
        const char* smallDriveFree;           // KALEIDON_DRIVE_FREE for D, or ""
        bool readOnly;                        // "pics" may not be written
        std::vector<std::string> picsAfter;   // the files of "pics" afterwards
        std::vector<std::string> smallAfter;  // and of "small"
    };
    const Case cases[] = {
        {"a read-only folder", "key g\ntype out\nkey Enter\nsnap message\nkey Esc\n", "", true, {"PIC.GIF"}, {}},
        // The disk-space check refuses: its message, Esc, nothing written.
        {"a disk too small", "key b\ntype d:out\nkey Enter\nsnap message\nkey Esc\n", "D=32768", false, {"PIC.GIF"}, {}},
        // The check passes, the disk fills up during the BMP: the close error, Esc, and the
        // part written is gone (no "Saved as" follows, or the last Esc would be its).
        {"a disk that fills up", "key b\ntype d:out\nkey Enter\nsnap message\nkey Esc\n", "D=64512", false, {"PIC.GIF"}, {}},
        {"an overlong name", "key g\ntype " + overlong + "\nkey Enter\nsync\nkey Esc\n", "", false,
         {"PIC.GIF", std::string(80, 'X') + ".GIF"}, {}},
        {"Esc at the name", "key g\ntype out\nkey Esc\n", "", false, {"OUT.KNX", "OUT.PCX", "PIC.GIF"}, {}},
        // Esc empties the answer: not "Y", so the name is asked again; Esc there calls it off.
        {"Esc at the overwrite question", "key z\ntype out\nkey Enter\nsync\nkey Esc\nsync\nkey Esc\n", "", false,
         {"OUT.KNX", "OUT.PCX", "PIC.GIF"}, {}},
        // Esc empties the answer, and an empty quality is 75: the whole file is saved.
        {"Esc at the JPEG quality", "key j\ntype pic\nkey Enter\nsync\nkey Esc\nsync\nkey Esc\n", "", false,
         {"OUT.KNX", "OUT.PCX", "PIC.GIF", "PIC.JPG"}, {}},
        {"Esc at the crop's format question", std::string(kCropKeys) + "sync\nkey Esc\n", "", false,
         {"OUT.KNX", "OUT.PCX", "PIC.GIF"}, {}},
        {"Esc in the crop box", "key c\nwait 5\nkey Esc\n", "", false, {"OUT.KNX", "OUT.PCX", "PIC.GIF"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pics = Path("pics"), small = Path("small");
        for (const std::string& dir : {pics, small, Path("snaps")}) {
            if (fs::exists(dir)) fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
            fs::remove_all(dir);
            fs::create_directories(dir);
        }
        ASSERT_TRUE(fs::copy_file(DemoFolder() + "/SPIRAL.GIF", pics + "/PIC.GIF"));
        if (std::find(c.picsAfter.begin(), c.picsAfter.end(), "OUT.PCX") != c.picsAfter.end()) {
            folder.Write("pics/OUT.PCX", "old");
            folder.Write("pics/OUT.KNX", "index");
        }
        if (c.readOnly) {
            fs::permissions(pics, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
            if (access(pics.c_str(), W_OK) == 0) {
                // The superuser writes anywhere: there is no read-only folder to try.
                std::cout << "  skipped: " << c.what << " (run as superuser)\n";
                continue;
            }
        }
        std::map<std::string, std::string> variables = {{"KALEIDON_DRIVES", "C=" + pics + ";D=" + small}};
        if (*c.smallDriveFree) variables["KALEIDON_DRIVE_FREE"] = c.smallDriveFree;
        variables["KALEIDON_SCRIPT"] = folder.Write("script.txt", "sync\nsnap screen\n" + c.keys + "snap after\nkey Esc\n");
        variables["KALEIDON_SNAPSHOTS"] = Path("snaps");
        ProgramRun run = RunProgram(KALEIDON_BINARY, {"PIC.GIF"}, variables, pics);
        EXPECT_EQ(run.status, 0) << run.errorOutput;
        EXPECT_TRUE(Slurp(Path("snaps/after.png")) == Slurp(Path("snaps/screen.png"))) << "the screen is given back";
        if (fs::exists(Path("snaps/message.png"))) {
            EXPECT_FALSE(Slurp(Path("snaps/message.png")) == Slurp(Path("snaps/screen.png"))) << "a message is shown";
        }
        fs::permissions(pics, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(FilesIn(pics), c.picsAfter);
        EXPECT_EQ(FilesIn(small), c.smallAfter);
        if (fs::exists(pics + "/OUT.PCX")) {
            EXPECT_EQ(Slurp(pics + "/OUT.PCX"), "old");
        }
        // What was saved is whole.
        for (const std::string& name : c.picsAfter) {
            if (name == "PIC.GIF" || name.rfind("OUT.", 0) == 0) continue;
            const std::string decoder = name.substr(name.size() - 4) == ".JPG" ? "djpeg" : "giftopnm";
            EXPECT_EQ(std::system((decoder + " " + Quote(pics + "/" + name) + " > /dev/null").c_str()), 0) << name;
        }
    }
}

// In mode 13h (320 pixels wide) "Saved as NAME. Press <ESC>" with a long name is wrapped
// inside its bar, which grows to hold it: nothing is drawn in the bar's last columns nor
// past its outline, and the picture is whole again after Esc.
TEST_F(SavedFilesProgramTest, ALongSavedNameStaysInsideItsBarIn13h)
{
    fs::copy_file(DemoFolder() + "/SPIRAL.GIF", Path("PIC.GIF"));
    const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    ProgramRun run = Run({"PIC.GIF"}, "sync\nsnap screen\nkey g\ntype " + name +
                                          "\nkey Enter\nsnap saved\nkey Esc\nsnap after\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    ASSERT_TRUE(fs::exists(Path(name + ".GIF")));
    ASSERT_EQ(ReadSnapMode(Path("snaps/saved.json")).mode, "0x13");
    std::optional<PillowImage> shot = PillowDecode(Path("snaps/saved.png"), folder.path());
    ASSERT_TRUE(shot && shot->width == 320 && !shot->indices.empty());
    auto at = [&](int x, int y) { return shot->indices[static_cast<size_t>(y) * 320 + x]; };
    const int frame = at(0, 0), fill = at(1, 1);
    // The bar's bottom outline: the first row below the top whose second pixel is the frame's.
    int bottom = 1;
    while (bottom < 60 && at(1, bottom) != frame) ++bottom;
    // "Saved as " + 40 characters of name + ". Press <ESC>": 39 characters a line.
    EXPECT_EQ(bottom, 26) << "three lines of 8 rows each";
    for (int y = 1; y < bottom; ++y) {
        EXPECT_EQ(at(319, y), frame) << "the right outline, row " << y;
        for (int x = 314; x < 319; ++x) ASSERT_EQ(at(x, y), fill) << "text at (" << x << ", " << y << ")";
    }
    EXPECT_EQ(Slurp(Path("snaps/after.png")), Slurp(Path("snaps/screen.png"))) << "the picture is given back";
}

}  // namespace
