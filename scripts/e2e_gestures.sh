#!/usr/bin/env bash
# End-to-end check of the picture's gestures with real X input: the program
# opens a composition given on its command line, the pointer drags its one
# rectangle by 60 x 30 picture pixels and then draws a second rectangle on
# the empty part of the picture, Ctrl+S saves the composition over the file,
# and the file holds both where the pointer left them. The same drag on a
# window shown at QT_SCALE_FACTOR=2 moves the rectangle by the same picture
# pixels, twice as many screen pixels.
# Usage: scripts/e2e_gestures.sh [path/to/veltrane] [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

e2e_prepare gestures "${1:-}" "${2:-}"
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT

write_scene() {
  cat >"$work/scene.veltrane" <<'JSON'
{
  "format": "veltrane-composition",
  "version": 1,
  "background": "#000000",
  "rectangles": [
    { "name": "Box", "x": 100, "y": 100, "width": 100, "height": 80,
      "style": "horizontal", "from": "#FF0000", "to": "#0000FF" }
  ]
}
JSON
}

# Presses the left button at picture pixel (x1, y1) of a window shown at
# `scale`, moves the pointer there in steps and releases it at (x2, y2).
drag_on_picture() {
  local scale=$1 x1=$2 y1=$3 x2=$4 y2=$5 step
  local ax=$(((8 + x1) * scale)) ay=$(((8 + y1) * scale)) bx=$(((8 + x2) * scale)) by=$(((8 + y2) * scale))
  xdotool mousemove --window "$WINDOW_ID" "$ax" "$ay"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --window "$WINDOW_ID" $((ax + (bx - ax) * step / 10)) $((ay + (by - ay) * step / 10))
    sleep 0.05
  done
  sleep 0.1
  xdotool mouseup 1
  sleep 0.3
}

# Fails unless the saved file holds exactly these records, "x,y,width,height" each.
expect_records() {
  /usr/bin/python3 - "$work/scene.veltrane" "$@" <<'PYTHON' || e2e_fail "the saved composition is not what the pointer left"
import json, sys
saved = json.load(open(sys.argv[1]))
found = ["%d,%d,%d,%d" % (r["x"], r["y"], r["width"], r["height"]) for r in saved["rectangles"]]
if found != sys.argv[2:]:
    sys.exit("saved %s, expected %s" % (found, sys.argv[2:]))
PYTHON
}

save_and_close() {
  xdotool windowfocus --sync "$WINDOW_ID"
  xdotool key ctrl+s
  for _ in $(seq 100); do
    [[ $(xdotool getwindowname "$WINDOW_ID" 2>/dev/null || true) == "scene.veltrane — Veltrane V1.0" ]] && break
    sleep 0.1
  done
  [[ $(xdotool getwindowname "$WINDOW_ID") == "scene.veltrane — Veltrane V1.0" ]] ||
    e2e_fail "Ctrl+S left the title at \"$(xdotool getwindowname "$WINDOW_ID")\""
  e2e_click $((close_button[0] * $1)) $((close_button[1] * $1))
  e2e_wait_for_exit
  [[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after Close the program is $APP_EXIT_CODE"
}

# The doubled window lies at 392, 242 and is 1302 x 1026 screen pixels.
e2e_start_xvfb 1800x1400x24

echo "== a drag moves the rectangle, a drag on the empty picture draws one, Ctrl+S saves both"
write_scene
E2E_TITLE="scene.veltrane — Veltrane V1.0" e2e_start_app "$binary" "$work/scene.veltrane"
drag_on_picture 1 150 140 210 170
drag_on_picture 1 300 300 350 340
import -window "$WINDOW_ID" "$screenshot"
save_and_close 1
expect_records 160,130,100,80 300,300,50,40

echo "== at display scale 2 the same drag moves it by the same picture pixels"
write_scene
QT_SCALE_FACTOR=2 E2E_TITLE="scene.veltrane — Veltrane V1.0" e2e_start_app "$binary" "$work/scene.veltrane"
drag_on_picture 2 150 140 210 170
save_and_close 2
expect_records 160,130,100,80

echo "PASS"
