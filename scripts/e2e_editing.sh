#!/usr/bin/env bash
# End-to-end check of editing with real X input: New, typing into X and W, a
# style click and Remove with its question, then Close. Writes a screenshot of
# the window with the edited outline.
# Usage: scripts/e2e_editing.sh [path/to/veltrane] [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

e2e_prepare editing "$@"
after_new=$(dirname "$screenshot")/editing-after-new.png
after_remove=$(dirname "$screenshot")/editing-after-remove.png

trap e2e_cleanup EXIT
e2e_start_xvfb
e2e_start_app "$binary"

list_text=(524 12 86 14)   # where the list shows its selected entry

echo "== New, X 100, W 200, style Diagonal 1"
e2e_click "${new_button[@]}"
import -window "$WINDOW_ID" "$after_new"
darkest=$(e2e_darkest "$after_new" "${list_text[@]}")
((darkest < 100)) || e2e_fail "the list shows no entry after New"
e2e_type_into "${x_box[@]}" 100
e2e_type_into "${w_box[@]}" 200
e2e_click "${diagonal1_item[@]}"
import -window "$WINDOW_ID" "$screenshot"
# The record is now the rectangle 100..299 x 0..49 of the picture (at +8, +8 in
# the window): its outline is white, inside and outside stay black, and the
# default square's outline at the picture's corner is gone.
e2e_expect_pixels "$screenshot" \
  108,8=255,255,255 307,57=255,255,255 108,57=255,255,255 307,30=255,255,255 \
  200,50=0,0,0 308,57=0,0,0 107,30=0,0,0 8,8=0,0,0 57,57=0,0,0

echo "== Remove, answered with Enter (Yes is the default)"
e2e_click "${remove_button[@]}"
[[ -n $(e2e_wait_for_window "Confirm Delete") ]] || e2e_fail "Remove asked no question"
xdotool key Return
sleep 0.5
[[ -z $(xdotool search --onlyvisible --name '^Confirm Delete$' 2>/dev/null || true) ]] ||
  e2e_fail "the question is still open"
import -window "$WINDOW_ID" "$after_remove"
darkest=$(e2e_darkest "$after_remove" "${list_text[@]}")
((darkest > 200)) || e2e_fail "the list still shows an entry"
# Remove does not redraw: the outline stays until the next edit.
e2e_expect_pixels "$after_remove" 108,8=255,255,255 307,57=255,255,255

echo "== Close ends the program"
e2e_click "${close_button[@]}"
e2e_wait_for_exit
[[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after Close the program is $APP_EXIT_CODE"

echo "PASS (screenshot: $screenshot)"
