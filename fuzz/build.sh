#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*_fuzz.cpp) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into fuzz/build-clang, and, given "run", fuzzes one of them
# on its folder of the corpus (read in place):
#
#   fuzz/build.sh                          build only
#   fuzz/build.sh run TARGET [SECONDS]     build, then fuzz TARGET (600 s by default)
#
# TARGET is gif, lzw, pcx, bmp, tga, jpeg, gem_img, macpaint, iff, tiff or hpgl; the seeds are
# ../shared/corpus/<format> (lzw uses the GIF folder, gem_img img/, macpaint mac/). New
# inputs go to fuzz/build-clang/corpus-<target>, crashes to fuzz/build-clang/findings-<target>.
set -euo pipefail

fuzz_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$fuzz_dir/.." && pwd)
build_dir=${BUILD_DIR:-$fuzz_dir/build-clang}
corpus_root=${CORPUS_ROOT:-$source_dir/../shared/corpus}

targets=()
for source in "$fuzz_dir"/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done

# No -Werror here: clang warns about other things than the g++ the project is kept clean with.
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DKALEIDON_WERROR=OFF -DKALEIDON_TESTS=OFF -DKALEIDON_BENCH=OFF -DKALEIDON_FUZZ=ON >/dev/null

if [[ "${1:-}" != run ]]; then
  cmake --build "$build_dir" -j2 --target "${targets[@]}"
  exit 0
fi

target=${2:?which target: gif, lzw, pcx, bmp, tga, jpeg, gem_img, macpaint, iff, tiff or hpgl}
seconds=${3:-600}
seeds=$corpus_root/$target
[[ $target == lzw ]] && seeds=$corpus_root/gif
[[ $target == gem_img ]] && seeds=$corpus_root/img
[[ $target == macpaint ]] && seeds=$corpus_root/mac
cmake --build "$build_dir" -j2 --target "${target}_fuzz"
mkdir -p "$build_dir/corpus-$target" "$build_dir/findings-$target"
cd "$build_dir"
KALEIDON_DISPLAY=headless "./fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -jobs=1 -artifact_prefix="$build_dir/findings-$target/" -print_final_stats=1 \
  "$build_dir/corpus-$target" "$seeds"
