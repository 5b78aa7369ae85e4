#!/usr/bin/env bash
# Writes the seeds of the JPEG fuzz target into fuzz/corpus/jpeg/ (they are
# committed; the build does not run this). Each shows the decoder one feature
# of the format, on a small picture: libFuzzer cannot see inside Debian's
# libjpeg, so the variety has to come from the seeds. Needs cjpeg and
# jpegtran from libjpeg-turbo-progs, and python3.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/corpus/jpeg"
pictures="$here/../app/resources/pictures"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# A 17 x 9 picture of colour ramps: odd sizes leave partial blocks.
python3 - "$work/ramp.ppm" <<'PY'
import sys
w, h = 17, 9
pixels = bytes(v for y in range(h) for x in range(w) for v in (x * 15, y * 28, (x * y * 7) % 256))
open(sys.argv[1], 'wb').write(b'P6\n%d %d\n255\n' % (w, h) + pixels)
PY
ramp="$work/ramp.ppm"
cjpeg -quality 75 -outfile "$out/baseline-420.jpg" "$ramp"
cjpeg -quality 90 -sample 1x1 -outfile "$out/baseline-444.jpg" "$ramp"
cjpeg -quality 60 -sample 2x1 -optimize -outfile "$out/optimized-422.jpg" "$ramp"
cjpeg -grayscale -outfile "$out/grey.jpg" "$ramp"
cjpeg -progressive -outfile "$out/progressive.jpg" "$ramp"
cjpeg -arithmetic -outfile "$out/arithmetic.jpg" "$ramp"
cjpeg -restart 1B -outfile "$out/restart-every-block.jpg" "$ramp"
jpegtran -copy all -outfile "$out/transformed.jpg" -rotate 90 "$out/baseline-420.jpg"

# The program's own pictures.
cp "$pictures/vesperon-logo.jpg" "$out/vesperon-logo.jpg"
cp "$pictures/about-panel.jpg" "$out/about-panel.jpg"

python3 - "$out" <<'PY'
import sys
out = sys.argv[1]
def read(name): return open(f'{out}/{name}', 'rb').read()
def write(name, data): open(f'{out}/{name}', 'wb').write(data)
baseline = read('baseline-420.jpg')
scan = baseline.index(b'\xff\xda')
# Cut short: before the scan, inside it, and without the end marker.
write('truncated-header.jpg', baseline[:scan])
write('truncated-scan.jpg', baseline[:scan + (len(baseline) - scan) // 2])
write('no-end-marker.jpg', baseline[:-2])
progressive = read('progressive.jpg')
write('truncated-progressive.jpg', progressive[:len(progressive) * 2 // 3])
# A frame header asking for 60000 x 60000 pixels: refused before decoding.
frame = baseline.index(b'\xff\xc0') + 5
write('too-large.jpg', baseline[:frame] + (60000).to_bytes(2, 'big') * 2 + baseline[frame + 4:])
# A frame of zero lines.
write('zero-height.jpg', baseline[:frame] + (0).to_bytes(2, 'big') + baseline[frame + 2:])
write('only-start-marker.jpg', b'\xff\xd8')
PY
