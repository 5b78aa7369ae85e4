#!/usr/bin/env bash
# Makes Debian packages from a source tree without git, as a release tarball
# has it: git archive of the checkout's HEAD, unpacked into a scratch folder,
# set up with only the engine and norvalto-cli (no window, no tests: quick),
# built and packed by cpack without SOURCE_DATE_EPOCH. The packages
# libnorvalto-dev and norvalto-cli must come out, every date in them the
# newest changelog entry's. Exits 77 (skipped) when the source is not a git
# checkout.
# Usage: check-archive-packages.sh CMAKE CPACK SOURCE_DIR WORK_DIR CXX [REVISION]
set -euo pipefail
cmake=$1 cpack=$2 source=$3 work=$4 cxx=$5 revision=${6:-HEAD}
fail() { echo "FAIL: $*"; exit 1; }

if [[ ! -e $source/.git ]] || ! command -v git >/dev/null ||
   ! git -C "$source" rev-parse --verify --quiet "$revision^{tree}" >/dev/null; then
  echo "SKIP: $source is not a git checkout (or git is missing): no git archive to make packages from"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/source"
git -C "$source" archive --format=tar "$revision" | tar -x -C "$work/source"
[[ ! -e $work/source/.git ]] || fail "git archive made a .git"
echo "source: git archive of $revision ($(git -C "$source" rev-parse --short "$revision")), in $work/source"
if [[ $revision == HEAD && -n $(git -C "$source" status --porcelain --untracked-files=no) ]]; then
  echo "note: the checkout has uncommitted changes, which this test does not see"
fi

# The date the packages must carry, read here with GNU date, independently
# of packaging/debian/SourceDate.cmake.
changelog_date=$(sed -n '/^ -- .*  \([A-Z][a-z][a-z], .*\)$/{s//\1/p;q}' "$work/source/packaging/debian/changelog")
[[ -n $changelog_date ]] || fail "no date in the changelog's newest entry"
epoch=$(date -u -d "$changelog_date" +%s)
expected=$(date -u -d "@$epoch" '+%F %T')
echo "newest changelog entry: $changelog_date, $epoch"

unset SOURCE_DATE_EPOCH
build="$work/build"
# Without optimisation: the build is for the packing, not for speed.
"$cmake" -S "$work/source" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_INSTALL_PREFIX=/usr -DNORVALTO_BUILD_GUI=OFF -DNORVALTO_BUILD_CLI=ON \
  -DNORVALTO_BUILD_TESTS=OFF -DNORVALTO_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "configure failed"; }
"$cmake" --build "$build" --parallel 2 >"$work/build.log" 2>&1 ||
  { tail -n 50 "$work/build.log"; fail "build failed"; }
(cd "$build" && "$cpack" -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
packages=("libnorvalto-dev_${version}_${arch}.deb" "norvalto-cli_${version}_${arch}.deb")
made=$(find "$build" -maxdepth 1 -name '*.deb' -printf '%f\n' | sort)
[[ $made == "$(printf '%s\n' "${packages[@]}" | sort)" ]] || fail "cpack made other packages than ${packages[*]}: $made"
for deb in "${packages[@]}"; do
  # The files' dates, in the data and in the control part.
  for part in --fsys-tarfile --ctrl-tarfile; do
    dates=$(dpkg-deb "$part" "$build/$deb" | tar -tv --full-time | awk '{print $4 " " $5}' | sort -u)
    [[ $dates == "$expected" ]] || fail "$deb ($part): dates other than the changelog's $expected: $dates"
  done
done
echo "packages: ${packages[*]}; every date in them the changelog's: $expected"

# The command-line package: the program, without the window's needs.
cli="$build/${packages[1]}"
files=$(dpkg-deb -c "$cli" | awk '{print $6}')
grep -qx './usr/bin/norvalto-cli' <<<"$files" || fail "norvalto-cli package has no usr/bin/norvalto-cli: $files"
! grep -qx './usr/bin/norvalto' <<<"$files" || fail "norvalto-cli package has the window"
depends=$(dpkg-deb -f "$cli" Depends)
[[ $depends != *qt6* && $depends != *fonts-wine* ]] || fail "norvalto-cli depends on the window's needs: $depends"
[[ $(dpkg-deb -f "$cli" Conflicts) == norvalto ]] || fail "norvalto-cli does not conflict with norvalto"
echo "norvalto-cli: the program without the window; Depends: $depends"
echo "packages from git archive checked"
