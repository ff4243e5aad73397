#!/usr/bin/python3
"""Writes the plot of the hpgl-plot benchmark: the densest drawing of the corpus (a horse
of some 3,000 points in short strokes) repeated 5 x 3 times over C paper (21,844 x 16,764
plotter units), each copy shifted by whole plotter units. The copies' own pen and page
commands are left out: the plot selects C paper and pen 1 once, at its start.

    plot_bench_file.py OUT.PLT

The corpus lies beside the source tree (../shared/corpus); without it nothing is written
and the exit status is 1."""
import os
import re
import sys

CORPUS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "corpus", "hpgl",
                           "chiplotle__foal_by_douglas_repetto.hpgl")
COLUMNS, ROWS = 5, 3
STEP_X, STEP_Y = 4300, 5100   # the drawing reaches 4,231 x 4,963 units


def shifted(program, dx, dy):
    """The program with every coordinate pair of PA moved by (dx, dy)."""
    def move(match):
        numbers = [int(n) for n in match.group(1).split(",") if n.strip()]
        pairs = [str(v + (dx if i % 2 == 0 else dy)) for i, v in enumerate(numbers)]
        return "PA" + ",".join(pairs) + ";"
    return re.sub(r"PA([-0-9,\s]*);", move, program)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: plot_bench_file.py OUT.PLT")
    try:
        with open(CORPUS_FILE) as f:
            horse = f.read()
    except OSError as e:
        sys.exit("plot_bench_file.py: %s" % e)
    horse = re.sub(r"(PG|SP)[0-9]*;", "", horse)
    parts = ["IN;PS1;SP1;"]
    for row in range(ROWS):
        for column in range(COLUMNS):
            parts.append("PU;" + shifted(horse, column * STEP_X, row * STEP_Y))
    with open(sys.argv[1], "w") as out:
        out.write("".join(parts))


main()
