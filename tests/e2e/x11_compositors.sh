#!/usr/bin/env bash
# The whole program on X11 desktops whose compositor comes and goes while it runs: picom
# over openbox, xfwm4 with its own compositor switched in its settings, and kwin_x11 with
# compositing suspended and resumed; and the program as an X11 client of sway's XWayland,
# whose window manager ignores window opacity and minimising. On each: the launcher covers
# the screen over the blurred desktop, typing and Return opens an application, so does a
# click on a tile, Escape hides it and hands the keyboard back, --toggle shows and hides it.
# Then the compositor goes and comes back between showings, the desktop's colour changed
# each time: every showing must show the grid over the desktop as it is then, not a window
# of nothing over an old picture of the screen. Pictures of each screen are kept in
# ARTIFACTS for a person to look at. Last, two RandR monitors on one X screen under openbox:
# the launcher shows on the monitor under the pointer, sized to it, and moves there when
# summoned on the other while shown.
#
# Usage: x11_compositors.sh TILEWARDEN DESKTOP_PROBE PICTURE_PROBE GRID_POINT WAYLAND_CLICK ARTIFACTS [DESKTOP...]
# (the desktops picom, xfwm4, kwin, sway-xwayland, two-monitors; all unless named)
set -uo pipefail

program=$(realpath "$1")
probe=$(realpath "$2")
picture_probe=$(realpath "$3")
grid_point=$(realpath "$4")
clicker=$(realpath "$5")
artifacts=$6
only=("${@:7}")

for tool in Xvfb xdotool xprop xwininfo import dbus-daemon openbox picom xfwm4 xfconf-query kwin_x11 \
  dbus-send sway swaymsg grim wtype Xwayland python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "x11_compositors: $tool is missing; bash scripts/setup.sh installs it" >&2
    exit 1
  fi
done

