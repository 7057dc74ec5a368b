#!/usr/bin/env bash
# Installs what is missing, builds the plain and the sanitized flavour, runs
# every test of both through CTest (unit tests, the random sessions against
# the reference model and the end-to-end checks under Xvfb), then runs the
# memory checks and fuzzes the rendering core for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

status=0
for flavour in release sanitize; do
  bash scripts/build.sh "$flavour"
  build_dir=build
  [[ $flavour == sanitize ]] && build_dir=build-sanitize
  echo "== Tests ($flavour build) =="
  ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" || status=1
done

echo "== Memory checks (valgrind over the rendering core, a whole session under LeakSanitizer) =="
bash scripts/memcheck.sh || status=1

echo "== Fuzzing the rendering core (${VELTRANE_FUZZ_SECONDS:-60} s) =="
bash scripts/fuzz.sh "${VELTRANE_FUZZ_SECONDS:-60}" || status=1
exit $status
