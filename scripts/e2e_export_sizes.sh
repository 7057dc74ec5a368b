#!/usr/bin/env bash
# End-to-end check of Export Picture As… at other sizes with real X input:
# Ctrl+Shift+E opens the real file dialog, the size is typed into its boxes
# (Alt+Z reaches the width, Tab the height) and the file written is byte for
# byte what veltrane-render --size writes for the same composition. A large
# export shows its busy box over the window while the picture is drawn, and
# the window paints meanwhile; the next export offers the size chosen.
# Usage: scripts/e2e_export_sizes.sh [path/to/veltrane]
#        [path/to/veltrane-render] [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

e2e_prepare export_sizes "${1:-}" "${3:-}"
renderer=${2:-build/cli/veltrane-render}
[[ -x $renderer ]] || e2e_fail "no renderer at $renderer (build it first)"
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT

cat >"$work/card.veltrane" <<'JSON'
{
  "format": "veltrane-composition",
  "version": 1,
  "background": "#102040",
  "rectangles": [
    { "name": "Sky", "x": 0, "y": 0, "width": 500, "height": 200,
      "style": "vertical", "from": "#2040C0", "to": "#C0E0FF" },
    { "name": "Sun", "x": -40, "y": 30, "width": 160, "height": 160,
      "style": "diamond1", "from": "#FFFF00", "to": "#FF0000" },
    { "name": "Sand", "x": 0, "y": 350, "width": 500, "height": 150,
      "style": "diagonal1", "from": "#C0A060", "to": "#FFE0A0" }
  ]
}
JSON

# Ctrl+Shift+E, then the file's name and, when given, the size typed as a
# user does; prints the file dialog's id.
export_as() {
  local name=$1 width=${2:-} height=${3:-} dialog
  xdotool windowfocus --sync "$WINDOW_ID"
  xdotool key ctrl+shift+e
  dialog=$(e2e_wait_for_window "Export Picture As")
  [[ -n $dialog ]] || e2e_fail "Ctrl+Shift+E opened no file dialog"
  # The dialog maps before it takes keys; typing at once can lose the first characters.
  sleep 1
  xdotool type --delay 20 "$work/$name"
  if [[ -n $width ]]; then
    xdotool key alt+z ctrl+a
    xdotool type --delay 20 "$width"
    xdotool key Tab ctrl+a
    xdotool type --delay 20 "$height"
  fi
  xdotool key Return
  echo "$dialog"
}

# Waits up to thirty seconds for a picture: it is renamed into place only once
# complete, so once it is there it is whole.
wait_for_file() {
  for _ in $(seq 300); do
    [[ -f $work/$1 ]] && return 0
    sleep 0.1
  done
  e2e_fail "no file at $work/$1: $(ls "$work")"
}

same_as_renderer() {
  local picture=$1 size=$2
  "$renderer" --size "$size" -o "$work/rendered-$picture" "$work/card.veltrane" ||
    e2e_fail "veltrane-render --size $size failed"
  cmp -s "$work/$picture" "$work/rendered-$picture" ||
    e2e_fail "$picture differs from veltrane-render's at $size"
  rm -f "$work/rendered-$picture"
}

e2e_start_xvfb
E2E_TITLE="card.veltrane — Veltrane V1.0" e2e_start_app "$binary" "$work/card.veltrane"

echo "== Export at 1920 x 1080 writes veltrane-render's file"
dialog=$(export_as wallpaper.png 1920 1080)
e2e_wait_until_closed "$dialog"
wait_for_file wallpaper.png
same_as_renderer wallpaper.png 1920x1080

echo "== A large export shows its busy box while the window paints, then writes veltrane-render's file"
dialog=$(export_as large.bmp 8192 8192)
e2e_wait_until_closed "$dialog"
busy=$(e2e_wait_for_window "Export Picture As" "$dialog")
[[ -n $busy ]] || e2e_fail "no busy box showed while the large picture was drawn"
import -window root "$work/screen.png"
convert "$work/screen.png" -crop 651x513+196+121 +repage "$screenshot"
rm -f "$work/screen.png"
e2e_wait_until_closed "$busy"
wait_for_file large.bmp
same_as_renderer large.bmp 8192x8192
rm -f "$work/large.bmp"

echo "== The next export offers the size chosen last"
dialog=$(export_as again.bmp)
e2e_wait_until_closed "$dialog"
wait_for_file again.bmp
[[ $(identify -format %wx%h "$work/again.bmp") == 8192x8192 ]] ||
  e2e_fail "the next export is $(identify -format %wx%h "$work/again.bmp"), not the 8192x8192 chosen before"

echo "== Close ends the program"
# The busy box goes a moment after the file is complete.
e2e_wait_until_gone "Export Picture As"
e2e_click "${close_button[@]}"
e2e_wait_for_exit
[[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after Close the program is $APP_EXIT_CODE"

echo "PASS (screenshot: $screenshot)"
