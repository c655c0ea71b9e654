#!/usr/bin/env bash
# A PATH that cannot be read, given by a launcher that shows no terminal
# (standard error goes to /dev/null): the message dialog says why, and the
# program exits with 1 once it is closed. With standard error on a pipe the
# message only goes there.
#   launcher_failure_test.sh PROGRAM
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=x_session.sh
source "$here/x_session.sh"

program="$1"
require_tools Xvfb xdotool xdpyinfo
work="$(mktemp -d)"
on_exit "rm -rf '$work'"
start_x_server "$work"
export XDG_CONFIG_HOME="$work/config" HOME="$work" XDG_RUNTIME_DIR="$work"

"$program" /no/such/folder 2>/dev/null &
pid=$!
on_exit "kill $pid 2>/dev/null"
dialog="$(wait_window Message)"
focus "$dialog"
xdotool key Return
status=0
wait_exit "$pid" || status=$?
[[ "$status" == 1 ]] || fail "exited with $status, not 1"

message="$(timeout 60 "$program" /no/such/folder 2>&1 | cat)" && fail "a missing PATH was accepted"
[[ "$message" == "moltaru: /no/such/folder: No such file or directory" ]] || fail "said: $message"
[[ -z "$(windows_named Message)" ]] || fail "a dialog was shown although standard error is read"
