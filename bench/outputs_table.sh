#!/bin/bash
# The program's outputs beside its read alone, on one tree, in one run:
# whole-process wall times of `moltaru` without a window, medians of
# alternating warm rounds, for the report in every layout and scope, the
# export and the import of that export. Prints a Markdown table.
#
#   bench/outputs_table.sh TREE [BUILD_DIR]
#
# TREE is a tree made by moltaru-gen-tree; BUILD_DIR (default build) a
# configured build folder. ROUNDS (default 5) rounds; OUT (default a new
# folder in /dev/shm, so that the disk is not measured) takes the files
# written; OLD=another moltaru binary (an earlier build) runs beside this one
# in every round and adds its columns. The read alone is `--top 1`, which
# walks the tree once more and writes one line. SOURCE=import takes every
# output of an import of the tree's export instead of a read of the tree:
# one thread, so the outputs' own times move less on a busy machine.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
tree=$(realpath "$1")
build=${2:-$here/../build}
rounds=${ROUNDS:-5}
old=${OLD:-}

# shellcheck source=bench/peers.sh
source "$here/peers.sh"
source_kind=${SOURCE:-read}

cmake --build "$build" --target moltaru >/dev/null
work=$(mktemp -d)
out=${OUT:-$(mktemp -d /dev/shm/moltaru-outputs.XXXXXX)}
trap 'rm -rf "$work"; [ -n "${OUT:-}" ] || rm -rf "$out"' EXIT
# Each binary runs from a folder of its own with the help file beside it:
# portable, so it keeps a settings file of its own there, with the defaults.
mkdir "$work/new" "$work/old"
cp "$build/moltaru" "$build/Moltaru.hlp" "$work/new/"
binaries=(new)
if [ -n "$old" ]; then
  cp "$old" "$work/old/moltaru"
  cp "$build/Moltaru.hlp" "$work/old/"
  binaries+=(old)
fi

# The outputs as label|arguments; OUTPUT stands for the file written, EXPORT
# for the export that every import reads.
outputs() {
  local from=$tree
  [ "$source_kind" = import ] && from="--import EXPORT"
  echo "$source_kind alone (--top 1)|--top 1 $from"
  local scope csv paths
  for scope in current below drive; do
    for csv in "" --csv; do
      for paths in "" --full-paths; do
        echo "--report$(printf ' %s' $csv $paths | sed 's/^ $//') --scope $scope|--report OUTPUT $csv $paths --scope $scope $from"
      done
    done
  done
  echo "--export|--export OUTPUT $from"
  [ "$source_kind" = read ] && echo "--import of that export, --top 1|--import EXPORT --top 1"
  return 0
}

# run BINARY KEY ARGUMENTS: one wall time in ms appended to $work/BINARY-KEY.
run() {
  local binary=$1 key=$2 start end args
  args=${3//OUTPUT/$out/output}
  args=${args//EXPORT/$out/export.json}
  rm -f "$out/output"
  start=$(date +%s%N)
  # shellcheck disable=SC2086 # the arguments are split on purpose
  "$work/$binary/moltaru" $args >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000)) >>"$work/$binary-$key"
}

"$work/new/moltaru" --export "$out/export.json" "$tree"
echo "tree: $tree, $(find "$tree" -xdev | wc -l) entries; export $(stat -c %s "$out/export.json") bytes"
echo "outputs of the $source_kind; machine: $(nproc) cores, $(uname -r); load before: $(uptime | sed 's/.*load average: //')"
mapfile -t list < <(outputs)
# A warm-up of the read, then alternating rounds.
"$work/new/moltaru" --top 1 "$tree" >/dev/null
for _ in $(seq "$rounds"); do
  i=0
  for p in "${list[@]}"; do
    for b in "${binaries[@]}"; do run "$b" "$i" "${p#*|}"; done
    i=$((i + 1))
  done
done

echo
header="| output | ms | added to the $source_kind | added / $source_kind |"
rule="|---|---:|---:|---:|"
if [ -n "$old" ]; then
  header+=" OLD ms | OLD added | OLD added / $source_kind |"
  rule+="---:|---:|---:|"
fi
echo "$header"
echo "$rule"
declare -A read_ms
for b in "${binaries[@]}"; do read_ms[$b]=$(median <"$work/$b-0"); done
i=0
for p in "${list[@]}"; do
  printf "| %s" "${p%%|*}"
  for b in "${binaries[@]}"; do
    ms=$(median <"$work/$b-$i")
    if [ $i = 0 ]; then
      printf " | %s | | " "$ms"
    else
      added=$((ms - read_ms[$b]))
      printf " | %s | %s | %s" "$ms" "$added" "$(awk -v a="$added" -v r="${read_ms[$b]}" 'BEGIN { printf "%.2f", a / r }')"
    fi
  done
  echo " |"
  i=$((i + 1))
done
echo
echo "load after: $(uptime | sed 's/.*load average: //')"
