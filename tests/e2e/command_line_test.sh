#!/usr/bin/env bash
# The command line of the real program without any display: help and version
# print and exit, a report and an export are written, failures exit non-zero
# with a reason, and the settings file is left as it was.
#   command_line_test.sh PROGRAM
set -euo pipefail

program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" HOME="$work" "$program" "$@"; }

# A program run from its build folder keeps its settings beside itself.
settings="$(dirname "$program")/Moltaru.ini"
state() { if [[ -e "$settings" ]]; then stat -c '%Y %s' "$settings" && md5sum <"$settings"; else echo absent; fi; }
before="$(state)"

run --help >"$work/help" || fail "--help exited with $?"
grep -q -- "--report FILE" "$work/help" || fail "--help does not describe --report"
[[ "$(run --version)" == "moltaru "* ]] || fail "--version printed $(run --version)"
if run --no-such-option 2>"$work/err"; then fail "an unknown option was accepted"; fi
grep -q "unknown option" "$work/err" || fail "no reason given: $(cat "$work/err")"

mkdir -p "$work/tree/sub"
printf 'hello' >"$work/tree/a"
printf '12345678' >"$work/tree/sub/b"
run --report - --csv --full-paths "$work/tree/sub/.." >"$work/report.csv" || fail "--report exited with $?"
grep -q '"/sub/b"' "$work/report.csv" || fail "the report lacks /sub/b: $(cat "$work/report.csv")"
run --export "$work/tree.json" "$work/tree" || fail "--export exited with $?"
run --import - --report - <"$work/tree.json" >"$work/again.txt" || fail "--import - exited with $?"
grep -q "Information of  $work/tree" "$work/again.txt" || fail "the import's report: $(cat "$work/again.txt")"
# The report of a directory the window walked into, from a FIFO whose writer comes late.
mkfifo "$work/later.json"
(sleep 1 && cat "$work/tree.json" >"$work/later.json") &
run --import "$work/later.json" --report - --dir sub --scope current >"$work/sub.txt" || fail "--dir exited with $?"
wait
grep -q "Information of  $work/tree/sub/" "$work/sub.txt" || fail "the report of sub: $(cat "$work/sub.txt")"
grep -q "Dir : /sub/" "$work/sub.txt" || fail "no Dir line for sub: $(cat "$work/sub.txt")"
status=0
run --report - --dir no/such "$work/tree" >/dev/null 2>"$work/err" || status=$?
[[ $status == 2 ]] || fail "a --dir that the read does not hold exited with $status"
grep -q "not a directory of the read" "$work/err" || fail "no reason given: $(cat "$work/err")"
# What changed since the export, the earlier read given gzipped on standard input.
gzip -c "$work/tree.json" >"$work/tree.json.gz"
printf 'more' >>"$work/tree/a"
run --compare - "$work/tree" <"$work/tree.json.gz" >"$work/changes.txt" || fail "--compare exited with $?"
grep -Eq "^ +\+4 +5 +9  changed   $work/tree/a\$" "$work/changes.txt" || fail "the changes: $(cat "$work/changes.txt")"
grep -q "^2 changed, 0 new, 0 gone" "$work/changes.txt" || fail "the counts: $(cat "$work/changes.txt")"
# Excluded entries are listed with nothing read, as a folder not entered is.
printf 'sub\n' >"$work/patterns"
run --report - --csv --exclude '*/a' --exclude-from "$work/patterns" "$work/tree" >"$work/excluded.csv" ||
  fail "--exclude exited with $?"
grep -Eq '^"sub","Dir"," +0",' "$work/excluded.csv" || fail "sub was read: $(cat "$work/excluded.csv")"
grep -Eq '^"a","File"," +0",' "$work/excluded.csv" || fail "a was read: $(cat "$work/excluded.csv")"
grep -q '"b"' "$work/excluded.csv" && fail "the excluded sub was entered: $(cat "$work/excluded.csv")"
if run --report - --exclude-from "$work/none" "$work/tree" 2>"$work/err" >/dev/null; then
  fail "a missing pattern file was taken"
fi
grep -q "$work/none" "$work/err" || fail "no reason given: $(cat "$work/err")"
if run --report - /no/such/folder 2>"$work/err" >/dev/null; then fail "a missing PATH was reported"; fi
grep -q "/no/such/folder" "$work/err" || fail "no reason given: $(cat "$work/err")"
[[ "$(state)" == "$before" && ! -e "$work/config" ]] || fail "a run without a window wrote settings"
echo "PASS: help, version, report, export, import, compare and exclude ran without a display"
