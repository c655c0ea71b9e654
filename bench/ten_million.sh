#!/bin/bash
# The reader on 10,000,000 entries beside the floor walker, and the window on
# a 100,000-entry directory beside that tree, in one run.
#
#   bench/ten_million.sh [FOLDER [BUILD_DIR]]     (as root: loop mount, bind mount)
#
# FOLDER (default /var/tmp/moltaru-10m) keeps a sparse ext4 image with 12 M
# inodes (ext4.img), mounted at FOLDER/mnt while the script runs. Made once and
# reused: mnt/tree, moltaru-gen-tree's 10,000,000-entry tree (1,000,000
# directories). Each run fills mnt/wide up to its 100,000 files again (the
# window benchmark deletes and trashes some) and empties the drive's Trash.
# Then, warm, on all cores: moltaru-scanbench on mnt/tree against the floor
# walker at one thread per core, ROUNDS (default 5) alternating rounds, whole
# process, medians; the reader's peak resident size and bytes per entry; and
# moltaru-windowbench reading the whole drive (tree and wide). OLD= another
# moltaru-scanbench (an earlier build) runs in the same rounds; NCDU=1 adds
# ncdu -o /dev/null -x, GDU=1 gdu -n (which keeps about 1.3 KB per entry:
# 13 GB here). BUILD_DIR (default build) is a configured build folder.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
folder=${1:-/var/tmp/moltaru-10m}
build=${2:-$here/../build}
rounds=${ROUNDS:-5}
old=${OLD:-}

# shellcheck source=bench/peers.sh
source "$here/peers.sh"
require_root ten_million.sh
[ "${NCDU:-0}" = 1 ] && install_missing ncdu
[ "${GDU:-0}" = 1 ] && install_missing gdu
cmake --build "$build" --target moltaru-scanbench moltaru-floor-walker moltaru-gen-tree moltaru-windowbench >/dev/null
bin=$build/bench

mkdir -p "$folder/mnt"
image=$folder/ext4.img
mnt=$folder/mnt
if [ ! -e "$image" ]; then
  # Sparse: the files of the tree are sparse too, so it takes about 9 GB.
  truncate -s 60G "$image"
  mkfs.ext4 -q -N 12000000 -L moltaru10m "$image"
fi
# Undone at exit, the last step first.
cleanup=()
finish() {
  local step
  for step in "${cleanup[@]}"; do eval "$step" || true; done
}
trap finish EXIT
if ! mountpoint -q "$mnt"; then
  mount -o loop "$image" "$mnt"
  cleanup=("umount $mnt" "${cleanup[@]}")
fi
# The image's pages would otherwise be cached twice, once for each file system.
losetup --direct-io=on "$(findmnt -no SOURCE "$mnt")" 2>/dev/null || true

if [ ! -e "$mnt/tree.done" ]; then
  rm -rf "$mnt/tree"
  echo "making the tree (about 20 minutes)..."
  "$bin/moltaru-gen-tree" "$mnt/tree" 10000000
  touch "$mnt/tree.done"
fi
"$bin/moltaru-gen-tree" --flat "$mnt/wide" 100000 >/dev/null
rm -rf "$mnt"/.Trash-*

# The reader takes a mount point; the window reads the whole drive later,
# with the tree as a plain directory again.
if ! mountpoint -q "$mnt/tree"; then
  mount --bind "$mnt/tree" "$mnt/tree"
  cleanup=("mountpoint -q $mnt/tree && umount $mnt/tree" "${cleanup[@]}")
fi
cores=$(nproc)
work=$(mktemp -d)
cleanup=("rm -rf $work" "${cleanup[@]}")

programs() {
  echo "moltaru-scanbench, own threads|$bin/moltaru-scanbench $mnt/tree"
  [ -n "$old" ] && echo "previous moltaru-scanbench, own threads|$old $mnt/tree"
  echo "floor walker, one thread per core|$bin/moltaru-floor-walker $mnt/tree --threads $cores"
  [ "${NCDU:-0}" = 1 ] && echo "ncdu -o /dev/null -x|ncdu -o /dev/null -x $mnt/tree"
  [ "${GDU:-0}" = 1 ] && echo "gdu -n|gdu -n $mnt/tree"
  return 0
}
mapfile -t list < <(programs)

echo "tree: $mnt/tree, $("$bin/moltaru-scanbench" "$mnt/tree" | sed 's/ ms=.*//')"
echo "machine: $cores cores, $(uname -r), $(free -g | awk '/Mem:/ { print $2 }') GB; load before: $(uptime | sed 's/.*load average: //')"
# One warm-up of each, then alternating rounds.
# shellcheck disable=SC2086 # the command line is split on purpose
for p in "${list[@]}"; do ${p#*|} >/dev/null 2>&1 || true; done
for _ in $(seq "$rounds"); do
  i=0
  for p in "${list[@]}"; do
    # shellcheck disable=SC2086
    wall ${p#*|} >>"$work/$i"
    i=$((i + 1))
  done
done
floor_index=1
[ -n "$old" ] && floor_index=2
floor_ms=$(median <"$work/$floor_index")
echo
echo "| program | $cores cores, warm | against the floor walker |"
echo "|---|---:|---:|"
i=0
for p in "${list[@]}"; do
  ms=$(median <"$work/$i")
  echo "| ${p%%|*} | $ms ms | $(awk -v r="$ms" -v f="$floor_ms" 'BEGIN { printf "%.2f×", r / f }') |"
  i=$((i + 1))
done

echo
memory_per_entry "$bin/moltaru-scanbench" "$mnt/tree" "$work"

umount "$mnt/tree"
echo
XDG_RUNTIME_DIR=$work "$bin/moltaru-windowbench" "$mnt" wide "$rounds" 2>/dev/null
echo "load after: $(uptime | sed 's/.*load average: //')"
