#!/usr/bin/env bash
# Makes the Debian packages from an already built folder (cpack twice, to see
# that the packing is repeatable), checks their files and control fields,
# unpacks them into a scratch root and runs the programs from there, builds
# another project's program against the unpacked development package, and
# runs lintian when it is installed.
# Usage: check-packages.sh CPACK BUILD_DIR SOURCE_DIR WORK_DIR CXX LIBDIR WITH_CLI(ON|OFF)
set -euo pipefail
cpack=$1 build=$2 source=$3 work=$4 cxx=$5 libdir=$6 with_cli=$7
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }

# Pinned, so the two packings can be compared (otherwise the commit's date,
# or without git the changelog's: packaging/debian/SourceDate.cmake).
export SOURCE_DATE_EPOCH=1797336000
for run in first second; do
  (cd "$build" && "$cpack" -G DEB -B "$work/$run" >"$work/$run.log" 2>&1) ||
    { cat "$work/$run.log"; fail "cpack failed"; }
done
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
program="norvalto_${version}_${arch}.deb"
dev="libnorvalto-dev_${version}_${arch}.deb"
for deb in "$program" "$dev"; do
  [[ -f $work/first/$deb ]] || fail "cpack made no $deb: $(ls "$work/first")"
  cmp -s "$work/first/$deb" "$work/second/$deb" || fail "two packings of one build differ: $deb"
done
echo "packed twice, byte for byte the same: $program $dev"

# The files of each package, against what it must hold and nothing else.
files_of() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | sort; }
expected_program=(
  usr/bin/norvalto
  usr/share/applications/example.vesperon.Norvalto.desktop
  usr/share/doc/norvalto/changelog.gz
  usr/share/doc/norvalto/copyright
  usr/share/icons/hicolor/{16x16,32x32,48x48,128x128}/apps/example.vesperon.Norvalto.png
  usr/share/icons/hicolor/scalable/apps/example.vesperon.Norvalto.svg
  usr/share/man/man1/norvalto.1.gz
  usr/share/metainfo/example.vesperon.Norvalto.metainfo.xml
)
if [[ $with_cli == ON ]]; then
  expected_program+=(usr/bin/norvalto-cli usr/share/man/man1/norvalto-cli.1.gz
                     usr/share/locale/it/LC_MESSAGES/norvalto.mo)
fi
# A package whose lintian warnings are accepted carries the reasons.
overrides_of() {
  [[ ! -f $source/packaging/debian/$1.lintian-overrides ]] || echo "usr/share/lintian/overrides/$1"
}
# Every public header of the engine and its layer, as the source tree has them.
mapfile -t headers < <(cd "$source/bank/include" && find . -name '*.h' | sed 's|^\./|usr/include/|'
                       cd "$source/platform/core/include" && find . -name '*.h' | sed 's|^\./|usr/include/|')
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" | tr '[:upper:]' '[:lower:]')
expected_dev=(
  "${headers[@]}" usr/include/norvalto/BankExport.h usr/include/norvalto/core/Export.h usr/include/norvalto/Version.h
  usr/share/doc/libnorvalto-dev/changelog.gz
  usr/share/doc/libnorvalto-dev/copyright
  "usr/$libdir/libnorvalto_bank.a" "usr/$libdir/libnorvalto_core.a"
  "usr/$libdir/pkgconfig/norvalto-bank.pc"
  "usr/$libdir/cmake/Norvalto/"{NorvaltoConfig.cmake,NorvaltoConfigVersion.cmake,NorvaltoTargets.cmake}
  "usr/$libdir/cmake/Norvalto/NorvaltoTargets-${build_type:-noconfig}.cmake"
)
check_files() {
  local deb=$1; shift
  if ! diff <(printf '%s\n' "$@" | sort -u) <(files_of "$work/first/$deb") >"$work/files.diff"; then
    echo "files of $deb ('<' missing, '>' unexpected):"
    cat "$work/files.diff"
    fail "$deb holds other files than expected"
  fi
}
check_files "$program" "${expected_program[@]}" $(overrides_of norvalto)
check_files "$dev" "${expected_dev[@]}" $(overrides_of libnorvalto-dev)
echo "files as expected"

