#!/usr/bin/env bash
# End-to-end check of the quick commands' keys with real X input under the
# "us" and the "de" keyboard layout: two overlapping rectangles, the
# gradients shown while editing, and the drawing order changed and the
# colours swapped by key; the picture shows which rectangle lies on top.
# Then a colour typed into the colour dialog's hex field as it opens.
# On "de" the brackets need AltGr, so the Page keys are checked there, and
# the brackets as well. The second run also shows that the gradients setting
# is kept between runs.
# Usage: scripts/e2e_quick_keys.sh [path/to/veltrane] [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

e2e_prepare quick_keys "$@"
command -v setxkbmap >/dev/null || e2e_fail "setxkbmap is not installed (bash scripts/install-deps.sh installs it)"
trap e2e_cleanup EXIT
e2e_start_xvfb

# Column 30, row 35 of the picture (+8, +8 in the window) lies where both
# New squares overlap once the second is moved to X 25, below the labels.
# Black to white from left to right: the second square is dark there (5 of
# its 50 columns), the first bright (30 of 50), the second swapped brighter still.
probe=(38 43)
from_label=(548 193)

grey_at_probe() {
  local shot=$1 colour
  import -window "$WINDOW_ID" "$shot"
  colour=$(e2e_pixel "$shot" "${probe[@]}")
  [[ -n $colour ]] || e2e_fail "could not read $shot"
  echo "${colour%%,*}"
}

# $1 layout, $2 key, $3 what the probe should show (dark, bright, brighter).
expect_after_key() {
  local layout=$1 key=$2 wanted=$3 shot grey
  xdotool key --clearmodifiers "$key"
  sleep 0.3
  shot=$(dirname "$screenshot")/quick-keys-$layout-${key//+/-}.png
  grey=$(grey_at_probe "$shot")
  case $wanted in
    dark) ((grey < 80)) || e2e_fail "$layout: after $key the probe is $grey, expected the second square on top" ;;
    bright) ((grey > 120 && grey < 200)) || e2e_fail "$layout: after $key the probe is $grey, expected the first square on top" ;;
    brighter) ((grey >= 200)) || e2e_fail "$layout: after $key the probe is $grey, expected the swapped colours" ;;
  esac
  echo "   $layout $key: $grey ($wanted)"
}

for layout in us de; do
  echo "== layout $layout"
  setxkbmap -display "$DISPLAY" -layout "$layout"
  setxkbmap -display "$DISPLAY" -query | grep -Eq "^layout: +$layout\$" || e2e_fail "the layout $layout is not in use"
  e2e_start_app "$binary"
  e2e_click "${new_button[@]}"
  e2e_click "${new_button[@]}"
  e2e_type_into "${x_box[@]}" 25
  # The window has the keyboard once it has been clicked. The first run
  # turns the gradients on; the second starts with them, as they are kept.
  if [[ $layout == us ]]; then
    xdotool key --clearmodifiers ctrl+g
    sleep 0.3
  fi
  grey=$(grey_at_probe "$(dirname "$screenshot")/quick-keys-$layout-start.png")
  ((grey > 5 && grey < 80)) || e2e_fail "$layout: the gradients are not shown under the outlines (probe $grey)"
  # The focus stays in the X box: the keys work from there.
  expect_after_key "$layout" ctrl+Next bright
  expect_after_key "$layout" ctrl+Prior dark
  expect_after_key "$layout" ctrl+shift+Next bright
  expect_after_key "$layout" ctrl+shift+Prior dark
  expect_after_key "$layout" ctrl+bracketleft bright
  expect_after_key "$layout" ctrl+bracketright dark
  # With "us" Shift turns the brackets into braces; the keys still read as
  # Ctrl+Shift+] and Ctrl+Shift+[. With "de" the brackets are AltGr+8 and AltGr+9.
  if [[ $layout == us ]]; then
    expect_after_key "$layout" ctrl+shift+bracketleft bright
    expect_after_key "$layout" ctrl+shift+bracketright dark
  fi
  expect_after_key "$layout" ctrl+shift+x brighter
  # A colour in three actions: the dialog opens with its #RRGGBB field
  # focused and selected. From becomes orange; To is black since the swap.
  e2e_click "${from_label[@]}"
  dialog=$(e2e_wait_for_window "Select Color")
  [[ -n $dialog ]] || e2e_fail "$layout: a click on From opened no colour dialog"
  xdotool type --delay 30 "#FF7A3C"
  xdotool key Return
  e2e_wait_until_closed "$dialog"
  sleep 0.3
  shot=$(dirname "$screenshot")/quick-keys-$layout-orange.png
  import -window "$WINDOW_ID" "$shot"
  colour=$(e2e_pixel "$shot" "${probe[@]}")
  IFS=, read -r red green blue <<<"$colour"
  ((red > 200 && green > 80 && green < 140 && blue < 80)) ||
    e2e_fail "$layout: after typing #FF7A3C into the colour dialog the probe is $colour, expected orange"
  echo "   $layout From typed as #FF7A3C: $colour"
  import -window "$WINDOW_ID" "$screenshot"
  kill "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
done

echo "PASS (screenshot: $screenshot)"
