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

# Debian's Python, which has the packaged AT-SPI bindings, whatever else is first on PATH.
python=/usr/bin/python3
for tool in Xvfb xdotool xprop dbus-run-session dbus-send pgrep $python; do
  if ! command -v "$tool" >/dev/null; then
    echo "accessibility: $tool is missing; bash scripts/setup.sh installs it" >&2
    exit 1
  fi
done
bus_launcher=/usr/libexec/at-spi-bus-launcher
if [[ ! -x "$bus_launcher" ]] || ! $python -c 'import pyatspi' 2>/dev/null; then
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
  echo "--- Xvfb log:" >&2
  cat "$work/xvfb.log" >&2 2>/dev/null
  exit 1
}

# --- a temporary home with five applications: one page -----------------------------------
private_home
export XDG_CURRENT_DESKTOP=X-Tilewarden-Test
mkdir -p "$XDG_DATA_DIRS/applications"
names=()
for name in Alpha Beta Delta Gamma Zephyr; do
  printf '[Desktop Entry]\nType=Application\nName=%s Tool\nExec=/bin/true\nIcon=utilities-terminal\n' \
    "$name" >"$XDG_DATA_HOME/applications/$(echo "$name" | tr 'A-Z' 'a-z').desktop"
  names+=("$name Tool")
done

# --- the display and the accessibility bus ------------------------------------------------
start_xvfb || fatal "Xvfb did not start: $(cat "$work/xvfb.log")"

# at-spi's bus launcher answers org.a11y.Bus on the private session bus, where Qt and the
# AT-SPI library ask for the accessibility bus; it starts that bus, whose first call
# starts the registry.
# It reads the desktop's accessibility settings, whose schemas live in the system's data
# folders, not in the fixture's.
XDG_DATA_DIRS=/usr/local/share:/usr/share "$bus_launcher" --launch-immediately >"$work/a11y-bus.log" 2>&1 &
bus_launcher_pid=$!
pids+=("$bus_launcher_pid")
# Asked without starting anything: a call to org.a11y.Bus itself would have D-Bus start a
# second bus launcher, one this script does not know.
a11y_bus_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
wait_for 10 a11y_bus_up || fatal "the accessibility bus did not start: $(cat "$work/a11y-bus.log")"
# The bus and the registry are the launcher's children; stopped by id before it.
stop_bus() {
  local child grandchild
  for child in $(pgrep -P "$bus_launcher_pid"); do
    for grandchild in $(pgrep -P "$child"); do kill "$grandchild" 2>/dev/null; done
    kill "$child" 2>/dev/null
  done
  cleanup
}
trap stop_bus EXIT

# --- the launcher, with its accessibility on from the start ---------------------------------
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/launcher.log" 2>&1 &
pids+=($!)
launcher_focused() {
  local focused
  focused=$(xdotool getwindowfocus 2>/dev/null) || return 1
  xdotool search --onlyvisible --name '^Tilewarden$' 2>/dev/null | grep -qx "$focused"
}
wait_for 20 launcher_focused || fatal "the launcher did not appear with the keyboard focus"

timeout 40 $python "$here/atspi_tree.py" "${names[@]}"
status=$?
((status == 0)) || { echo "--- launcher log:" >&2; cat "$work/launcher.log" >&2; }
exit "$status"
