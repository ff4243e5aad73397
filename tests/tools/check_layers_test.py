#!/usr/bin/env python3
"""The layer check on small trees: it passes includes that point down and names, with file
and line, an include of a higher layer, of a peer, and of a folder outside the order."""
import pathlib
import subprocess
import sys
import tempfile

checker = sys.argv[1]
cases = [
    # (what, files {path: text}, expected lines of the report; [] = passes)
    ("downward includes pass",
     {"LAYERS": "base\nmiddle\ntop\n",
      "base/a.h": "#pragma once\n", "middle/b.cpp": '#include "base/a.h"\n#include <vector>\n',
      "top/c.cpp": '#include "middle/b.h"\n#include "base/a.h"\n#include "top/c.h"\n#include "local.h"\n'},
     []),
    ("an upward include is named with its line",
     {"LAYERS": "base\ntop\n", "base/a.cpp": '// first\n#include "base/a.h"\n#include "top/b.h"\n', "top/b.h": ""},
     ["src/base/a.cpp:3: includes top/b.h: top/ is a higher layer than base/"]),
    ("peers may not include each other",
     {"LAYERS": "base\nleft right  # peers\n", "left/a.cpp": '#include "right/b.h"\n', "right/b.h": ""},
     ["src/left/a.cpp:1: includes right/b.h: right/ and left/ are peers"]),
    ("a folder outside the order is refused",
     {"LAYERS": "base\n", "base/a.cpp": '#include "stray/b.h"\n', "stray/b.h": ""},
     ["src/base/a.cpp:1: includes stray/b.h, but src/stray/ is not in src/LAYERS",
      "src/stray/b.h: folder src/stray/ is not in src/LAYERS"]),
]
failures = 0
for what, files, expected in cases:
    with tempfile.TemporaryDirectory() as folder:
        src = pathlib.Path(folder) / "src"
        for name, text in files.items():
            path = src / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        run = subprocess.run([sys.executable, checker, str(src)], capture_output=True, text=True)
        lines = [line for line in run.stdout.splitlines() if line.startswith("src/")]
        want_status = 1 if expected else 0
        if sorted(lines) != sorted(expected) or run.returncode != want_status:
            failures += 1
            print(f"FAIL {what}: status {run.returncode}, report:\n{run.stdout}")
print(f"{len(cases) - failures} of {len(cases)} cases pass")
sys.exit(1 if failures else 0)
