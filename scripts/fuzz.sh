#!/usr/bin/env bash
# Builds the engine's libFuzzer target with clang 14 (ASan + UBSan) and runs it.
# Usage: scripts/fuzz.sh [seconds]   (default 60; the corpus grows in build-fuzz/corpus)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="$root/build-fuzz"
"$root/scripts/setup-deps.sh" --fuzz
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNORVALTO_BUILD_FUZZ=ON -DNORVALTO_BUILD_GUI=OFF -DNORVALTO_BUILD_CLI=OFF -DNORVALTO_BUILD_TESTS=OFF -DNORVALTO_BUILD_BENCH=OFF -DNORVALTO_INSTALL=OFF
fi
cmake --build "$build" --target bank_fuzz --parallel "$(nproc)"
mkdir -p "$build/corpus"
cp -n "$root"/fuzz/corpus/* "$build/corpus/" 2>/dev/null || true
ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/bank_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=4096 -print_final_stats=1 "$build/corpus"
