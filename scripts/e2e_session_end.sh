#!/usr/bin/env bash
# End-to-end check of the end of a desktop session. The program runs under a
# session manager of our own with a memory image that was never saved; a
# logout then ends it without a question: it agrees to the logout without
# asking to interact with the user, and on the manager's Die it exits.
# Writes a screenshot of the window before the logout.
# Usage: scripts/e2e_session_end.sh [path/to/veltrane] [path/to/session_manager_helper] [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/e2e_common.sh

manager=${2:-build/tests/session_manager_helper}
e2e_prepare session_end "${1:-}" "${3:-}"
[[ -x $manager ]] || e2e_fail "no session manager helper at $manager (build it first)"
work=$(mktemp -d)
manager_log=$work/manager.log

# The manager goes first: the common clean-up waits for every child.
trap 'if [[ -n ${MANAGER_PID:-} ]]; then kill "$MANAGER_PID" 2>/dev/null || true; fi; e2e_cleanup; rm -rf "$work"' EXIT
e2e_start_xvfb

# Waits up to five seconds for a line of the manager's log that starts with $1.
wait_for_report() {
  local waited
  for waited in $(seq 50); do
    grep -q "^$1" "$manager_log" && return 0
    sleep 0.1
  done
  e2e_fail "the session manager did not report \"$1\"; its log: $(cat "$manager_log")"
}

"$manager" >"$manager_log" 2>&1 &
MANAGER_PID=$!
wait_for_report listening
SESSION_MANAGER=$(sed -n 's/^listening //p' "$manager_log")
export SESSION_MANAGER
echo "== session manager at $SESSION_MANAGER"
e2e_start_app "$binary"
wait_for_report registered

echo "== New, Render to Memory: a memory image that is not saved"
e2e_click "${new_button[@]}"
e2e_click "${render_to_memory_button[@]}"
[[ -n $(e2e_wait_for_window "System Result") ]] || e2e_fail "Render to Memory did not report \"Operation complete!\""
xdotool key Return
e2e_wait_until_gone "System Result"
sleep 0.3
import -window "$WINDOW_ID" "$screenshot"

echo "== logout"
kill -USR1 "$MANAGER_PID"
e2e_wait_for_exit
if [[ $APP_EXIT_CODE != 0 ]]; then
  question=$(xdotool search --onlyvisible --name '^Memory Warning$' 2>/dev/null || true)
  [[ -z $question ]] || e2e_fail "the program asked about the memory image at the end of the session"
  e2e_fail "after the logout the program is $APP_EXIT_CODE; the manager saw: $(tr '\n' ' ' <"$manager_log")"
fi
wait_for_report closed
grep -q "^save-yourself-done 1$" "$manager_log" || e2e_fail "the program did not agree to the logout: $(cat "$manager_log")"
! grep -q "^interact-request" "$manager_log" || e2e_fail "the program asked to interact with the user"

echo "PASS (screenshot: $screenshot)"
