#!/usr/bin/env bash
# End-to-end check that the command-line renderer draws what the window saves:
# for each composition under tests/data/render_matches_window/, the real
# window is driven like a user (New, typed X/Y/W/H, a style click, From, To
# and Back Color through the colour dialog), then Test Render and Save through
# the real file dialog; veltrane-render of the same composition file must
# write a byte-identical picture file, and so must the window that opens the
# composition file given on its command line. Writes a screenshot of the
# typed-in window after the last Save.
# Usage: scripts/e2e_render_matches_window.sh [path/to/veltrane]
#        [path/to/veltrane-render] [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

e2e_prepare render_matches_window "${1:-}" "${3:-}"
renderer=${2:-build/cli/veltrane-render}
[[ -x $renderer ]] || e2e_fail "no renderer at $renderer (build it first)"
compositions=(tests/data/render_matches_window/{styles,edges,many}.veltrane)
work=$(mktemp -d)

trap 'e2e_cleanup; rm -rf "$work"' EXIT
e2e_start_xvfb

# The colour labels: where a click opens the colour dialog, and a pixel below
# the caption's glyphs that shows the label's colour.
from_label=(548 193)
from_probe=528,199
to_label=(618 193)
to_probe=608,199
back_color_label=(578 369)
back_color_probe=528,375

# The style items are evenly spaced; e2e_common.sh knows items 2 and 4.
style_item_y() {
  local spacing=$(((diagonal1_item[1] - diamond1_item[1]) / 2))
  echo $((diamond1_item[1] + ($1 - 2) * spacing))
}

# Answers "Operation complete!" with Enter.
confirm_done() {
  [[ -n $(e2e_wait_for_window "System Result") ]] || e2e_fail "$1 did not report \"Operation complete!\""
  xdotool key Return
  e2e_wait_until_gone "System Result"
}

# Types into the box that has the focus and leaves it with Tab, which commits
# the value; Tab into the next box selects its text, so typing replaces it.
type_and_tab() {
  xdotool type --delay 30 "$1"
  xdotool key Tab
}

# Waits up to ten seconds for the dialog with this caption to have the
# keyboard focus: keys typed before that are lost.
wait_for_focus() {
  local dialog
  dialog=$(e2e_wait_for_window "$1")
  [[ -n $dialog ]] || e2e_fail "$2 opened no \"$1\" dialog"
  for _ in $(seq 100); do
    [[ $(xdotool getwindowfocus 2>/dev/null || true) == "$dialog" ]] && return 0
    sleep 0.1
  done
  e2e_fail "the \"$1\" dialog never had the keyboard focus"
}

# Clicks a colour label, types "#rrggbb" into the colour dialog's HTML field
# (Alt+H) and accepts it with Enter; then checks that the label shows it,
# waiting a few seconds for the repaint.
choose_colour() {
  local x=$1 y=$2 probe=$3 colour=$4 shown=""
  e2e_click "$x" "$y"
  wait_for_focus "Select Color" "a click on the label at $x,$y"
  sleep 0.3
  xdotool key alt+h
  xdotool type --delay 20 "$colour"
  xdotool key Return
  e2e_wait_until_gone "Select Color"
  for _ in $(seq 20); do
    shown=$(import -window "$WINDOW_ID" -crop "1x1+${probe%,*}+${probe#*,}" -depth 8 txt:- |
      grep -o '#[0-9A-F]\{6\}' || true)
    [[ ${shown,,} == "${colour,,}" ]] && return 0
    sleep 0.2
  done
  e2e_fail "the label at $x,$y shows ${shown:-nothing} after choosing $colour"
}

# The composition as lines the shell reads: "background #rrggbb", then one
# "record x y width height style-index #from #to" per rectangle in order.
composition_lines() {
  /usr/bin/python3 - "$1" <<'PYTHON'
import json, sys
styles = ["horizontal", "vertical", "diamond1", "diamond2", "diagonal1", "diagonal2"]
composition = json.load(open(sys.argv[1]))
print("background", composition["background"].lower())
for r in composition["rectangles"]:
    print("record", r["x"], r["y"], r["width"], r["height"], styles.index(r["style"]),
          r["from"].lower(), r["to"].lower())
PYTHON
}

