#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the end-to-end checks need,
# skipping the ones already present so a warm machine starts in seconds.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config zlib1g-dev libacl1-dev libattr1-dev
  qt6-base-dev qt6-base-private-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev
  fonts-liberation
  xvfb xdotool x11-utils x11-xkb-utils xclip imagemagick python3-pil python3-jsonschema pngcheck openbox
  graphicsmagick libvips-tools netpbm optipng
  at-spi2-core python3-pyatspi dbus-daemon dbus-bin
  libsm-dev
  clang libclang-rt-14-dev valgrind strace
  dpkg-dev desktop-file-utils
  appstream bash-completion zsh groff-base man-db
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "All build and test packages are installed."
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run this script as root (or install them with sudo apt-get install)." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
