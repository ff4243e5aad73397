"""The terminal front end as a user meets it, without a real terminal: the program runs
under a pseudo-terminal, keys are typed into it, and what it sends is read back through an
independent terminal emulator (pyte) and an independent sixel decoder (libsixel's
sixel2png). Each screen is compared with the program's own headless snapshot of the same
state; the terminal's settings (stty -g) must be the same after every kind of ending.

usage: terminal_pty_test.py KALEIDON DEMO_FOLDER [TEST ...]
"""
import fcntl
import json
import os
import pty
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest
import zlib
import base64
import io

import pyte
from PIL import Image, ImageChops

KALEIDON = DEMO = None
COLUMNS, ROWS = 100, 30
CELL_W, CELL_H = 10, 20
# The PC's 16 text colours as the default text palette gives them.
EGA = ["000000", "0000aa", "00aa00", "00aaaa", "aa0000", "aa00aa", "aa5500", "aaaaaa",
       "555555", "5555ff", "55ff55", "55ffff", "ff5555", "ff55ff", "ffff55", "ffffff"]


def headless(folder, script, arguments=(), mouse=False):
    """The program's own snapshots of a scripted run."""
    path = os.path.join(folder, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    env = {"PATH": os.environ["PATH"], "HOME": folder, "KALEIDON_DISPLAY": "headless",
           "KALEIDON_SCRIPT": path, "KALEIDON_SNAPSHOTS": folder, "KALEIDON_MOUSE": "1" if mouse else "0"}
    subprocess.run([KALEIDON, *arguments], cwd=DEMO, env=env, check=False, timeout=60)


class Terminal:
    """The program under a pseudo-terminal, its output fed to pyte."""

    def __init__(self, folder, arguments=(), env=None, shell=None, answer_attributes=None,
                 size=(COLUMNS, ROWS), sixel_limit=None):
        columns, rows = size
        self.sixel_limit = sixel_limit
        self.raw = bytearray()
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.answer = answer_attributes
        variables = {"PATH": os.environ["PATH"], "HOME": folder, "TERM": "xterm-256color",
                     "COLORTERM": "truecolor", "KALEIDON_DISPLAY": "terminal", "KALEIDON_MOUSE": "0"}
        variables.update(env or {})
        command = shell or [KALEIDON, *arguments]
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(DEMO)
            os.execve(command[0], command, variables)
        self.pid, self.fd = pid, fd
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, columns * CELL_W, rows * CELL_H))
        self.ended = False

    def pump(self, quiet=0.6, limit=15.0):
        """Reads until the program has sent nothing for `quiet` seconds; the bytes read."""
        got = bytearray()
        end = time.time() + limit
        last = time.time()
        while time.time() < end:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                try:
                    data = os.read(self.fd, 1 << 16)
                except OSError:
                    self.ended = True
                    break
                if not data:
                    self.ended = True
                    break
                got += data
                # The questions, answered as a terminal would: the primary device
                # attributes, and the largest sixel image where one is given.
                if self.answer and b"\x1b[c" in data:
                    if self.sixel_limit and b"\x1b[?2;1S" in data:
                        os.write(self.fd, b"\x1b[?2;0;%d;%dS" % self.sixel_limit)
                    os.write(self.fd, self.answer)
                last = time.time()
            elif time.time() - last > quiet:
                break
        self.raw += got
        self.stream.feed(bytes(got))
        return bytes(got)

    def pump_until(self, done, limit=15.0):
        """Reads until done(self) holds; false when it did not within `limit` seconds."""
        end = time.time() + limit
        while not done(self):
            if time.time() > end or self.ended:
                return False
            self.pump(0.05, 0.1)
        return True

    def shows(self, text):
        return text in "\n".join(self.screen.display)

    def word_at(self, column, row):
        """The word of the 80 x 25 screen (centred in the terminal) under a cell: the
        name a click there picks, whatever the folder holds."""
        line = self.screen.display[(ROWS - 25) // 2 + row][(COLUMNS - 80) // 2:][:80]
        start = line.rfind(" ", 0, column + 1) + 1
        end = line.find(" ", column)
        return line[start:end if end >= 0 else len(line)]

    def pass_logo(self):
        """Waits until the start-up logo's colour cycling runs (the logo then waits for a
        key: one typed earlier would be eaten by its reader's abort test), types Esc and
        waits for the file list."""
        assert self.pump_until(lambda t: len(t.raw) > 0), "the program sent nothing"
        started = time.time()
        self.pump_until(lambda t: time.time() - started > 0.5)
        os.write(self.fd, b"\x1b")
        assert self.pump_until(lambda t: t.shows("D I R E C T O R Y")), "the file list after the logo"
        self.pump(0.3)

    def type(self, keys, quiet=0.6):
        os.write(self.fd, keys)
        return self.pump(quiet)

    def wait(self, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            self.pump(0.1, 0.2)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                return status
        os.kill(self.pid, signal.SIGKILL)
        return os.waitpid(self.pid, 0)[1]


class TextScreen(unittest.TestCase):
    def check_screen(self, terminal, folder, name, pointer=None):
        """The terminal's cells are the snapshot's; at `pointer` (column, row), the driver's
        pointer, which snapshots leave out: the cell with its colours swapped."""
        with open(os.path.join(folder, name + ".txt"), encoding="utf-8") as f:
            lines = f.read().split("\n")[:25]
        with open(os.path.join(folder, name + ".json")) as f:
            snapshot = json.load(f)
        left, top = (COLUMNS - 80) // 2, (ROWS - 25) // 2
        for row in range(25):
            shown = "".join(terminal.screen.buffer[top + row][left + column].data for column in range(80))
            self.assertEqual(shown, lines[row], f"{name}: row {row}")
            attrs = snapshot["attrs"][row]
            for column in range(80):
                attribute = int(attrs[column * 2:column * 2 + 2], 16)
                cell = terminal.screen.buffer[top + row][left + column]
                colours = (EGA[attribute & 15], EGA[(attribute >> 4) & 7])
                if (column, row) == pointer:
                    colours = colours[::-1]
                self.assertEqual((cell.fg, cell.bg), colours,
                                 f"{name}: colours of row {row} column {column}")
        if not terminal.screen.cursor.hidden:
            self.assertEqual([terminal.screen.cursor.x - left, terminal.screen.cursor.y - top], snapshot["cursor"], name)

    def test_cells_equal_the_snapshots_and_a_move_costs_little(self):
        with tempfile.TemporaryDirectory() as folder:
            headless(folder, "sync\nkey Esc\nsync\nsnap list\nkey Down\nsnap down\nkey H\nsnap help\n"
                             "key Esc\nsync\nkey O\nsnap options\n")
            terminal = Terminal(folder)
            terminal.pass_logo()
            self.check_screen(terminal, folder, "list")
            sent = terminal.type(b"\x1b[B")
            self.check_screen(terminal, folder, "down")
            self.assertLessEqual(len(sent), 200, "bytes sent for one move in the file list")
            terminal.type(b"H")
            self.check_screen(terminal, folder, "help")
            terminal.type(b"\x1b")
            terminal.type(b"O")
            self.check_screen(terminal, folder, "options")
            os.kill(terminal.pid, signal.SIGTERM)
            terminal.wait()

    def test_a_small_terminal_is_told_the_size_needed_until_it_grows(self):
        with tempfile.TemporaryDirectory() as folder:
            terminal = Terminal(folder)
            terminal.pass_logo()
            fcntl.ioctl(terminal.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 20, 60, 0, 0))
            terminal.screen.resize(20, 60)
            os.kill(terminal.pid, signal.SIGWINCH)
            self.assertTrue(terminal.pump_until(lambda t: t.shows("needs a terminal of 80 x 25"), 5))
            fcntl.ioctl(terminal.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            terminal.screen.resize(ROWS, COLUMNS)
            os.kill(terminal.pid, signal.SIGWINCH)
            self.assertTrue(terminal.pump_until(lambda t: t.shows("D I R E C T O R Y"), 5))
            os.kill(terminal.pid, signal.SIGTERM)
            terminal.wait()

    def test_a_click_in_the_file_list_does_what_the_same_click_does_headless(self):
        # The middle of a cell of the list's first column (column 12, row 12): in driver units
        # (8 x 8 a cell) for the harness, as an SGR report (1-based cells of the terminal,
        # where the screen is centred) for the terminal.
        column, row = 12, 12
        with tempfile.TemporaryDirectory() as folder:
            headless(folder, f"sync\nkey Esc\nsync\nclick left {column * 8 + 4} {row * 8 + 4}\nsnap clicked\n",
                     mouse=True)
            terminal = Terminal(folder, env={"KALEIDON_MOUSE": "1"})
            terminal.pass_logo()
            name = terminal.word_at(column, row)
            self.assertRegex(name, r"^[A-Z0-9]+\.[A-Z0-9]+$", "a file name under the click")
            x, y = (COLUMNS - 80) // 2 + column + 1, (ROWS - 25) // 2 + row + 1
            terminal.type(f"\x1b[<0;{x};{y}M".encode(), quiet=0.2)
            terminal.type(f"\x1b[<0;{x};{y}m".encode())
            self.assertTrue(terminal.shows(name))
            self.check_screen(terminal, folder, "clicked", pointer=(column, row))
            os.kill(terminal.pid, signal.SIGTERM)
            terminal.wait()

    def test_clicks_far_from_the_middle_land_in_the_cells_clicked(self):
        # The file list keeps the pointer within rows 2-23 and columns 0-78 of the screen;
        # clicks near those edges must act on the cell under them: a file at the top, one
        # at the bottom of the second column (their characteristics open), HELP and the
        # first letter of OPTIONS at the right of the command line. Each click comes as
        # soon as the Esc that closed the last one is drawn, while the list puts the pointer
        # back on its cursor after that key: the click must still act where it was made.
        # Some clicks come as a press and its release in one write, as a quick click over
        # a slow link or from a tool does: the program must still see the button down.
        # The files are those the list shows under the clicks (None: the name there).
        clicks = [(6, 5, None, False), (25, 21, None, True),
                  (68, 23, "SELECT HELP DESIRED", False), (71, 23, "OPTIONS MENU", True)]
        with tempfile.TemporaryDirectory() as folder:
            terminal = Terminal(folder, env={"KALEIDON_MOUSE": "1"})
            terminal.pass_logo()
            left, top = (COLUMNS - 80) // 2, (ROWS - 25) // 2
            # The names as the list first shows them, before any click redraws it.
            for k, (column, row, expected, together) in enumerate(clicks):
                if expected is None:
                    name = terminal.word_at(column, row)
                    self.assertRegex(name, r"^[A-Z0-9]+\.[A-Z0-9]+$", f"a file name at column {column}, row {row}")
                    clicks[k] = (column, row, "File name: " + name, together)
            for column, row, expected, together in clicks:
                x, y = left + column + 1, top + row + 1
                press, release = f"\x1b[<0;{x};{y}M".encode(), f"\x1b[<0;{x};{y}m".encode()
                if together:
                    terminal.type(press + release, quiet=0.2)
                else:
                    terminal.type(press, quiet=0.2)
                    terminal.type(release, quiet=0.2)
                self.assertTrue(terminal.pump_until(lambda t: t.shows(expected), 5),
                                f"a click at column {column}, row {row}: {expected}")
                terminal.type(b"\x1b", quiet=0.2)
                self.assertTrue(terminal.pump_until(lambda t: not t.shows(expected), 5), "back to the list")
            os.kill(terminal.pid, signal.SIGTERM)
            terminal.wait()


def sixel_image(raw, folder):
    """The last sixel image of the stream, decoded by sixel2png."""
    start = raw.rfind(b"\x1bP")
    end = raw.find(b"\x1b\\", start)
    if start < 0 or end < 0:
        return None
    sixel = os.path.join(folder, "frame.six")
    with open(sixel, "wb") as f:
        f.write(raw[start:end + 2])
    png = os.path.join(folder, "frame.png")
    subprocess.run(["sixel2png", "-i", sixel, "-o", png], check=True, timeout=60)
    return Image.open(png).convert("RGB")


def kitty_image(raw):
    """The last image of the stream sent in the kitty graphics protocol, decoded here:
    the APC chunks (ESC _ G keys ; data ESC \) of one transmission joined, the base64 and
    the compression (o=z) undone, and the pixels read as RGB (f=24), RGBA (f=32) or PNG
    (f=100). The keys of its first chunk come with it."""
    chunks = []
    at = 0
    while True:
        start = raw.find(b"\x1b_G", at)
        if start < 0:
            break
        end = raw.find(b"\x1b\\", start)
        if end < 0:
            break
        control, _, data = raw[start + 3:end].partition(b";")
        keys = dict(item.split(b"=", 1) for item in control.split(b",") if b"=" in item)
        chunks.append((keys, data))
        at = end + 2
    first = max((i for i, (keys, _) in enumerate(chunks) if keys.get(b"a") in (b"T", b"t")), default=None)
    if first is None:
        return None, {}
    keys = chunks[first][0]
    data = bytearray()
    for index in range(first, len(chunks)):
        if index > first and chunks[index][0].get(b"a") is not None:
            raise AssertionError("another command inside a chunked transmission")
        data += chunks[index][1]
        if chunks[index][0].get(b"m", b"0") == b"0":
            break
    else:
        raise AssertionError("the transmission ends without a chunk of m=0")
    payload = base64.b64decode(bytes(data), validate=True)
    if keys.get(b"o") == b"z":
        payload = zlib.decompress(payload)
    form = keys.get(b"f", b"32")
    if form == b"100":
        return Image.open(io.BytesIO(payload)).convert("RGB"), keys
    width, height = int(keys[b"s"]), int(keys[b"v"])
    mode = {b"24": "RGB", b"32": "RGBA"}[form]
    if len(payload) != width * height * len(mode):
        raise AssertionError(f"{len(payload)} bytes of pixels for {width} x {height} {mode}")
    return Image.frombytes(mode, (width, height), payload).convert("RGB"), keys


class Pictures(unittest.TestCase):
    def assert_scaled_copy(self, snapshot, decoded, factor, tolerance, name):
        """Every pixel of `decoded` is the snapshot's pixel under it, the snapshot enlarged
        `factor` times, within `tolerance` of each component."""
        self.assertEqual(decoded.size, (snapshot.width * factor, snapshot.height * factor), name)
        want = snapshot.convert("RGB").resize(decoded.size, Image.NEAREST)
        difference = ImageChops.difference(want, decoded)
        if max(high for _, high in difference.getextrema()) > tolerance:
            box = difference.point(lambda v: 255 if v > tolerance else 0).getbbox()
            x, y = box[0], box[1]
            self.fail(f"{name}: pixel {x},{y} is {decoded.getpixel((x, y))} where the snapshot has "
                      f"{want.getpixel((x, y))}")

    def test_sixel_frames_decode_to_the_snapshot(self):
        # The picture, its mode, the terminal's size in cells of 10 x 20 (the last row kept
        # free) and the whole factor that fits.
        # A terminal that says how large a sixel image it takes gets none larger (xterm
        # drops a larger one whole).
        cases = [("SPIRAL.GIF", "0x13", (100, 30), None, 2),
                 ("SPIRAL.GIF", "0x13", (100, 30), (639, 500), 1),
                 ("PLASMA.GIF", "0x101", (130, 50), None, 2),
                 ("MANDEL.GIF", "0x107", (130, 53), None, 1)]
        for name, mode, size, limit, factor in cases:
            with self.subTest(name, limit=limit), tempfile.TemporaryDirectory() as folder:
                headless(folder, "snap pic\n", [name])
                with open(os.path.join(folder, "pic.json")) as f:
                    self.assertEqual(json.load(f)["mode"], mode)
                snapshot = Image.open(os.path.join(folder, "pic.png"))
                terminal = Terminal(folder, [name], answer_attributes=b"\x1b[?62;4;22c", size=size,
                                    sixel_limit=limit)
                # Found through the device attributes: no sixel image without them.
                self.assertTrue(terminal.pump_until(lambda t: b"\x1b\\" in t.raw[t.raw.rfind(b"\x1bP"):]
                                                    if b"\x1bP0;1;0q" in t.raw else False, 30),
                                "a sixel image was sent")
                terminal.pump(0.3)
                decoded = sixel_image(bytes(terminal.raw), folder)
                # Registers are set in percent: a component may be off by one step of 255/100.
                self.assert_scaled_copy(snapshot, decoded, factor, 3, name)
                os.kill(terminal.pid, signal.SIGTERM)
                terminal.wait()

    def test_kitty_frame_decodes_to_the_snapshot(self):
        with tempfile.TemporaryDirectory() as folder:
            headless(folder, "snap pic\n", ["SPIRAL.GIF"])
            snapshot = Image.open(os.path.join(folder, "pic.png"))
            terminal = Terminal(folder, ["SPIRAL.GIF"], env={"KALEIDON_TERMINAL_GRAPHICS": "kitty"})
            self.assertTrue(terminal.pump_until(lambda t: b"m=0;" in t.raw, 30), "a kitty image was sent")
            terminal.pump(0.3)
            decoded, keys = kitty_image(bytes(terminal.raw))
            self.assertIsNotNone(decoded)
            # Shown without moving the cursor, as image 1 (so the next frame replaces it).
            self.assertEqual((keys.get(b"C"), keys.get(b"i")), (b"1", b"1"))
            # RGB is exact: no tolerance. 320 x 200 in 1000 x 580 pixels: enlarged twice.
            self.assert_scaled_copy(snapshot, decoded, 2, 0, "SPIRAL.GIF")
            os.kill(terminal.pid, signal.SIGTERM)
            terminal.wait()

    def test_half_blocks_show_the_picture(self):
        with tempfile.TemporaryDirectory() as folder:
            headless(folder, "snap pic\n", ["SPIRAL.GIF"])
            snapshot = Image.open(os.path.join(folder, "pic.png")).convert("RGB")
            terminal = Terminal(folder, ["SPIRAL.GIF"], env={"KALEIDON_TERMINAL_GRAPHICS": "blocks"})
            terminal.pump_until(lambda t: t.screen.buffer[29][97].data == "\u2580", 30)
            terminal.pump(0.3)
            # 320 x 200 in 100 x 60 half cells: 96 x 60, from column 2.
            cells = [terminal.screen.buffer[row][column] for row in range(30) for column in range(2, 98)]
            self.assertTrue(all(c.data == "\u2580" for c in cells))
            plain = sum(1 for c in cells if c.fg == c.bg)
            self.assertGreater(plain, 0)
            # A cell in the middle of a single-colour area has that colour.
            colours = {snapshot.getpixel((x, y)) for x in range(160, 164) for y in range(96, 104)}
            if len(colours) == 1:
                colour = "%02x%02x%02x" % colours.pop()
                self.assertEqual(terminal.screen.buffer[15][50].fg, colour)
            os.kill(terminal.pid, signal.SIGTERM)
            terminal.wait()


class Settings(unittest.TestCase):
    def run_ending(self, ending):
        with tempfile.TemporaryDirectory() as folder:
            before, after = os.path.join(folder, "before"), os.path.join(folder, "after")
            script = f'stty -g > {before}; "{KALEIDON}"; stty -g > {after}'
            # The run's temporary folder goes with the run, however it ends.
            temporary = os.path.join(folder, "tmp")
            os.mkdir(temporary)
            terminal = Terminal(folder, shell=["/bin/sh", "-c", script], env={"TMPDIR": temporary})
            self.assertTrue(terminal.pump_until(lambda t: len(t.raw) > 0 and os.listdir(temporary), 10))
            children = subprocess.run(["pgrep", "-P", str(terminal.pid)], capture_output=True, text=True).stdout.split()
            self.assertEqual(len(children), 1)
            self.assertEqual(len(os.listdir(temporary)), 1)
            ending(terminal, int(children[0]))
            terminal.wait()
            with open(before) as f, open(after) as g:
                self.assertEqual(f.read(), g.read())
            self.assertIn(b"\x1b[?1049l", bytes(terminal.raw))
            self.assertEqual(os.listdir(temporary), [])

    def test_settings_are_restored_and_the_temporary_folder_removed_after_each_ending(self):
        def normal(terminal, pid):
            terminal.pass_logo()
            terminal.type(b"\x1b", quiet=0.3)   # the file list's Esc: the question to leave
            terminal.type(b"y", quiet=0.3)
        endings = {"normal exit": normal,
                   "SIGTERM": lambda terminal, pid: os.kill(pid, signal.SIGTERM),
                   "SIGHUP": lambda terminal, pid: os.kill(pid, signal.SIGHUP),
                   "SIGINT": lambda terminal, pid: os.kill(pid, signal.SIGINT)}
        for name, ending in endings.items():
            with self.subTest(name):
                self.run_ending(ending)

    def test_ctrl_z_restores_the_settings_and_the_return_redraws(self):
        # A shell with job control, as the user's: the program stops at Ctrl-Z, the shell
        # notes the settings and waits for a line (typed in the restored cooked mode), then
        # brings the program back with fg; it is left normally.
        with tempfile.TemporaryDirectory() as folder:
            headless(folder, "sync\nkey Esc\nsync\nsnap list\n")
            files = {name: os.path.join(folder, name) for name in ("before", "stopped", "after")}
            script = (f'stty -g > {files["before"]}; "{KALEIDON}"; stty -g > {files["stopped"]}; '
                      f'echo stopped; read line; fg; stty -g > {files["after"]}')
            terminal = Terminal(folder, shell=["/bin/bash", "-m", "-c", script])
            terminal.pass_logo()
            terminal.type(b"\x1a", quiet=0.3)
            self.assertTrue(terminal.pump_until(lambda t: b"stopped" in t.raw and os.path.exists(files["stopped"])
                                                and os.path.getsize(files["stopped"]) > 0, 10),
                            "the program stopped and the shell went on")
            stopped = bytes(terminal.raw)
            self.assertIn(b"\x1b[?1049l", stopped[stopped.rfind(b"\x1b[?1049h"):], "the screen left at the stop")
            # What the terminal shows from here on is the program's drawing after fg alone.
            terminal.screen.reset()
            terminal.type(b"\r", quiet=0.3)
            self.assertTrue(terminal.pump_until(lambda t: t.shows("D I R E C T O R Y"), 10), "redrawn after fg")
            terminal.pump(0.3)
            TextScreen.check_screen(self, terminal, folder, "list")
            terminal.type(b"\x1b", quiet=0.3)
            terminal.type(b"y", quiet=0.3)
            terminal.wait()
            with open(files["before"]) as f:
                before = f.read()
            for name in ("stopped", "after"):
                with open(files[name]) as f:
                    self.assertEqual(f.read(), before, f"the settings {name}")


if __name__ == "__main__":
    # usage: terminal_pty_test.py KALEIDON DEMO_FOLDER [TEST ...]
    KALEIDON, DEMO = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
