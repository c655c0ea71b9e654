#!/bin/bash
# Builds the benchmark trees and prints, side by side, the wall time and peak
# memory of the reader, the bare floor walker, du, ncdu and gdu at all cores
# and at 2 cores, warm cache, and the reader and floor walker on a cold cache.
#
#   bench/compare.sh [FOLDER [BUILD_DIR]]     (as root: bind mounts, drop_caches)
#
# FOLDER (default /tmp/moltaru-bench) holds the trees; BUILD_DIR (default
# build) is a configured build folder. Each tree is bind-mounted onto itself
# for the run, because the reader reads drives, which are mount points.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
folder=${1:-/tmp/moltaru-bench}
build=${2:-$here/../build}
runs=${RUNS:-3}
sizes=${SIZES:-"200000 1000000"}

# shellcheck source=bench/peers.sh
source "$here/peers.sh"
require_root compare.sh
install_missing ncdu gdu
[ -x /usr/bin/time ] || apt-get install -y --no-install-recommends time >/dev/null

cmake --build "$build" --target moltaru-scanbench moltaru-gen-tree moltaru-floor-walker >/dev/null
scanbench=$build/bench/moltaru-scanbench
gentree=$build/bench/moltaru-gen-tree
floor=$build/bench/moltaru-floor-walker

mkdir -p "$folder"
mounted=()
cleanup() { for m in "${mounted[@]}"; do umount "$m" 2>/dev/null || true; done; }
trap cleanup EXIT
bindmount() {
  if ! mountpoint -q "$1"; then
    mount --bind "$1" "$1"
    mounted+=("$1")
  fi
}

mkdir -p "$folder/empty"
bindmount "$folder/empty"
empty_kb=$("$scanbench" "$folder/empty" | sed 's/.*peak_rss_kb=\([0-9]*\).*/\1/')

# wall_ms and peak_kb of one run of a command.
measure() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$folder/.rss" "$@" >"$folder/.out" 2>/dev/null
  end=$(date +%s%N)
  echo "$(((end - start) / 1000000)) $(tail -1 "$folder/.rss")"
}

# The best wall time of $runs warm runs (after one to warm the cache), and the
# peak memory of that run.
best() {
  "$@" >/dev/null 2>&1 || true
  local best_ms= best_kb= ms kb
  for _ in $(seq "$runs"); do
    read -r ms kb < <(measure "$@")
    if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms best_kb=$kb; fi
  done
  echo "$best_ms $best_kb"
}

cold() {
  sync
  echo 3 >/proc/sys/vm/drop_caches
  measure "$@"
}

row() { printf "%-34s %9s %10s %s\n" "$@"; }

cores=$(nproc)
echo "machine: $cores cores, $(uname -r); best of $runs warm runs; peak RSS from /usr/bin/time"
for size in $sizes; do
  tree=$folder/tree-$size
  if [ ! -e "$tree/.complete" ]; then
    rm -rf "$tree"
    "$gentree" "$tree" "$size" >/dev/null
    touch "$tree/.complete"
  fi
  bindmount "$tree"
  entries=$(("$size" + 1))  # and the marker file
  echo
  echo "== $size-entry tree ($tree)"
  row "program" "wall_ms" "peak_kb" "bytes/entry (reader: above an empty dir)"
  for config in all two; do
    if [ $config = all ]; then pin=() threads=$cores label="all $cores cores"; else pin=(taskset -c 0,1) threads=2 label="2 cores"; fi
    echo "-- warm, $label"
    read -r ms kb < <(best "${pin[@]}" "$scanbench" "$tree" --threads "$threads")
    row "moltaru-scanbench --threads $threads" "$ms" "$kb" "$(((kb - empty_kb) * 1024 / entries))"
    read -r ms kb < <(best "${pin[@]}" "$scanbench" "$tree")
    row "moltaru-scanbench (own threads)" "$ms" "$kb" "$(((kb - empty_kb) * 1024 / entries))"
    read -r ms kb < <(best "${pin[@]}" "$floor" "$tree" --threads "$threads")
    row "floor walker --threads $threads" "$ms" "$kb" ""
    read -r ms kb < <(best "${pin[@]}" du -sx "$tree")
    row "du -sx" "$ms" "$kb" ""
    read -r ms kb < <(best "${pin[@]}" ncdu -o /dev/null -x "$tree")
    row "ncdu -o /dev/null -x" "$ms" "$kb" ""
    read -r ms kb < <(best "${pin[@]}" gdu -n "$tree")
    row "gdu -n" "$ms" "$kb" ""
    echo "-- cold, $label"
    read -r ms kb < <(cold "${pin[@]}" "$scanbench" "$tree" --threads "$threads")
    row "moltaru-scanbench --threads $threads" "$ms" "$kb" ""
    read -r ms kb < <(cold "${pin[@]}" "$scanbench" "$tree")
    row "moltaru-scanbench (own threads)" "$ms" "$kb" ""
    read -r ms kb < <(cold "${pin[@]}" "$floor" "$tree" --threads "$threads")
    row "floor walker --threads $threads" "$ms" "$kb" ""
  done
  echo "reader's line: $("$scanbench" "$tree")"
done
