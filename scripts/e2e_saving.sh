#!/usr/bin/env bash
# End-to-end check of saving with real X input: New, Test Render, Render to
# Memory; a close request from the window system asks about the unsaved
# memory image and Escape keeps the window; Save through the real file dialog
# to a typed name without extension, then again over the older file the
# dialog now offers; the file on disk is checked byte by byte and pixel by
# pixel. As root, Save over another user's 640 file keeps its owner, group and
# mode, and Save onto a character device shows the error box instead of
# "Operation complete!" and leaves the node as it was. Then Close ends the
# program without a question.
# Writes a screenshot of the window after saving and one of the error box.
# Usage: scripts/e2e_saving.sh [path/to/veltrane] [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

e2e_prepare saving "$@"
work=$(mktemp -d)
saved=$work/saved-picture

trap 'e2e_cleanup; rm -rf "$work"' EXIT
e2e_start_xvfb
e2e_start_app "$binary"

# Answers "Operation complete!" with Enter.
confirm_done() {
  if [[ -z $(e2e_wait_for_window "System Result") ]]; then
    echo "Visible windows instead:" >&2
    xdotool search --onlyvisible --name . getwindowname %@ >&2 2>/dev/null || true
    e2e_fail "$1 did not report \"Operation complete!\""
  fi
  xdotool key Return
  e2e_wait_until_gone "System Result"
}

# What the window system sends when the user clicks the close box or presses
# Alt+F4: WM_DELETE_WINDOW. Xvfb runs no window manager, so it is sent directly.
request_close() {
  /usr/bin/python3 - "$WINDOW_ID" <<'PYTHON'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
x11.XCloseDisplay(display)
PYTHON
  sleep 0.3
}

echo "== New, Test Render, Render to Memory"
e2e_click "${new_button[@]}"
e2e_click "${test_render_button[@]}"
confirm_done "Test Render"
e2e_click "${render_to_memory_button[@]}"
confirm_done "Render to Memory"

echo "== a close request asks about the unsaved memory image; Escape keeps the window"
request_close
[[ -n $(e2e_wait_for_window "Memory Warning") ]] || e2e_fail "closing asked no question about the memory image"
xdotool key Escape
e2e_wait_until_gone "Memory Warning"
sleep 0.3
kill -0 "$APP_PID" 2>/dev/null || e2e_fail "the program ended although the question was cancelled"
[[ -n $(xdotool search --onlyvisible --name '^Veltrane V1\.0$' 2>/dev/null || true) ]] ||
  e2e_fail "the main window is gone although the question was cancelled"

echo "== Save through the file dialog to $saved"
e2e_click "${save_button[@]}"
dialog=$(e2e_wait_for_window "Save As")
[[ -n $dialog ]] || e2e_fail "Save opened no file dialog"
# The name field has the focus and is empty the first time. The dialog maps
# before it takes keys; typing at once can lose the first characters.
sleep 1
xdotool type --delay 20 "$saved"
xdotool key Return
e2e_wait_until_gone "Save As"
confirm_done "Save"

[[ -f $saved ]] || e2e_fail "no file at $saved"
[[ $(ls "$work") == saved-picture ]] || e2e_fail "expected only saved-picture in the folder, found: $(ls "$work")"

echo "== Save again: the dialog offers the same name, and the file is replaced without a question"
echo "an older file" >"$saved"
e2e_click "${save_button[@]}"
[[ -n $(e2e_wait_for_window "Save As") ]] || e2e_fail "the second Save opened no file dialog"
sleep 1
xdotool key Return
e2e_wait_until_gone "Save As"
confirm_done "the second Save"
[[ $(ls "$work") == saved-picture ]] || e2e_fail "expected only saved-picture in the folder, found: $(ls "$work")"
size=$(stat -c %s "$saved")
[[ $size == 750054 ]] || e2e_fail "the file has $size bytes, expected 750054"
# The bitmap header, field by field, little-endian.
header_fields=(
  424d                                 # "BM"
  e6710b00                             # file size 750054
  00000000                             # reserved
  36000000                             # pixel data at 54
  28000000                             # info header size 40
  f4010000                             # width 500
  f4010000                             # height 500: bottom row first
  0100                                 # planes
  1800                                 # 24 bits per pixel
  00000000                             # no compression
  b0710b00                             # pixel data size 750000
  00000000 00000000 00000000 00000000  # pixels per metre, colours used and important
)
expected_header=$(printf %s "${header_fields[@]}")
header=$(head -c 54 "$saved" | od -An -tx1 -v | tr -d ' \n')
[[ $header == "$expected_header" ]] || e2e_fail "header is $header"

