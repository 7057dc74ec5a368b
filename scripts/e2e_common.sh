# Shared steps of the end-to-end checks: a private Xvfb server, the program
# on it, and its main window. Source it; it defines functions only.

# Exit code CTest reads as "skipped".
readonly E2E_SKIP=77

# Centres of the window's controls, in client coordinates of the unscaled window.
new_button=(548 44)
remove_button=(612 44)
x_box=(570 91)
y_box=(570 115)
w_box=(570 147)
h_box=(570 171)
diamond1_item=(560 253)
diagonal1_item=(560 283)
render_this_button=(580 332)
test_render_button=(580 396)
render_to_memory_button=(580 428)
save_button=(548 492)
close_button=(612 492)
show_memory_image_button=(580 460)
back_color_label=(578 369)

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

e2e_require_tools() {
  local tool
  for tool in Xvfb xdotool xwininfo xprop import convert; do
    if ! command -v "$tool" >/dev/null; then
      if [[ $tool == Xvfb ]]; then
        echo "SKIP: Xvfb is not installed" >&2
        exit "$E2E_SKIP"
      fi
      e2e_fail "$tool is not installed (bash scripts/install-deps.sh installs it)"
    fi
  done
}

# Takes a check's arguments [path/to/veltrane] [screenshot.png] with their
# defaults; sets binary and screenshot, checks the tools, makes the folder.
e2e_prepare() {
  local check=$1
  binary=${2:-build/app/veltrane}
  screenshot=${3:-build/e2e/$check.png}
  [[ -x $binary ]] || e2e_fail "no program at $binary (build it first)"
  e2e_require_tools
  mkdir -p "$(dirname "$screenshot")"
  # What the program keeps between runs (its recent compositions) stays with
  # this check, away from the user's own settings.
  E2E_CONFIG=$(mktemp -d)
  export XDG_CONFIG_HOME=$E2E_CONFIG
}

# Starts Xvfb on a display it picks itself (so parallel runs cannot collide);
# sets DISPLAY and XVFB_PID. Takes the screen size, 1024x768x24 by default.
e2e_start_xvfb() {
  local screen=${1:-1024x768x24} number_file
  number_file=$(mktemp)
  Xvfb -displayfd 5 -noreset -screen 0 "$screen" -nolisten tcp 5>"$number_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  local waited
  for waited in $(seq 100); do
    if [[ -s $number_file ]]; then
      export DISPLAY=":$(tr -d '[:space:]' <"$number_file")"
      rm -f "$number_file"
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  e2e_fail "could not start Xvfb"
}

# Starts the program on the Xvfb display with the arguments after the binary;
# sets APP_PID and WINDOW_ID once a window captioned E2E_TITLE (by default
# "Veltrane V1.0") is visible.
e2e_start_app() {
  local binary=$1 title=${E2E_TITLE:-Veltrane V1.0} pattern
  shift
  pattern=$(printf '%s' "$title" | sed 's/[].[*^$+?(){}|\\]/\\&/g')
  # A sanitized build checks for leaks at exit; the system libraries' own are not ours.
  LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$PWD/scripts/e2e_lsan.supp" \
    QT_QPA_PLATFORM=xcb "$binary" "$@" >"${E2E_LOG:-/dev/null}" 2>&1 &
  APP_PID=$!
  WINDOW_ID=""
  local waited
  for waited in $(seq 100); do
    WINDOW_ID=$(xdotool search --onlyvisible --name "^$pattern\$" 2>/dev/null | head -n 1 || true)
    [[ -n $WINDOW_ID ]] && break
    kill -0 "$APP_PID" 2>/dev/null || e2e_fail "the program ended before its window appeared"
    sleep 0.1
  done
  [[ -n $WINDOW_ID ]] || e2e_fail "no window captioned \"$title\" appeared"
  # Let the first paint finish before anyone looks at the pixels.
  sleep 0.5
}

e2e_cleanup() {
  if [[ -n ${APP_PID:-} ]]; then kill "$APP_PID" 2>/dev/null || true; fi
  if [[ -n ${XVFB_PID:-} ]]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  if [[ -n ${E2E_CONFIG:-} ]]; then rm -rf "$E2E_CONFIG"; fi
}

