#!/usr/bin/env bash
# Builds the libFuzzer targets (gif_fuzz, lzw_fuzz) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into fuzz/build-clang, and, given "run", fuzzes the GIF
# reader on the GIF corpus (read in place):
#
#   fuzz/build.sh            build only
#   fuzz/build.sh run [SECONDS]   build, then fuzz gif_fuzz (600 s by default)
#
# New inputs go to fuzz/build-clang/corpus-gif, crashes to fuzz/build-clang/findings.
set -euo pipefail

fuzz_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$fuzz_dir/.." && pwd)
build_dir=${BUILD_DIR:-$fuzz_dir/build-clang}
corpus=${GIF_CORPUS:-$source_dir/../shared/corpus/gif}

# No -Werror here: clang warns about other things than the g++ the project is kept clean with.
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DKALEIDON_WERROR=OFF -DKALEIDON_TESTS=OFF -DKALEIDON_BENCH=OFF -DKALEIDON_FUZZ=ON >/dev/null
cmake --build "$build_dir" -j2 --target gif_fuzz lzw_fuzz

if [[ "${1:-}" == run ]]; then
  seconds=${2:-600}
  mkdir -p "$build_dir/corpus-gif" "$build_dir/findings"
  cd "$build_dir"
  KALEIDON_DISPLAY=headless ./fuzz/gif_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -jobs=1 -artifact_prefix="$build_dir/findings/" -print_final_stats=1 \
    "$build_dir/corpus-gif" "$corpus"
fi
