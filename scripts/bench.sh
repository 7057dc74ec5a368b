#!/usr/bin/env bash
# Builds the release flavour and runs the benchmarks, ending with how "Test
# Render" compares with QPainter and with a plain fill of the same pixels.
# Without arguments each benchmark runs five times and the ratios use the
# fastest run, which other load on the machine disturbs least. Arguments go to
# the benchmark binary instead (e.g. --benchmark_filter=TestRender).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh release
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
if (($# == 0)); then
  set -- --benchmark_repetitions=5
fi
build/bench/veltrane_bench "$@"
