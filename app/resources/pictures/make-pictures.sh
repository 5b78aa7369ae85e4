#!/usr/bin/env bash
# Redraws the About window's pictures into this folder (the results are
# committed; the build does not run this). Needs qt6-base-dev and cjpeg
# from libjpeg-turbo-progs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

g++ -std=c++17 -O1 -fPIC -o "$work/make-pictures" "$here/MakePictures.cpp" \
  $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make-pictures" "$work"

cjpeg -quality 90 -optimize -outfile "$here/about-panel.jpg" "$work/about-panel.ppm"
cjpeg -quality 92 -optimize -outfile "$here/vesperon-logo.jpg" "$work/vesperon-logo.ppm"
cp "$work/about-esci.png" "$here/about-esci.png"
