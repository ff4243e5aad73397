#!/usr/bin/env python3
"""Checks that every include between the folders of src/ points down the layer order.

The order is src/LAYERS: one layer per line, bottom first; folders named on one line are
peers and may not include each other. A file may include headers of its own folder and of
the layers below it. Exits 1 after naming every file and line that breaks the order.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# Layers a folder may not include although they are below it: the converter drives the
# readers and writers and never reaches into the viewers.
FORBIDDEN = {"convert": {"view"}}


def read_layers(src):
    level = {}
    for number, line in enumerate((src / "LAYERS").read_text().splitlines()):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        for folder in line.split():
            level[folder] = number
    return level


def folder_of(relative):
    """The layer folder a path below src/ belongs to (sub-folders belong to their top)."""
    return relative.parts[0] if len(relative.parts) > 1 else None


def check(src):
    level = read_layers(src)
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(src)
        own = folder_of(relative)
        if own not in level:
            faults.append(f"src/{relative}: folder src/{own}/ is not in src/LAYERS")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = pathlib.PurePosixPath(match.group(1))
            if len(target.parts) < 2:
                continue   # a header beside the file, or a system-style name
            other = target.parts[0]
            if other == own:
                continue
            if other not in level:
                faults.append(f"src/{relative}:{number}: includes {target}, but src/{other}/ is not in src/LAYERS")
            elif other in FORBIDDEN.get(own, ()):
                faults.append(f"src/{relative}:{number}: includes {target}: {own}/ may not use {other}/")
            elif level[other] > level[own]:
                faults.append(f"src/{relative}:{number}: includes {target}: {other}/ is a higher layer than {own}/")
            elif level[other] == level[own]:
                faults.append(f"src/{relative}:{number}: includes {target}: {other}/ and {own}/ are peers")
    return faults


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src")
    faults = check(src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layer order of src/LAYERS (see docs/architecture.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
