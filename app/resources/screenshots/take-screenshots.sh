#!/usr/bin/env bash
# Takes the screenshots the AppStream metainfo lists (main-window.png,
# about.png) and the list window's (list-window.png) into this folder, from
# the program's windows on a virtual X display, at 1x and, as -2x.png, at 2x.
# The results are committed; the build never runs this.
# Usage: take-screenshots.sh [BUILD_DIR]   (default: build/ at the top)
# Needs the packages of scripts/setup-deps.sh (xvfb among them).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="${1:-$root/build}"

"$root/scripts/setup-deps.sh"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target norvalto_screenshots --parallel 2

# No window manager, so the pictures are the windows' own pixels without a
# frame; 1x as most of the program's users see it, and 2x.
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
unset QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
list="$root/tests/lists/fixtures/office-accounts.csv"
QT_SCALE_FACTOR=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$build/app/norvalto_screenshots" "$here" "$list"
QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 2560x2048x24" "$build/app/norvalto_screenshots" "$here" "$list" -2x
