#!/usr/bin/env bash
# The whole program under Xvfb, driven with xdotool like a user would: start, search and
# Return, the hot key, Escape, a click, a drag into a new folder, focus moving to another
# program, the command line through the running launcher and without one, an import onto
# a full disk, a hot key held by another launcher, a start in the background. Everything lives in a temporary home; nothing waits a fixed
# time where it can wait for what it expects.
#
# Usage: run.sh TILEWARDEN SHELL_TESTS GRID_POINT
set -uo pipefail

program=$(realpath "$1")
shell_tests=$(realpath "$2")
grid_point=$(realpath "$3")

for tool in Xvfb xdotool xprop xmessage; do
  if ! command -v "$tool" >/dev/null; then
    echo "whole_program: $tool is missing; bash scripts/setup.sh installs it" >&2
    exit 1
  fi
done

source "$(dirname "$0")/../../scripts/lib/scratch.sh"

failures=0
step() { echo "--- $*"; }
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# Stops at the first failure that later steps depend on.
fatal() {
  echo "FAIL: $*" >&2
  echo "--- launcher log:" >&2
  cat "$work"/launcher*.log >&2 2>/dev/null
  exit 1
}

# --- a temporary home with fixture applications ---------------------------------------------
# The first-launch language step would sit over the grid: done.
private_home
export XDG_CURRENT_DESKTOP=X-Tilewarden-Test
apps="$XDG_DATA_HOME/applications"
marks="$work/marks"
mkdir -p "$marks" "$XDG_DATA_DIRS/applications" "$work/bin"

# Each application leaves a mark when it runs. Names sort as Alpha, Beta, Delta, Gamma,
# Zephyr: slots 0 to 4 of the first page.
for name in Alpha Beta Delta Gamma Zephyr; do
  script="$work/bin/$name.sh"
  printf '#!/bin/sh\nexec /usr/bin/touch "%s/%s"\n' "$marks" "$name" >"$script"
  chmod +x "$script"
  printf '[Desktop Entry]\nType=Application\nName=%s Tool\nExec=%s\nIcon=utilities-terminal\n' \
    "$name" "$script" >"$apps/$(echo "$name" | tr 'A-Z' 'a-z').desktop"
done
# Tilewarden's own entry, installed system-wide as `cmake --install` puts it.
cp "$(dirname "$0")/../../resources/tilewarden.desktop" "$XDG_DATA_DIRS/applications/"
layout="$XDG_DATA_HOME/Tilewarden/layout.json"

# --- the display --------------------------------------------------------------------------------
start_xvfb || fatal "Xvfb did not start: $(cat "$work/xvfb.log")"

# --- helpers --------------------------------------------------------------------------------------
visible_launchers() { xdotool search --onlyvisible --name '^Tilewarden$' 2>/dev/null; }
launcher_shown() { [[ -n "$(visible_launchers)" ]]; }
launcher_hidden() { [[ -z "$(visible_launchers)" ]]; }
launcher_focused() {
  local focused
  focused=$(xdotool getwindowfocus 2>/dev/null) || return 1
  visible_launchers | grep -qx "$focused"
}
marked() { [[ -e "$marks/$1" ]]; }
layout_has() { grep -q "$1" "$layout" 2>/dev/null; }
icon_point() { "$grid_point" 1920 1080 7 5 "$1"; }
start_launcher() {
  "$program" >>"$work/launcher.log" 2>&1 &
  launcher_pid=$!
  pids+=("$launcher_pid")
}
# Shows the launcher with the hot key and waits until it has the keyboard.
summon() {
  xdotool key ctrl+alt+space
  wait_for 10 launcher_shown && wait_for 10 launcher_focused
}

# --- start-up -------------------------------------------------------------------------------------
step "starting shows the launcher full screen"
start_launcher
wait_for 20 launcher_shown || fatal "no launcher window appeared"
window=$(visible_launchers | head -n1)
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "$X,$Y,$WIDTH,$HEIGHT" == "0,0,1920,1080" ]] || fail "window geometry is $X,$Y ${WIDTH}x$HEIGHT, not the screen"
wait_for 10 launcher_focused || fatal "the launcher did not take the keyboard focus"
wait_for 10 test -s "$layout" || fail "the first start did not save layout.json"
layout_has 'tilewarden.desktop' && fail "the launcher lists its own entry"
layout_has 'zephyr.desktop' || fail "the layout lacks the fixture applications"

step "typing part of a name and Return opens it, and the launcher hides"
xdotool type --delay 30 "zeph"
xdotool key Return
wait_for 10 marked Zephyr || fail "Return did not open Zephyr"
wait_for 10 launcher_hidden || fail "the launcher did not hide after opening"

step "Control+Alt+Space shows it again"
summon || fatal "the hot key did not show the launcher"

