#!/usr/bin/env bash
# Makes the Debian packages norvalto and libnorvalto-dev: sets up, builds in
# Release in its own folder (build-pkg/ at the top, or NORVALTO_PACKAGE_DIR),
# runs cpack and lintian, and prints the packages' paths.
# Two runs on one commit (or one release tarball) give the same packages byte
# for byte.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVALTO_PACKAGE_DIR:-$root/build-pkg}"
"$root/scripts/setup-deps.sh"

# Everything dated in the build (Qt's resource compiler stamps the files it
# embeds) and in the packages takes one date: SOURCE_DATE_EPOCH when given,
# else the commit's, else (no git: a release tarball) the newest changelog
# entry's. packaging/debian/SourceDate.cmake decides, for cpack too.
SOURCE_DATE_EPOCH="$(cmake "-DNORVALTO_SOURCE_DIR=$root" -P "$root/packaging/debian/SourceDate.cmake")"
export SOURCE_DATE_EPOCH

# Debian's own compiler and linker flags, -O2 and hardening included (not
# CMake's Release -O3); no -g, as there is no debug-symbols package to put it
# in. Set on every run, so a folder configured otherwise before is made a
# package build again.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all" DEB_CXXFLAGS_MAINT_STRIP="-g"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  "-DCMAKE_CXX_FLAGS=$cxxflags" -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "-DCMAKE_SHARED_LINKER_FLAGS=$ldflags" \
  -DNORVALTO_BUILD_TESTS=OFF -DNORVALTO_BUILD_BENCH=OFF -DBUILD_SHARED_LIBS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"

version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
arch="$(dpkg --print-architecture)"
packages=("$build/norvalto_${version}_${arch}.deb" "$build/libnorvalto-dev_${version}_${arch}.deb")
rm -f "${packages[@]}"
(cd "$build" && cpack -G DEB >/dev/null)

# No error may stay; each warning that does has its reason in the package's
# lintian overrides (packaging/debian/).
lintian --fail-on error "${packages[@]}"
printf '%s\n' "${packages[@]}"

# The web page: norvalto-web-<version>.zip of the site (scripts/build-web.sh),
# for any static host. The version is the one norvalto --version prints; the
# archive's entries are sorted and dated SOURCE_DATE_EPOCH, so that it too
# comes out the same byte for byte.
bash "$root/scripts/build-web.sh" >/dev/null
web="${NORVALTO_WEB_BUILD_DIR:-$root/build-web}"
web_version="$(sed -n 's/^#define NORVALTO_VERSION "\(.*\)"$/\1/p' "$web/wasm/platform/core/include/norvalto/Version.h")"
zip_file="$build/norvalto-web-${web_version}.zip"
python3 - "$web/site" "$zip_file" <<'PY'
import os, sys, time, zipfile
site, out = sys.argv[1], sys.argv[2]
stamp = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]  # zip dates begin in 1980
with zipfile.ZipFile(out + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for folder, dirs, files in os.walk(site):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            entry = zipfile.ZipInfo(os.path.relpath(path, site), stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.external_attr = 0o644 << 16
            with open(path, "rb") as source:
                archive.writestr(entry, source.read())
os.replace(out + ".part", out)
PY
# The archive opens and holds the site as built, index.html at its top.
check="$(mktemp -d)"
trap 'rm -rf "$check"' EXIT
python3 -m zipfile -e "$zip_file" "$check"
[[ -f "$check/index.html" ]] || { echo "package.sh: $zip_file has no index.html" >&2; exit 1; }
diff -r "$web/site" "$check" >/dev/null || { echo "package.sh: $zip_file differs from $web/site" >&2; exit 1; }
printf '%s\n' "$zip_file"