# The picture: the default square rendered on black. Column x of rows 0 to 49
# is grey 255 * 2x / 100 cut toward zero up to column 50; everything else is black.
/usr/bin/python3 - "$saved" <<'PYTHON' || e2e_fail "the saved pixels are not the rendered square"
import sys
from PIL import Image
picture = Image.open(sys.argv[1])
assert (picture.format, picture.size, picture.mode) == ("BMP", (500, 500), "RGB"), \
    (picture.format, picture.size, picture.mode)
pixels = picture.load()
wrong = []
for y in range(500):
    for x in range(500):
        grey = 255 * 2 * x // 100 if x <= 50 and y < 50 else 0
        if pixels[x, y] != (grey, grey, grey):
            wrong.append((x, y, pixels[x, y], grey))
if wrong:
    sys.exit("%d pixels differ, first %s" % (len(wrong), wrong[:5]))
PYTHON

# The file is what the window shows.
xdotool mousemove --window "$WINDOW_ID" 5 5
sleep 0.3
import -window "$WINDOW_ID" "$screenshot"
convert "$screenshot" -crop 500x500+8+8 +repage "$work/on-screen.png"
differing=$(compare -metric AE "$work/on-screen.png" "bmp:$saved" null: 2>&1 || true)
[[ $differing == 0 ]] || e2e_fail "the saved file and the picture on screen differ in $differing pixels"

# Saves through the file dialog to a typed path, over the name it offers.
save_as() {
  e2e_click "${save_button[@]}"
  [[ -n $(e2e_wait_for_window "Save As") ]] || e2e_fail "Save opened no file dialog for $1"
  sleep 1
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
  e2e_wait_until_gone "Save As"
}

# Files of another user and device nodes can only be made by root.
if [[ $(id -u) == 0 ]]; then
  echo "== Save over another user's 640 file: owner, group and mode stay"
  others=$work/others-picture
  echo "a file of nobody's" >"$others"
  chown nobody:nogroup "$others"
  chmod 640 "$others"
  save_as "$others"
  confirm_done "Save over another user's file"
  [[ $(stat -c '%U:%G %a' "$others") == "nobody:nogroup 640" ]] ||
    e2e_fail "the saved file is $(stat -c '%U:%G %a' "$others"), expected nobody:nogroup 640"
  cmp -s "$others" "$saved" || e2e_fail "the file of the other user does not hold the picture"

  echo "== Save onto a character device: the error box, no success, the node as it was"
  device=$work/device
  mknod -m 666 "$device" c 1 3
  save_as "$device"
  error_box=$(e2e_wait_for_window "Veltrane V1.0" "$WINDOW_ID")
  [[ -n $error_box ]] || e2e_fail "saving onto a device showed no error box"
  # The error box's stop sign is red; the box the 52nd New shows has the same title and no red.
  error_picture=$(dirname "$screenshot")/saving-error-box.png
  import -window "$error_box" "$error_picture"
  red=$(convert "$error_picture" -fx 'r > 0.6 && g < 0.3 && b < 0.3' -format "%[fx:round(mean*w*h)]" info:)
  ((red > 50)) || e2e_fail "the box shown for the device has no red stop sign ($red red pixels)"
  [[ -z $(xdotool search --onlyvisible --name '^System Result$' 2>/dev/null || true) ]] ||
    e2e_fail "saving onto a device reported success"
  xdotool key Return
  e2e_wait_until_closed "$error_box"
  [[ -c $device && $(stat -c '%t,%T %a' "$device") == "1,3 666" ]] ||
    e2e_fail "the device node became $(stat -c '%F %t,%T %a' "$device")"
  [[ $(ls "$work" | tr '\n' ' ') == "device on-screen.png others-picture saved-picture " ]] ||
    e2e_fail "expected only the device, the two pictures and the screen capture in the folder, found: $(ls "$work")"
else
  echo "== (not root: saving over another user's file and onto a device node are not tried)"
fi

echo "== Close ends the program without a question, the memory image being saved"
e2e_click "${close_button[@]}"
e2e_wait_for_exit
[[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after Close the program is $APP_EXIT_CODE"

echo "PASS (screenshot: $screenshot)"