# Control fields: run-time needs that no library link shows, a dependency
# list that dpkg-shlibdeps computed, and the licence where Debian wants it.
depends=$(dpkg-deb -f "$work/first/$program" Depends)
for needed in fonts-wine qt6-translations-l10n xdg-utils qt6-qpa-plugins libqt6webenginecore6-bin 'libqt6widgets6 (>='; do
  [[ $depends == *"$needed"* ]] || fail "norvalto does not depend on $needed: $depends"
done
for deb in "$program" "$dev"; do
  [[ $(dpkg-deb -f "$work/first/$deb" Version) == "$version" ]] || fail "$deb: wrong Version"
  # Every date inside is the pinned one.
  dates=$(dpkg-deb --fsys-tarfile "$work/first/$deb" | tar -tv --full-time | awk '{print $4 " " $5}' | sort -u)
  [[ $dates == "$(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T')" ]] || fail "$deb: dates other than SOURCE_DATE_EPOCH: $dates"
done

root="$work/root"
for deb in "$program" "$dev"; do
  dpkg-deb -x "$work/first/$deb" "$root"
done
grep -q '^License: MIT$' "$root/usr/share/doc/norvalto/copyright" || fail "copyright names no MIT licence"
changelog_version=$(zcat "$root/usr/share/doc/norvalto/changelog.gz" | sed -n '1s/^norvalto (\([^)]*\)).*/\1/p')
[[ $changelog_version == "$version" ]] || fail "changelog's newest entry is $changelog_version, the package $version"
metainfo="$root/usr/share/metainfo/example.vesperon.Norvalto.metainfo.xml"
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d '"' -f 2)
[[ $release == "$version" ]] || fail "metainfo's newest release is $release, the package $version"
for binary in norvalto norvalto-cli; do
  [[ -f $root/usr/bin/$binary ]] || continue
  readelf -S "$root/usr/bin/$binary" | grep -q '\.symtab' && fail "$binary is not stripped"
  readelf -n "$root/usr/bin/$binary" | grep -q 'Build ID' || fail "$binary has no build ID"
done
echo "control fields, dates, copyright, changelog, metainfo release, stripped binaries with build IDs: as expected"

# The programs, run from the unpacked root.
if [[ $with_cli == ON ]]; then
  iban=$("$root/usr/bin/norvalto-cli" iban 05428 11101 123456)
  [[ $iban == IT60X0542811101000000123456 ]] || fail "norvalto-cli iban printed '$iban'"
  echo "unpacked norvalto-cli iban 05428 11101 123456: $iban"
fi
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/norvalto" --version)
[[ $answer == "norvalto $version" ]] || fail "norvalto --version printed '$answer'"
echo "unpacked norvalto --version: $answer"

# Another project's program against the unpacked development package, with
# find_package and with pkg-config.
consumer="$source/tests/consumer"
cmake -S "$consumer/find-package" -B "$work/find-package" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$root/usr" >"$work/find-package.log" 2>&1 &&
  cmake --build "$work/find-package" >>"$work/find-package.log" 2>&1 ||
  { cat "$work/find-package.log"; fail "the find_package consumer did not build against the package"; }
"$work/find-package/consumer"
export PKG_CONFIG_PATH="$root/usr/$libdir/pkgconfig"
# shellcheck disable=SC2046 # the flags are words
"$cxx" -std=c++17 -DNORVALTO_CONSUMER_WAY='"pkg-config"' "$consumer/Consumer.cpp" -o "$work/pkg-config-consumer" \
  $(pkg-config --cflags --libs norvalto-bank)
"$work/pkg-config-consumer"

if command -v lintian >/dev/null; then
  lintian --fail-on error "$work/first/$program" "$work/first/$dev" || fail "lintian reports errors"
  echo "lintian: no errors"
else
  echo "lintian is not installed: not run (scripts/setup-deps.sh installs it)"
fi
echo "packages checked"
