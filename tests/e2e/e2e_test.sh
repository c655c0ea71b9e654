#!/usr/bin/env bash
# A user's session with the real program on its own virtual X server: choose a
# small test drive (a tmpfs mounted here) in the drive selector, read it, walk
# into a directory and back, switch to the pie chart, save a CSV report, delete
# a file, hide the toolbar and quit; then check the report's bytes, the file
# system and the settings file. Keys and clicks only, as a user gives them.
#   e2e_test.sh PROGRAM HELP_FILE
# Exits 77 (skipped) where it cannot run: not root, no mount, missing tools.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="$(realpath "$1")"
help_file="$(realpath "$2")"
# shellcheck source=tests/e2e/x_session.sh
source "$here/x_session.sh"

if [[ -z "${MOLTARU_E2E_NAMESPACE:-}" ]]; then
  ((EUID == 0)) || skip "mounting the test drive (a tmpfs) needs root"
  require_tools unshare timeout
  unshare --mount --propagation private true 2>/dev/null || skip "no private mount namespace can be made here"
  # The test drive is seen by this test alone and vanishes with it; the
  # overall deadline ends everything the test started.
  status=0
  MOLTARU_E2E_NAMESPACE=1 timeout -k 5 600 unshare --mount --propagation private "$0" "$@" || status=$?
  ((status != 124)) || fail "the session did not finish within 600 s"
  exit "$status"
fi

require_tools Xvfb xdpyinfo xdotool import convert stat date
work="$(mktemp -d)"
on_exit "rm -rf '$work'"
drive="$work/drive"
mkdir "$drive" "$work/run" "$work/runtime"
chmod 700 "$work/runtime"
mount -t tmpfs -o size=8m moltaru-e2e "$drive" 2>/dev/null || skip "a tmpfs cannot be mounted here"
on_exit "umount '$drive'"

# The fixture: sizes all differ, so the default order (largest first,
# directories first) is fixed; a Japanese and a hidden name; a file time at
# midnight, which the report writes as a date alone.
export TZ=UTC LC_ALL=C.UTF-8
mkdir "$drive/docs" "$drive/empty"
make_file() { head -c "$2" /dev/zero >"$drive/$1" && touch -d "$3" "$drive/$1"; }
make_file docs/report.txt 4000 "2024-05-06 07:08:09"
make_file docs/a.txt 1234 "2021-11-30 23:59:58"
make_file "docs/メモ.txt" 77 "2020-02-29 12:00:00"
make_file docs/.hidden 42 "2019-07-01 01:02:03"
make_file big.bin 9000 "2024-05-06 07:08:10"
make_file victim.dat 300 "2022-08-15 18:30:45"
make_file small.txt 5 "2023-01-02 00:00:00"

# The program, its help file and nothing else: the settings file lands here.
cp "$program" "$help_file" "$work/run/"
report="$work/report.csv"

start_x_server "$work"
cd "$work/run"
XDG_RUNTIME_DIR="$work/runtime" ./moltaru >"$work/program.log" 2>&1 &
pid=$!
on_exit "kill $pid 2>/dev/null; wait $pid 2>/dev/null"

keys() { xdotool key --delay 60 "$@"; }

main="$(wait_main_window 60)"
focus "$main"
# The drive selector has the focus: typing a drive's mount point selects it.
xdotool type --delay 20 "$drive"

# Pictures of the tree's first lines tell what it shows.
tree_picture() { import -window "$main" png:- | convert png:- -crop 160x100+8+110 +repage "$1"; }
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
# Waits until the tree's picture differs from $1 (or, with "same", equals it).
wait_tree() {
  local deadline=$((SECONDS + 60)) now="$work/tree-now.png"
  while :; do
    tree_picture "$now"
    local n
    n="$(differing_pixels "$1" "$now")"
    if [[ "$2" == same ]]; then [[ "$n" == 0 ]] && return 0; else [[ "$n" != 0 ]] && return 0; fi
    ((SECONDS < deadline)) || fail "$3"
    sleep 0.1
  done
}

tree_picture "$work/tree-empty.png"
keys Tab space
wait_tree "$work/tree-empty.png" differs "the tree showed nothing within 60 s of pressing the start button"
# Click the root's line, go down to "docs" and in with Enter; the menu's
# "up" comes back to the same picture. Then the pie chart from the option menu.
xdotool mousemove --window "$main" 60 118 click 1
# The click has been handled once two pictures in a row agree.
tree_picture "$work/tree-root.png"
for ((tries = 0; ; tries++)); do
  sleep 0.2
  tree_picture "$work/tree-again.png"
  [[ "$(differing_pixels "$work/tree-root.png" "$work/tree-again.png")" == 0 ]] && break
  ((tries < 50)) || fail "the tree did not settle after the click on its root"
  mv "$work/tree-again.png" "$work/tree-root.png"
done
keys Down Return
wait_tree "$work/tree-root.png" differs "Enter on docs did not go into it"
title_is() { [[ "$(xdotool getwindowname "$main")" == "$1" ]]; }
wait_until 60 title_is "$drive/docs - Moltaru" || fail "the title does not name docs: $(xdotool getwindowname "$main")"
keys alt+f u
wait_tree "$work/tree-root.png" same "going up from docs did not come back to the root's view"
keys alt+o g e

