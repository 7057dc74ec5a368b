#!/usr/bin/env bash
# End-to-end check of start-up: without a display the program says so and
# exits; on an Xvfb display it opens one fixed-size window "Veltrane V1.0" at
# 196, 121 with a 651 x 513 client area and a black picture, and "Close" ends
# it. Writes a screenshot of the window.
# Usage: scripts/e2e_window.sh [path/to/veltrane] [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

e2e_prepare window "$@"

echo "== without a display"
code=0
errors=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" 2>&1 >/dev/null) || code=$?
[[ $code -ne 0 && $code -lt 128 ]] || e2e_fail "expected a plain failure without a display, got exit code $code"
grep -q "DISPLAY" <<<"$errors" || e2e_fail "no explanation on standard error: $errors"
code=0
env -u WAYLAND_DISPLAY DISPLAY=:999 QT_QPA_PLATFORM=xcb "$binary" >/dev/null 2>&1 || code=$?
[[ $code -ne 0 && $code -lt 128 ]] || e2e_fail "an unreachable display should end the program plainly, got exit code $code"

trap e2e_cleanup EXIT
e2e_start_xvfb
e2e_start_app "$binary"

echo "== window $WINDOW_ID on $DISPLAY"
[[ $(xdotool search --onlyvisible --name 'Veltrane' | wc -l) -eq 1 ]] || e2e_fail "expected exactly one window"
name=$(xdotool getwindowname "$WINDOW_ID")
[[ $name == "Veltrane V1.0" ]] || e2e_fail "caption is \"$name\""
geometry=$(xwininfo -id "$WINDOW_ID")
field() { awk -F: -v key="$1" '$1 ~ key { gsub(/ /, "", $2); print $2 }' <<<"$geometry"; }
[[ $(field "Absolute upper-left X") == 196 ]] || e2e_fail "left is $(field 'Absolute upper-left X'), expected 196"
[[ $(field "Absolute upper-left Y") == 121 ]] || e2e_fail "top is $(field 'Absolute upper-left Y'), expected 121"
[[ $(field "Width") == 651 ]] || e2e_fail "client width is $(field Width), expected 651"
[[ $(field "Height") == 513 ]] || e2e_fail "client height is $(field Height), expected 513"
hints=$(xprop -id "$WINDOW_ID" WM_NORMAL_HINTS)
grep -q "minimum size: 651 by 513" <<<"$hints" || e2e_fail "no fixed minimum size: $hints"
grep -q "maximum size: 651 by 513" <<<"$hints" || e2e_fail "no fixed maximum size: $hints"

import -window "$WINDOW_ID" "$screenshot"
# The picture's corners and middle, and the black background of "Back Color".
e2e_expect_pixels "$screenshot" 8,8=0,0,0 507,507=0,0,0 258,258=0,0,0 626,376=0,0,0
frame=$(e2e_pixel "$screenshot" 4 4)
[[ -n $frame && $frame != "0,0,0" ]] || e2e_fail "the window around the picture should not be black"

echo "== Close ends the program"
e2e_click 612 492
e2e_wait_for_exit
[[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after Close the program is $APP_EXIT_CODE"

echo "PASS (screenshot: $screenshot)"
