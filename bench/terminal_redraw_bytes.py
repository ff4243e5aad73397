#!/usr/bin/env python3
"""The bytes the terminal front end sends for a change of the text screen: the program runs
under a pseudo-terminal of 100 x 30 (truecolour) in a folder whose file list is full, and
the bytes it writes after a key are counted once it has gone quiet.

    terminal_redraw_bytes.py KALEIDON FOLDER

Prints "cursor-move N" (Down in the file list), "help-page N" (the file list to the help
page) and "whole-screen N" (every cell of the file list sent again, as after a resize).
"""
import os
import pty
import select
import signal
import struct
import sys
import time
import fcntl
import termios

kaleidon, folder = sys.argv[1], sys.argv[2]
pid, fd = pty.fork()
if pid == 0:
    os.chdir(folder)
    os.execve(kaleidon, [kaleidon], {"PATH": os.environ["PATH"], "HOME": folder, "TERM": "xterm-256color",
                                     "COLORTERM": "truecolor", "KALEIDON_DISPLAY": "terminal", "KALEIDON_MOUSE": "0"})
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 1000, 600))


def read(quiet, limit=20.0):
    got = bytearray()
    end, last = time.time() + limit, time.time()
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.02)
        if ready:
            try:
                data = os.read(fd, 1 << 16)
            except OSError:
                break
            if not data:
                break
            got += data
            last = time.time()
        elif time.time() - last > quiet:
            break
    return bytes(got)


try:
    # The logo cycles its colours until a key: give it one once it runs.
    read(0.2, 5.0)
    time.sleep(0.5)
    read(0.05, 0.5)
    os.write(fd, b"\x1b")
    listing = read(0.5)
    if b"D I R E C T O R Y" not in listing:
        sys.exit("terminal_redraw_bytes: no file list")
    os.write(fd, b"\x1b[B")
    print("cursor-move", len(read(0.5)))
    os.write(fd, b"H")
    print("help-page", len(read(0.5)))
    os.write(fd, b"\x1b")
    read(0.5)
    os.kill(pid, signal.SIGWINCH)
    print("whole-screen", len(read(0.5)))
finally:
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
