#!/usr/bin/env bash
# The launcher as a screen reader sees it: under Xvfb, on a private session bus and a
# private accessibility bus with its own registry, atspi_tree.py reads the AT-SPI tree,
# types a search and moves the ring with the keyboard. Every process started here is
# stopped by its id when the script ends, however it ends.
#
# Usage: accessibility.sh TILEWARDEN
set -uo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool dbus-run-session dbus-daemon python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "accessibility: $tool is missing; bash scripts/setup.sh installs it" >&2
    exit 1
  fi
done
registryd=/usr/libexec/at-spi2-registryd
a11y_config=/usr/share/defaults/at-spi2/accessibility.conf
if [[ ! -x "$registryd" || ! -f "$a11y_config" ]] || ! python3 -c 'import pyatspi' 2>/dev/null; then
  echo "accessibility: at-spi2-core or python3-pyatspi is missing; bash scripts/setup.sh installs them" >&2
  exit 1
fi

# Inside the private session bus: the rest of this script runs again under it.
if [[ "${TILEWARDEN_A11Y_INNER:-}" != 1 ]]; then
  TILEWARDEN_A11Y_INNER=1 exec timeout --kill-after=5 60 dbus-run-session -- bash "$0" "$@"
fi

source "$here/../../scripts/lib/scratch.sh"
fatal() {
  echo "FAIL: $*" >&2
  echo "--- launcher log:" >&2
  cat "$work/launcher.log" >&2 2>/dev/null
  exit 1
}

# --- a temporary home with five applications: one page -----------------------------------
export HOME="$work/home"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_DATA_DIRS="$work/system"
export XDG_RUNTIME_DIR="$work/runtime"
export XDG_CURRENT_DESKTOP=X-Tilewarden-Test
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME/Tilewarden" "$XDG_DATA_DIRS/applications" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
echo '{"languageStepShown": true}' >"$XDG_CONFIG_HOME/Tilewarden/preferences.json"
names=()
for name in Alpha Beta Delta Gamma Zephyr; do
  printf '[Desktop Entry]\nType=Application\nName=%s Tool\nExec=/bin/true\nIcon=utilities-terminal\n' \
    "$name" >"$XDG_DATA_HOME/applications/$(echo "$name" | tr 'A-Z' 'a-z').desktop"
  names+=("$name Tool")
done

# --- the display and the accessibility bus ------------------------------------------------
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 20 test -s "$work/display" || fatal "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb

dbus-daemon --config-file="$a11y_config" --nofork --print-address=3 3>"$work/a11y-bus" 2>"$work/a11y-bus.log" &
pids+=($!)
wait_for 10 test -s "$work/a11y-bus" || fatal "the accessibility bus did not start: $(cat "$work/a11y-bus.log")"
# Qt and the AT-SPI library both take this address before asking the session bus for one.
export AT_SPI_BUS_ADDRESS=$(head -n1 "$work/a11y-bus")
"$registryd" >"$work/registry.log" 2>&1 &
pids+=($!)

# --- the launcher, with its accessibility on from the start ---------------------------------
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/launcher.log" 2>&1 &
pids+=($!)
launcher_focused() {
  local focused
  focused=$(xdotool getwindowfocus 2>/dev/null) || return 1
  xdotool search --onlyvisible --name '^Tilewarden$' 2>/dev/null | grep -qx "$focused"
}
wait_for 20 launcher_focused || fatal "the launcher did not appear with the keyboard focus"

timeout 40 python3 "$here/atspi_tree.py" "${names[@]}"
status=$?
((status == 0)) || { echo "--- launcher log:" >&2; cat "$work/launcher.log" >&2; }
exit "$status"
