#!/usr/bin/env bash
# Redraws the PNG glyphs and program icons from the SVG drawings in this
# folder (the PNGs are committed; the build does not run this, so the
# program needs no SVG support at run time). Needs qt6-base-dev, qt6-svg-dev.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

g++ -std=c++17 -O1 -fPIC -o "$work/render-glyphs" "$here/RenderGlyphs.cpp" \
  $(pkg-config --cflags --libs Qt6Svg Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/render-glyphs" "$here" "$here"
