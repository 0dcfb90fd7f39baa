#!/usr/bin/env bash
# The whole program on KDE's compositor: KWin on Wayland, headless (`--virtual`), on a
# private session bus with KDE's own desktop portal (xdg-desktop-portal and its KDE
# backend) and the global shortcuts KWin keeps. Keys and the pointer go in through KWin's
# fake input, pictures come from KWin's screenshot interface. Plasma's desktop shell is
# not run: its wallpaper setting is written into the test home, as Plasma keeps it.
#  - one output: the launcher covers it over the blurred wallpaper; Control+Alt+Space,
#    bound through the real portal without a BindShortcuts call (which would open System
#    Settings), shows and hides it; typing and Return, and a click on a tile, open
#    applications that come to the front with the activation token KWin granted; Escape
#    and --toggle hide it and the window the user was in gets the focus back; a second
#    start finds the shortcut bound and asks nothing.
#  - two outputs: the launcher opens on the output the pointer is on, sized to it.
# Screenshots are kept in ARTIFACTS for a person to look at.
#
# Usage: kde.sh TILEWARDEN PICTURE_PROBE KWIN_INPUT KWIN_SCREENSHOT WAYLAND_WINDOW GRID_POINT ARTIFACTS
set -uo pipefail

program=$(realpath "$1")
probe=$(realpath "$2")
input=$(realpath "$3")
screenshot=$(realpath "$4")
plain_window=$(realpath "$5")
grid_point=$(realpath "$6")
artifacts=$7
mkdir -p "$artifacts"
artifacts=$(realpath "$artifacts")
rm -f "$artifacts"/*.png

portal=/usr/libexec/xdg-desktop-portal
portal_kde=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
for tool in /usr/bin/kwin_wayland "$portal" "$portal_kde" dbus-daemon dbus-monitor; do
  if ! command -v "$tool" >/dev/null; then
    echo "kde_session: $tool is missing; bash scripts/setup.sh installs it" >&2
    exit 1
  fi
done

source "$(dirname "$0")/../../scripts/lib/scratch.sh"
source "$(dirname "$0")/lib/colours.sh"

failures=0
step() { echo "--- $*"; }
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
fatal() {
  echo "FAIL: $*" >&2
  for log in "$work"/*/*.log; do
    echo "--- $log:" >&2
    tail -n 30 "$log" >&2
  done
  exit 1
}

wallpaper_colour="224 48 32"

