#!/usr/bin/env bash
# Measures the real program as a user meets it, on a virtual X server of its
# own (figures for the README; nothing is asserted here):
#   - start-up: from exec to the main window being mapped, median of RUNS;
#   - memory: VmRSS and VmHWM right after reading TREE as a drive, against the
#     idle program's VmRSS;
#   - responsiveness: during a second read of TREE, whether the progress
#     dialog repaints, and how long Cancel takes to end the read.
#   measure_session.sh PROGRAM HELP_FILE TREE [RUNS]
# TREE is a large folder, e.g. one made by moltaru-gen-tree; as root it is
# bind-mounted onto itself in a private mount namespace, so that it is a drive.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="$(realpath "$1")"
help_file="$(realpath "$2")"
tree="$(realpath "$3")"
runs="${4:-7}"
# shellcheck source=tests/e2e/x_session.sh
source "$here/x_session.sh"

if [[ -z "${MOLTARU_MEASURE_NAMESPACE:-}" ]]; then
  ((EUID == 0)) || fail "run as root: the tree is bind-mounted to make it a drive"
  MOLTARU_MEASURE_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi
mount --bind "$tree" "$tree"
require_tools Xvfb xdpyinfo xdotool import compare
work="$(mktemp -d)"
on_exit "rm -rf '$work'"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
start_x_server "$work"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts a fresh copy in $1 (a settings file there is kept); sets pid.
start_program() {
  mkdir -p "$1"
  cp "$program" "$help_file" "$1/"
  (cd "$1" && exec ./moltaru) >"$1/program.log" 2>&1 &
  pid=$!
  on_exit "kill $pid 2>/dev/null"
}
quit_program() {
  focus "$(wait_main_window)"
  xdotool key alt+f x
  wait_exit "$pid" 30 || true
}
vm() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$pid/status"; }

echo "start-up to a shown window, $runs runs (ms):"
times=()
for ((i = 0; i < runs; i++)); do
  t0="$(now_ms)"
  start_program "$work/start-$i"
  until [[ -n "$(main_windows)" ]]; do sleep 0.01; done
  times+=($(($(now_ms) - t0)))
  if ((i == 0)); then
    sleep 1
    idle_rss="$(vm VmRSS)"
  fi
  quit_program
done
mapfile -t sorted < <(printf '%s\n' "${times[@]}" | sort -n)
echo "  ${times[*]}; median ${sorted[runs / 2]}"
echo "idle VmRSS: $idle_rss kB"

read_dir="$work/read"
mkdir -p "$read_dir"
printf '[GENERAL]\r\nDRIVE=%s\r\n[OPTION]\r\nOmitStart=1\r\n' "$tree" >"$read_dir/Moltaru.ini"
start_program "$read_dir"
focus "$(wait_main_window 30)" # the first activation starts the read
progress="$(wait_window "読み込み処理中" 30)"
t0="$(now_ms)"
# Pictures of the dialog while it lasts: the painted ones must differ as its
# label follows the read.
shots=0
# import can hang on a window that closes under it: bound each picture.
while timeout 3 import -window "$progress" "$work/progress-$shots.png" 2>/dev/null; do shots=$((shots + 1)); done
wait_window_gone "$progress" 300
painted=0 distinct=0 previous=
for ((i = 0; i < shots; i++)); do
  [[ "$(convert "$work/progress-$i.png" -format '%[fx:maxima]' info:)" == 0 ]] && continue # not painted yet
  painted=$((painted + 1))
  if [[ -z "$previous" ]] || [[ "$(compare -metric AE "$previous" "$work/progress-$i.png" null: 2>&1 || true)" != 0 ]]; then
    distinct=$((distinct + 1))
  fi
  previous="$work/progress-$i.png"
done
echo "progress dialog during the read: $shots pictures, $painted painted, $distinct different from the one before"
echo "read of $tree: about $(($(now_ms) - t0)) ms from the progress dialog's appearing to its closing"
sleep 1
echo "after the read: VmRSS $(vm VmRSS) kB, VmHWM $(vm VmHWM) kB"
quit_program

cancel_dir="$work/cancel"
mkdir -p "$cancel_dir"
cp "$read_dir/Moltaru.ini" "$cancel_dir/"
start_program "$cancel_dir"
focus "$(wait_main_window 30)"
progress="$(wait_window "読み込み処理中" 30)"
t0="$(now_ms)"
xdotool mousemove --window "$progress" 181 52 click 1
wait_window_gone "$progress" 60
echo "Cancel: the progress dialog closed $(($(now_ms) - t0)) ms after the click"
main="$(wait_main_window)"
tree_lines="$(import -window "$main" png:- | convert png:- -crop 160x60+8+110 +repage -format '%[fx:minima]' info:)"
[[ "$tree_lines" == 1 ]] && echo "after Cancel the tree is empty, as for a cancelled read" ||
  echo "after Cancel the tree shows lines: the read was not cancelled"
quit_program
