#!/usr/bin/env bash
# End-to-end check under a real window manager (openbox) on Xvfb: the frame's
# outer top-left corner lies at 196, 121 with the 651 x 513 client area inside
# it, offset by the frame's left and top borders; every box and dialog
# ("Memory Error", "Select Color", the box of the 52nd New, "Confirm Delete",
# "System Result", "Save As", "Memory Warning") is captioned exactly its own
# title, both in _NET_WM_NAME and in the title bar openbox draws
# (_NET_WM_VISIBLE_NAME); with an unsaved memory image the frame's close box
# asks the close question (Escape keeps the window), and so does Alt+F4,
# where No ends the program. Writes a screenshot of the whole screen with the
# close question over the framed window.
# Usage: scripts/e2e_window_manager.sh [path/to/veltrane] [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

e2e_prepare window_manager "$@"
command -v openbox >/dev/null || e2e_fail "openbox is not installed (bash scripts/install-deps.sh installs it)"
work=$(mktemp -d)
openbox_pid=""
cleanup() {
  if [[ -n $openbox_pid ]]; then kill "$openbox_pid" 2>/dev/null || true; fi
  e2e_cleanup
  rm -rf "$work"
}
trap cleanup EXIT

# Our own settings, so the system's openbox configuration cannot change the
# frame or the keys: the Clearlooks frame, its close box at the right end of
# the title bar, Alt+F4 closing the active window.
cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme>
  <desktops><number>1</number></desktops>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
  <mouse>
    <context name="Close">
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
  </mouse>
</openbox_config>
XML

e2e_start_xvfb
openbox --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
openbox_pid=$!
wm_running() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true) == *"window id"* ]]; }
for waited in $(seq 200); do
  wm_running && break
  kill -0 "$openbox_pid" 2>/dev/null || e2e_fail "openbox ended: $(cat "$work/openbox.log")"
  sleep 0.1
done
wm_running || e2e_fail "openbox did not start"
e2e_start_app "$binary"

# One number of a "name = a, b, c" property line, counted from 1.
property_field() {
  xprop -id "$1" "$2" | sed 's/^[^=]*= //' | tr -d ' ' | cut -d, -f"$3"
}

# Waits for the window captioned exactly $1 (passing over window $2) and checks
# the title openbox draws for it; sets box to its id.
expect_box() {
  box=$(e2e_wait_for_window "$1" "${2:-}")
  [[ -n $box ]] || e2e_fail "no window captioned exactly \"$1\""
  local drawn
  drawn=$(xprop -id "$box" _NET_WM_VISIBLE_NAME | sed -n 's/^[^=]*= "\(.*\)"$/\1/p')
  [[ $drawn == "$1" ]] || e2e_fail "the title bar of \"$1\" reads \"$drawn\""
  echo "   \"$1\": $(xprop -id "$box" _NET_WM_NAME)"
}

echo "== the frame and the client area"
expect_box "Veltrane V1.0"
[[ $box == "$WINDOW_ID" ]] || e2e_fail "the main window is not the one captioned \"Veltrane V1.0\""
# The frame: the client window's ancestor that is a child of the root window.
parent_line() { xwininfo -id "$1" -children | awk '/Parent window id:/'; }
frame=$WINDOW_ID
for level in 1 2 3 4; do
  [[ $(parent_line "$frame") == *"(the root window)"* ]] && break
  frame=$(parent_line "$frame" | awk '{ print $4 }')
  [[ $frame =~ ^0x[0-9a-f]+$ && $frame != 0x0 ]] || e2e_fail "cannot find the frame around the window"