step "the scan is kept for the next start"
wait_for 10 test -s "$XDG_CACHE_HOME/Tilewarden/scan-cache" || fail "no scan cache after a showing"

step "Escape hides it"
xdotool key Escape
wait_for 10 launcher_hidden || fail "Escape did not hide the launcher"

step "a click on a tile opens it"
summon || fatal "the hot key did not show the launcher"
read -r x y < <(icon_point 0)
xdotool mousemove "$x" "$y" click 1
wait_for 10 marked Alpha || fail "clicking the first tile did not open Alpha"
wait_for 10 launcher_hidden || fail "the launcher did not hide after the click"

step "dragging a tile onto another makes a folder"
summon || fatal "the hot key did not show the launcher"
read -r x1 y1 < <(icon_point 2)
read -r x2 y2 < <(icon_point 3)
xdotool mousemove "$x1" "$y1" mousedown 1
for i in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((x1 + (x2 - x1) * i / 10)) $((y1 + (y2 - y1) * i / 10))
  sleep 0.03
done
# The merge target lights up after a short dwell over it.
sleep 0.6
xdotool mousemove "$x2" $((y2 + 1))
sleep 0.3
xdotool mouseup 1
wait_for 10 layout_has '"New Folder"' || fail "no folder \"New Folder\" in layout.json after the drop"

step "another program taking the focus hides the launcher"
xmessage -name other-program "another program" &
pids+=($!)
other=""
wait_for 10 eval 'other=$(xdotool search --onlyvisible --classname other-program 2>/dev/null | head -n1); [[ -n $other ]]' \
  || fail "xmessage did not appear"
launcher_shown || summon || fatal "the launcher is not shown"
[[ -n "$other" ]] && xdotool windowfocus "$other"
wait_for 10 launcher_hidden || fail "the launcher stayed when another program took the focus"

step "--toggle reaches the running launcher"
"$program" --toggle || fail "--toggle exited with $?"
wait_for 10 launcher_shown || fail "--toggle did not show the launcher"
wait_for 10 launcher_focused
"$program" --toggle || fail "--toggle exited with $?"
wait_for 10 launcher_hidden || fail "--toggle did not hide the shown launcher"

step "a second start shows the first and exits"
"$program" --hide
start_second=$SECONDS
timeout 20 "$program" || fail "a second start exited with $?"
((SECONDS - start_second < 10)) || fail "the second start took too long"
wait_for 10 launcher_shown || fail "the second start did not show the running launcher"
[[ $(visible_launchers | wc -l) -eq 1 ]] || fail "a second launcher window appeared"
kill -0 "$launcher_pid" || fatal "the first launcher is gone"

step "--export and --import through the running launcher"
"$program" --export "$work/exported.json" || fail "--export exited with $?"
grep -q '"format": *"tilewarden-layout"' "$work/exported.json" || fail "the export is no exchange document"
grep -q '"New Folder"' "$work/exported.json" || fail "the export lacks the new folder"
sed 's/"New Folder"/"Imported Folder"/' "$work/exported.json" >"$work/renamed.json"
"$program" --import "$work/renamed.json" || fail "--import exited with $?"
wait_for 10 layout_has '"Imported Folder"' || fail "the import did not reach layout.json"
echo '{"format": "something else"}' >"$work/bogus.json"
message=$("$program" --import "$work/bogus.json" 2>&1)
status=$?
[[ $status -eq 1 ]] || fail "a failed import exited with $status, not 1"
[[ "$message" == "Import Failed: The file is not a Tilewarden layout." ]] || fail "a failed import said: $message"
layout_has '"Imported Folder"' || fail "a failed import changed the layout"
"$program" --rescan || fail "--rescan exited with $?"

step "--list-backups and --restore-backup"
# The import backed up the layout it replaced, the one with "New Folder".
backups=$("$program" --list-backups) || fail "--list-backups exited with $?"
newest=$(head -n1 <<<"$backups")
[[ "$newest" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9-]{8}Z(-[0-9]+)?\ \ [0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9:]{8}\ \ [0-9]+\ apps?,\ [0-9]+\ folders?$ ]] \
  || fail "--list-backups printed: $backups"
"$program" --restore-backup "${newest%% *}" || fail "--restore-backup exited with $?"
wait_for 10 layout_has '"New Folder"' || fail "the restored backup did not reach layout.json"
message=$("$program" --restore-backup 2001-01-01T00-00-00Z 2>&1)
status=$?
[[ $status -eq 1 && "$message" == "Restore Failed: There is no backup named “2001-01-01T00-00-00Z”." ]] \
  || fail "restoring a backup that does not exist: $status, $message"
"$program" --import "$work/renamed.json" || fail "--import exited with $?"
wait_for 10 layout_has '"Imported Folder"' || fail "the import did not reach layout.json"

