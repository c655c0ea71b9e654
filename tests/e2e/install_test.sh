#!/usr/bin/env bash
# Installs the built program into a temporary prefix and checks it as a
# desktop user meets it: the files in their usual places, the desktop entry
# and the metainfo valid, and the installed program, started on its own
# virtual X server, opening its help from <prefix>/share/moltaru and keeping
# its settings in $XDG_CONFIG_HOME/moltaru.
#   install_test.sh BUILD_DIR
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(realpath "$1")"
# shellcheck source=tests/e2e/x_session.sh
source "$here/x_session.sh"
require_tools cmake man xprop desktop-file-validate appstreamcli Xvfb xdpyinfo xdotool import compare identify timeout

work="$(mktemp -d)"
on_exit "rm -rf '$work'"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed: $(cat "$work/install.log")"

app=io.moltaru.Moltaru
for file in bin/moltaru share/moltaru/Moltaru.hlp "share/applications/$app.desktop" \
  "share/icons/hicolor/scalable/apps/$app.svg" "share/icons/hicolor/48x48/apps/$app.png" "share/metainfo/$app.metainfo.xml" share/man/man1/moltaru.1 \
  share/doc/moltaru/LICENSE; do
  [[ -s "$prefix/$file" ]] || fail "$file was not installed"
done
size="$(identify -format '%wx%h' "$prefix/share/icons/hicolor/48x48/apps/$app.png")"
[[ "$size" == 48x48 ]] || fail "the theme's 48 px icon is $size"
desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "the desktop entry is not valid"
for key in 'Name\[ja\]=' 'Exec=moltaru %f$' 'MimeType=inode/directory;$' 'StartupWMClass=Moltaru$'; do
  grep -q "^$key" "$prefix/share/applications/$app.desktop" || fail "the desktop entry has no $key"
done
man --warnings -l "$prefix/share/man/man1/moltaru.1" >/dev/null 2>"$work/man.log" || true
[[ ! -s "$work/man.log" ]] || fail "the man page does not format cleanly: $(cat "$work/man.log")"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  fail "the metainfo is not valid: $(cat "$work/appstream.log")"

export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
start_x_server "$work"

has_icon() { xprop -id "$1" _NET_WM_ICON | grep -q 'Icon ('; }

# Starts the installed program from an unrelated folder, opens the help with
# F1, saves a picture of the help window to $1 and quits.
session() {
  (cd "$HOME" && exec timeout -k 5 600 "$prefix/bin/moltaru") >"$work/program.log" 2>&1 &
  local pid=$!
  on_exit "kill $pid 2>/dev/null"
  local main help
  main="$(wait_main_window 60)" || fail "the installed program showed no window: $(cat "$work/program.log")"
  # Docks and task switchers match the window to its entry by its class.
  local class
  class="$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$app.desktop")"
  xprop -id "$main" WM_CLASS | grep -q "\"$class\"\$" || fail "the window's class is not $class: $(xprop -id "$main" WM_CLASS)"
  # Qt may set the icon just after the window is mapped; window managers follow the change.
  wait_until 60 has_icon "$main" || fail "the window has no icon"
  focus "$main"
  xdotool key F1
  help="$(wait_window "Moltaru ヘルプ")"
  sleep 0.5 # let the page finish painting
  import -window "$help" "$1"
  focus "$main"
  xdotool key alt+f x
  local status=0
  wait_exit "$pid" 60 || status=$?
  ((status == 0)) || fail "the installed program ended with status $status: $(cat "$work/program.log")"
}

session "$work/help.png"
settings="$XDG_CONFIG_HOME/moltaru/Moltaru.ini"
[[ -s "$settings" ]] || fail "the installed program kept no settings in $settings"
grep -q '^VERSION=' "$settings" || fail "$settings is not the program's settings file"
[[ ! -e "$prefix/bin/Moltaru.ini" ]] || fail "the installed program wrote its settings beside itself"

# The help window must show the installed file: without it, it shows
# something else.
mv "$prefix/share/moltaru/Moltaru.hlp" "$work/Moltaru.hlp.away"
session "$work/no-help.png"
differing="$(compare -metric AE "$work/help.png" "$work/no-help.png" null: 2>&1 || true)"
if ! [[ "$differing" =~ ^[0-9]+$ ]] || ((differing <= 1000)); then
  fail "the help window looks the same with and without the installed help file ($differing pixels differ)"
fi

echo "PASS: installed files valid; the installed program finds its help and keeps its settings in $XDG_CONFIG_HOME/moltaru"
