# shellcheck shell=bash
# Shared by the end-to-end scripts (sourced, not run): a private virtual X
# server, waits for the program's windows, and cleanup that runs on any exit.
# Every wait has a deadline, so a window that never comes fails the test
# instead of hanging it.

readonly SKIP_CODE=77

skip() {
  echo "SKIP: $*"
  exit "$SKIP_CODE"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cleanup_steps=()
run_cleanup() {
  local i
  for ((i = ${#cleanup_steps[@]} - 1; i >= 0; i--)); do eval "${cleanup_steps[i]}" || true; done
}
trap run_cleanup EXIT
on_exit() { cleanup_steps+=("$1"); }

require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/setup installs it)"
  done
}

# Starts Xvfb on a free display and exports DISPLAY. The display is drawn
# from a high range: programs that fall back on :0 or take the first free
# number must not reach this server.
start_x_server() {
  local attempt number xvfb deadline
  for ((attempt = 0; attempt < 20; attempt++)); do
    number=$((200 + RANDOM % 700))
    [[ -e "/tmp/.X$number-lock" ]] && continue
    # Without -noreset the server resets whenever its last client leaves and
    # refuses whoever connects meanwhile.
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$1/xvfb.log" 2>&1 &
    xvfb=$!
    deadline=$((SECONDS + 60))
    while kill -0 "$xvfb" 2>/dev/null && ! xdpyinfo -display ":$number" >/dev/null 2>&1; do
      ((SECONDS < deadline)) || fail "Xvfb :$number did not answer within 60 s"
      sleep 0.05
    done
    # Two servers started at once on one number: the one that answers is
    # the one whose process id the lock file holds.
    if kill -0 "$xvfb" 2>/dev/null && [[ "$(tr -d ' \n' <"/tmp/.X$number-lock" 2>/dev/null)" == "$xvfb" ]]; then
      on_exit "kill $xvfb; wait $xvfb 2>/dev/null"
      DISPLAY=":$number"
      export DISPLAY
      return 0
    fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  done
  fail "Xvfb did not start: $(cat "$1/xvfb.log")"
}

# The visible windows whose title is exactly $1 (xdotool's own name regex
# misses titles in half-width katakana, so compare the titles here).
windows_named() {
  local w
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == "$1" ]] && echo "$w"
  done
  return 0
}

# The visible main windows: titled "Moltaru" while nothing is shown, else
# "PATH - Moltaru" after the directory shown.
main_windows() {
  local w title
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    title="$(xdotool getwindowname "$w" 2>/dev/null)"
    [[ "$title" == Moltaru || "$title" == *" - Moltaru" ]] && echo "$w"
  done
  return 0
}

# Prints the first window that the lister $1 (called with $2) names, waiting
# up to $3 s; fails with $4.
first_window() {
  local deadline=$((SECONDS + $3)) found
  while :; do
    found="$("$1" "$2" | head -n 1)"
    [[ -n "$found" ]] && { echo "$found"; return 0; }
    ((SECONDS < deadline)) || fail "$4 within $3 s"
    sleep 0.1
  done
}

# Prints the id of the first visible window titled $1, waiting up to $2 s.
wait_window() { first_window windows_named "$1" "${2:-60}" "no window titled \"$1\" appeared"; }

# Prints the id of the main window, waiting up to $1 s.
wait_main_window() { first_window main_windows "" "${1:-60}" "no main window appeared"; }

# Waits up to $2 s until window $1 is no longer shown.
wait_window_gone() {
  local deadline=$((SECONDS + ${2:-60}))
  while xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1"; do
    ((SECONDS < deadline)) || fail "window $1 ($(xdotool getwindowname "$1")) did not close within ${2:-60} s"
    sleep 0.1
  done
}

# Runs the command after $1 until it succeeds, for up to $1 s.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Without a window manager nothing moves the keyboard focus: give it by hand.
focus() { xdotool windowfocus --sync "$1"; }

# Waits up to $2 s for process $1 to end and returns its exit status.
wait_exit() {
  local deadline=$((SECONDS + ${2:-60}))
  while kill -0 "$1" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the program did not end within ${2:-60} s"
    sleep 0.1
  done
  wait "$1"
}