# A KDE session of its own in $work/NAME with OUTPUTS outputs of 1920x1080: a home with
# applications that leave a mark when they run and a Plasma wallpaper of one bright
# colour, a private bus, KWin, and the desktop portal with KDE's backend. Sets `home`,
# `session` (the environment to run things in) and `kwin_log`.
start_session() {
  local name=$1 outputs=$2
  home="$work/$name"
  mkdir -p "$home/.local/share/applications" "$home/.config/Tilewarden" "$home/marks" "$home/bin" "$home/runtime" \
    "$home/system" "$home/services"
  chmod 700 "$home/runtime"
  echo '{"languageStepShown": true}' >"$home/.config/Tilewarden/preferences.json"
  local app
  for app in Alpha Beta Zephyr; do
    # Each shows a window of its own that says whether it has the focus.
    printf '#!/bin/sh\nenv > "%s/%s"\nexec "%s" "%s/%s.focus" 3060a0 %s\n' "$home/marks" "$app" "$plain_window" \
      "$home/marks" "$app" "$(echo "$app" | tr 'A-Z' 'a-z')" >"$home/bin/$app.sh"
    chmod +x "$home/bin/$app.sh"
    printf '[Desktop Entry]\nType=Application\nName=%s Tool\nExec=%s\nIcon=utilities-terminal\nStartupNotify=true\n' \
      "$app" "$home/bin/$app.sh" >"$home/.local/share/applications/$(echo "$app" | tr 'A-Z' 'a-z').desktop"
  done
  local shared
  for shared in icons glib-2.0 mime pixmaps; do
    [[ -e "/usr/share/$shared" ]] && ln -s "/usr/share/$shared" "$home/system/$shared"
  done
  "$probe" make "$home/wallpaper.png" 1920 1080 '#e03020' || fatal "could not make a wallpaper"
  printf '[Containments][1]\nactivityId=\nformfactor=0\nlastScreen=0\nplugin=org.kde.plasma.folder\nwallpaperplugin=org.kde.image\n\n[Containments][1][Wallpaper][org.kde.image][General]\nImage=file://%s\n' \
    "$home/wallpaper.png" >"$home/.config/plasma-org.kde.plasma.desktop-appletsrc"
  cp "$program" "$home/bin/tilewarden"
  # Its file capability makes exec fail here (EPERM); a copy has none.
  cp /usr/bin/kwin_wayland "$home/bin/kwin_wayland"

  session=(env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS
    HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/.config"
    XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" XDG_DATA_DIRS=/usr/share
    XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin)
  # Only what is started here runs on the bus: no service is activated (the document
  # portal would mount a file system in the runtime folder).
  printf '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n<busconfig><type>session</type><listen>unix:path=%s/bus</listen><servicedir>%s/services</servicedir><policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>\n' \
    "$home/runtime" "$home" >"$home/bus.conf"
  "${session[@]}" dbus-daemon --nofork --config-file="$home/bus.conf" >"$home/bus.log" 2>&1 &
  pids+=($!)
  wait_for 10 test -S "$home/runtime/bus" || fatal "$name: the session bus did not start"
  session+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$home/runtime/bus")
  "${session[@]}" dbus-monitor >"$home/monitor.out" 2>&1 &
  pids+=($!)

  # KWin offers its fake input only to programs whose desktop entry asks for it, as in a
  # Plasma session, rather than to all with its permission checks off: with them off it
  # reads every client's whole executable before answering it (the launcher's first frame
  # would come some 600 ms late). The entry is KWin's alone, not in the launcher's grid.
  mkdir -p "$home/kwin-data/applications"
  printf '[Desktop Entry]\nType=Application\nName=kwin_input\nExec=%s\nNoDisplay=true\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n' \
    "$input" >"$home/kwin-data/applications/kwin_input.desktop"
  kwin_log="$home/kwin.log"
  "${session[@]}" XDG_DATA_DIRS="$home/kwin-data:/usr/share" KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    "$home/bin/kwin_wayland" --virtual --width 1920 --height 1080 --output-count "$outputs" \
    --socket tilewarden-kwin --no-lockscreen >"$kwin_log" 2>&1 &
  pids+=($!)
  wait_for 30 test -S "$home/runtime/tilewarden-kwin" || fatal "$name: KWin did not start"
  session+=(WAYLAND_DISPLAY=tilewarden-kwin)
  kwin_ready() { "${session[@]}" "$screenshot" "$home/probe.png" 2>/dev/null; }
  wait_for 30 kwin_ready || fatal "$name: KWin takes no screenshots"

  "${session[@]}" QT_QPA_PLATFORM=wayland "$portal_kde" >"$home/portal-kde.log" 2>&1 &
  pids+=($!)
  "${session[@]}" "$portal" >"$home/portal.log" 2>&1 &
  pids+=($!)
  portal_up() {
    "${session[@]}" dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop \
      /org/freedesktop/portal/desktop org.freedesktop.DBus.Properties.Get \
      string:org.freedesktop.portal.GlobalShortcuts string:version >/dev/null 2>&1
  }
  wait_for 30 portal_up || fatal "$name: the desktop portal offers no global shortcuts"
}

shot() { "${session[@]}" "$screenshot" "$artifacts/$1.png"; }
tilewarden() { "${session[@]}" QT_QPA_PLATFORM=wayland XDG_DATA_DIRS="$home/system" "$home/bin/tilewarden" "$@"; }
# The same as a command, for the launcher that keeps running: a function run in the
# background is a subshell, and ending it would leave the launcher running.
launcher_command() { launcher=("${session[@]}" QT_QPA_PLATFORM=wayland XDG_DATA_DIRS="$home/system" "$home/bin/tilewarden"); }
kwin_input() { "${session[@]}" "$input" "$@"; }
# The global-shortcut calls on the bus so far, by name.
portal_calls() {
  grep -a -o -E 'interface=org.freedesktop.portal.GlobalShortcuts; member=[A-Za-z]+' "$home/monitor.out" \
    | sed 's/.*member=//'
}

# Whether the area X Y W H of picture NAME is the wallpaper's colour seen through the
# launcher (blurred under its tint: still clearly red), or the desktop without it.
launcher_over() {
  local red green blue
  read -r red green blue < <("$probe" mean "$artifacts/$1.png" "$2" "$3" "$4" "$5")
  ((red > blue + 15 && red < 200))
}

# Whether the area X Y W H differs between pictures BEFORE and AFTER.
changed() {
  (($(distance "$("$probe" mean "$artifacts/$1.png" "$3" "$4" "$5" "$6")" "$("$probe" mean "$artifacts/$2.png" "$3" "$4" "$5" "$6")") > 24))
}

# ==== one output ==================================================================================
step "one output: KWin with KDE's desktop portal on a private bus"
start_session one 1
launcher_command
"${session[@]}" "$plain_window" "$home/marks/desktop.focus" >/dev/null 2>"$home/window.log" &
pids+=($!)
wait_for 10 grep -q '^active' "$home/marks/desktop.focus" 2>/dev/null || fatal "the plain window got no focus"
shot kde-desktop

