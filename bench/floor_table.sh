#!/bin/bash
# The reader beside the floor walker, du, ncdu and gdu on one tree, in one
# run: whole-process wall times, medians of alternating rounds, warm and cold,
# on all cores, on six (taskset -c 0-5, where there are more) and on two
# (taskset -c 0,1); the floor walker both at one thread per core and at four,
# which a cold cache favours; then the reader and the floor walker at 1, 4 and
# 8 threads, warm, on all cores. Prints Markdown tables.
#
#   bench/floor_table.sh TREE [BUILD_DIR]     (as root: bind mount, drop_caches)
#
# TREE is a tree made by moltaru-gen-tree; BUILD_DIR (default build) a
# configured build folder. ROUNDS (default 5) warm rounds, COLD_ROUNDS
# (default 3) cold ones; OLD=another moltaru-scanbench to set beside this one.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
tree=$(realpath "$1")
build=${2:-$here/../build}
rounds=${ROUNDS:-5}
cold_rounds=${COLD_ROUNDS:-3}
old=${OLD:-}

# shellcheck source=bench/peers.sh
source "$here/peers.sh"
require_root floor_table.sh
install_missing ncdu gdu
cmake --build "$build" --target moltaru-scanbench moltaru-floor-walker >/dev/null
scanbench=$build/bench/moltaru-scanbench
floor=$build/bench/moltaru-floor-walker

if ! mountpoint -q "$tree"; then
  mount --bind "$tree" "$tree"
  trap 'umount "$tree"' EXIT
fi
cores=$(nproc)
work=$(mktemp -d)

# run KEY COLD? COMMAND...: one timing appended to $work/KEY.
run() {
  local key=$1 cold=$2
  shift 2
  if [ "$cold" = cold ]; then
    sync
    echo 3 >/proc/sys/vm/drop_caches
  fi
  wall "$@" >>"$work/$key"
}

programs() { # label, then the command, one per line, for $1 threads
  echo "moltaru-scanbench, own threads|$scanbench $tree"
  [ -n "$old" ] && echo "previous moltaru-scanbench, own threads|$old $tree"
  echo "floor walker, one thread per core|$floor $tree --threads $1"
  echo "floor walker, four threads per core|$floor $tree --threads $((4 * $1))"
  echo "gdu -n|gdu -n $tree"
  echo "ncdu -o /dev/null -x|ncdu -o /dev/null -x $tree"
  echo "du -sx|du -sx $tree"
}

echo "tree: $tree, $("$scanbench" "$tree" | sed 's/ ms=.*//')"
echo "machine: $cores cores, $(uname -r); load before: $(uptime | sed 's/.*load average: //')"

configs=(all two)
[ "$cores" -gt 6 ] && configs=(all six two)
for config in "${configs[@]}"; do
  case $config in
    all) pin=() n=$cores ;;
    six) pin=(taskset -c 0-5) n=6 ;;
    two) pin=(taskset -c "0,1") n=2 ;;
  esac
  mapfile -t list < <(programs "$n")
  for cold in warm cold; do
    count=$rounds
    [ $cold = cold ] && count=$cold_rounds
    # One warm-up of each, then alternating rounds.
    # shellcheck disable=SC2086 # the command line is split on purpose
    [ $cold = warm ] && for p in "${list[@]}"; do ${pin[@]+"${pin[@]}"} ${p#*|} >/dev/null 2>&1 || true; done
    for _ in $(seq "$count"); do
      i=0
      for p in "${list[@]}"; do
        # shellcheck disable=SC2086 # the command line is split on purpose
        run "$config-$cold-$i" $cold ${pin[@]+"${pin[@]}"} ${p#*|}
        i=$((i + 1))
      done
    done
  done
done

echo
declare -A shown=([all]="$cores cores" [six]="6 cores" [two]="2 cores")
header="| program" rule="|---"
for cold in warm cold; do
  for config in "${configs[@]}"; do
    header+=" | ${shown[$config]} $cold"
    rule+="|---:"
  done
done
echo "$header |"
echo "$rule|"
i=0
mapfile -t list < <(programs 1) # for the labels only
for p in "${list[@]}"; do
  printf "| %s" "${p%%|*}"
  for cold in warm cold; do
    for config in "${configs[@]}"; do
      printf " | %s ms" "$(median <"$work/$config-$cold-$i")"
    done
  done
  echo " |"
  i=$((i + 1))
done

echo
echo "| threads | moltaru-scanbench --threads N | floor walker --threads N | ratio |"
echo "|---:|---:|---:|---:|"
for t in 1 4 8; do
  for _ in $(seq "$rounds"); do
    run "reader-$t" warm "$scanbench" "$tree" --threads "$t"
    run "floor-$t" warm "$floor" "$tree" --threads "$t"
  done
  r=$(median <"$work/reader-$t") f=$(median <"$work/floor-$t")
  echo "| $t | $r ms | $f ms | $(awk -v r="$r" -v f="$f" 'BEGIN { printf "%.2f", r / f }') |"
done

echo
memory_per_entry "$scanbench" "$tree" "$work"
echo "load after: $(uptime | sed 's/.*load average: //')"
rm -rf "$work"
