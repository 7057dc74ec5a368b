#!/usr/bin/env bash
# Builds the release flavour and runs the benchmarks, ending with how "Test
# Render" compares with QPainter and with a plain fill of the same pixels.
# Extra arguments go to the benchmark binary (e.g. --benchmark_filter=TestRender).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh release
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
build/bench/veltrane_bench "$@"