step "one output: the launcher starts, covers the output over the blurred Plasma wallpaper"
"${launcher[@]}" >"$home/launcher.out" 2>"$home/launcher.log" &
launcher_pid=$!
pids+=($launcher_pid)
covered() {
  shot kde-shown || return 1
  launcher_over kde-shown 0 0 1920 40
}
wait_for 30 covered || fatal "the launcher did not cover KWin's output: $(cat "$home/launcher.log")"
sleep 0.6
shot kde-shown
for corner in "0 0" "1880 0" "0 1040" "1880 1040"; do
  changed kde-desktop kde-shown $corner 40 40 || fail "the launcher does not cover the corner at $corner"
done
cp "$artifacts/kde-shown.png" "$artifacts/kde-1-shown.png"
read -r red green blue < <("$probe" mean "$artifacts/kde-shown.png" 0 900 400 180)
((red > blue + 15)) || fail "the backdrop is not the wallpaper's red blurred under the theme ($red $green $blue)"
grep -q '^inactive' "$home/marks/desktop.focus" || fail "the launcher did not take the focus from the plain window"

step "one output: the portal registered Control+Alt+Space with the session, without BindShortcuts"
bound_in_kwin() {
  "${session[@]}" dbus-send --session --print-reply --dest=org.kde.kglobalaccel /component/tilewarden \
    org.kde.kglobalaccel.Component.allShortcutInfos 2>/dev/null | grep -q 'toggle-launcher'
}
wait_for 20 bound_in_kwin || fail "KWin's global shortcuts have no toggle-launcher of tilewarden"
[[ "$(portal_calls | tr '\n' ' ')" == *CreateSession* ]] || fail "the launcher opened no portal session"
[[ "$(portal_calls)" != *BindShortcuts* ]] || fail "the first start called BindShortcuts (System Settings would open)"

step "one output: Control+Alt+Space hides the shown launcher and shows it again"
hidden() {
  shot kde-hidden || return 1
  ! launcher_over kde-hidden 0 0 1920 40
}
kwin_input keys ctrl+alt+space || fail "could not press Control+Alt+Space"
wait_for 10 hidden || fail "Control+Alt+Space did not hide the launcher"
cp "$artifacts/kde-hidden.png" "$artifacts/kde-2-hotkey-hidden.png"
wait_for 10 grep -q '^active' "$home/marks/desktop.focus" || fail "the plain window did not get the focus back"
kwin_input keys ctrl+alt+space
wait_for 10 covered || fail "Control+Alt+Space did not show the launcher"

step "one output: typing and Return open an application, which comes to the front"
sleep 0.6
kwin_input type zeph
shot kde-3-typed
kwin_input keys return
wait_for 10 test -e "$home/marks/Zephyr" || fail "Return did not open Zephyr"
wait_for 10 hidden || fail "the launcher did not hide after opening"
if [[ -e "$home/marks/Zephyr" ]]; then
  grep -q '^XDG_ACTIVATION_TOKEN=.' "$home/marks/Zephyr" || fail "Zephyr got no activation token"
  grep -q '^XDG_ACTIVATION_TOKEN=not-granted' "$home/marks/Zephyr" && fail "KWin refused Zephyr's activation token"
  wait_for 10 grep -q '^active' "$home/marks/Zephyr.focus" 2>/dev/null || fail "Zephyr's window did not come to the front"
fi
sleep 0.5
shot kde-4-zephyr-opened

step "one output: a click on a tile opens it"
tilewarden --show 2>>"$home/launcher.log" || fail "--show failed"
wait_for 20 covered || fail "--show did not show the launcher"
sleep 0.6
read -r x y < <("$grid_point" 1920 1080 7 5 0)
kwin_input click "$x" "$y" || fail "could not click"
wait_for 10 test -e "$home/marks/Alpha" || fail "clicking the first tile did not open Alpha"
wait_for 10 hidden || fail "the launcher did not hide after the click"
if [[ -e "$home/marks/Alpha" ]]; then
  grep -q '^XDG_ACTIVATION_TOKEN=not-granted' "$home/marks/Alpha" && fail "KWin refused Alpha's activation token"
  wait_for 10 grep -q '^active' "$home/marks/Alpha.focus" 2>/dev/null || fail "Alpha's window did not come to the front"
fi
grep -q 'Cannot grant a token' "$kwin_log" && fail "KWin refused to grant an activation token: $(grep -m1 'Cannot grant' "$kwin_log")"

step "one output: the settings menu names the key the portal bound"
tilewarden --show 2>>"$home/launcher.log"
wait_for 20 covered || fail "--show did not show the launcher"
sleep 0.6
shot kde-before-menu
# The settings button sits left of the search field, at the top of a 1920x1080 launcher.
kwin_input click 785 61 || fail "could not click"
# The menu opens below the button.
menu_open() {
  shot kde-6-settings-menu || return 1
  changed kde-before-menu kde-6-settings-menu 780 90 200 200
}
wait_for 10 menu_open || fail "the settings button did not open the settings menu"
kwin_input keys escape
sleep 0.5
kwin_input keys escape
wait_for 10 hidden || fail "Escape did not hide the launcher"