step "Control+W hides the launcher, Control+Q saves and quits"
summon || fatal "the hot key did not show the launcher"
xdotool key ctrl+w
wait_for 10 launcher_hidden || fail "Control+W did not hide the launcher"
summon || fatal "the hot key did not show the launcher"
rm -f "$layout"
xdotool key ctrl+q
wait_for 10 eval '! kill -0 '"$launcher_pid"' 2>/dev/null' || fail "Control+Q did not quit"
layout_has '"Imported Folder"' || fail "quitting did not save the layout"
[[ ! -e "$XDG_RUNTIME_DIR/tilewarden.socket" ]] || fail "the socket file stayed behind"
# Update settings only from a build that has an update feed to check.
preferences="$XDG_CONFIG_HOME/Tilewarden/preferences.json"
[[ -s "$preferences" ]] || fail "no preferences.json after a run"
if grep -q '^TILEWARDEN_UPDATE_FEED:STRING=$' "$(dirname "$program")/CMakeCache.txt" 2>/dev/null; then
  grep -q '"update' "$preferences" && fail "a build without an update feed wrote update settings: $(cat "$preferences")"
else
  grep -q '"updateAutomaticChecks"' "$preferences" || fail "a build with an update feed wrote no update settings"
fi

step "--export and --import without a running launcher"
"$program" --export "$work/offline.json" || fail "--export without a launcher exited with $?"
grep -q '"Imported Folder"' "$work/offline.json" || fail "the offline export lacks the layout"
"$program" --import "$work/exported.json" || fail "--import without a launcher exited with $?"
layout_has '"New Folder"' || fail "the offline import did not reach layout.json"
message=$("$program" --import "$work/bogus.json" 2>&1)
[[ $? -eq 1 && "$message" == "Import Failed: The file is not a Tilewarden layout." ]] || fail "offline import failure: $message"
"$program" --import "$work/no-such-file.json" 2>/dev/null
[[ $? -eq 1 ]] || fail "importing a missing file did not exit with 1"
"$program" --frobnicate 2>/dev/null
[[ $? -eq 2 ]] || fail "a usage error did not exit with 2"
"$program" --hide || fail "--hide without a launcher exited with $?"
"$program" --rescan || fail "--rescan without a launcher exited with $?"
launcher_hidden || fail "a command without a launcher showed a window"

step "--import on a full disk fails, says so and leaves layout.json as it was"
# The support folder on a small file system of its own, filled to the last byte. Mounting
# needs root, which the CI has; elsewhere this step is skipped.
support="$XDG_DATA_HOME/Tilewarden"
if [[ $(id -u) -ne 0 ]]; then
  echo "whole_program: the full disk is skipped: mounting a small tmpfs needs root"
elif ! mount -t tmpfs -o size=512k tmpfs "$support" 2>"$work/mount.log"; then
  echo "whole_program: the full disk is skipped: no tmpfs could be mounted ($(cat "$work/mount.log"))"
else
  umount "$support"
  cp -a "$support" "$work/support-kept"
  mount -t tmpfs -o size=512k tmpfs "$support"
  cp -a "$work/support-kept/." "$support/"
  cp "$layout" "$work/layout-before.json"
  # Fills the small disk, then imports; $1 says how the import is carried out.
  import_on_full_disk() {
    dd if=/dev/zero of="$support/filler" bs=4k 2>/dev/null
    message=$("$program" --import "$work/renamed.json" 2>&1)
    status=$?
    [[ $status -eq 1 ]] || fail "--import $1 on a full disk exited with $status"
    [[ "$message" == *"Import Failed: the disk is full. The layout on disk is unchanged." ]] \
      || fail "--import $1 on a full disk said: $message"
    cmp -s "$layout" "$work/layout-before.json" || fail "--import $1 on a full disk changed layout.json"
  }
  import_on_full_disk "without a launcher"
  # The same through a running launcher, whose saves are written on a thread of their
  # own: the command answers once the writer has failed, and quitting says what it could
  # not write.
  rm -f "$support/filler"
  start_launcher
  wait_for 20 launcher_shown || fatal "the launcher did not start on the small disk"
  import_on_full_disk "through the launcher"
  kill -TERM "$launcher_pid"
  wait_for 10 eval '! kill -0 '"$launcher_pid"' 2>/dev/null' || fail "the launcher on the full disk did not quit"
  grep -q "Tilewarden: not saved at quit: .*layout.json" "$work/launcher.log" \
    || fail "quitting on the full disk did not say what it could not save"
  umount "$support" || fail "the full tmpfs could not be unmounted"
fi

