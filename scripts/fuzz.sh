#!/usr/bin/env bash
# Builds the fuzzers of the rendering core, of the composition file reader and
# of the PNG encoder's deflate with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each from its corpus in the
# repository, the time split between them.
# Usage: scripts/fuzz.sh [seconds]   (default 60, for all together)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
# No run may get 0 s, which libFuzzer reads as "no limit".
composition_seconds=$((seconds / 3 > 0 ? seconds / 3 : 1))
deflate_seconds=$composition_seconds
render_seconds=$((seconds - 2 * composition_seconds > 0 ? seconds - 2 * composition_seconds : 1))
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELTRANE_FUZZ=ON -DVELTRANE_BUILD_TESTS=OFF -DVELTRANE_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target render_fuzzer composition_fuzzer deflate_fuzzer --parallel "$(nproc)"

# New inputs go to a scratch folder so a run never rewrites the committed corpus.
work_corpus=$(mktemp -d)
composition_work_corpus=$(mktemp -d)
deflate_work_corpus=$(mktemp -d)
trap 'rm -rf "$work_corpus" "$composition_work_corpus" "$deflate_work_corpus"' EXIT
export QT_QPA_PLATFORM=offscreen
# Every input draws at most 16 operations on pictures of at most 520 x 520, so
# its cost follows that area, whatever its coordinates: the slowest seeds
# (records and strips reaching over the whole 32-bit range) take a few tenths
# of a second. A 2 s timeout per input and a 64 MB limit per allocation turn
# any loop or scratch picture that follows the coordinates into a failure.
build-fuzz/fuzz/render_fuzzer -max_total_time="$render_seconds" -timeout=2 -malloc_limit_mb=64 -rss_limit_mb=2048 \
  -max_len=512 -print_final_stats=1 "$work_corpus" fuzz/corpus/render

# A file is read in one pass over at most 1 MiB; 8 KB holds 51 records with
# room to spare, and the limits turn any loop or copy that grows with the
# input's nesting or repetition into a failure.
build-fuzz/fuzz/composition_fuzzer -max_total_time="$composition_seconds" -timeout=2 -malloc_limit_mb=64 \
  -rss_limit_mb=2048 -max_len=8192 -dict=fuzz/composition.dict -print_final_stats=1 \
  "$composition_work_corpus" fuzz/corpus/composition

# Inputs of up to 256 KiB reach past the 32 KiB a match may look back and
# past a stored block's 65,535 bytes; one is deflated in well under a second.
build-fuzz/fuzz/deflate_fuzzer -max_total_time="$deflate_seconds" -timeout=2 -malloc_limit_mb=64 \
  -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1 "$deflate_work_corpus" fuzz/corpus/deflate
