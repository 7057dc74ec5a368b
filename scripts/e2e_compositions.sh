#!/usr/bin/env bash
# End-to-end check of composition files and undo with real X input: a
# missing file on the command line is reported in a box over the window; the
# program opens a composition given on its command line (the title names
# it), the middle of three rectangles is removed (the title gets its "*")
# and Ctrl+Z brings it back, Ctrl+Shift+S saves the composition through the
# real file dialog under a name typed without its suffix, and the saved file
# holds the three rectangles with their names. After Test Render, Ctrl+C puts
# the picture on the clipboard, where another program reads it as a PNG with
# veltrane-render's pixels; a right click on the picture opens the context
# menu, which the screenshot shows; Close then ends the program without a
# question. A PNG veltrane-render wrote opens as its composition, and Ctrl+S
# then asks for a name instead of writing over the picture.
# Usage: scripts/e2e_compositions.sh [path/to/veltrane]
#        [path/to/veltrane-render] [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

e2e_prepare compositions "${1:-}" "${3:-}"
renderer=${2:-build/cli/veltrane-render}
[[ -x $renderer ]] || e2e_fail "no renderer at $renderer (build it first)"
command -v xclip >/dev/null || e2e_fail "xclip is not installed (bash scripts/install-deps.sh installs it)"
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT

list=(580 18)
picture_spot=(150 150)

# Three named rectangles over dark blue.
cat >"$work/scene.veltrane" <<'JSON'
{
  "format": "veltrane-composition",
  "version": 1,
  "background": "#102040",
  "rectangles": [
    { "name": "Sky", "x": 0, "y": 0, "width": 500, "height": 200,
      "style": "vertical", "from": "#2040C0", "to": "#C0E0FF" },
    { "name": "Sea", "x": 0, "y": 200, "width": 500, "height": 150,
      "style": "horizontal", "from": "#004080", "to": "#0080C0" },
    { "name": "Sand", "x": 0, "y": 350, "width": 500, "height": 150,
      "style": "diagonal1", "from": "#C0A060", "to": "#FFE0A0" }
  ]
}
JSON

# Waits up to ten seconds for the main window's title as desktops show it.
expect_title() {
  local shown="" waited
  for waited in $(seq 100); do
    shown=$(xdotool getwindowname "$WINDOW_ID" 2>/dev/null || true)
    [[ $shown == "$1" ]] && return 0
    sleep 0.1
  done
  e2e_fail "the window is titled \"$shown\", expected \"$1\""
}

e2e_start_xvfb

echo "== veltrane missing.veltrane opens the window and reports the file in a box over it"
e2e_start_app "$binary" "$work/missing.veltrane"
box=$(e2e_wait_for_window "Veltrane V1.0" "$WINDOW_ID")
[[ -n $box ]] || e2e_fail "no box reported the missing file"
xdotool key Return
for _ in $(seq 100); do
  [[ $(xdotool search --onlyvisible --name '^Veltrane V1\.0$' 2>/dev/null | wc -l) == 1 ]] && break
  sleep 0.1