step "a hot key held by another program is tolerated"
start_launcher
wait_for 20 launcher_shown || fatal "the launcher did not start again"
first_pid=$launcher_pid
# A second launcher of its own (another runtime folder) finds the hot key taken.
mkdir -p "$work/runtime2" && chmod 700 "$work/runtime2"
XDG_RUNTIME_DIR="$work/runtime2" "$program" >>"$work/launcher2.log" 2>&1 &
second_pid=$!
pids+=("$second_pid")
wait_for 20 eval '[[ $(visible_launchers | wc -l) -ge 2 ]]' || fail "the second launcher did not come up"
kill -0 "$second_pid" 2>/dev/null || fail "the second launcher died without the hot key"
XDG_RUNTIME_DIR="$work/runtime2" "$program" --hide || fail "the second launcher does not answer"
kill -TERM "$second_pid" "$first_pid"
wait_for 10 eval '! kill -0 '"$first_pid"' 2>/dev/null && ! kill -0 '"$second_pid"' 2>/dev/null' \
  || fail "the launchers did not quit on SIGTERM"

step "--background starts resident and hidden; a second start shows it, another --background does nothing"
# An entry of an earlier version, which started the launcher shown at every login.
autostart="$XDG_CONFIG_HOME/autostart/tilewarden.desktop"
mkdir -p "$(dirname "$autostart")"
printf '[Desktop Entry]\nType=Application\nName=Tilewarden\nExec=%s\n' "$program" >"$autostart"
"$program" --background >>"$work/launcher.log" 2>&1 &
launcher_pid=$!
pids+=("$launcher_pid")
wait_for 20 test -S "$XDG_RUNTIME_DIR/tilewarden.socket" || fatal "--background did not claim the instance socket"
# Answered by the running launcher once its event loop runs: by then a window meant to
# cover the screen would be up.
"$program" --background || fail "--background with a launcher running exited with $?"
kill -0 "$launcher_pid" 2>/dev/null || fatal "the background launcher is gone"
launcher_hidden || fail "--background showed the launcher"
artifacts="$(dirname "$program")/artifacts/bare-xvfb"
mkdir -p "$artifacts"
import -window root "$artifacts/background-start.png" 2>/dev/null || fail "no picture of the screen after --background"
wait_for 10 grep -qx "Exec=$program --background" "$autostart" \
  || fail "the older login entry was not rewritten: $(cat "$autostart")"
grep -qx "TryExec=$program" "$autostart" || fail "the rewritten login entry has no TryExec: $(cat "$autostart")"
"$program" || fail "the second start exited with $?"
wait_for 10 launcher_shown || fail "a second start did not show the background launcher"
wait_for 10 launcher_focused || fail "the launcher shown from the background did not take the focus"
import -window root "$artifacts/background-then-second-start.png" 2>/dev/null
xdotool key Escape
wait_for 10 launcher_hidden || fail "Escape did not hide the launcher"
"$program" --background || fail "--background with a launcher running exited with $?"
launcher_hidden || fail "--background with a launcher running showed it"
summon || fail "the hot key did not show the background launcher"
kill -TERM "$launcher_pid"
wait_for 10 eval '! kill -0 '"$launcher_pid"' 2>/dev/null' || fail "the background launcher did not quit on SIGTERM"

step "the hot key's, the screen grab's and the startup notification's own tests on this display"
# The X server lets go of a client's grabs once it has noticed the client is gone.
wait_for 10 eval '[[ -z $(xdotool search --name "^Tilewarden$" 2>/dev/null) ]]' \
  || fail "the quit launchers' windows are still on the display"
"$shell_tests" --gtest_filter='HotKey*:ScreenGrab*:StartupNotificationOnX11*:DesktopEntryLauncher*:XSettingsWatchOnX11*:WindowManagerStateWatchOnX11*' --gtest_brief=1 \
  >"$work/hotkey.log" 2>&1 || {
  cat "$work/hotkey.log" >&2
  fail "the hot key, screen grab or startup notification tests failed"
}

step "the desktop behind the launcher is read on a display without shared memory too"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset -extension MIT-SHM 3>"$work/display-noshm" 2>"$work/xvfb-noshm.log" &
pids+=($!)
if wait_for 20 test -s "$work/display-noshm"; then
  DISPLAY=":$(head -n1 "$work/display-noshm")" "$shell_tests" --gtest_filter='ScreenGrab*' --gtest_brief=1 \
    >"$work/noshm.log" 2>&1 || {
    cat "$work/noshm.log" >&2
    fail "the screen grab tests failed without MIT-SHM"
  }
else
  fail "Xvfb without MIT-SHM did not start: $(cat "$work/xvfb-noshm.log")"
fi

if ((failures)); then
  echo "--- launcher log:" >&2
  cat "$work"/launcher*.log >&2 2>/dev/null
  echo "whole_program: $failures failure(s)" >&2
  exit 1
fi
echo "whole_program: all steps passed"
