#!/usr/bin/env bash
# Builds a libFuzzer target with clang 14 (ASan + UBSan) and runs it.
# Usage: scripts/fuzz.sh [seconds] [target] [libFuzzer options...]
#   seconds  default 60
#   target   bank_fuzz (default), convert_fuzz, utf16_fuzz, workbook_fuzz,
#            xlsx_fuzz, xml_tokenizer_fuzz or jpeg_fuzz; see fuzz/CMakeLists.txt
# It starts from the committed corpus fuzz/corpus/<name>/ and grows a copy
# in build-fuzz/corpus/<name>/, which is kept between runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
target="${2:-bank_fuzz}"
shift $(($# > 2 ? 2 : $#))
build="$root/build-fuzz"
"$root/scripts/setup-deps.sh" --fuzz
# Configured every time, so that a target added since the last run is known.
# The sanitizers and libFuzzer's coverage reach every library through
# NORVALTO_SANITIZE; the fuzz programs add libFuzzer's main at their link.
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNORVALTO_BUILD_FUZZ=ON -DNORVALTO_SANITIZE=fuzzer-no-link,address,undefined \
  -DNORVALTO_BUILD_GUI=ON -DNORVALTO_BUILD_CLI=ON -DNORVALTO_BUILD_TESTS=OFF -DNORVALTO_BUILD_BENCH=OFF \
  -DNORVALTO_INSTALL=OFF >/dev/null
cmake --build "$build" --target "$target" --parallel "$(nproc)"
name="${target%_fuzz}"
corpus="$build/corpus/$name"
mkdir -p "$corpus"
cp -n "$root/fuzz/corpus/$name"/* "$corpus/" 2>/dev/null || true
ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=4096 -print_final_stats=1 -artifact_prefix="$build/" "$@" "$corpus"