source "$(dirname "$0")/../../scripts/lib/scratch.sh"
chmod 755 "$work"
mkdir -p "$artifacts"
rm -f "$artifacts"/*.png

failures=0
desktop=""
step() { echo "--- [$desktop] $*"; }
fail() {
  echo "FAIL: [$desktop] $*" >&2
  failures=$((failures + 1))
}
# Stops this desktop's journey at a failure that later steps depend on.
fatal() {
  fail "$@"
  echo "--- launcher log ($desktop):" >&2
  tail -n 40 "$work/$desktop/launcher.log" >&2 2>/dev/null
  return 1
}

# The mean "R G B" of an area of a picture, and which channel stands out in it (0 red,
# 1 green, 2 blue): the desktop's colour, seen through the launcher's blur and tint.
mean() { "$picture_probe" mean "$@"; }
strongest_channel() {
  local c=($1)
  if ((c[0] >= c[1] && c[0] >= c[2])); then echo 0; elif ((c[1] >= c[2])); then echo 1; else echo 2; fi
}
lightness() {
  local c=($1)
  echo $(((c[0] * 299 + c[1] * 587 + c[2] * 114) / 1000))
}
# Colours of the desktop, each with one strong channel.
red='#e03020' green='#20b040' blue='#2040e0'
channel_of() { case $1 in "$red") echo 0 ;; "$green") echo 1 ;; "$blue") echo 2 ;; esac; }

# Applications that leave a mark when they run. Names sort as Alpha, Beta, Zephyr: slots
# 0 to 2 of the first page.
make_apps() {
  local apps=$1 marks=$2 bin=$3 name
  mkdir -p "$apps" "$marks" "$bin"
  for name in Alpha Beta Zephyr; do
    printf '#!/bin/sh\ntouch "%s/%s"\n' "$marks" "$name" >"$bin/$name.sh"
    chmod +x "$bin/$name.sh"
    printf '[Desktop Entry]\nType=Application\nName=%s Tool\nExec=%s\nIcon=utilities-terminal\n' \
      "$name" "$bin/$name.sh" >"$apps/$(echo "$name" | tr 'A-Z' 'a-z').desktop"
  done
}

# The launcher's page as it stands on a 1920x1080 screen: where its first tile's icon is,
# and a stretch of empty background far from the tiles and the search field.
read -r tile_x tile_y < <("$grid_point" 1920 1080 7 5 0)
empty_area=(1300 600 400 300)
# Where the monitor the pictures are judged on starts, on a screen of several.
origin_x=0

# A picture of a screen (file $1) shows the launcher's grid over a desktop of colour $2:
# the first tile's light plate where it stands, and the desktop's colour through the
# background. A window of nothing, an old copy of the screen or the bare desktop fail.
grid_over() {
  local file=$1 colour=$2 tile background
  tile=$(mean "$file" $((origin_x + tile_x - 20)) $((tile_y - 20)) 40 40) || return 1
  background=$(mean "$file" $((origin_x + empty_area[0])) "${empty_area[@]:1}") || return 1
  (($(lightness "$tile") - $(lightness "$background") >= 60)) || return 1
  (($(strongest_channel "$background") == $(channel_of "$colour"))) || return 1
  # The tint lies over the desktop: darker than the desktop's own colour.
  (($(lightness "$background") < 140))
}
# No launcher in the picture: no tile plate where the first tile would be.
no_grid() {
  local file=$1 tile background
  tile=$(mean "$file" $((origin_x + tile_x - 20)) $((tile_y - 20)) 40 40) || return 1
  background=$(mean "$file" $((origin_x + empty_area[0])) "${empty_area[@]:1}") || return 1
  (($(lightness "$tile") - $(lightness "$background") < 20))
}
say_picture() { echo "    $2: tile $(mean "$1" $((tile_x - 20)) $((tile_y - 20)) 40 40), background $(mean "$1" "${empty_area[@]}")"; }

# ==== X11 desktops ===============================================================================
desktop_pids=()
# A desktop: its own home, Xvfb, session bus and window manager ($2: openbox, xfwm4, kwin).
start_x11_desktop() {
  local name=$1 window_manager=$2 size=${3:-1920x1080}
  desktop=$name
  local root="$work/$name"
  # No icon theme: each tile shows the light plate of an icon that cannot be found, easy
  # to tell from the desktop behind.
  private_home "$root"
  export XDG_CURRENT_DESKTOP=X-Tilewarden-Test
  marks="$root/marks"
  make_apps "$XDG_DATA_HOME/applications" "$marks" "$root/bin"

  desktop_pids=()
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$root/display" 2>"$root/xvfb.log" &
  desktop_pids+=($!)
  pids+=($!)
  wait_for 20 test -s "$root/display" || return 1
  export DISPLAY=":$(head -n1 "$root/display")"
  wait_for 20 eval 'xprop -root >/dev/null 2>&1' || return 1
  export QT_QPA_PLATFORM=xcb
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>"$root/dbus.log") || return 1
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
  desktop_pids+=("$(sed -n 2p <<<"$bus")")
  pids+=("$(sed -n 2p <<<"$bus")")

  case $window_manager in
    openbox) XDG_DATA_DIRS=/usr/local/share:/usr/share openbox --sm-disable >"$root/wm.log" 2>&1 & ;;
    xfwm4)
      # Its compositor off at first, switched in its settings as the settings dialog does.
      mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
      cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfwm4" version="1.0">
  <property name="general" type="empty">
    <property name="use_compositing" type="bool" value="false"/>
  </property>
</channel>
EOF
      XDG_DATA_DIRS=/usr/local/share:/usr/share xfwm4 >"$root/wm.log" 2>&1 &
      ;;
    kwin) XDG_DATA_DIRS=/usr/local/share:/usr/share kwin_x11 >"$root/wm.log" 2>&1 & ;;
  esac
  desktop_pids+=($!)
  pids+=($!)
  wait_for 30 window_manager_runs || return 1
}
stop_x11_desktop() {
  local own=(${launcher_pid:+"$launcher_pid"} "${desktop_pids[@]}") pid
  for pid in "${own[@]}"; do kill "$pid" 2>/dev/null; done
  ((${#own[@]})) && wait "${own[@]}" 2>/dev/null
  launcher_pid=""
  desktop_pids=()
}
window_manager_runs() {
  local child
  child=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
  xprop -id "$child" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$child"
}
# KWin suspended keeps the compositing manager's selection while windows are up, and says
# on the session bus whether it composites; the others own the selection only while they do.
compositing() {
  if [[ $desktop == kwin ]]; then
    dbus-send --session --print-reply --dest=org.kde.KWin /Compositor org.freedesktop.DBus.Properties.Get \
      string:org.kde.kwin.Compositing string:active 2>/dev/null | grep -q 'boolean true'
  else
    "$probe" compositing
  fi
}
not_compositing() { ! compositing; }

# The compositor of each desktop, switched as its user would.
compositor_on() {
  case $desktop in
    picom)
      picom --backend xrender >>"$work/$desktop/picom.log" 2>&1 &
      picom_pid=$!
      pids+=("$picom_pid")
      ;;
    xfwm4) xfconf-query -c xfwm4 -p /general/use_compositing -n -t bool -s true ;;
    kwin) dbus-send --session --type=method_call --dest=org.kde.KWin /Compositor org.kde.kwin.Compositing.resume ;;
  esac
  wait_for 20 compositing || fatal "the compositor did not start"
  [[ $desktop == kwin && -n $current_colour ]] && desktop_colour "$current_colour"
  return 0
}
compositor_off() {
  case $desktop in
    picom) kill "$picom_pid" && wait "$picom_pid" 2>/dev/null ;;
    xfwm4) xfconf-query -c xfwm4 -p /general/use_compositing -n -t bool -s false ;;
    kwin)
      # Suspended, KWin keeps the compositing manager's selection (seen while other windows
      # are up) until asked once more: programs take it for compositing still, and the
      # launcher would not meet the change at all. Its windows go, and it is asked again
      # until it lets go.
      stop_desktop_window
      [[ -n $other_pid ]] && kill "$other_pid" 2>/dev/null
      other_pid=""
      kwin_suspended() {
        dbus-send --session --type=method_call --dest=org.kde.KWin /Compositor org.kde.kwin.Compositing.suspend
        ! "$probe" compositing
      }
      poll_interval=0.5 wait_for 10 kwin_suspended || echo "    KWin keeps the compositing manager's selection"
      ;;
  esac
  wait_for 20 not_compositing || fatal "the compositor did not stop"
}

# The desktop's colour, as a wallpaper setter gives it to the root window. KWin draws no
# root picture while it composites: there a desktop window of that colour lies below all
# others, as a desktop shell's does.
desktop_window=""
current_colour=""
stop_desktop_window() {
  [[ -n $desktop_window ]] && kill "$desktop_window" 2>/dev/null
  desktop_window=""
}
desktop_colour() {
  current_colour=$1
  "$probe" root "$1" || fail "could not colour the root window"
  [[ $desktop == kwin ]] || return 0
  compositing || { stop_desktop_window; return 0; }
  local old=$desktop_window
  "$probe" desktop "$1" &
  desktop_window=$!
  pids+=("$desktop_window")
  desktop_pids+=("$desktop_window")
  wait_for 10 eval '[[ $(xdotool search --onlyvisible --pid "$desktop_window" 2>/dev/null) ]]' \
    || fail "the desktop window did not appear"
  [[ -n $old ]] && kill "$old" 2>/dev/null
  return 0
}

start_launcher() {
  "$program" >>"$work/$desktop/launcher.log" 2>&1 &
  launcher_pid=$!
  pids+=("$launcher_pid")
}
# The launcher's full-screen window, mapped or not.
launcher_window() {
  local id WIDTH
  for id in $(xdotool search --name '^Tilewarden$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep '^WIDTH=')"
    if ((${WIDTH:-0} >= 1000)); then
      echo "$id"
      return 0
    fi
  done
  return 1
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
launcher_shown() { local w; w=$(launcher_window) && viewable "$w"; }
launcher_hidden() { ! launcher_shown; }
launcher_focused() {
  local w
  w=$(launcher_window) || return 1
  [[ $(xdotool getwindowfocus 2>/dev/null) == "$w" ]]
}
covers_the_screen() {
  local w X Y WIDTH HEIGHT
  w=$(launcher_window) || return 1
  eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
  [[ "$X,$Y,$WIDTH,$HEIGHT" == "0,0,1920,1080" ]]
}
other_focused() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$other" ]]; }
marked() { [[ -e "$marks/$1" ]]; }
# The screen as $artifacts/$desktop-$1.png, taken until it shows what `check` ($2 and
# its arguments, given the picture) says and has stopped changing (a fade is over), for
# at most ten seconds.
# Stopped changing: the areas judged look the same in two pictures in a row (the search
# field's blinking cursor lies outside them).
take_screen() { import -window root "$1" 2>/dev/null; }
screen_shows() {
  local name=$1 file="$artifacts/$desktop-$1.png" last="" now
  shift
  settled_and_check() {
    "$take" "$file" || return 1
    now="$(mean "$file" $((origin_x + tile_x - 20)) $((tile_y - 20)) 40 40) $(mean "$file" $((origin_x + empty_area[0])) "${empty_area[@]:1}")"
    if [[ $now == "$last" ]] && "$@" "$file"; then return 0; fi
    last=$now
    return 1
  }
  take=${take:-take_screen} poll_interval=0.2 wait_for 10 settled_and_check "$@"
}
shows_grid_over() { grid_over "$2" "$1"; }
# The bare desktop of colour $1, where the launcher's tile and background would be.
shows_desktop() {
  local want tile background
  want=$("$picture_probe" make "$work/colour.png" 1 1 "$1" && mean "$work/colour.png" 0 0 1 1) || return 1
  tile=$(mean "$2" $((origin_x + tile_x - 20)) $((tile_y - 20)) 40 40) || return 1
  background=$(mean "$2" $((origin_x + empty_area[0])) "${empty_area[@]:1}") || return 1
  [[ $tile == "$want" && $background == "$want" ]]
}
# A new desktop colour is on the screen before the launcher shows over it: a compositor
# that has just stopped may still show its last picture a moment.
desktop_shown() {
  screen_shows "desktop-$2" shows_desktop "$1" || fail "the screen does not show the $1 desktop"
}
shown_with_keyboard() { wait_for 10 launcher_shown && wait_for 10 launcher_focused; }

run_x11_desktop() {
  local name=$1 window_manager=$2 attempt
  current_colour=""
  desktop_window=""
  for attempt in 1 2; do
    start_x11_desktop "$name" "$window_manager" && break
    stop_x11_desktop
    ((attempt == 2)) && { desktop=$name; fatal "the desktop did not come up: $(tail -n 5 "$work/$name/wm.log")"; return; }
  done

  step "the compositor runs; the desktop is $red"
  desktop_colour "$red"
  compositor_on || return
  # Another program, which has the keyboard before the launcher and gets it back after.
  "$probe" window other-program &
  other_pid=$!
  pids+=($!)
  desktop_pids+=($!)
  other=""
  wait_for 10 eval 'other=$(xdotool search --onlyvisible --name "^other-program$" 2>/dev/null | head -n1); [[ -n $other ]]' \
    || { fatal "the other program did not appear"; return; }
  wait_for 10 eval 'xdotool windowactivate "$other" 2>/dev/null; other_focused' || fail "the other program has no keyboard"

  step "starting shows the launcher over the whole screen with the keyboard, over the blurred desktop"
  start_launcher
  shown_with_keyboard || { fatal "the launcher did not show with the keyboard"; return; }
  covers_the_screen || fail "the launcher does not cover the screen: $(xdotool getwindowgeometry "$(launcher_window)")"
  screen_shows shown shows_grid_over "$red" || fail "the first showing is not the grid over the $red desktop"
  say_picture "$artifacts/$desktop-shown.png" shown

  step "typing part of a name and Return opens it, and the launcher hides"
  xdotool type --delay 30 zeph
  xdotool key Return
  wait_for 10 marked Zephyr || fail "typing and Return did not open Zephyr"
  wait_for 10 launcher_hidden || fail "the launcher did not hide after opening"

  step "a click on a tile opens it"
  "$program" --show || fail "--show exited with $?"
  shown_with_keyboard || fail "--show did not show the launcher with the keyboard"
  screen_shows before-click shows_grid_over "$red" || fail "the showing before the click is not the grid"
  xdotool mousemove "$tile_x" "$tile_y" click 1
  wait_for 10 marked Alpha || fail "a click on the first tile did not open Alpha"
  wait_for 10 launcher_hidden || fail "the launcher did not hide after the click"
  xdotool mousemove 1900 1060

  step "Escape hides it and the other program has the keyboard again"
  xdotool windowactivate "$other" 2>/dev/null
  wait_for 10 other_focused || fail "the other program did not get the keyboard back"
  "$program" --show
  shown_with_keyboard || fail "--show did not show the launcher with the keyboard"
  xdotool key Escape
  wait_for 10 launcher_hidden || fail "Escape did not hide the launcher"
  wait_for 10 other_focused || fail "after Escape the keyboard is with $(xdotool getwindowfocus), not the other program"
  screen_shows hidden no_grid || fail "hidden, the launcher still shows"

  step "--toggle shows it, and hides it again"
  "$program" --toggle
  shown_with_keyboard || fail "--toggle did not show the launcher"
  screen_shows toggled-on shows_grid_over "$red" || fail "--toggle did not show the grid"
  "$program" --toggle
  wait_for 10 launcher_hidden || fail "--toggle did not hide the shown launcher"

  step "the compositor stops; the desktop is $blue: the next showing is the grid over it"
  compositor_off || return
  desktop_colour "$blue"
  desktop_shown "$blue" without-compositor
  "$program" --show
  shown_with_keyboard || fail "--show without the compositor did not show the launcher with the keyboard"
  screen_shows without-compositor shows_grid_over "$blue" || fail "without the compositor the showing is not the grid over the $blue desktop"
  say_picture "$artifacts/$desktop-without-compositor.png" "without compositor"
  xdotool key Escape
  wait_for 10 launcher_hidden || fail "Escape did not hide the launcher"
  screen_shows without-compositor-hidden no_grid || fail "hidden without the compositor, the launcher still shows"

  step "the compositor starts again; the desktop is $green: the next showing is the grid over it"
  desktop_colour "$green"
  compositor_on || return
  desktop_shown "$green" compositor-started
  "$program" --show
  shown_with_keyboard || fail "--show with the compositor back did not show the launcher with the keyboard"
  screen_shows compositor-started shows_grid_over "$green" \
    || fail "with the compositor started after a showing without it, the showing is not the grid over the $green desktop"
  say_picture "$artifacts/$desktop-compositor-started.png" "compositor started"
  step "Return opens the first result there, as seen"
  xdotool type --delay 30 bet
  xdotool key Return
  wait_for 10 marked Beta || fail "typing and Return after the compositor started did not open Beta"
  wait_for 10 launcher_hidden || fail "the launcher did not hide after opening"
  screen_shows compositor-started-hidden no_grid || fail "hidden with the compositor back, the launcher still shows"

  step "the compositor stops again; the desktop is $red: the next showing is the grid over it"
  compositor_off || return
  desktop_colour "$red"
  desktop_shown "$red" compositor-stopped
  "$program" --show
  shown_with_keyboard || fail "--show after the compositor stopped did not show the launcher with the keyboard"
  screen_shows compositor-stopped shows_grid_over "$red" \
    || fail "with the compositor stopped after a showing with it, the showing is not the grid over the $red desktop"
  say_picture "$artifacts/$desktop-compositor-stopped.png" "compositor stopped"
  xdotool key Escape
  wait_for 10 launcher_hidden || fail "Escape did not hide the launcher"
  kill -0 "$launcher_pid" 2>/dev/null || fail "the launcher ended"
  stop_x11_desktop
}

## ==== XWayland under sway =======================================================================
# sway refuses to run as root: it runs as a user of its own, and so does everything in it.
sway_user=$(id -un)
if [[ $(id -u) -eq 0 ]]; then
  sway_user=tilewarden-wayland-test
  id "$sway_user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$sway_user"
fi
as_sway_user() {
  if [[ "$sway_user" == "$(id -un)" ]]; then "$@"; else runuser -u "$sway_user" -- "$@"; fi
}
# What runuser started: runuser passes no signal on.
started_by() { pgrep -P "$1" 2>/dev/null; }
sway_started=()
sway_bus_pid=""
stop_sway() {
  local runner
  # runuser itself ends with what it started.
  for runner in "${sway_started[@]}"; do kill $(started_by "$runner") 2>/dev/null; done
  [[ -n $sway_bus_pid ]] && kill "$sway_bus_pid" 2>/dev/null
  sway_started=()
  sway_bus_pid=""
}
trap 'stop_sway; cleanup' EXIT
# The launcher's windows in sway's tree, one line each: "focused visible".
sway_launcher_nodes() {
  sway_run swaymsg -t get_tree 2>/dev/null | python3 -c '
import json, sys
def walk(node):
    if node.get("name") == "Tilewarden":
        print(node.get("focused"), node.get("visible"))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}
sway_focused_name() {
  sway_run swaymsg -t get_tree 2>/dev/null | python3 -c '
import json, sys
def walk(node):
    if node.get("focused"):
        print(node.get("name"))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}
sway_launcher_focused() { [[ $(sway_launcher_nodes) == "True True" ]]; }
sway_launcher_gone() { [[ -z $(sway_launcher_nodes) ]]; }
take_sway_screen() { sway_run grim "$sway_home/shot.png" 2>/dev/null && cp "$sway_home/shot.png" "$1"; }
# The bare wallpaper where the launcher's tile and background would be.
wallpaper_only() {
  local tile background
  tile=$(mean "$1" $((tile_x - 20)) $((tile_y - 20)) 40 40) || return 1
  background=$(mean "$1" "${empty_area[@]}") || return 1
  [[ $tile == "224 48 32" && $background == "224 48 32" ]]
}

run_sway_xwayland() {
  sway_journey
  stop_sway
}
sway_journey() {
  desktop=sway-xwayland
  sway_home="$work/$desktop"
  mkdir -p "$sway_home/runtime" "$sway_home/.config/Tilewarden" "$sway_home/.config/sway" "$sway_home/system"
  chmod 700 "$sway_home/runtime"
  echo '{"languageStepShown": true}' >"$sway_home/.config/Tilewarden/preferences.json"
  marks="$sway_home/marks"
  make_apps "$sway_home/.local/share/applications" "$marks" "$sway_home/bin"
  cp "$program" "$sway_home/bin/tilewarden"
  cp "$clicker" "$sway_home/bin/wayland_click"
  cp "$probe" "$sway_home/bin/desktop_probe"
  "$picture_probe" make "$sway_home/wallpaper.png" 1920 1080 "$red" || { fatal "could not make a wallpaper"; return; }
  # XWayland on: sway starts it for the first X11 client, and names its display to what it
  # runs.
  # The other program floats clear of the launcher's first tile and of the stretch of
  # background the pictures are judged by.
  printf 'output HEADLESS-1 resolution 1920x1080 bg %s fill\ndefault_border none\nxwayland enable\nexec sh -c "echo \\$DISPLAY >%s/display"\nfor_window [title="^other-program$"] floating enable, move absolute position 700 700\n' \
    "$sway_home/wallpaper.png" "$sway_home" >"$sway_home/.config/sway/config"
  [[ "$sway_user" == "$(id -un)" ]] || chown -R "$sway_user" "$sway_home"
  touch "$work/$desktop.log"
  sway_env=(env -u DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS HOME="$sway_home"
    XDG_RUNTIME_DIR="$sway_home/runtime" XDG_CONFIG_HOME="$sway_home/.config" XDG_DATA_HOME="$sway_home/.local/share"
    XDG_CACHE_HOME="$sway_home/.cache" XDG_DATA_DIRS=/usr/share XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway
    LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin)
  mkdir -p "$work/$desktop"
  as_sway_user "${sway_env[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$sway_home/.config/sway/config" >"$work/$desktop/sway.log" 2>&1 &
  sway_started+=($!)
  pids+=($!)
  wait_for 20 test -s "$sway_home/display" || { fatal "sway did not start: $(tail -n 5 "$work/$desktop/sway.log")"; return; }
  local socket
  socket=$(ls "$sway_home/runtime" | grep -E '^wayland-[0-9]+$' | head -n1)
  sway_env+=(WAYLAND_DISPLAY="$socket" DISPLAY="$(cat "$sway_home/display")" QT_QPA_PLATFORM=xcb
    SWAYSOCK="$(ls "$sway_home"/runtime/sway-ipc.*.sock | head -n1)")
  sway_run() { as_sway_user "${sway_env[@]}" "$@"; }
  # A session bus of the desktop's own, else each X11 program would start one of its own.
  local bus
  bus=$(sway_run dbus-daemon --session --fork --print-address=1 --print-pid=1) || { fatal "no session bus"; return; }
  sway_env+=(DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$bus")")
  sway_bus_pid=$(sed -n 2p <<<"$bus")
  # A headless seat has a keyboard only while a virtual one exists.
  sway_run wtype -s 600000 &
  sway_started+=($!)
  pids+=($!)
  take=take_sway_screen screen_shows desktop wallpaper_only || { fatal "sway did not show its wallpaper"; return; }
  sway_tilewarden() { sway_run XDG_DATA_DIRS="$sway_home/system" "$sway_home/bin/tilewarden" "$@"; }

  step "another X11 program has the keyboard"
  sway_run "$sway_home/bin/desktop_probe" window other-program &
  sway_started+=($!)
  pids+=($!)
  wait_for 20 eval '[[ $(sway_focused_name) == other-program ]]' || fail "the other program did not get the keyboard"

  step "starting (on X11) shows the launcher over the whole output with the keyboard, over the blurred wallpaper"
  sway_tilewarden >>"$work/$desktop/launcher.log" 2>&1 &
  sway_started+=($!)
  pids+=($!)
  wait_for 20 sway_launcher_focused || { fatal "the launcher did not show with the keyboard: $(sway_launcher_nodes)"; return; }
  take=take_sway_screen screen_shows shown shows_grid_over "$red" || fail "the launcher is not the grid over the blurred wallpaper"
  say_picture "$artifacts/$desktop-shown.png" shown
  # Its fade is painted over what sway blends in: a window with an alpha channel.
  local depth
  depth=$(sway_run sh -c 'for id in $(xdotool search --name "^Tilewarden$"); do
    xwininfo -id "$id" | grep -q "Width: 1920" && xwininfo -id "$id" | sed -n "s/.*Depth: //p"; done' 2>/dev/null | head -n1)
  [[ $depth == 32 ]] || fail "the launcher's window has depth ${depth:-unknown}, not a translucent 32"

  step "typing part of a name and Return opens it, and the launcher is really gone"
  sway_run wtype zeph
  sway_run wtype -k Return
  wait_for 10 marked Zephyr || fail "typing and Return did not open Zephyr"
  wait_for 10 sway_launcher_gone || fail "after Return the launcher's window stays: $(sway_launcher_nodes)"
  take=take_sway_screen screen_shows after-return wallpaper_only || fail "after Return the screen is not the wallpaper"
  wait_for 10 eval '[[ $(sway_focused_name) == other-program ]]' \
    || fail "after Return the keyboard is with $(sway_focused_name), not the other program"

  step "a click on a tile opens it"
  sway_tilewarden --show || fail "--show exited with $?"
  wait_for 10 sway_launcher_focused || fail "--show did not show the launcher with the keyboard"
  take=take_sway_screen screen_shows before-click shows_grid_over "$red" || fail "the showing before the click is not the grid"
  sway_run "$sway_home/bin/wayland_click" "$tile_x" "$tile_y" 1920 1080 || fail "could not click"
  wait_for 10 marked Alpha || fail "a click on the first tile did not open Alpha"
  wait_for 10 sway_launcher_gone || fail "after the click the launcher's window stays"

  step "Escape hides it, really, and the other program has the keyboard again"
  sway_tilewarden --show
  wait_for 10 sway_launcher_focused || fail "--show did not show the launcher with the keyboard"
  take=take_sway_screen screen_shows before-escape shows_grid_over "$red" || fail "the showing before Escape is not the grid"
  sway_run wtype -k Escape
  wait_for 10 sway_launcher_gone || fail "after Escape the launcher's window stays: $(sway_launcher_nodes)"
  take=take_sway_screen screen_shows after-escape wallpaper_only || fail "after Escape the screen is not the wallpaper"
  wait_for 10 eval '[[ $(sway_focused_name) == other-program ]]' \
    || fail "after Escape the keyboard is with $(sway_focused_name), not the other program"

  step "--toggle shows it, and hides it again"
  sway_tilewarden --toggle
  wait_for 10 sway_launcher_focused || fail "--toggle did not show the launcher"
  take=take_sway_screen screen_shows toggled-on shows_grid_over "$red" || fail "--toggle did not show the grid"
  sway_tilewarden --toggle
  wait_for 10 sway_launcher_gone || fail "--toggle did not hide the launcher"
  stop_sway
}

# ==== two monitors on one X screen, under openbox ================================================
launcher_geometry() {
  local w X Y WIDTH HEIGHT
  w=$(launcher_window) || return 1
  eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
  echo "$X,$Y,$WIDTH,$HEIGHT"
}
on_monitor() { [[ $(launcher_geometry) == "$1" ]]; }
run_two_monitors() {
  local attempt
  for attempt in 1 2; do
    start_x11_desktop two-monitors openbox 3840x1080 && break
    stop_x11_desktop
    ((attempt == 2)) && { desktop=two-monitors; fatal "the desktop did not come up"; return; }
  done
  xrandr --setmonitor L 1920/508x1080/286+0+0 screen >/dev/null && xrandr --setmonitor R 1920/508x1080/286+1920+0 none >/dev/null \
    || { fatal "could not make two monitors: $(xrandr --listmonitors)"; return; }
  desktop_colour "$red"

  step "with the pointer on the right monitor, the launcher shows there, sized to it, with the keyboard"
  xdotool mousemove 2880 540
  start_launcher
  shown_with_keyboard || { fatal "the launcher did not show with the keyboard"; return; }
  wait_for 10 on_monitor 1920,0,1920,1080 || fail "the launcher is at $(launcher_geometry), not on the right monitor"
  origin_x=1920
  screen_shows right shows_grid_over "$red" || fail "the right monitor does not show the grid"
  origin_x=0
  screen_shows right-left-monitor shows_desktop "$red" || fail "the left monitor is not the bare desktop"
  xdotool type --delay 30 zeph
  xdotool key Return
  wait_for 10 marked Zephyr || fail "typing and Return on the right monitor did not open Zephyr"
  wait_for 10 launcher_hidden || fail "the launcher did not hide after opening"

  step "summoned with the pointer on the left monitor, it shows there"
  xdotool mousemove 960 540
  "$program" --show
  shown_with_keyboard || fail "--show did not show the launcher with the keyboard"
  wait_for 10 on_monitor 0,0,1920,1080 || fail "the launcher is at $(launcher_geometry), not on the left monitor"
  screen_shows left shows_grid_over "$red" || fail "the left monitor does not show the grid"

  step "summoned on the right monitor while shown on the left, it moves there, over that monitor's desktop now"
  # The desktop changes meanwhile: a backdrop kept from the left monitor would show red.
  desktop_colour "$green"
  origin_x=1920
  screen_shows recoloured shows_desktop "$green" || fail "the right monitor did not turn green"
  xdotool mousemove 2880 540
  "$program" --show
  wait_for 10 on_monitor 1920,0,1920,1080 || fail "the shown launcher stayed at $(launcher_geometry)"
  wait_for 10 launcher_focused || fail "the moved launcher has no keyboard"
  screen_shows moved shows_grid_over "$green" || fail "the right monitor does not show the grid over its green desktop after the move"
  origin_x=0
  screen_shows moved-left-monitor shows_desktop "$green" || fail "after the move the left monitor is not the bare desktop"
  xdotool key Escape
  wait_for 10 launcher_hidden || fail "Escape did not hide the launcher"
  stop_x11_desktop
}

wanted() { ((${#only[@]} == 0)) || [[ " ${only[*]} " == *" $1 "* ]]; }
wanted picom && run_x11_desktop picom openbox
wanted xfwm4 && run_x11_desktop xfwm4 xfwm4
wanted kwin && run_x11_desktop kwin kwin
wanted sway-xwayland && run_sway_xwayland
wanted two-monitors && run_two_monitors

if ((failures)); then
  for log in "$work"/*/launcher.log; do
    echo "--- $log:" >&2
    tail -n 30 "$log" >&2
  done
  echo "x11_compositors: $failures failure(s); pictures in $artifacts" >&2
  exit 1
fi
echo "x11_compositors: all steps passed; pictures in $artifacts"
