#!/usr/bin/env bash
# Memory checks beyond the sanitized test run:
#  1. Valgrind's memcheck over the rendering core's test programs (release
#     build): no invalid read or write, no use of uninitialised memory.
#  2. A whole scripted session through the real window (51 records, every
#     command, saves, close) in the sanitized build under LeakSanitizer.
# Usage: scripts/memcheck.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# The rendering core's test programs: every test that drives no window.
core_tests=()
# Valgrind runs x87 arithmetic in 64-bit doubles, so expected colours worked
# out with an 80-bit long double (tests/fill_reference.h) come out wrong there;
# the rendering core itself uses integer arithmetic and is unaffected. For these
# programs only valgrind's own findings count, not the test verdicts.
long_double_references=()
for source in tests/*_test.cpp; do
  grep -qE '#include "(app/|support/window_fixture|session_driver)' "$source" && continue
  test=$(basename "$source" .cpp)
  core_tests+=("$test")
  grep -qE '#include "fill_(reference|expectations)\.h"' "$source" && long_double_references+=("$test")
done

export QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR=/usr/share/fonts/truetype/liberation
# QRegularExpression's JIT-compiled matchers read the subject in 16-byte
# loads that may pass its end; valgrind cannot tell that from a fault, and the
# tests' own regular expressions would be reported now and then.
export QT_ENABLE_REGEXP_JIT=0
status=0

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target "${core_tests[@]}" --parallel "$(nproc)"
log_dir=$(mktemp -d)
trap 'rm -rf "$log_dir"' EXIT
for test in "${core_tests[@]}"; do
  result=0
  valgrind --quiet --error-exitcode=99 --suppressions=scripts/valgrind.supp --log-file="$log_dir/$test.valgrind" \
    "build/tests/$test" --gtest_brief=1 >"$log_dir/$test.out" 2>&1 || result=$?
  # Valgrind warns that it cannot follow the ioctl glibc's openpty() uses to
  # unlock a terminal (the renderer's terminal test); that warning is no finding.
  findings=$(grep -vE 'Warning: noted but unhandled ioctl 0x5441 |This could cause spurious value errors|README_MISSING_SYSCALL_OR_IOCTL' \
    "$log_dir/$test.valgrind" || true)
  if ((result == 99)) || [[ -n $findings ]]; then
    echo "== valgrind: $test: memory errors"
    cat "$log_dir/$test.valgrind"
    status=1
  elif ((result != 0)) && [[ ! " ${long_double_references[*]} " =~ " $test " ]]; then
    echo "== valgrind: $test: tests failed under valgrind (exit code $result)"
    tail -n 30 "$log_dir/$test.out"
    status=1
  else
    echo "== valgrind: $test: clean"
  fi
done

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRANE_SANITIZE=ON -DVELTRANE_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize --target full_session_test --parallel "$(nproc)"
if ASAN_OPTIONS=detect_leaks=1 build-sanitize/tests/full_session_test --gtest_brief=1 >"$log_dir/session.out" 2>&1; then
  echo "== LeakSanitizer: full session: clean"
else
  echo "== LeakSanitizer: full session: failed"
  grep -v '^This plugin does not support' "$log_dir/session.out" | tail -n 60
  status=1
fi
exit $status