done
e2e_click "${close_button[@]}"
e2e_wait_for_exit
[[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after Close the program is $APP_EXIT_CODE"
[[ ! -e $work/missing.veltrane ]] || e2e_fail "opening a missing file made it"

echo "== veltrane scene.veltrane opens the composition"
E2E_TITLE="scene.veltrane — Veltrane V1.0" e2e_start_app "$binary" "$work/scene.veltrane"

echo "== Remove the middle rectangle, Sea"
e2e_click "${list[@]}"
xdotool key Down Return
sleep 0.3
e2e_click "${remove_button[@]}"
[[ -n $(e2e_wait_for_window "Confirm Delete") ]] || e2e_fail "Remove asked no question"
xdotool key Return
e2e_wait_until_gone "Confirm Delete"
expect_title "*scene.veltrane — Veltrane V1.0"

echo "== Ctrl+Z brings it back, and the composition is the saved one again"
# Without a window manager the closed box leaves the keyboard focus nowhere;
# the user's click on the window gives it back.
xdotool windowfocus --sync "$WINDOW_ID"
xdotool key ctrl+z
expect_title "scene.veltrane — Veltrane V1.0"

echo "== Ctrl+Shift+S saves it through the file dialog"
xdotool key ctrl+shift+s
[[ -n $(e2e_wait_for_window "Save Composition As") ]] || e2e_fail "Ctrl+Shift+S opened no file dialog"
# The dialog maps before it takes keys; typing at once can lose the first characters.
sleep 1
xdotool type --delay 20 "$work/saved"
xdotool key Return
e2e_wait_until_gone "Save Composition As"
expect_title "saved.veltrane — Veltrane V1.0"
[[ -f $work/saved.veltrane ]] || e2e_fail "no file at $work/saved.veltrane: $(ls "$work")"
[[ $(ls "$work") == $'saved.veltrane\nscene.veltrane' ]] || e2e_fail "unexpected files: $(ls "$work")"
/usr/bin/python3 - "$work/scene.veltrane" "$work/saved.veltrane" <<'PYTHON' ||
import json, sys
opened, saved = (json.load(open(path)) for path in sys.argv[1:])
if opened != saved:
    sys.exit("saved %s\nopened %s" % (saved, opened))
PYTHON
  e2e_fail "the saved composition is not the one opened"

echo "== Test Render, then a right click on the picture opens the context menu over it"
e2e_click "${test_render_button[@]}"
[[ -n $(e2e_wait_for_window "System Result") ]] || e2e_fail "Test Render did not report \"Operation complete!\""
xdotool key Return
e2e_wait_until_gone "System Result"

echo "== Ctrl+C puts the picture on the clipboard, where other programs read veltrane-render's pixels"
xdotool windowfocus --sync "$WINDOW_ID"
xdotool key ctrl+c
offered=""
for _ in $(seq 50); do
  offered=$(xclip -selection clipboard -t TARGETS -o 2>/dev/null || true)
  grep -qx image/png <<<"$offered" && break
  sleep 0.1
done
grep -qx image/png <<<"$offered" || e2e_fail "the clipboard offers no image/png, only: $offered"
xclip -selection clipboard -t image/png -o >"$work/clipboard.png"
[[ $(identify -format %wx%h "$work/clipboard.png") == 500x500 ]] ||
  e2e_fail "the clipboard's picture is $(identify -format %wx%h "$work/clipboard.png"), not 500x500"
"$renderer" -o "$work/rendered.png" "$work/saved.veltrane" || e2e_fail "veltrane-render failed on the saved composition"
differing=$(compare -metric AE "$work/clipboard.png" "$work/rendered.png" null: 2>&1 || true)
[[ $differing == 0 ]] || e2e_fail "the clipboard's picture differs from veltrane-render's in $differing pixels"
# The window's own encoder made the bytes, not the clipboard's conversion: they
# are veltrane-render's file without the composition chunk the file carries.
python3 - "$work/rendered.png" "$work/rendered-plain.png" <<'PYTHON' || e2e_fail "veltrane-render's PNG could not be read"
import struct, sys
data = open(sys.argv[1], "rb").read()
plain, at = bytearray(data[:8]), 8
while at < len(data):
    (length,) = struct.unpack(">I", data[at:at + 4])
    chunk = data[at:at + 12 + length]
    if not (chunk[4:8] == b"iTXt" and chunk[8:].startswith(b"Veltrane composition\0")):
        plain += chunk
    at += 12 + length
open(sys.argv[2], "wb").write(plain)
PYTHON
cmp -s "$work/clipboard.png" "$work/rendered-plain.png" ||
  e2e_fail "the clipboard's PNG is not the file veltrane-render writes, less its composition"
rm -f "$work/clipboard.png" "$work/rendered.png"

# The window lies at 196, 121 (no window manager moves it); the menu opens
# down and right of the click, over the picture. Clicked near the top, the
# whole menu lies within the window and so in the screenshot.
menu_spot=(150 20)
menu_x=$((196 + 8 + ${menu_spot[0]} + 40))
menu_y=$((121 + 8 + ${menu_spot[1]} + 12))
import -window root "$work/screen.png"
[[ $(e2e_pixel "$work/screen.png" "$menu_x" "$menu_y") != 255,255,255 ]] ||
  e2e_fail "the picture is white where the menu will be; the check below would prove nothing"
xdotool mousemove --window "$WINDOW_ID" "${menu_spot[@]}" click 3
sleep 0.7
import -window root "$work/screen.png"
convert "$work/screen.png" -crop 651x513+196+121 +repage "$screenshot"
[[ $(e2e_pixel "$work/screen.png" "$menu_x" "$menu_y") == 255,255,255 ]] ||
  e2e_fail "no menu opened over the picture"
xdotool key Escape
sleep 0.3

echo "== Close ends the program without a question"
e2e_click "${close_button[@]}"
e2e_wait_for_exit
[[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after Close the program is $APP_EXIT_CODE"

echo "== veltrane scene.png opens the composition the picture carries; Ctrl+S asks for a name"
"$renderer" -o "$work/scene.png" "$work/saved.veltrane" || e2e_fail "veltrane-render failed on the saved composition"
cp "$work/scene.png" "$work/scene-before.png"
E2E_TITLE="scene.png — Veltrane V1.0" e2e_start_app "$binary" "$work/scene.png"
xdotool windowfocus --sync "$WINDOW_ID"
xdotool key ctrl+s
[[ -n $(e2e_wait_for_window "Save Composition As") ]] || e2e_fail "Ctrl+S on a picture's composition opened no file dialog"
sleep 1
xdotool key Escape
e2e_wait_until_gone "Save Composition As"
cmp -s "$work/scene.png" "$work/scene-before.png" || e2e_fail "Ctrl+S wrote over the picture"
echo "== Close ends the program without a question: nothing was changed"
e2e_click "${close_button[@]}"
e2e_wait_for_exit
[[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after Close the program is $APP_EXIT_CODE"

echo "PASS (screenshot: $screenshot)"
