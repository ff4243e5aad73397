#!/usr/bin/env python3
"""What ./run builds is enough to install: `cmake --install` copies files the build makes
(the window module, the logo and demo pictures, the desktop icon), so the target ./run
builds must depend on every target that makes them. Read from the target graph of a fresh
build folder configured as ./run configures it."""
import pathlib
import re
import subprocess
import sys
import tempfile

source = pathlib.Path(sys.argv[1])
# The targets whose output the install rules copy from the build folder.
installed_outputs = {"kaleidon_window", "demo_pictures", "desktop_icon"}

targets = re.findall(r"--target\s+((?:[A-Za-z0-9_]+\s*)+)", (source / "run").read_text())
if not targets:
    sys.exit("FAIL: ./run names no --target")
wanted = targets[0].split()

with tempfile.TemporaryDirectory() as folder:
    build = pathlib.Path(folder)
    # Custom targets are left out of the graph unless asked for.
    (build / "CMakeGraphVizOptions.cmake").write_text("set(GRAPHVIZ_CUSTOM_TARGETS TRUE)\n")
    subprocess.run(["cmake", "-S", str(source), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                    "-DKALEIDON_TESTS=OFF", "-DKALEIDON_BENCH=OFF", "--graphviz=" + str(build / "targets.dot")],
                   check=True, stdout=subprocess.DEVNULL)
    dot = (build / "targets.dot").read_text()

labels = dict(re.findall(r'"(node\d+)" \[ label = "([^"]+)"', dot))
edges = {}
for tail, head in re.findall(r'"(node\d+)" -> "(node\d+)"', dot):
    edges.setdefault(labels[tail], set()).add(labels[head])
built, todo = set(), list(wanted)
while todo:
    target = todo.pop()
    if target not in built:
        built.add(target)
        todo.extend(edges.get(target, ()))
missing = sorted(installed_outputs - built)
if missing:
    sys.exit("FAIL: ./run builds %s, which leaves out %s; cmake --install needs them" % (" ".join(wanted), ", ".join(missing)))
print("run builds what installs: ok")
