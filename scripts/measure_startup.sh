#!/usr/bin/env bash
# Start-up to the first painted window, and peak memory after a full
# 51-record "Test Render", of the program against a bare Qt Widgets window of
# the same size, both on one private Xvfb display. Start-up is the time from
# launch until Qt first flushes the window to the screen (the time stamp of
# that line in Qt's own painting log, switched on for both programs alike,
# read by bench/first_paint_timer.cpp); peak memory is the
# process's VmHWM. Prints the medians of several runs and both ratios.
# Usage: scripts/measure_startup.sh [build folder] [runs]   (default: build 7)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

build=${1:-build}
runs=${2:-7}
program=$build/app/veltrane
bare=$build/bench/veltrane_bare_window
timer=$build/bench/veltrane_first_paint_timer
for binary in "$program" "$bare" "$timer"; do
  [[ -x $binary ]] || e2e_fail "no $binary (build the release flavour first: scripts/build.sh release)"
done
e2e_require_tools

e2e_start_xvfb
# A client that stays connected: without one the X server resets whenever a
# measured program ends, and the next one may find it not yet listening.
xprop -root -spy >/dev/null 2>&1 &
KEEPER_PID=$!
trap 'kill "$KEEPER_PID" 2>/dev/null || true; e2e_cleanup' EXIT

median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Waits for a visible window whose name matches $1; prints its id.
window_named() {
  local id waited
  for waited in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  e2e_fail "no window named $1 appeared"
}

# VmHWM, then the anonymous and the file-backed part of the resident memory, in kB.
peak_kb() {
  awk '/^VmHWM:/ { peak = $2 } /^RssAnon:/ { anon = $2 } /^RssFile:/ { file = $2 } END { print peak, anon, file }' \
    "/proc/$1/status"
}

# The bare window's peak once it is on the screen; "label" adds a line of text.
bare_peak_kb() {
  QT_QPA_PLATFORM=xcb "$bare" "$@" >/dev/null 2>&1 &
  APP_PID=$!
  window_named '^Bare window$' >/dev/null
  sleep 0.5
  peak_kb "$APP_PID"
  kill "$APP_PID"
  wait "$APP_PID" 2>/dev/null || true
}

# The program's peak after "New" 51 times and "Test Render", once it reports
# "Operation complete!".
program_peak_kb() {
  QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
  APP_PID=$!
  WINDOW_ID=$(window_named '^Veltrane V1\.0$')
  sleep 0.5
  xdotool mousemove --window "$WINDOW_ID" "${new_button[@]}" click --repeat 51 --delay 40 1
  sleep 0.5
  xdotool mousemove --window "$WINDOW_ID" "${test_render_button[@]}" click 1
  window_named '^System Result$' >/dev/null
  sleep 0.2
  peak_kb "$APP_PID"
  kill "$APP_PID"
  wait "$APP_PID" 2>/dev/null || true
}

echo "Start-up to the first painted window, median of $runs runs each on Xvfb:"
# The programs take turns, so that other load on the machine falls on all alike.
program_runs=()
bare_runs=()
label_runs=()
for run in $(seq "$runs"); do
  program_runs+=("$("$timer" "$program")")
  bare_runs+=("$("$timer" "$bare")")
  label_runs+=("$("$timer" "$bare" label)")
done
program_ms=$(printf '%s\n' "${program_runs[@]}" | median)
bare_ms=$(printf '%s\n' "${bare_runs[@]}" | median)
label_ms=$(printf '%s\n' "${label_runs[@]}" | median)
awk -v a="$program_ms" -v b="$bare_ms" -v l="$label_ms" 'BEGIN {
  printf "  Veltrane / bare window                 %7.1f ms / %7.1f ms = %5.2f   (target at most 1.2)\n", a, b, a / b
  printf "  Veltrane / bare window with one label  %7.1f ms / %7.1f ms = %5.2f\n", a, l, a / l }'

echo "Peak memory (VmHWM), the middle of 3 runs each; resident memory then split into anonymous + mapped files:"
read -r program_kb program_anon program_file < <(for run in 1 2 3; do program_peak_kb; done | sort -n | sed -n 2p)
read -r bare_kb bare_anon bare_file < <(for run in 1 2 3; do bare_peak_kb; done | sort -n | sed -n 2p)
read -r label_kb label_anon label_file < <(for run in 1 2 3; do bare_peak_kb label; done | sort -n | sed -n 2p)
memory_line() {
  awk -v name="$1" -v a="$2" -v b="$3" -v target="$4" \
    'BEGIN { printf "  %-38s %6.1f MiB / %6.1f MiB = %5.2f%s\n", name, a / 1024, b / 1024, a / b, target }'
}
split_line() {
  awk -v name="$1" -v anon="$2" -v file="$3" 'BEGIN { printf "    %-36s %6.1f MiB + %6.1f MiB\n", name, anon / 1024, file / 1024 }'
}
memory_line "Veltrane after Test Render / bare" "$program_kb" "$bare_kb" "   (target at most 1.2)"
memory_line "Veltrane / bare window with one label" "$program_kb" "$label_kb" ""
split_line "Veltrane" "$program_anon" "$program_file"
split_line "bare window" "$bare_anon" "$bare_file"
split_line "bare window with one label" "$label_anon" "$label_file"
