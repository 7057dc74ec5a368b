#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine with apt-get (which
# pulls in what it depends on), checks the installed files, starts the
# installed program on a private Xvfb display and closes it, then removes the
# package again.
#
# This machine already has every build package, so to show that a fresh
# Debian 12 machine needs nothing else, every shared library and font file the
# running program has loaded must belong to a package that veltrane depends on,
# directly or through other packages.
#
# Installs and removes a package system-wide: run it as root, on CI or a
# machine you may change.
# Usage: scripts/check_package.sh   (VELTRANE_PACKAGE_BUILD_DIR, default build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

started=$SECONDS
build_dir=${VELTRANE_PACKAGE_BUILD_DIR:-build-package}
[[ $(id -u) -eq 0 ]] || e2e_fail "run as root: the package is installed system-wide"
e2e_require_tools

echo "== build and package ($build_dir)"
# Only what the package holds: no tests, no benchmarks.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELTRANE_BUILD_TESTS=OFF -DVELTRANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
rm -f "$build_dir"/veltrane_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
packages=("$build_dir"/veltrane_*.deb)
[[ ${#packages[@]} -eq 1 && -f ${packages[0]} ]] || e2e_fail "cpack made no single veltrane_*.deb"
deb=${packages[0]}
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Depends\):/  \1:/p'

remove_package() {
  if dpkg-query -W -f='${Status}' veltrane 2>/dev/null | grep -q "install ok installed"; then
    apt-get remove -y -qq veltrane >/dev/null
  fi
}
trap 'e2e_cleanup; remove_package' EXIT
remove_package

echo "== install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null

echo "== installed files"
for file in /usr/bin/veltrane /usr/bin/veltrane-render /usr/share/applications/veltrane.desktop \
  /usr/share/icons/hicolor/scalable/apps/veltrane.svg /usr/share/mime/packages/veltrane-composition.xml; do
  [[ -f $file ]] || e2e_fail "$file is not installed"
  dpkg -S "$file" >/dev/null || e2e_fail "$file does not belong to the package"
done
[[ $(command -v veltrane) == /usr/bin/veltrane ]] || e2e_fail "veltrane is not found on PATH"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate /usr/share/applications/veltrane.desktop || e2e_fail "the desktop entry is not valid"
else
  echo "  (desktop-file-validate is not installed: desktop entry not validated)"
fi
grep -qx "Exec=veltrane %f" /usr/share/applications/veltrane.desktop ||
  e2e_fail "the desktop entry does not start veltrane with the file it is given"
grep -qx "MimeType=application/x-veltrane-composition;" /usr/share/applications/veltrane.desktop ||
  e2e_fail "the desktop entry does not declare the composition file type"
# dpkg's trigger runs update-mime-database where shared-mime-info is installed.
if [[ -f /usr/share/mime/globs2 ]]; then
  grep -q '^[0-9]*:application/x-veltrane-composition:\*\.veltrane$' /usr/share/mime/globs2 ||
    e2e_fail "the MIME database does not know *.veltrane"
  grep -qx 'application/x-veltrane-composition application/json' /usr/share/mime/subclasses ||
    e2e_fail "the composition type is not a sub-class of JSON in the MIME database"
fi
grep -qx "Icon=veltrane" /usr/share/applications/veltrane.desktop || e2e_fail "the desktop entry names another icon"
/usr/bin/python3 -c 'import sys, xml.etree.ElementTree as xml
sys.exit(xml.parse(sys.argv[1]).getroot().tag != "{http://www.w3.org/2000/svg}svg")' \
  /usr/share/icons/hicolor/scalable/apps/veltrane.svg || e2e_fail "the icon is not an SVG document"

echo "== start the installed program"
e2e_start_xvfb
e2e_start_app /usr/bin/veltrane
loaded=$(grep -oE '/[^ ]+\.(so[.0-9]*|ttf|otf)$' "/proc/$APP_PID/maps" | sort -u)
# Desktops find the entry and its icon for a window by its class instance.
xprop -id "$WINDOW_ID" WM_CLASS | grep -q '= "veltrane",' || e2e_fail "the window's class is not veltrane"

echo "== everything it loaded comes from its dependencies"
# The packages veltrane needs, followed through every dependency; and those
# that apt-get also installs by default, its recommendations followed too.
closure() {
  apt-cache depends --recurse --no-suggests --no-conflicts --no-breaks --no-replaces --no-enhances "$@" veltrane |
    grep -v '^ ' | tr -d '<>' | sed 's/:.*//' | sort -u
}
needed=$(closure --no-recommends)
recommended=$(closure)
# dpkg knows a library under the name it was installed as, which after the
# merge of /lib into /usr/lib may be either spelling.
owner() {
  local path
  for path in "$1" "${1#/usr}"; do
    dpkg -S "$path" 2>/dev/null | head -n 1 | sed 's/[:,].*//' | grep . && return 0
  done
  return 1
}
required=0
optional=()
while read -r file; do
  package=$(owner "$file") || e2e_fail "$file belongs to no package"
  if grep -qx "$package" <<<"$needed"; then
    required=$((required + 1))
  elif grep -qx "$package" <<<"$recommended"; then
    optional+=("$file ($package)")
  else
    e2e_fail "$file comes from $package, which veltrane neither depends on nor gets recommended"
  fi
done <<<"$loaded"
echo "  $required files from its dependencies"
# Qt loads these only when present (cursor themes, for one) and goes on without them.
for file in "${optional[@]}"; do
  echo "  optional, from a recommended package: $file"
done

echo "== the installed renderer draws an example without a display"
rendered=$(mktemp -d)
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/veltrane-render --outdir "$rendered" examples/*.veltrane ||
  e2e_fail "veltrane-render failed on the examples"
for example in examples/*.veltrane; do
  picture=$rendered/$(basename "${example%.veltrane}").bmp
  [[ $(stat -c %s "$picture") == 750054 ]] || e2e_fail "veltrane-render wrote no 500 x 500 bitmap for $example"
done
rm -rf "$rendered"

echo "== Close ends it"
e2e_click 612 492
e2e_wait_for_exit
[[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after Close the program is $APP_EXIT_CODE"

echo "== remove"
apt-get remove -y -qq veltrane >/dev/null
[[ ! -e /usr/bin/veltrane ]] || e2e_fail "/usr/bin/veltrane is still there after removal"

echo "PASS: the package installs, starts and removes cleanly ($((SECONDS - started)) s)"
