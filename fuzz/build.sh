#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*_fuzz.cpp) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into fuzz/build-clang; given "run", fuzzes one of them; given
# "merge", folds what a run found into the target's committed corpus, minimised.
#
#   fuzz/build.sh                          build only
#   fuzz/build.sh run TARGET [SECONDS]     build, then fuzz TARGET (600 s by default)
#   fuzz/build.sh merge TARGET             minimise into fuzz/corpus/TARGET
#
# Two kinds of target (fuzz/README.md):
#   gif pcx bmp tga jpeg tiff gem_img iff macpaint hpgl
#       the whole reader as a view runs it: panel, mode, drawing, viewer (tens a second)
#   gif_store pcx_store bmp_store tga_store jpeg_store tiff_store eps_store gem_img_store
#   iff_store macpaint_store hpgl_store png_store
#       header, checks and decoding into the store, nothing shown (a thousand a second)
#   lzw          the GIF LZW decoder alone
#   index_file   the parser of the index files (.KNX)
#
# A run reads the committed corpus fuzz/corpus/TARGET and the seeds ../shared/corpus/<format>
# in place (lzw uses the GIF folder, gem_img img/, macpaint mac/; index_file has no seeds
# there). New inputs go to fuzz/build-clang/corpus-TARGET, crashes to
# fuzz/build-clang/findings-TARGET. MAX_LEN (65536 by default) caps the input length of a
# run, MERGE_MAX_LEN (4096) that of the inputs a merge keeps.
set -euo pipefail

fuzz_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$fuzz_dir/.." && pwd)
build_dir=${BUILD_DIR:-$fuzz_dir/build-clang}
corpus_root=${CORPUS_ROOT:-$source_dir/../shared/corpus}
max_len=${MAX_LEN:-65536}
merge_max_len=${MERGE_MAX_LEN:-4096}

targets=()
for source in "$fuzz_dir"/*_fuzz.cpp; do targets+=("$(basename "$source" _fuzz.cpp)"); done

# The folder of ../shared/corpus a target takes its seeds from (none for index_file).
seeds_of() {
  local format=${1%_store}
  case $format in
    lzw) format=gif ;;
    gem_img) format=img ;;
    macpaint) format=mac ;;
    index_file) return 0 ;;
  esac
  [[ -d $corpus_root/$format ]] && echo "$corpus_root/$format"
  return 0
}

# No -Werror here: clang warns about other things than the g++ the project is kept clean with.
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fsanitize-coverage-ignorelist=$fuzz_dir/coverage_ignore.txt -fno-omit-frame-pointer -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DKALEIDON_WERROR=OFF -DKALEIDON_TESTS=OFF -DKALEIDON_BENCH=OFF -DKALEIDON_FUZZ=ON >/dev/null

if [[ "${1:-}" != run && "${1:-}" != merge ]]; then
  cmake --build "$build_dir" -j2 --target "${targets[@]/%/_fuzz}"
  exit 0
fi

command=$1
target=${2:?which target: ${targets[*]}}
[[ " ${targets[*]} " == *" $target "* ]] || { echo "no target $target: ${targets[*]}" >&2; exit 2; }
committed=$fuzz_dir/corpus/$target
found=$build_dir/corpus-$target
seeds=$(seeds_of "$target")
cmake --build "$build_dir" -j2 --target "${target}_fuzz"
mkdir -p "$committed" "$found" "$build_dir/findings-$target"
cd "$build_dir"
export KALEIDON_DISPLAY=headless
# Every input is written as a file for the reader to open: keep those files in memory.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

if [[ $command == run ]]; then
  seconds=${3:-600}
  "./fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
    -artifact_prefix="$build_dir/findings-$target/" -print_final_stats=1 \
    "$found" "$committed" ${seeds:+"$seeds"}
  exit 0
fi

# merge: the smallest set of inputs (each cut to MERGE_MAX_LEN, 4096 by default, so the
# committed corpus stays small) that keeps the coverage of the
# committed corpus, the run's finds and the seeds together replaces the committed corpus.
# The regression inputs (regression-*: a fault once found and mended) are kept whatever
# their coverage.
merged=$build_dir/merged-$target
rm -rf "$merged"
mkdir -p "$merged"
"./fuzz/${target}_fuzz" -merge=1 -timeout=10 -rss_limit_mb=2048 -max_len="$merge_max_len" \
  "$merged" "$committed" "$found" ${seeds:+"$seeds"}
find "$committed" -maxdepth 1 -name 'regression-*' -exec cp {} "$merged/" \;
rm -rf "$committed"
mv "$merged" "$committed"
echo "fuzz/corpus/$target: $(ls "$committed" | wc -l) inputs, $(du -sk "$committed" | cut -f1) KB"
