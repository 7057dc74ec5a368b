#!/usr/bin/env bash
# Installs what is missing, builds the plain and the sanitized flavour and runs
# every test of both through CTest.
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
exit $status