keys alt+f t
dialog="$(wait_window "ﾃｷｽﾄ出力ｵﾌﾟｼｮﾝ")"
focus "$dialog"
keys Return # OK, with the choices offered for a first run
files="$(wait_window "名前を付けて保存")" # Qt's own dialog, in Japanese
focus "$files"
keys ctrl+a
xdotool type --delay 10 "$report"
keys Return
wait_window_gone "$dialog"

# Lines: root, docs, empty, big.bin, victim.dat.
focus "$main"
keys Down Down Down Down Delete
# A plain file: one question.
ask="$(wait_window "削除")"
focus "$ask"
xdotool mousemove --window "$ask" 176 52 click 1 # OK, beside the default Cancel
wait_window_gone "$ask"

focus "$main"
keys alt+o t alt+f x
status=0
wait_exit "$pid" 60 || status=$?
((status == 0)) || fail "the program ended with status $status: $(cat "$work/program.log")"

# The report, byte for byte.
grouped() { printf '%15s' "$(sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1")"; }
date_text() { # seconds since the epoch; midnight gives the date alone
  local text
  text="$(date -d "@$1" '+%Y/%m/%d %-H:%M:%S')"
  echo "${text% 0:00:00}"
}
entry_time() { stat -c %Y "$drive/$1"; }
dir_time() { # a directory shows its creation time where the file system has one
  local born
  born="$(stat -c %W "$drive/$1")"
  [[ "$born" == 0 || "$born" == - ]] && born="$(stat -c %Y "$drive/$1")"
  echo "$born"
}
line() { printf '"%s","%s","%s","%s"\r\n' "$1" "$2" "$(grouped "$3")" "$(date_text "$4")"; }
total() { printf '"","Total","%s"\r\n\r\n' "$(grouped "$1")"; }
{
  printf '"Moltaru Information of  %s/"\r\n\r\n' "$drive"
  printf '"/"\r\n'
  line docs Dir 5353 "$(dir_time docs)"
  line empty Dir 0 "$(dir_time empty)"
  line big.bin File 9000 "$(entry_time big.bin)"
  line victim.dat File 300 "$(date -d "2022-08-15 18:30:45" +%s)" # deleted by now
  line small.txt File 5 "$(entry_time small.txt)"
  total 14658
  printf '"/docs/"\r\n'
  line report.txt File 4000 "$(entry_time docs/report.txt)"
  line a.txt File 1234 "$(entry_time docs/a.txt)"
  line "メモ.txt" File 77 "$(entry_time "docs/メモ.txt")"
  line .hidden File 42 "$(entry_time docs/.hidden)"
  total 5353
  printf '"/empty/"\r\n'
  total 0
} >"$work/expected.csv"
[[ -f "$report" ]] || fail "no report was written"
cmp -s "$work/expected.csv" "$report" ||
  fail "the report differs from the expected one:
$(diff -u <(cat -A "$work/expected.csv") <(cat -A "$report"))"

# The deleted file is gone, and nothing else.
[[ ! -e "$drive/victim.dat" ]] || fail "victim.dat is still on the drive"
for kept in big.bin small.txt docs/report.txt docs/a.txt "docs/メモ.txt" docs/.hidden empty; do
  [[ -e "$drive/$kept" ]] || fail "$kept went missing"
done

# Every key of the settings file, with the options this session changed.
settings="$work/run/Moltaru.ini"
[[ -f "$settings" ]] || fail "no settings file beside the program"
expected_keys=(
  GENERAL:Form1Top GENERAL:Form1Left GENERAL:Form1Width GENERAL:Form1Height GENERAL:DRIVE
  GENERAL:CENTER GENERAL:VERSION GENERAL:MAXIMIZED
  OPTION:Sort OPTION:Size OPTION:Show OPTION:DirFirst OPTION:FileAbove OPTION:FileAboveSize
  OPTION:Graph OPTION:FontSize OPTION:FixedScale OPTION:FixedScaleSize OPTION:FixedScaleRed
  OPTION:GraphPerRed OPTION:GraphPerRedPer OPTION:GraphSizeRed OPTION:GraphSizeRedSize
  OPTION:OmitStart OPTION:ToolBar OPTION:FileTime OPTION:Cluster OPTION:ClusterSize
  SAVETEXT:DIR SAVETEXT:FORMAT SAVETEXT:CSV
)
# SECTION:KEY=VALUE, one per line.
flat="$(awk '{ sub(/\r$/, "") } /^\[.*\]$/ { section = substr($0, 2, length($0) - 2); next }
             /=/ { print section ":" $0 }' "$settings")"
for key in "${expected_keys[@]}"; do
  count="$(grep -c "^$key=" <<<"$flat" || true)"
  ((count == 1)) || fail "$key appears $count times in the settings file:
$(cat "$settings")"
done
((${#expected_keys[@]} == $(wc -l <<<"$flat"))) || fail "the settings file holds keys of its own:
$(cat "$settings")"
for pair in OPTION:Graph=3 OPTION:ToolBar=0 OPTION:Sort=2 "GENERAL:DRIVE=$drive" SAVETEXT:DIR=2 SAVETEXT:FORMAT=1 SAVETEXT:CSV=1; do
  grep -qxF "$pair" <<<"$flat" || fail "the settings file lacks $pair:
$(cat "$settings")"
done

echo "PASS: read, walk, pie, CSV report, delete and settings file of a real session"
