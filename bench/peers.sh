# shellcheck shell=bash
# Shared by the comparison scripts (sourced, not run): they bind-mount trees
# and drop caches, so they run as root, and they run ncdu and gdu beside the
# reader.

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
