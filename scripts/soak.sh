#!/usr/bin/env bash
# A long random session: user actions drawn from SEED played on the real window
# and checked against its reference model after every step. A failure prints
# the seed and the step; the same SEED with that STEP as STEPS replays it.
# Usage: scripts/soak.sh SEED [STEPS] [sanitize|release]
#        (default 100000 steps in the sanitized build)
set -euo pipefail
cd "$(dirname "$0")/.."

seed=${1:?usage: scripts/soak.sh SEED [STEPS] [sanitize|release]}
steps=${2:-100000}
flavour=${3:-sanitize}
case "$flavour" in
  sanitize) build_dir=build-sanitize; options=(-DCMAKE_BUILD_TYPE=Debug -DVELTRANE_SANITIZE=ON -DVELTRANE_BUILD_BENCH=OFF) ;;
  release)  build_dir=build;          options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  *) echo "unknown flavour '$flavour' (sanitize or release)" >&2; exit 2 ;;
esac

cmake -S . -B "$build_dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build_dir" --target random_session_soak --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR=/usr/share/fonts/truetype/liberation
result=0
# The offscreen platform warns about every window it cannot raise; that is noise here.
"$build_dir/tests/random_session_soak" "$seed" "$steps" 2>&1 |
  grep --line-buffered -v '^This plugin does not support' || result=$?
if ((result != 0)); then
  echo "soak FAILED for seed $seed (the report above names the step)" >&2
  exit 1
fi
