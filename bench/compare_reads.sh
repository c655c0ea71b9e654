#!/bin/bash
# Compares two reads of the 1,000,000-entry tree, the second after 1 % of its
# files changed, were added or were removed:
#   compare_reads.sh [FOLDER [BUILD_DIR]]
# Builds the tree in FOLDER/tree (default /tmp/moltaru-comparebench), exports
# it with the program, changes one file in a hundred (a third grown by 1 MiB,
# a third removed, a third given a new file beside it), exports it again and
# runs moltaru-comparebench on the two exports. The tree and the exports are
# kept for later runs. Prints the load average before and after: on a shared
# machine the figures move with it.
set -euo pipefail

folder=${1:-/tmp/moltaru-comparebench}
build=$(realpath "${2:-build}")
entries=${ENTRIES:-1000000}
mkdir -p "$folder"
cd "$folder"

if [ ! -d tree ]; then
  "$build/bench/moltaru-gen-tree" tree "$entries" >/dev/null
fi
if [ ! -f earlier.json ]; then
  "$build/moltaru" --export earlier.json "$folder/tree"
fi
if [ ! -f changed ]; then
  python3 - <<'PY'
import os
files = []
for top, dirs, names in os.walk(b"tree"):
    dirs.sort()
    for n in sorted(names):
        p = os.path.join(top, n)
        if os.path.isfile(p) and not os.path.islink(p):
            files.append(p)
grown = removed = added = 0
for i, p in enumerate(files):
    if i % 300 == 0:
        os.truncate(p, os.stat(p).st_size + (1 << 20))
        grown += 1
    elif i % 300 == 100:
        os.remove(p)
        removed += 1
    elif i % 300 == 200:
        with open(p + b".new", "wb") as f:
            f.write(b"n" * 4096)
        added += 1
print(f"files={len(files)} grown={grown} removed={removed} added={added}")
PY
  touch changed
fi
if [ ! -f present.json ]; then
  "$build/moltaru" --export present.json "$folder/tree"
fi

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/moltaru-comparebench" earlier.json present.json
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
