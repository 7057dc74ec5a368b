#!/usr/bin/env bash
# End-to-end check of display scaling: with QT_SCALE_FACTOR=2 the window is
# twice as large in screen pixels, the controls work at their doubled places,
# and a rendered picture shows every picture pixel as a sharp 2 x 2 block.
# Writes a screenshot of the scaled window.
# Usage: scripts/e2e_scaling.sh [path/to/veltrane] [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

e2e_prepare scaling "$@"
export QT_SCALE_FACTOR=2
scale=2
work=$(mktemp -d)

trap 'e2e_cleanup; rm -rf "$work"' EXIT
# The window at 196, 121 with 651 x 513, all doubled, must fit on the screen.
e2e_start_xvfb 1920x1440x24
e2e_start_app "$binary"

echo "== window $WINDOW_ID on $DISPLAY at scale $scale"
geometry=$(xwininfo -id "$WINDOW_ID")
field() { awk -F: -v key="$1" '$1 ~ key { gsub(/ /, "", $2); print $2 }' <<<"$geometry"; }
[[ $(field "Width") == $((651 * scale)) ]] || e2e_fail "client width is $(field Width), expected $((651 * scale))"
[[ $(field "Height") == $((513 * scale)) ]] || e2e_fail "client height is $(field Height), expected $((513 * scale))"

# Clicks at the window coordinates (x, y) of the unscaled window.
click_at() { e2e_click $(($1 * scale)) $(($2 * scale)); }
type_at() { e2e_type_into $(($1 * scale)) $(($2 * scale)) "$3"; }

echo "== New; X 120, Y 120, W 260, H 260; style Diamond 1; Render This"
click_at "${new_button[@]}"
type_at "${x_box[@]}" 120
type_at "${y_box[@]}" 120
type_at "${w_box[@]}" 260
type_at "${h_box[@]}" 260
click_at "${diamond1_item[@]}"
click_at "${render_this_button[@]}"
# Away from every control, so no hover highlight is in the picture.
xdotool mousemove --window "$WINDOW_ID" 5 5
sleep 0.3
import -window "$WINDOW_ID" "$screenshot"

# The picture lies at 8, 8 (16, 16 on the screen). The rectangle is rendered:
# its middle is neither the black background nor an outline.
middle=$(e2e_pixel "$screenshot" $(((8 + 250) * scale)) $(((8 + 250) * scale)))
[[ -n $middle && $middle != "0,0,0" && $middle != "255,255,255" ]] ||
  e2e_fail "the rectangle is not rendered: its middle is $middle"

# Sharp: keeping one screen pixel of each 2 x 2 block and doubling it again
# gives back the same picture only if every block is one colour.
side=$((500 * scale))
convert "$screenshot" -crop "${side}x${side}+$((8 * scale))+$((8 * scale))" +repage "$work/picture.png"
convert "$work/picture.png" -sample 50% -sample 200% "$work/blocks.png"
differing=$(compare -metric AE "$work/picture.png" "$work/blocks.png" null: 2>&1 || true)
[[ $differing == 0 ]] || e2e_fail "$differing screen pixels differ from their 2 x 2 block: the picture is smoothed"

echo "== Close ends the program"
click_at "${close_button[@]}"
e2e_wait_for_exit
[[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after Close the program is $APP_EXIT_CODE"

echo "PASS (screenshot: $screenshot)"
