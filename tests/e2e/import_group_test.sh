#!/usr/bin/env bash
# Several exports imported as one group without a display: cloned machines'
# hard links (the same inode numbers) count once in each read and never
# across reads, --dir walks from the group's top by the reads' names, and a
# group's export comes back as the same group.
#   import_group_test.sh PROGRAM
set -euo pipefail

program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" HOME="$work" "$program" "$@"; }

mkdir -p "$work/tree/sub" "$work/other"
printf 'hello' >"$work/tree/a"
head -c 10000 /dev/zero >"$work/tree/sub/big"
ln "$work/tree/sub/big" "$work/tree/linked"
run --export "$work/a.json" "$work/tree" || fail "--export exited with $?"
# A clone: every inode number the same, under the same file name.
cp "$work/a.json" "$work/other/a.json"
printf 'x%.0s' {1..300} >"$work/tree/a"
run --export "$work/c.json" "$work/tree" || fail "--export exited with $?"
group=(--import "$work/a.json" --import "$work/other/a.json" --import - )

run "${group[@]}" --top 10 <"$work/c.json" >"$work/top.txt" || fail "--top exited with $?"
expected="         10,000  3 ﾌｧｲﾙ/a.json/linked
         10,000  3 ﾌｧｲﾙ/a.json (2)/linked
         10,000  3 ﾌｧｲﾙ/-/linked
            300  3 ﾌｧｲﾙ/-/a
              5  3 ﾌｧｲﾙ/a.json/a
              5  3 ﾌｧｲﾙ/a.json (2)/a"
[[ "$(cat "$work/top.txt")" == "$expected" ]] || fail "each read's linked file once: $(cat "$work/top.txt")"

run "${group[@]}" --report - --scope current <"$work/c.json" >"$work/report.txt" || fail "--report exited with $?"
grep -Eq '^ +30,310   \(Total size\)' "$work/report.txt" || fail "the group's total: $(cat "$work/report.txt")"
run "${group[@]}" --top 1 --dir 'a.json (2)/sub' <"$work/c.json" >"$work/dir.txt" || fail "--dir exited with $?"
[[ "$(cat "$work/dir.txt")" == "         10,000  3 ﾌｧｲﾙ/a.json (2)/sub/big" ]] || fail "--dir: $(cat "$work/dir.txt")"

# The group's export is one read whose top is the group.
run "${group[@]}" --export "$work/group.json" <"$work/c.json" || fail "the group's --export exited with $?"
run --import "$work/group.json" --top 10 >"$work/again.txt" || fail "--import of the group exited with $?"
cmp -s "$work/top.txt" "$work/again.txt" || fail "the group came back otherwise: $(cat "$work/again.txt")"
if command -v ncdu >/dev/null; then
  ncdu -f "$work/group.json" -o - 2>"$work/ncdu.err" >/dev/null
  [[ ! -s "$work/ncdu.err" ]] || fail "ncdu refused the group's export: $(cat "$work/ncdu.err")"
fi

# Compared with the group's export, only what changed in the read of standard input.
printf 'more' >>"$work/tree/a"
run --compare "$work/group.json" "${group[@]}" <<<"$(run --export - "$work/tree")" >"$work/changes.txt" ||
  fail "--compare exited with $?"
grep -Eq '^ +\+4 +300 +304  changed   3 ﾌｧｲﾙ/-/a$' "$work/changes.txt" || fail "the changes: $(cat "$work/changes.txt")"
grep -q "^3 changed, 0 new, 0 gone" "$work/changes.txt" || fail "the counts: $(cat "$work/changes.txt")"

# A damaged file of the group fails the run, named.
printf '[1,2,{},[{"name":"/x"},' >"$work/bad.json"
status=0
run --import "$work/a.json" --import "$work/bad.json" --top 1 >"$work/out" 2>"$work/err" || status=$?
[[ $status == 1 && ! -s "$work/out" ]] || fail "a damaged file of a group exited with $status"
grep -q "moltaru: $work/bad.json: not a usable export" "$work/err" || fail "no reason given: $(cat "$work/err")"
echo "PASS: a group of imports reported, listed, exported, imported again and compared"
