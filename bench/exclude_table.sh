#!/bin/bash
# What twenty exclude patterns add to a read, beside the reader of an earlier
# build, on one tree in one run:
#
#   bench/exclude_table.sh TREE [BUILD_DIR [OLD_BUILD_DIR]]   (as root: bind mount)
#
# TREE is a tree made by moltaru-gen-tree; BUILD_DIR (default build) and
# OLD_BUILD_DIR configured build folders (without the latter only this build
# runs). Each round reads the tree with every reader with no pattern, then
# with the twenty, alternating, warm; ROUNDS (default 9) rounds after one
# warm-up. The patterns match nothing in such a tree, which the script
# checks, so that every run reads the same entries and the difference is the
# matching alone. They match in the environment's locale, as the program's
# do: run it under LC_ALL=C.UTF-8 and LC_ALL=C to see both. Prints the
# medians of the read times (the reader's own `ms`) and of the process's CPU
# time (`cpu_ms`, which the machine's other work moves less) as a Markdown
# table.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
tree=$(realpath "$1")
build=${2:-$here/../build}
old_build=${3:-}
rounds=${ROUNDS:-9}

# shellcheck source=bench/peers.sh
source "$here/peers.sh"
require_root exclude_table.sh
cmake --build "$build" --target moltaru-scanbench >/dev/null
readers=("$build/bench/moltaru-scanbench")
names=("this build")
if [ -n "$old_build" ]; then
  cmake --build "$old_build" --target moltaru-scanbench >/dev/null
  readers+=("$old_build/bench/moltaru-scanbench")
  names+=("earlier build")
fi

work=$(mktemp -d)
bound=
cleanup() {
  rm -rf "$work"
  if [ -n "$bound" ]; then umount "$tree"; fi
}
trap cleanup EXIT
if ! mountpoint -q "$tree"; then
  mount --bind "$tree" "$tree"
  bound=1
fi

# Every shape of pattern people write: names, paths from the top and from
# anywhere, a leading or trailing `*`, `*` on both sides, `?`, brackets.
patterns=(node_modules .git __pycache__ Thumbs.db '*.o' '*.pyc' '*~' '*.tmp' '[._]*.sw[a-p]'
  '*/vendor/*' .cache target/debug /srv/backup/old '/proc/*' 'build*' 'cache/*' '[Cc]ache'
  '?.bak' 'dist/*.js' '.Trash-*')
excludes=()
for p in "${patterns[@]}"; do excludes+=(--exclude "$p"); done

field() { sed -n "s/.*\<$1=\([0-9]*\).*/\1/p"; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); locale: $(locale | sed -n 's/^LC_CTYPE=//p')"
plain=
for i in "${!readers[@]}"; do
  "${readers[$i]}" "$tree" >/dev/null
  for args in "" "with"; do
    if [ -n "$args" ]; then
      n=$("${readers[$i]}" "$tree" "${excludes[@]}" | field entries)
    else
      n=$("${readers[$i]}" "$tree" | field entries)
    fi
    plain=${plain:-$n}
    if [ "$n" != "$plain" ]; then
      echo "exclude_table.sh: ${names[$i]} reads $n entries, not $plain: the patterns leave entries out" >&2
      exit 1
    fi
  done
done

# One line of the reader's output as "ms cpu_ms".
times() { sed -n 's/.* ms=\([0-9]*\).* cpu_ms=\([0-9]*\).*/\1 \2/p'; }
for ((round = 0; round < rounds; round++)); do
  for i in "${!readers[@]}"; do
    "${readers[$i]}" "$tree" | times >>"$work/none$i"
    "${readers[$i]}" "$tree" "${excludes[@]}" | times >>"$work/twenty$i"
  done
done

# The median of column $2 of file $1.
median_of() { cut -d' ' -f"$2" "$1" | median; }
percent() { awk "BEGIN { printf \"%+.1f %%\", ($1 - $2) * 100 / $2 }"; }

echo "entries=$plain rounds=$rounds (warm, medians; cpu: the process's user and system time)"
echo
echo "| reader | no pattern | 20 patterns | 20 against none | cpu, no pattern | cpu, 20 patterns | cpu, 20 against none |"
echo "|---|---:|---:|---:|---:|---:|---:|"
for i in "${!readers[@]}"; do
  row="| ${names[$i]} |"
  for column in 1 2; do
    none=$(median_of "$work/none$i" $column)
    twenty=$(median_of "$work/twenty$i" $column)
    row="$row $none ms | $twenty ms | $(percent "$twenty" "$none") |"
  done
  echo "$row"
done
if [ -n "$old_build" ]; then
  echo
  echo "no pattern, this build against the earlier: wall $(percent "$(median_of "$work/none0" 1)" \
    "$(median_of "$work/none1" 1)"), cpu $(percent "$(median_of "$work/none0" 2)" "$(median_of "$work/none1" 2)")"
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
