"""The terminal front end as a user meets it, without a real terminal: the program runs
under a pseudo-terminal, keys are typed into it, and what it sends is read back through an
independent terminal emulator (pyte) and an independent sixel decoder (libsixel's
sixel2png). Each screen is compared with the program's own headless snapshot of the same
state; the terminal's settings (stty -g) must be the same after every kind of ending.

usage: terminal_pty_test.py KALEIDON DEMO_FOLDER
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

import pyte
from PIL import Image

KALEIDON = DEMO = None
COLUMNS, ROWS = 100, 30
CELL_W, CELL_H = 10, 20
# The PC's 16 text colours as the default text palette gives them.
EGA = ["000000", "0000aa", "00aa00", "00aaaa", "aa0000", "aa00aa", "aa5500", "aaaaaa",
       "555555", "5555ff", "55ff55", "55ffff", "ff5555", "ff55ff", "ffff55", "ffffff"]


def headless(folder, script, arguments=()):
    """The program's own snapshots of a scripted run."""
    path = os.path.join(folder, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    env = {"PATH": os.environ["PATH"], "HOME": folder, "KALEIDON_DISPLAY": "headless",
           "KALEIDON_SCRIPT": path, "KALEIDON_SNAPSHOTS": folder, "KALEIDON_MOUSE": "0"}
    subprocess.run([KALEIDON, *arguments], cwd=DEMO, env=env, check=False, timeout=60)


class Terminal:
    """The program under a pseudo-terminal, its output fed to pyte."""

    def __init__(self, folder, arguments=(), env=None, shell=None, answer_attributes=None):
        self.raw = bytearray()
        self.screen = pyte.Screen(COLUMNS, ROWS)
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
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, COLUMNS * CELL_W, ROWS * CELL_H))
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
                # The primary device attributes, answered as a terminal would.
                if self.answer and b"\x1b[c" in data:
                    os.write(self.fd, self.answer)
                last = time.time()
            elif time.time() - last > quiet:
                break
        self.raw += got
        self.stream.feed(bytes(got))
        return bytes(got)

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
    def check_screen(self, terminal, folder, name):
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
                self.assertEqual((cell.fg, cell.bg), (EGA[attribute & 15], EGA[(attribute >> 4) & 7]),
                                 f"{name}: colours of row {row} column {column}")
        if not terminal.screen.cursor.hidden:
            self.assertEqual([terminal.screen.cursor.x - left, terminal.screen.cursor.y - top], snapshot["cursor"], name)

    def test_cells_equal_the_snapshots_and_a_move_costs_little(self):
        with tempfile.TemporaryDirectory() as folder:
            headless(folder, "sync\nkey Esc\nsync\nsnap list\nkey Down\nsnap down\nkey F1\nsnap help\n")
            terminal = Terminal(folder)
            terminal.pump(quiet=1.5)
            terminal.type(b"\x1b")
            terminal.pump(quiet=1.0)
            self.check_screen(terminal, folder, "list")
            sent = terminal.type(b"\x1b[B")
            self.check_screen(terminal, folder, "down")
            self.assertLessEqual(len(sent), 200, "bytes sent for one move in the file list")
            terminal.type(b"\x1bOP")
            self.check_screen(terminal, folder, "help")
            os.kill(terminal.pid, signal.SIGTERM)
            terminal.wait()

    def test_a_small_terminal_is_told_the_size_needed_until_it_grows(self):
        with tempfile.TemporaryDirectory() as folder:
            terminal = Terminal(folder)
            terminal.pump(quiet=1.5)
            terminal.type(b"\x1b", quiet=1.0)
            fcntl.ioctl(terminal.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 20, 60, 0, 0))
            terminal.screen.resize(20, 60)
            os.kill(terminal.pid, signal.SIGWINCH)
            terminal.pump(quiet=1.0)
            self.assertIn("needs a terminal of 80 x 25", "\n".join(terminal.screen.display))
            fcntl.ioctl(terminal.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            terminal.screen.resize(ROWS, COLUMNS)
            os.kill(terminal.pid, signal.SIGWINCH)
            terminal.pump(quiet=1.0)
            self.assertIn("D I R E C T O R Y", "\n".join(terminal.screen.display))
            os.kill(terminal.pid, signal.SIGTERM)
            terminal.wait()


class Pictures(unittest.TestCase):
    def test_sixel_frame_decodes_to_the_snapshot(self):
        with tempfile.TemporaryDirectory() as folder:
            headless(folder, "snap pic\n", ["SPIRAL.GIF"])
            snapshot = Image.open(os.path.join(folder, "pic.png"))
            terminal = Terminal(folder, ["SPIRAL.GIF"], answer_attributes=b"\x1b[?62;4;22c")
            terminal.pump(quiet=1.5)
            raw = bytes(terminal.raw)
            start = raw.rfind(b"\x1bP")
            end = raw.find(b"\x1b\\", start)
            self.assertGreaterEqual(start, 0, "a sixel image was sent (found through the device attributes)")
            sixel = os.path.join(folder, "frame.six")
            with open(sixel, "wb") as f:
                f.write(raw[start:end + 2])
            png = os.path.join(folder, "frame.png")
            subprocess.run(["sixel2png", "-i", sixel, "-o", png], check=True, timeout=60)
            decoded = Image.open(png).convert("RGB")
            # 320 x 200 in 1000 x 580 pixels: enlarged twice.
            factor = decoded.width // snapshot.width
            self.assertEqual(factor, 2)
            self.assertEqual(decoded.size, (snapshot.width * factor, snapshot.height * factor))
            want = snapshot.convert("RGB").load()
            got = decoded.load()
            for y in range(decoded.height):
                for x in range(decoded.width):
                    a, b = want[x // factor, y // factor], got[x, y]
                    # Registers are set in percent: a component may be off by one step of 255/100.
                    if max(abs(a[i] - b[i]) for i in range(3)) > 3:
                        self.fail(f"pixel {x},{y}: {b} where the snapshot has {a}")
            os.kill(terminal.pid, signal.SIGTERM)
            terminal.wait()

    def test_half_blocks_show_the_picture(self):
        with tempfile.TemporaryDirectory() as folder:
            headless(folder, "snap pic\n", ["SPIRAL.GIF"])
            snapshot = Image.open(os.path.join(folder, "pic.png")).convert("RGB")
            terminal = Terminal(folder, ["SPIRAL.GIF"], env={"KALEIDON_TERMINAL_GRAPHICS": "blocks"})
            terminal.pump(quiet=1.5)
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
            terminal.pump(quiet=1.5)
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
            terminal.type(b"\x1b", quiet=1.0)   # the logo
            terminal.type(b"\x1b", quiet=1.0)   # the file list's Esc: the question to leave
            terminal.type(b"y", quiet=1.0)
        endings = {"normal exit": normal,
                   "SIGTERM": lambda terminal, pid: os.kill(pid, signal.SIGTERM),
                   "SIGHUP": lambda terminal, pid: os.kill(pid, signal.SIGHUP),
                   "SIGINT": lambda terminal, pid: os.kill(pid, signal.SIGINT)}
        for name, ending in endings.items():
            with self.subTest(name):
                self.run_ending(ending)


if __name__ == "__main__":
    KALEIDON, DEMO = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