# Waits up to five seconds for the program to end; sets APP_EXIT_CODE to its
# exit code, or to "still running".
e2e_wait_for_exit() {
  local waited
  APP_EXIT_CODE="still running"
  for waited in $(seq 50); do
    if ! kill -0 "$APP_PID" 2>/dev/null; then
      APP_EXIT_CODE=0
      wait "$APP_PID" || APP_EXIT_CODE=$?
      APP_PID=""
      return 0
    fi
    sleep 0.1
  done
}

# Clicks at (x, y) of the main window's client area.
e2e_click() {
  xdotool mousemove --window "$WINDOW_ID" "$1" "$2" click 1
  sleep 0.2
}

# The colour of one pixel of a PNG as "r,g,b".
e2e_pixel() {
  local p="p{$2,$3}"
  convert "$1" -format "%[fx:round(255*$p.r)],%[fx:round(255*$p.g)],%[fx:round(255*$p.b)]" info:
}

# The darkest grey level (0..255) in a rectangle of a PNG: x, y, width, height.
e2e_darkest() {
  local level
  level=$(convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format "%[fx:round(255*minima)]" info:)
  [[ $level =~ ^[0-9]+$ ]] || e2e_fail "could not read $1"
  echo "$level"
}

# Clicks into a box of the main window at (x, y) and types over its text.
e2e_type_into() {
  e2e_click "$1" "$2"
  xdotool key ctrl+a
  xdotool type --delay 30 "$3"
  sleep 0.2
}

# Fails unless each "x,y=r,g,b" pixel of the PNG has that colour.
e2e_expect_pixels() {
  local picture=$1 expectation point colour
  shift
  for expectation in "$@"; do
    point=${expectation%=*}
    colour=$(e2e_pixel "$picture" "${point%,*}" "${point#*,}")
    [[ -n $colour ]] || e2e_fail "could not read $picture"
    [[ $colour == "${expectation#*=}" ]] || e2e_fail "pixel $point of $picture is $colour, expected ${expectation#*=}"
  done
}

# Prints the id of the visible window with exactly this caption, waiting up to
# twenty seconds (a sanitized build on a loaded machine is slow to open a
# dialog); prints nothing if none appears. The caption is the one desktops
# show, _NET_WM_NAME (what xdotool getwindowname reads): Qt may append to it
# what the legacy WM_NAME, which xdotool search also matches, lacks. An
# optional second argument is a window id to pass over (the main window, when
# a box carries the same caption).
e2e_wait_for_window() {
  local id="" waited candidate shown
  for waited in $(seq 200); do
    for candidate in $(xdotool search --onlyvisible --name "^$1" 2>/dev/null || true); do
      [[ $candidate != "${2:-}" ]] || continue
      if [[ $(xdotool getwindowname "$candidate" 2>/dev/null || true) == "$1" ]]; then
        id=$candidate
        break 2
      fi
    done
    sleep 0.1
  done
  if [[ -z $id ]]; then
    for candidate in $(xdotool search --onlyvisible --name "^$1" 2>/dev/null || true); do
      shown=$(xdotool getwindowname "$candidate" 2>/dev/null || true)
      [[ $shown == "$1" ]] || echo "a window matching \"$1\" is shown to the desktop as \"$shown\"" >&2
    done
  fi
  echo "$id"
}

# Waits up to twenty seconds until the window with this id is no longer shown
# (a box whose caption the main window shares).
e2e_wait_until_closed() {
  local waited
  for waited in $(seq 200); do
    [[ $(xwininfo -id "$1" 2>/dev/null || true) == *IsViewable* ]] || return 0
    sleep 0.1
  done
  e2e_fail "window $1 is still open"
}

# Waits up to twenty seconds until no visible window has this caption.
e2e_wait_until_gone() {
  local waited
  for waited in $(seq 200); do
    [[ -z $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true) ]] && return 0
    sleep 0.1
  done
  e2e_fail "the window \"$1\" is still open"
}
