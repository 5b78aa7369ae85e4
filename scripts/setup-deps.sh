#!/usr/bin/env bash
# Installs the Debian 12 packages Norvalto needs to build, run and test.
# Safe to run again: it installs only what is missing, and asks apt for
# nothing when everything is there. Usage: setup-deps.sh [--fuzz]
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev valgrind
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6webenginecore6-bin libgl-dev
  libjpeg62-turbo-dev
  fonts-wine
  xvfb xauth
  qt6-translations-l10n
  openbox xdotool xclip
  libcli11-dev libcsv-dev nlohmann-json3-dev python3-stdnum help2man libzip-dev libexpat1-dev libxlsxwriter-dev
  dpkg-dev file lintian appstream desktop-file-utils
  emscripten nodejs chromium
  gettext locales
)
# The web page's tests need npm; a nodejs from outside Debian brings its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

# The Italian messages are tested in it_IT.UTF-8, made from the locales
# package (4 MB; locales-all would take 220 MB for every language).
make_italian_locale() {
  locale -a 2>/dev/null | grep -qix 'it_IT\.utf-\?8' && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "The tests of Italian messages need the it_IT.UTF-8 locale; as root, run:" >&2
    echo "  sed -i 's/^# *it_IT.UTF-8 UTF-8/it_IT.UTF-8 UTF-8/' /etc/locale.gen && locale-gen" >&2
    return 0
  fi
  sed -i 's/^# *it_IT.UTF-8 UTF-8/it_IT.UTF-8 UTF-8/' /etc/locale.gen
  grep -qx 'it_IT.UTF-8 UTF-8' /etc/locale.gen || echo 'it_IT.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  make_italian_locale
  exit 0
fi

cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo sh -c "$cmd"
    exit 0
  fi
  echo "Norvalto needs these Debian packages, which are not installed: ${missing[*]}" >&2
  echo "Install them as root with:" >&2
  echo "  sudo sh -c '$cmd'" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
sh -c "$cmd"
make_italian_locale
