#!/usr/bin/env bash
# A manual page documents every option its program's --help lists, and groff
# and man format it without a warning.
# Usage: check_man_page.sh PROGRAM MANUAL_PAGE
set -uo pipefail
program=$1
page=$2
source "$(dirname "$0")/help_options.sh"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

options=$(help_options "$program") || fail "$program --help failed"
grep -qx -- --help <<<"$options" || fail "no --help among the options read from $program --help: $options"

# Lines long enough that no option is broken or hyphenated across two.
text=$(groff -man -Tascii -P-c -P-b -P-u -rLL=2000n "$page" 2>/dev/null) || fail "groff cannot format $page"
while read -r option; do
  [[ -n $option ]] || continue
  grep -qE -- "(^|[^-[:alnum:]])${option}([^-[:alnum:]]|$)" <<<"$text" ||
    fail "$option is in $program --help but not in $(basename "$page")"
done <<<"$options"

warnings=$(groff -man -ww -z "$page" 2>&1)
[[ -z $warnings ]] || fail "groff warns about $(basename "$page"): $warnings"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man warns about $(basename "$page"): $warnings"

if ((failures > 0)); then
  exit 1
fi
echo "$(basename "$page"): $(wc -l <<<"$options") options of --help documented, no formatting warning"