# Adds one record with New, types its four numbers and sets the style and
# colours where they differ from the new record's (Horizontal, black to white).
add_record() {
  local x=$1 y=$2 width=$3 height=$4 style=$5 from=$6 to=$7
  e2e_click "${new_button[@]}"
  e2e_click "${x_box[@]}"
  xdotool key ctrl+a
  type_and_tab "$x"
  type_and_tab "$y"
  # Past Render This and the style group, which the Tab order visits between Y and W.
  xdotool key Tab Tab
  type_and_tab "$width"
  type_and_tab "$height"
  [[ $style == 0 ]] || e2e_click "${diamond1_item[0]}" "$(style_item_y "$style")"
  [[ $from == "#000000" ]] || choose_colour "${from_label[@]}" "$from_probe" "$from"
  [[ $to == "#ffffff" ]] || choose_colour "${to_label[@]}" "$to_probe" "$to"
}

# Test Render, then Save, answering the question about the memory image with
# Yes (save the picture on screen) and typing the file name into the dialog.
render_and_save() {
  e2e_click "${test_render_button[@]}"
  confirm_done "Test Render"
  e2e_click "${save_button[@]}"
  [[ -n $(e2e_wait_for_window "Memory Warning") ]] || e2e_fail "Save asked nothing about the memory image"
  xdotool key alt+y
  e2e_wait_until_gone "Memory Warning"
  wait_for_focus "Save As" "Save"
  # The file dialog takes keys a little after it has the focus; typing at
  # once can lose the first characters.
  sleep 1
  xdotool type --delay 20 "$1"
  xdotool key Return
  e2e_wait_until_gone "Save As"
  confirm_done "Save"
  [[ -f $1 ]] || e2e_fail "Save wrote no file at $1"
}

for composition in "${compositions[@]}"; do
  name=$(basename "$composition" .veltrane)
  echo "== $name: typed into the window, Test Render, Save"
  e2e_start_app "$binary"
  while read -r kind fields; do
    if [[ $kind == background ]]; then
      [[ $fields == "#000000" ]] || choose_colour "${back_color_label[@]}" "$back_color_probe" "$fields"
    else
      # shellcheck disable=SC2086 # the fields are words
      add_record $fields
    fi
  done < <(composition_lines "$composition")
  render_and_save "$work/$name-window.bmp"
  xdotool mousemove --window "$WINDOW_ID" 5 5
  sleep 0.3
  import -window "$WINDOW_ID" "$screenshot"
  e2e_click "${close_button[@]}"
  e2e_wait_for_exit
  [[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after Close the program is $APP_EXIT_CODE"

  echo "== $name: opened in the window from the command line, Test Render, Save"
  E2E_TITLE="$name.veltrane — Veltrane V1.0" e2e_start_app "$binary" "$composition"
  render_and_save "$work/$name-opened.bmp"
  e2e_click "${close_button[@]}"
  e2e_wait_for_exit
  [[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after Close the program is $APP_EXIT_CODE"

  echo "== $name: veltrane-render writes the same file"
  "$renderer" -o "$work/$name-render.bmp" "$composition" || e2e_fail "veltrane-render failed on $composition"
  for made in window opened; do
    if ! cmp "$work/$name-$made.bmp" "$work/$name-render.bmp"; then
      kept=$(dirname "$screenshot")
      cp "$work/$name-$made.bmp" "$work/$name-render.bmp" "$kept/"
      differing=$(compare -metric AE "bmp:$work/$name-$made.bmp" "bmp:$work/$name-render.bmp" null: 2>&1 || true)
      e2e_fail "the $made window's and veltrane-render's files of $name differ ($differing pixels); both are in $kept"
    fi
  done
done

echo "PASS (screenshot: $screenshot)"
