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
# lintian must find no error and no warning in the package, except the
# maintainer address on localhost when the build kept its fallback maintainer,
# and appstreamcli no remark at all in the installed AppStream metadata.
#
# Installs and removes a package system-wide (and lintian and appstream when
# they are missing): run it as root, on CI or a machine you may change.
# Usage: scripts/check_package.sh   (VELTRANE_PACKAGE_BUILD_DIR, default build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

started=$SECONDS
build_dir=${VELTRANE_PACKAGE_BUILD_DIR:-build-package}
[[ $(id -u) -eq 0 ]] || e2e_fail "run as root: the package is installed system-wide"
e2e_require_tools
checkers=()
for package in lintian appstream desktop-file-utils; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || checkers+=("$package")
done
if ((${#checkers[@]} > 0)); then
  echo "== install the checkers: ${checkers[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${checkers[@]}" >/dev/null
fi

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
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Maintainer\|Depends\):/  \1:/p'

echo "== lintian"
# Errors and warnings only; lintian's own exit code also counts its notes.
lintian_report=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
problems=$(grep -E '^[EW]: ' <<<"$lintian_report" || true)
fallback=veltrane@localhost
if [[ $(dpkg-deb --field "$deb" Maintainer) == *"<$fallback>" ]]; then
  # The fallback address, in the Maintainer field and the changelog's entry.
  problems=$(grep -vE "^E: veltrane: bogus-mail-host(-in-debian-changelog)? (Maintainer )?$fallback( |$)" <<<"$problems" ||
    true)
  echo "  the fallback maintainer $fallback, which lintian reports as a bogus mail host (set VELTRANE_MAINTAINER)"
fi
[[ -z $problems ]] || e2e_fail "lintian reports:"$'\n'"$problems"
echo "  no other error or warning"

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
desktop=/usr/share/applications/org.veltrane.veltrane.desktop
metainfo=/usr/share/metainfo/org.veltrane.veltrane.metainfo.xml
for file in /usr/bin/veltrane /usr/bin/veltrane-render "$desktop" "$metainfo" \
  /usr/share/icons/hicolor/scalable/apps/veltrane.svg /usr/share/mime/packages/veltrane-composition.xml \
  /usr/share/man/man1/veltrane.1.gz /usr/share/man/man1/veltrane-render.1.gz \
  /usr/share/bash-completion/completions/veltrane /usr/share/bash-completion/completions/veltrane-render \
  /usr/share/zsh/vendor-completions/_veltrane /usr/share/zsh/vendor-completions/_veltrane-render \
  /usr/share/thumbnailers/veltrane.thumbnailer \
  /usr/share/doc/veltrane/copyright /usr/share/doc/veltrane/changelog.gz; do
  [[ -f $file ]] || e2e_fail "$file is not installed"
  dpkg -S "$file" >/dev/null || e2e_fail "$file does not belong to the package"
done
[[ $(command -v veltrane) == /usr/bin/veltrane ]] || e2e_fail "veltrane is not found on PATH"
for page in veltrane veltrane-render; do
  [[ $(man -w "$page") == /usr/share/man/man1/$page.1.gz ]] || e2e_fail "man does not find the page of $page"
done
# bash-completion loads a command's completion the first time it is asked
# for, and then answers 124 ("try again").
[[ ! -f /usr/share/bash-completion/bash_completion ]] ||
  bash -c 'source /usr/share/bash-completion/bash_completion; _completion_loader veltrane-render
    complete -p veltrane-render' | grep -q -- '-F _veltrane_render veltrane-render$' ||
  e2e_fail "bash-completion does not load the completion of veltrane-render"
desktop-file-validate "$desktop" || e2e_fail "the desktop entry is not valid"
appstream_report=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) &&
  ! grep -qE '^[A-Z]: ' <<<"$appstream_report" ||
  e2e_fail "appstreamcli validate --pedantic reports:"$'\n'"$appstream_report"
echo "  appstreamcli validate --pedantic: no remark"
grep -qx "Exec=veltrane %f" "$desktop" || e2e_fail "the desktop entry does not start veltrane with the file it is given"
grep -qx "MimeType=application/x-veltrane-composition;" "$desktop" ||
  e2e_fail "the desktop entry does not declare the composition file type"
# dpkg's trigger runs update-mime-database where shared-mime-info is installed.
if [[ -f /usr/share/mime/globs2 ]]; then
  grep -q '^[0-9]*:application/x-veltrane-composition:\*\.veltrane$' /usr/share/mime/globs2 ||
    e2e_fail "the MIME database does not know *.veltrane"
  grep -qx 'application/x-veltrane-composition application/json' /usr/share/mime/subclasses ||
    e2e_fail "the composition type is not a sub-class of JSON in the MIME database"
fi
grep -qx "Icon=veltrane" "$desktop" || e2e_fail "the desktop entry names another icon"
/usr/bin/python3 -c 'import sys, xml.etree.ElementTree as xml
sys.exit(xml.parse(sys.argv[1]).getroot().tag != "{http://www.w3.org/2000/svg}svg")' \
  /usr/share/icons/hicolor/scalable/apps/veltrane.svg || e2e_fail "the icon is not an SVG document"

echo "== start the installed program"
e2e_start_xvfb
e2e_start_app /usr/bin/veltrane
loaded=$(grep -oE '/[^ ]+\.(so[.0-9]*|ttf|otf)$' "/proc/$APP_PID/maps" | sort -u)
# Desktops find the entry and its icon for a window by its class instance.
xprop -id "$WINDOW_ID" WM_CLASS | grep -q '= "veltrane",' || e2e_fail "the window's class is not veltrane"
grep -qx "StartupWMClass=veltrane" "$desktop" || e2e_fail "the desktop entry does not claim the window's class"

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

echo "== file managers' thumbnails come from the installed renderer"
bash tests/package/check_thumbnailer.sh /usr/share/thumbnailers/veltrane.thumbnailer \
  /usr/share/mime/packages/veltrane-composition.xml /usr/bin examples || e2e_fail "the installed thumbnailer fails"

echo "== Close ends it"
e2e_click 612 492
e2e_wait_for_exit
[[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after Close the program is $APP_EXIT_CODE"

echo "== remove"
apt-get remove -y -qq veltrane >/dev/null
[[ ! -e /usr/bin/veltrane ]] || e2e_fail "/usr/bin/veltrane is still there after removal"

echo "PASS: the package is lintian and appstreamcli clean, installs, starts and removes cleanly ($((SECONDS - started)) s)"
