#!/usr/bin/env bash
# Builds the release flavour and runs the benchmarks, ending with every ratio
# of the performance targets: "Test Render" against QPainter and against a
# plain fill of the same pixels, the overlay redraw against its copy and
# labels alone, and one keystroke against a 60 Hz frame.
# Without arguments each benchmark runs five times and the ratios use the
# fastest run, which other load on the machine disturbs least. Arguments go to
# the benchmark binary instead (e.g. --benchmark_filter=TestRender); the
# summary then shows only the ratios whose two sides ran.
# The benchmark runs pinned to one processor: QPainter hands parts of large
# fills to worker threads, and on a shared machine their waiting turns into
# process CPU time that is no drawing work; on one processor each benchmark's
# process CPU time is the drawing work it does.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh release
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-/usr/share/fonts/truetype/liberation}
if (($# == 0)); then
  set -- --benchmark_repetitions=5
fi
pin=()
if command -v taskset >/dev/null; then
  pin=(taskset --cpu-list "$(($(nproc) - 1))")
fi
"${pin[@]}" build/bench/veltrane_bench "$@"
