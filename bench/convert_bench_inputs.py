"""The inputs of the conversion benchmarks: every well-formed picture of the corpus (none
of its bad/ folders) that ImageMagick reads, as asked of `identify`, linked into a folder
tree of its own (the corpus may be read-only, and the outputs are written beside it) and
listed one a line for the peer. Made once: a second call finds the list and returns.

    convert_bench_inputs.py CORPUS FOLDER LIST
"""
import concurrent.futures
import os
import subprocess
import sys


def readable(path):
    try:
        return subprocess.run(["identify", "-quiet", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=60).returncode == 0
    except subprocess.TimeoutExpired:
        return False


def main():
    corpus, folder, listing = sys.argv[1:4]
    if os.path.exists(listing):
        return
    candidates = []
    for root, dirs, files in os.walk(corpus):
        dirs[:] = sorted(d for d in dirs if d != "bad")
        if os.path.samefile(root, corpus):
            continue  # the corpus's own notes and sums
        candidates += [os.path.join(root, name) for name in sorted(files)]
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        verdicts = list(pool.map(readable, candidates))
    chosen = []
    for path, ok in zip(candidates, verdicts):
        if not ok:
            continue
        link = os.path.join(folder, os.path.relpath(path, corpus))
        os.makedirs(os.path.dirname(link), exist_ok=True)
        os.symlink(os.path.abspath(path), link)
        chosen.append(link)
    with open(listing + ".part", "w") as out:
        out.writelines(line + "\n" for line in chosen)
    os.rename(listing + ".part", listing)
    print("convert benchmarks: %d of %d corpus files" % (len(chosen), len(candidates)), file=sys.stderr)


main()
