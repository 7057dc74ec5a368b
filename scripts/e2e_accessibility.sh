#!/usr/bin/env bash
# End-to-end check of what a screen reader meets: the program runs on a
# private Xvfb display with accessibility on, in a D-Bus session of its own
# with the AT-SPI bus, and scripts/e2e_accessibility.py reads and uses its
# window as a screen reader does (roles, names, values, actions, the Tab walk,
# the context menu's focus, the value a clamped box tells). The Tab walk is
# printed, stop by stop. Writes a screenshot of the window.
# Usage: scripts/e2e_accessibility.sh [path/to/veltrane] [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

e2e_prepare accessibility "$@"
# Debian's own interpreter: python3-pyatspi installs pyatspi for it, not for others on PATH.
python=/usr/bin/python3
bus_launcher=/usr/libexec/at-spi-bus-launcher
skip() {
  echo "SKIP: $*" >&2
  exit "$E2E_SKIP"
}
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (dbus)"
[[ -x $bus_launcher ]] || skip "the AT-SPI bus is not installed (at-spi2-core)"
[[ -x $python ]] && "$python" -c "import pyatspi" 2>/dev/null || skip "pyatspi is not installed for $python (python3-pyatspi)"

# A session bus of its own: the check neither sees nor disturbs the screen
# reader of a desktop it may run on.
if [[ -z ${VELTRANE_E2E_OWN_BUS:-} ]]; then
  VELTRANE_E2E_OWN_BUS=1 exec dbus-run-session -- bash "$PWD/scripts/e2e_accessibility.sh" "$binary" "$screenshot"
fi

# The bus first: e2e_cleanup waits for every process the script started.
trap '[[ -z ${BUS_PID:-} ]] || kill "$BUS_PID" 2>/dev/null || true; e2e_cleanup' EXIT
e2e_start_xvfb
"$bus_launcher" --launch-immediately >/dev/null 2>&1 &
BUS_PID=$!
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.1
done
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 ||
  e2e_fail "the AT-SPI bus did not start"

# Qt offers its accessibility only when a screen reader asks for it, or always with this.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_start_app "$binary"
echo "== window $WINDOW_ID on $DISPLAY"
import -window "$WINDOW_ID" "$screenshot"
"$python" scripts/e2e_accessibility.py "$WINDOW_ID" || e2e_fail "see above"

e2e_wait_for_exit
[[ $APP_EXIT_CODE == 0 ]] || e2e_fail "after Close the program is $APP_EXIT_CODE"
echo "PASS (screenshot: $screenshot)"