step "one output: Escape hides it, and the window the user was in has the focus again"
tilewarden --show 2>>"$home/launcher.log"
wait_for 20 covered || fail "--show did not show the launcher"
wait_for 10 grep -q '^inactive' "$home/marks/Alpha.focus" || fail "the launcher did not take the focus from Alpha"
sleep 0.6
kwin_input keys escape
wait_for 10 hidden || fail "Escape did not hide the launcher"
wait_for 10 grep -q '^active' "$home/marks/Alpha.focus" || fail "Alpha did not get the focus back after Escape"
shot kde-5-escape-hidden

step "one output: --toggle shows it and hides it again"
tilewarden --toggle 2>>"$home/launcher.log" || fail "--toggle failed"
wait_for 20 covered || fail "--toggle did not show the launcher"
sleep 0.6
tilewarden --toggle 2>>"$home/launcher.log" || fail "--toggle failed"
wait_for 20 hidden || fail "--toggle did not hide the shown launcher"
wait_for 10 grep -q '^active' "$home/marks/Alpha.focus" || fail "Alpha did not get the focus back after --toggle"

step "one output: a second start finds the shortcut bound and makes no BindShortcuts call"
kill "$launcher_pid" 2>/dev/null
wait "$launcher_pid" 2>/dev/null
sessions_before=$(portal_calls | grep -c CreateSession)
"${launcher[@]}" >>"$home/launcher.out" 2>>"$home/launcher.log" &
launcher_pid=$!
pids+=($launcher_pid)
wait_for 30 covered || fail "the second start did not show the launcher"
second_session() { (($(portal_calls | grep -c CreateSession) > sessions_before)); }
wait_for 10 second_session || fail "the second start opened no portal session ($(portal_calls | tr '\n' ' '))"
sleep 1 # the portal's answers, and a BindShortcuts call if one came
[[ "$(portal_calls)" != *BindShortcuts* ]] || fail "a start called BindShortcuts (System Settings would open)"
sleep 0.6
kwin_input keys ctrl+alt+space
wait_for 10 hidden || fail "Control+Alt+Space did not hide the launcher of the second start"
kill "$launcher_pid" 2>/dev/null
wait "$launcher_pid" 2>/dev/null
if grep -v -E '^$' "$home/launcher.log" | grep -q .; then
  fail "the launcher printed on standard error:"
  head -n 20 "$home/launcher.log" >&2
fi

# ==== two outputs =================================================================================
step "two outputs: the launcher opens on the output the pointer is on, sized to it"
for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
wait 2>/dev/null
pids=()
start_session two 2
launcher_command
shot kde-two-desktop
"${launcher[@]}" >"$home/launcher.out" 2>"$home/launcher.log" &
launcher_pid=$!
pids+=($launcher_pid)
wait_for 20 test -S "$home/runtime/tilewarden.socket" || fatal "the launcher did not start"
sleep 1
tilewarden --hide 2>>"$home/launcher.log"
sleep 1
kwin_input move 2880 540 || fail "could not move the pointer"
tilewarden --show 2>>"$home/launcher.log" || fail "--show failed"
on_second() {
  shot kde-two-shown || return 1
  launcher_over kde-two-shown 1920 0 1920 40
}
if wait_for 20 on_second; then
  sleep 0.6
  shot kde-two-shown
  # Its corners: the theme's glow there is bluer than its middle, but the wallpaper is gone.
  changed kde-two-desktop kde-two-shown 1920 0 40 40 || fail "two outputs: the launcher does not reach the second output's left edge"
  changed kde-two-desktop kde-two-shown 3800 1040 40 40 || fail "two outputs: the launcher does not reach the second output's corner"
  launcher_over kde-two-shown 0 0 1920 40 && fail "two outputs: the launcher covers the first output too"
  # It has the keyboard there.
  kwin_input type zeph
  kwin_input keys return
  wait_for 10 test -e "$home/marks/Zephyr" || fail "two outputs: typing and Return on the second output opened nothing"
else
  where="nowhere"
  launcher_over kde-two-shown 0 0 1920 40 && where="the first output"
  fail "two outputs: with the pointer on the second output the launcher opened on $where"
fi
kill "$launcher_pid" 2>/dev/null
wait "$launcher_pid" 2>/dev/null

if ((failures)); then
  echo "kde_session: $failures failure(s); pictures in $artifacts" >&2
  exit 1
fi
echo "kde_session: all passed; pictures in $artifacts"
