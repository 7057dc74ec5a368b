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
# Every input draws at most 16 operations on pictures of at most 520 x 520, so
# its cost follows that area, whatever its coordinates: the slowest seeds
# (records and strips reaching over the whole 32-bit range) take a few tenths
# of a second. A 2 s timeout per input and a 64 MB limit per allocation turn
# any loop or scratch picture that follows the coordinates into a failure.
build-fuzz/fuzz/render_fuzzer -max_total_time="$seconds" -timeout=2 -malloc_limit_mb=64 -rss_limit_mb=2048 \
  -max_len=512 -print_final_stats=1 "$work_corpus" fuzz/corpus
