#!/bin/bash
# A report whose reader quits early ends with a failed write and status 1, not
# with death by SIGPIPE; a FIFO as the report file is refused at once.
#   report_target_test.sh PROGRAM
set -euo pipefail

program=$1
work="$(mktemp -d)"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir "$work/tree"
# A drive of its own to read.
if ! mount -t tmpfs -o size=8m moltaru-report "$work/tree" 2>/dev/null; then
  rm -rf "$work"
  echo "SKIP: a tmpfs cannot be mounted here" >&2
  exit 77
fi
trap 'umount "$work/tree"; rm -rf "$work"' EXIT
# Far more report than a pipe holds.
for i in $(seq 1 3000); do : >"$work/tree/file-$i"; done

set +o pipefail
"$program" --report - --scope drive "$work/tree" 2>"$work/stderr" | head -c 100 >/dev/null
status=${PIPESTATUS[0]}
set -o pipefail
((status == 1)) || fail "a reader that quit gave status $status (141: killed by SIGPIPE)"
grep -q "Broken pipe" "$work/stderr" || fail "no failed write reported: $(cat "$work/stderr")"

mkfifo "$work/fifo"
status=0
timeout 60 "$program" --report "$work/fifo" "$work/tree" 2>"$work/stderr" || status=$?
((status != 124)) || fail "the report waited for a reader of the FIFO"
((status == 1)) || fail "a FIFO as the report gave status $status"
grep -q "No such device or address" "$work/stderr" || fail "not refused as ENXIO: $(cat "$work/stderr")"
