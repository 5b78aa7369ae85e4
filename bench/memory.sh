#!/usr/bin/env bash
# Memory of the running program (not a test): starts Norvalto, lets the web
# panel load its first page, then reports the resident memory (RSS, and PSS,
# which shares libraries fairly) of the program's own process and, apart, of
# the web engine's helper processes.
#
# Usage: memory.sh [--xvfb] [seconds to wait, default 6]
set -euo pipefail
seconds=6
source "$(dirname "${BASH_SOURCE[0]}")/norvalto-process.sh"
sleep "$seconds"

helpers=($(descendants "$main"))
echo "Memory $seconds s after start ($platform)"
line() { awk -v n="$1" -v r="$2" -v p="$3" 'BEGIN { printf "  %-34s RSS %7.1f MB   PSS %7.1f MB\n", n, r / 1024, p / 1024 }'; }
line "norvalto (main process)" "$(sum_smaps Rss $main)" "$(sum_smaps Pss $main)"
line "web engine (${#helpers[@]} processes)" "$(sum_smaps Rss "${helpers[@]}")" "$(sum_smaps Pss "${helpers[@]}")"