done
[[ $(parent_line "$frame") == *"(the root window)"* ]] || e2e_fail "cannot find the frame around the window"
[[ $frame != "$WINDOW_ID" ]] || e2e_fail "openbox did not frame the window"
field() { xwininfo -id "$1" | awk -F: -v key="$2" '$1 ~ key { gsub(/ /, "", $2); print $2 }'; }
frame_x=$(field "$frame" "Absolute upper-left X")
frame_y=$(field "$frame" "Absolute upper-left Y")
echo "   frame $frame at $frame_x, $frame_y, $(field "$frame" Width) x $(field "$frame" Height)"
[[ $frame_x == 196 && $frame_y == 121 ]] || e2e_fail "the frame's top-left corner is at $frame_x, $frame_y, expected 196, 121"
left=$(property_field "$WINDOW_ID" _NET_FRAME_EXTENTS 1)
right=$(property_field "$WINDOW_ID" _NET_FRAME_EXTENTS 2)
top=$(property_field "$WINDOW_ID" _NET_FRAME_EXTENTS 3)
bottom=$(property_field "$WINDOW_ID" _NET_FRAME_EXTENTS 4)
((top > 0)) || e2e_fail "the frame has no title bar: extents $left, $right, $top, $bottom"
client_x=$(field "$WINDOW_ID" "Absolute upper-left X")
client_y=$(field "$WINDOW_ID" "Absolute upper-left Y")
echo "   client area at $client_x, $client_y; frame borders left $left, right $right, top $top, bottom $bottom"
[[ $client_x == $((196 + left)) && $client_y == $((121 + top)) ]] ||
  e2e_fail "the client area is at $client_x, $client_y, expected $((196 + left)), $((121 + top))"
[[ $(field "$WINDOW_ID" Width) == 651 && $(field "$WINDOW_ID" Height) == 513 ]] ||
  e2e_fail "the client area is $(field "$WINDOW_ID" Width) x $(field "$WINDOW_ID" Height), expected 651 x 513"
[[ $(field "$frame" Width) == $((651 + left + right)) && $(field "$frame" Height) == $((513 + top + bottom)) ]] ||
  e2e_fail "the frame is $(field "$frame" Width) x $(field "$frame" Height), not the client area and its borders"

echo "== every box and dialog is captioned exactly its title"
e2e_click "${show_memory_image_button[@]}"
expect_box "Memory Error"
xdotool key Return
e2e_wait_until_closed "$box"

e2e_click "${back_color_label[@]}"
expect_box "Select Color"
xdotool key Escape
e2e_wait_until_closed "$box"

# The 52nd New finds every rectangle in use; its box carries the main window's caption.
xdotool mousemove --window "$WINDOW_ID" "${new_button[@]}" click --repeat 52 --delay 100 1
expect_box "Veltrane V1.0" "$WINDOW_ID"
xdotool key Return
e2e_wait_until_closed "$box"

e2e_click "${remove_button[@]}"
expect_box "Confirm Delete"
xdotool key n
e2e_wait_until_closed "$box"

e2e_click "${render_to_memory_button[@]}"
expect_box "System Result"
xdotool key Return
e2e_wait_until_closed "$box"

e2e_click "${save_button[@]}"
expect_box "Save As"
xdotool key Escape
e2e_wait_until_closed "$box"

echo "== the close box asks about the unsaved memory image; Escape keeps the window"
# The Clearlooks close box: the last button of the title bar, 11 pixels in from
# the frame's right edge, halfway down the title bar.
xdotool mousemove $((frame_x + $(field "$frame" Width) - 11)) $((frame_y + top / 2)) click 1
expect_box "Memory Warning"
import -window root "$screenshot"
xdotool key Escape
e2e_wait_until_closed "$box"
kill -0 "$APP_PID" 2>/dev/null || e2e_fail "the program ended although the question was cancelled"
[[ $(xwininfo -id "$WINDOW_ID") == *IsViewable* ]] || e2e_fail "the main window is gone although the question was cancelled"

echo "== Alt+F4 asks the same question; No ends the program"
xdotool windowactivate --sync "$WINDOW_ID"
xdotool key alt+F4
expect_box "Memory Warning"
xdotool key n
e2e_wait_for_exit
[[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after No the program is $APP_EXIT_CODE"

echo "PASS (screenshot: $screenshot)"
