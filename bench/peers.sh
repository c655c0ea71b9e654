# shellcheck shell=bash
# Shared by the benchmark scripts (sourced, not run): most bind-mount trees
# and drop caches, so they run as root, and run ncdu and gdu beside the
# reader; all time whole processes and take medians.

# Stops the script $1 unless it runs as root.
require_root() {
  if [ "$(id -u)" != 0 ]; then
    echo "$1: run as root (bind mounts and drop_caches)" >&2
    exit 1
  fi
}

# Installs whichever of the named tools is missing.
install_missing() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || apt-get install -y --no-install-recommends "$tool" >/dev/null
  done
}

# Whole-process wall milliseconds of one run of the command.
wall() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Prints the peak resident size of SCANBENCH reading TREE, and what it comes
# to per entry above reading an empty drive (made in the folder WORK).
memory_per_entry() {
  local scanbench=$1 tree=$2 work=$3 empty_kb line entries kb
  mkdir "$work/empty"
  mount --bind "$work/empty" "$work/empty"
  empty_kb=$("$scanbench" "$work/empty" | sed 's/.*peak_rss_kb=\([0-9]*\).*/\1/')
  umount "$work/empty"
  rmdir "$work/empty"
  line=$("$scanbench" "$tree")
  # shellcheck disable=SC2001
  entries=$(echo "$line" | sed 's/^entries=\([0-9]*\).*/\1/')
  # shellcheck disable=SC2001
  kb=$(echo "$line" | sed 's/.*peak_rss_kb=\([0-9]*\).*/\1/')
  echo "memory: peak $((kb / 1024)) MiB ($kb KiB), empty drive $empty_kb KiB: $(((kb - empty_kb) * 1024 / entries)) bytes per entry"
}
