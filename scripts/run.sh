#!/usr/bin/env bash
# Installs what is missing, builds the two programs and starts Veltrane.
#
# On a machine without a display (no DISPLAY or WAYLAND_DISPLAY) it starts
# Veltrane on a private Xvfb display instead, says so, and writes a screenshot
# of the window to build/veltrane-screenshot.png. From a terminal it then keeps
# Veltrane running until Ctrl+C; when standard input is not a terminal it
# closes Veltrane and Xvfb right after the screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The release flavour's folder, as scripts/build.sh configures it, but only the
# two programs: the tests, benchmarks and fuzzers take most of a full build.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target veltrane veltrane-render
binary=build/app/veltrane

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$binary"
fi

source scripts/e2e_common.sh
e2e_require_tools
echo "No display found: starting Veltrane on a virtual display (Xvfb) instead."
trap e2e_cleanup EXIT
E2E_LOG=build/veltrane-xvfb.log
e2e_start_xvfb
e2e_start_app "$binary"
screenshot=build/veltrane-screenshot.png
import -window "$WINDOW_ID" "$screenshot"
echo "Screenshot of the window: $PWD/$screenshot"
if [[ -t 0 ]]; then
  echo "Veltrane runs on display $DISPLAY (its output goes to $E2E_LOG). Press Ctrl+C to end it."
  wait "$APP_PID" || true
else
  echo "Standard input is not a terminal: closing Veltrane now."
fi
