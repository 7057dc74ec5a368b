#!/usr/bin/env bash
# Builds the rendering-core fuzzer with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it from the corpus in the repository.
# Usage: scripts/fuzz.sh [seconds]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELTRANE_FUZZ=ON -DVELTRANE_BUILD_TESTS=OFF -DVELTRANE_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target render_fuzzer --parallel "$(nproc)"

# New inputs go to a scratch folder so a run never rewrites the committed corpus.
work_corpus=$(mktemp -d)
trap 'rm -rf "$work_corpus"' EXIT
export QT_QPA_PLATFORM=offscreen
# A per-input timeout of 2 s: every input touches at most a 520 x 520 picture,
# so anything slower means some loop follows the coordinates, not the picture.
build-fuzz/fuzz/render_fuzzer -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
  -max_len=512 -print_final_stats=1 "$work_corpus" fuzz/corpus
