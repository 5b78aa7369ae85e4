#!/usr/bin/env bash
# The web page's figures: the whole site's size compressed with gzip (every
# file, the logo included; goal <= 100 KB) and the time until the first
# calculation can be made (fields painted, engine answering) against a bare
# page with the same fields, in the same headless run (goal <= 1.5x;
# bench/web-startup.mjs, which also gives the figure from the documents
# alone); and a
# 1,000,000-row CSV converted in the page's worker against norvalto-cli
# convert on the same file (goal within 3x; bench/web-convert.mjs), with the
# command line of build/ or $NORVALTO_CLI.
# Usage: bash bench/web-figures.sh [runs]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${NORVALTO_WEB_BUILD_DIR:-$root/build-web}"
bash "$root/scripts/build-web.sh" >/dev/null
(cd "$root/web/tests" && [[ -d node_modules ]] || npm ci --no-audit --no-fund --ignore-scripts >/dev/null)

echo "site, gzip -9 of every file:"
total=0
while IFS= read -r file; do
  size=$(gzip -9c "$file" | wc -c)
  total=$((total + size))
  printf '  %7d  %s\n' "$size" "${file#"$out/site/"}"
done < <(find "$out/site" -type f | sort)
printf '  %7d  in all (%.1f KB; goal <= 100 KB)\n' "$total" "$(echo "$total / 1024" | bc -l)"
printf 'single file norvalto.html: %d bytes, %d gzip -9\n' "$(wc -c < "$out/norvalto.html")" "$(gzip -9c "$out/norvalto.html" | wc -c)"
echo
node "$root/bench/web-startup.mjs" "$out/site" "${1:-15}"
echo
cli="${NORVALTO_CLI:-$root/build/cli/norvalto-cli}"
if [[ -x "$cli" ]]; then
  node "$root/bench/web-convert.mjs" "$out/site" "$cli" 1000000 3
else
  echo "no norvalto-cli at $cli (build it, or set NORVALTO_CLI): the list conversion is not measured"
fi
