#!/usr/bin/env bash
# Installs the engine into a temporary prefix and builds a program of another
# project against it, with find_package and with pkg-config.
# Usage: install-consumers.sh static|shared SOURCE_DIR BUILD_DIR WORK_DIR CXX
#   static: installs the engine of BUILD_DIR (component Development)
#   shared: configures and builds the engine alone with BUILD_SHARED_LIBS=ON
#           in WORK_DIR first, and checks its SONAME and exported symbols
set -euo pipefail
mode=$1 source=$2 build=$3 work=$4 cxx=$5
rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"

if [[ $mode == shared ]]; then
  cmake -S "$source" -B "$work/engine" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=ON -DNORVALTO_BUILD_TESTS=OFF -DNORVALTO_BUILD_GUI=OFF -DNORVALTO_BUILD_CLI=OFF \
    -DNORVALTO_BUILD_BENCH=OFF >"$work/engine.log"
  cmake --build "$work/engine" --parallel 2 >>"$work/engine.log"
  build="$work/engine"
fi
cmake --install "$build" --component Development --prefix "$prefix" >/dev/null
if [[ $mode == shared ]]; then
  cmake --install "$build" --component Runtime --prefix "$prefix" >/dev/null
fi

libdir=$(dirname "$(find "$prefix" -name norvalto-bank.pc)")/..
for header in norvalto/BankClass.h norvalto/BankExport.h norvalto/core/Component.h norvalto/core/Export.h; do
  [[ -f $prefix/include/$header ]] || { echo "not installed: include/$header"; exit 1; }
done
[[ -f $libdir/cmake/Norvalto/NorvaltoConfigVersion.cmake ]] || { echo "no NorvaltoConfigVersion.cmake"; exit 1; }

if [[ $mode == shared ]]; then
  for lib in norvalto_bank norvalto_core; do
    soname=$(objdump -p "$libdir/lib$lib.so" | awk '$1 == "SONAME" {print $2}')
    [[ $soname == "lib$lib.so.1" ]] || { echo "lib$lib.so has SONAME '$soname', wanted lib$lib.so.1"; exit 1; }
  done
  # Only the public API is exported: the engine's own helpers, in
  # norvalto::detail (bank/detail/) or private to their unit, stay inside.
  exported=$(nm -D --defined-only -C "$libdir/libnorvalto_bank.so")
  grep -q 'norvalto::TIBAN::GetIban' <<<"$exported" || { echo "TIBAN::GetIban is not exported"; exit 1; }
  grep -q 'norvalto::Mod97CheckDigits' <<<"$exported" || { echo "Mod97CheckDigits is not exported"; exit 1; }
  # The helpers are there, named so, as local symbols: the check below would
  # prove nothing once they were renamed.
  symbols=$(nm --defined-only -C "$libdir/libnorvalto_bank.so")
  for helper in ItalianCin CarryThrough DigitsMod97OrThrow; do
    grep -q "norvalto::detail::$helper(" <<<"$symbols" ||
      { echo "no norvalto::detail::$helper in the library: update the names checked here"; exit 1; }
  done
  internal='norvalto::detail::|ItalianCin|CheckTextRemainder|CarryThrough|DigitsMod97OrThrow|TryDigitsMod97Unreduced'
  if grep -E "$internal" <<<"$exported"; then
    echo "internal helpers are exported"
    exit 1
  fi
  export LD_LIBRARY_PATH="$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cmake -S "$here/find-package" -B "$work/find-package" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/find-package.log"
cmake --build "$work/find-package" >>"$work/find-package.log"
"$work/find-package/consumer"

export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046 # the flags are words
"$cxx" -std=c++17 -DNORVALTO_CONSUMER_WAY='"pkg-config"' "$here/Consumer.cpp" -o "$work/pkg-config-consumer" \
  $(pkg-config --cflags --libs norvalto-bank)
"$work/pkg-config-consumer"
echo "pkg-config reports version $(pkg-config --modversion norvalto-bank)"
