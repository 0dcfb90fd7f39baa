#!/usr/bin/env bash
# The whole program under GNOME's compositor, mutter, as a user meets it, each desktop on
# its own Xvfb with its own session bus and home, GNOME's background set to a bright
# picture through GSettings' keyfile backend:
#  - nested mutter on Wayland (a Wayland client of mutter, whose output is a window on
#    the Xvfb): keys and clicks with xdotool on the Xvfb, pictures of the Xvfb's root;
#  - GNOME on Xorg (mutter --x11 as the window and compositing manager of the Xvfb);
#  - nested mutter with two dummy monitors side by side.
# Each covers the output, shows its backdrop, opens an application by typing and Return
# and by a click, hides on Escape, follows --toggle, gives the keyboard back to the window
# that had it, and checks what went wrong on that desktop before: mutter's stacking
# assertions, no more than a plain Qt window causes (nested), a showing invisible for
# half a second (Xorg), the output the launcher opens on (two monitors). Screenshots are
# kept in ARTIFACTS; GNOME_DESKTOPS="nested xorg two_monitors" picks some of the desktops.
#
# Usage: gnome.sh TILEWARDEN PICTURE_PROBE SESSION_PROBE PLAIN_WINDOW GRID_POINT ARTIFACTS
set -uo pipefail

program=$(realpath "$1")
probe=$(realpath "$2")
session_probe=$(realpath "$3")
plain_window=$(realpath "$4")
grid_point=$(realpath "$5")
artifacts=$6
mkdir -p "$artifacts"
artifacts=$(realpath "$artifacts")
rm -f "$artifacts"/*.png

for tool in Xvfb mutter xdotool import xprop dbus-daemon gsettings; do
  if ! command -v "$tool" >/dev/null; then
    echo "gnome_sessions: $tool is missing; bash scripts/setup.sh installs it" >&2
    exit 1
  fi
done

source "$(dirname "$0")/../../scripts/lib/scratch.sh"
source "$(dirname "$0")/lib/colours.sh"

failures=0
desktop=""
step() { echo "--- [$desktop] $*"; }
fail() {
  echo "FAIL: [$desktop] $*" >&2
  failures=$((failures + 1))
}
show_logs() {
  local log
  for log in "$root"/*.log; do
    echo "--- $log:" >&2
    tail -n 30 "$log" >&2
  done
}
fatal() {
  fail "$*"
  show_logs
  return 1
}
# Where the launcher always draws something of its own: the search field at the top
# of its output, left of which the menu button sits.
field=(880 44 270 36)
menu_button=(785 61)

# --- a desktop: home, display, bus, GNOME settings, mutter -----------------------------------------
desktop_pids=()
start_desktop() {
  local name=$1 width=$2
  shift 2
  desktop=$name
  root="$work/$name"
  private_home "$root"
  export HOME XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_DIRS XDG_RUNTIME_DIR
  for shared in icons glib-2.0 mime pixmaps; do
    [[ -e "/usr/share/$shared" ]] && ln -sfn "/usr/share/$shared" "$XDG_DATA_DIRS/$shared"
  done
  marks="$root/marks"
  mkdir -p "$marks" "$root/bin"
  local app
  for app in Alpha Beta Zephyr; do
    printf '#!/bin/sh\nenv >"%s/%s"\n' "$marks" "$app" >"$root/bin/$app.sh"
    chmod +x "$root/bin/$app.sh"
    printf '[Desktop Entry]\nType=Application\nName=%s Tool\nExec=%s\nIcon=utilities-terminal\n' \
      "$app" "$root/bin/$app.sh" >"$XDG_DATA_HOME/applications/$(echo "$app" | tr 'A-Z' 'a-z').desktop"
  done
  export XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile
  # GNOME's background: a picture of one bright red, easy to find through the blur.
  "$probe" make "$root/wallpaper.png" 1920 1080 "#e03020" || { fatal "could not make a wallpaper"; return 1; }
  gsettings set org.gnome.desktop.background picture-uri "file://$root/wallpaper.png"
  gsettings set org.gnome.desktop.background picture-options zoom
  [[ $(gsettings get org.gnome.desktop.background picture-uri) == "'file://$root/wallpaper.png'" ]] \
    || { fatal "GNOME's background setting did not keep the picture"; return 1; }

  desktop_pids=()
  Xvfb -displayfd 3 -screen 0 "${width}x1080x24" -nolisten tcp -noreset 3>"$root/display" 2>"$root/xvfb.log" &
  desktop_pids+=($!)
  pids+=($!)
  wait_for 20 test -s "$root/display" || { fatal "Xvfb did not start"; return 1; }
  export DISPLAY=":$(head -n1 "$root/display")"
  wait_for 20 eval 'xprop -root >/dev/null 2>&1' || { fatal "Xvfb on $DISPLAY does not answer"; return 1; }

  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>"$root/dbus.log") \
    || { fatal "no session bus: $(cat "$root/dbus.log")"; return 1; }
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
  desktop_pids+=("$(sed -n 2p <<<"$bus")")
  pids+=("$(sed -n 2p <<<"$bus")")

  "$@" >"$root/mutter.log" 2>&1 &
  desktop_pids+=($!)
  pids+=($!)
}

stop_desktop() {
  local pid
  # The programs first, then their compositor: gone first, it would make them complain.
  for pid in ${launcher_pid:-} ${other_pid:-}; do kill "$pid" 2>/dev/null; done
  for pid in ${launcher_pid:-} ${other_pid:-}; do wait "$pid" 2>/dev/null; done
  for pid in "${desktop_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${desktop_pids[@]}"; do wait "$pid" 2>/dev/null; done
  launcher_pid="" other_pid="" desktop_pids=()
}

# --- looking at the screen ---------------------------------------------------------------------------
# The fastest compression: a picture is taken many times a second while waiting.
shot() { import -window root -quality 10 "$artifacts/$desktop-$1.png" 2>/dev/null; }
mean_of() { "$probe" mean "$artifacts/$desktop-$1.png" "${@:2}"; }
# The launcher's own drawing stands where the desktop showed something else.
covers() { (($(distance "$(mean_of "$1" "${field[@]}")" "$desktop_field") > 24)); }
covered() { shot "$1" && covers "$1"; }
uncovered() { shot "$1" && (($(distance "$(mean_of "$1" "${field[@]}")" "$desktop_field") <= 6)); }
# The picture stopped changing: a fade is over.
settled() {
  local last="$work/settled-last.png"
  shot "$1" || return 1
  cmp -s <("$probe" mean "$artifacts/$desktop-$1.png" 0 0 1920 1080) "$last" && return 0
  "$probe" mean "$artifacts/$desktop-$1.png" 0 0 1920 1080 >"$last"
  return 1
}
settle() { rm -f "$work/settled-last.png"; poll_interval=0.1 wait_for 5 settled "$1"; }

# --- the launcher and another program ---------------------------------------------------------------
launcher() { "${launcher_env[@]}" "$program" "$@"; }
start_launcher() {
  "${launcher_env[@]}" "$program" >"$root/launcher.log" 2>&1 &
  launcher_pid=$!
  pids+=("$launcher_pid")
}
launcher_runs() { kill -0 "$launcher_pid" 2>/dev/null; }
marked() { [[ -e "$marks/$1" ]]; }
# An ordinary window that records what is typed into it: the window the launcher gives
# the keyboard back to.
start_other_program() {
  typed="$root/typed"
  : >"$typed"
  "${launcher_env[@]}" "$session_probe" window other-program "$typed" >"$root/other.log" 2>&1 &
  other_pid=$!
  pids+=("$other_pid")
  wait_for 10 grep -q focused "$typed" || { fatal "the other program never got the keyboard"; return 1; }
}
# A key typed now reaches the other program.
other_program_has_keyboard() {
  local before
  before=$(tr -d '\n' <"$typed" | sed 's/focused//g')
  xdotool type --delay 20 "q"
  wait_for 3 eval '[[ $(tr -d "\n" <"$typed" | sed "s/focused//g") == "${before}q" ]]'
}

# Clicks at a point of the output as a hand does: the pointer travels there and comes to
# rest first (a nested mutter hands a newly mapped surface the pointer's place from
# before the surface was put full screen, and only motion corrects it), and the button is
# held a moment.
click_at() {
  local step
  for step in 60 40 20 0; do
    xdotool mousemove "$(($1 - step))" "$(($2 - step))"
    sleep 0.1
  done
  sleep 0.2
  xdotool mousedown 1
  sleep 0.08
  xdotool mouseup 1
}

# --- what every desktop offers ----------------------------------------------------------------------
common_journey() {
  step "the launcher covers the output over the blurred backdrop"
  start_launcher
  wait_for 30 covered shown || { fatal "the launcher did not cover the output"; return 1; }
  launcher_runs || { fatal "the launcher ended"; return 1; }
  settle shown

  step "--toggle hides the shown launcher, and shows it again"
  launcher --toggle || fail "--toggle failed"
  wait_for 10 uncovered toggled-off || fail "--toggle did not hide the shown launcher"
  other_program_has_keyboard || fail "after --toggle hid it, typing did not reach the other program"
  launcher --toggle || fail "--toggle failed"
  wait_for 10 covered toggled || fail "--toggle did not show the launcher"
  settle toggled

  step "typing part of a name and Return opens it, and the launcher hides"
  xdotool type --delay 40 zeph
  xdotool key Return
  wait_for 10 marked Zephyr || fail "Return did not open Zephyr"
  wait_for 10 uncovered opened || fail "the launcher did not hide after opening"

  step "the keyboard is back with the window that had it"
  other_program_has_keyboard || fail "after opening, typing did not reach the other program"

  step "Escape hides it"
  summon || fail "the launcher did not show"
  wait_for 10 covered before-escape || fail "the launcher did not show"
  sleep 0.5
  xdotool key Escape
  wait_for 10 uncovered escaped || fail "Escape did not hide the launcher"

  step "a click on a tile opens it, and the keyboard goes back"
  summon || fail "the launcher did not show"
  wait_for 10 covered before-click || fail "the launcher did not show"
  settle before-click
  local x y
  read -r x y < <("$grid_point" 1920 1080 7 5 0)
  click_at "$x" "$y"
  wait_for 10 marked Alpha || fail "clicking the first tile did not open Alpha"
  wait_for 10 uncovered clicked || fail "the launcher did not hide after the click"
  other_program_has_keyboard || fail "after the click, typing did not reach the other program"
}

# The launcher's backdrop: the area below the tiles, mostly backdrop under the tint.
backdrop_mean() { mean_of shown 0 900 400 180; }

# ==== nested mutter on Wayland ====================================================================
run_nested() {
  start_desktop nested-wayland 1920 env MUTTER_DEBUG_DUMMY_MODE_SPECS=1920x1080 \
    mutter --nested --wayland --no-x11 --wayland-display=tilewarden-mutter || return
  wait_for 20 test -S "$XDG_RUNTIME_DIR/tilewarden-mutter" || { fatal "mutter did not start"; return; }
  launcher_env=(env -u DISPLAY WAYLAND_DISPLAY=tilewarden-mutter QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland)
  # No program may grab a key on Wayland: GNOME's custom shortcut would run this.
  summon() { launcher --show; }
  wait_for 20 shot desktop || { fatal "no picture of the output"; return; }
  # The user has used the pointer already, and it rests away from everything checked: a
  # nested mutter follows the X pointer only from its first click on.
  xdotool mousemove 1500 800 click 1
  sleep 1
  shot desktop
  desktop_field=$(mean_of desktop "${field[@]}")
  start_other_program || return
  common_journey || return

  read -r red green blue < <(backdrop_mean)
  step "the backdrop is GNOME's background picture, blurred under the tint ($red $green $blue)"
  ((red > blue + 15 && red > green + 30)) || fail "the backdrop is not the background picture's red"

  # mutter 43 asserts once whenever a full-screen window is mapped while another window
  # has the keyboard, whoever maps it: a plain Qt window doing only that is the measure.
  step "showings and a menu opening make mutter assert no more than a plain Qt window does"
  assertions() { grep -c 'meta_window_set_stack_position_no_sync' "$root/mutter.log"; }
  local showing before showings menu plain
  before=$(assertions)
  for showing in 1 2 3; do
    launcher --show || fail "--show failed"
    wait_for 10 covered showing || fail "--show did not show the launcher"
    sleep 0.5
    xdotool key Escape
    wait_for 10 uncovered showing-hidden || fail "Escape did not hide the launcher"
  done
  showings=$(($(assertions) - before))
  launcher --show
  wait_for 10 covered before-menu || fail "--show did not show the launcher"
  sleep 0.5
  before=$(assertions)
  click_at "${menu_button[@]}"
  menu_open() {
    shot menu || return 1
    local r g b
    read -r r g b < <(mean_of menu 800 110 400 300)
    ((r > 180 && g > 180 && b > 180))
  }
  wait_for 10 menu_open || fail "the settings button did not open the settings menu"
  xdotool key Escape
  sleep 0.5
  wait_for 10 covered menu-closed || fail "closing the menu hid the launcher"
  menu=$(($(assertions) - before))
  xdotool key Escape
  wait_for 10 uncovered menu-hidden || fail "Escape did not hide the launcher"
  other_program_has_keyboard || fail "after Escape, typing did not reach the other program"

  # The plain window, shown and hidden as often, with the other program's keyboard back
  # between showings.
  mkfifo "$root/plain-input"
  "${launcher_env[@]}" "$plain_window" show <"$root/plain-input" >"$root/plain.log" 2>&1 &
  local plain_pid=$!
  pids+=("$plain_pid")
  exec 7>"$root/plain-input"
  before=$(assertions)
  wait_for 10 covered plain-window || fail "the plain window did not show"
  for showing in 1 2; do
    echo hide >&7
    wait_for 10 uncovered plain-hidden || fail "the plain window did not hide"
    echo show >&7
    wait_for 10 covered plain-window || fail "the plain window did not show again"
  done
  plain=$(($(assertions) - before))
  echo quit >&7
  exec 7>&-
  wait "$plain_pid" 2>/dev/null
  echo "mutter's stacking assertions: $showings in 3 showings of the launcher, $menu in a menu opening;" \
    "$plain in 3 showings of a plain Qt window"
  ((showings <= plain)) || fail "3 showings of the launcher made mutter assert $showings times, a plain window's $plain"
  ((menu == 0)) || fail "opening the menu made mutter assert $menu times"
  stop_desktop
}

# ==== GNOME on Xorg ===============================================================================
run_xorg() {
  start_desktop xorg 1920 mutter --x11 --replace || return
  wait_for 20 eval '[[ -n $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o "0x[0-9a-f]*") ]]' \
    || { fatal "mutter did not start"; return; }
  launcher_env=(env QT_QPA_PLATFORM=xcb XDG_SESSION_TYPE=x11)
  # The launcher's own key grab, with the time of the key press that mutter's focus
  # stealing prevention weighs against the other program's typing.
  summon() { xdotool key ctrl+alt+space; }
  sleep 1
  shot desktop
  desktop_field=$(mean_of desktop "${field[@]}")
  start_other_program || return
  common_journey || return

  read -r red green blue < <(backdrop_mean)
  step "the backdrop is the screen it covers, blurred, not the background setting ($red $green $blue)"
  ((blue > red + 15)) || fail "the backdrop is not mutter's blue desktop"

  # A desktop shortcut or a terminal runs the command: the launcher's own last key is older
  # than the user's typing in the other program, which focus-stealing prevention weighs.
  step "after typing in another program, --show and --toggle show the launcher with the keyboard"
  local command
  for command in --show --toggle; do
    other_program_has_keyboard || fail "typing did not reach the other program"
    launcher "$command" || fail "$command failed"
    wait_for 10 covered "after-typing$command" || fail "after typing elsewhere, $command did not show the launcher"
    sleep 0.5
    xdotool key Escape
    wait_for 10 uncovered "after-typing$command-escaped" \
      || fail "after typing elsewhere and $command, the launcher did not have the keyboard for Escape"
  done

  # Read about 50 ms after the key, the launcher has faded in a step at least: it is not
  # waiting for a first frame that mutter, keeping the minimised window mapped, never asks for.
  step "a showing after the first is visible within a frame"
  local showing at seen full partly
  full=$(distance "$(mean_of shown "${field[@]}")" "$desktop_field")
  for showing in 1 2 3; do
    xdotool key Escape
    wait_for 10 uncovered "away-$showing" || fail "the launcher did not hide"
    sleep 0.5 # minimised, and still mapped
    at=$("$session_probe" shot-after "$artifacts/$desktop-50ms-after-show-$showing.png" 50 \
      xdotool key ctrl+alt+space) || { fail "no picture after the hot key"; continue; }
    seen=$(distance "$(mean_of "50ms-after-show-$showing" "${field[@]}")" "$desktop_field")
    partly=$((100 * seen / (full > 0 ? full : 1)))
    echo "showing $showing: read ${at} ms after the hot key, faded in ${partly}% (${seen} of ${full})"
    ((seen >= 3 && partly >= 5)) || fail "${at} ms after the hot key the launcher was still invisible (${partly}%)"
    settle "after-show-$showing"
  done
  xdotool key Escape
  stop_desktop
}

# ==== nested mutter with two monitors ===============================================================
# Where the launcher opens: on the monitor the pointer is on, sized to it.
run_two_monitors() {
  start_desktop two-monitors 3840 env MUTTER_DEBUG_DUMMY_MODE_SPECS=1920x1080 MUTTER_DEBUG_NUM_DUMMY_MONITORS=2 \
    mutter --nested --wayland --no-x11 --wayland-display=tilewarden-mutter || return
  wait_for 20 test -S "$XDG_RUNTIME_DIR/tilewarden-mutter" || { fatal "mutter did not start"; return; }
  launcher_env=(env -u DISPLAY WAYLAND_DISPLAY=tilewarden-mutter QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland)
  wait_for 20 shot desktop || { fatal "no picture of the outputs"; return; }
  xdotool mousemove 1500 800 click 1
  sleep 1
  shot desktop
  local left=(0 "${field[@]:1}") right
  left[0]=${field[0]}
  right=($((field[0] + 1920)) "${field[@]:1}")
  local desktop_left desktop_right
  desktop_left=$(mean_of desktop "${left[@]}")
  desktop_right=$(mean_of desktop "${right[@]}")
  # Covered: that monitor shows the launcher's search field where it belongs on a launcher
  # of that monitor's size, and the other monitor still shows the desktop.
  on_monitor() {
    local name=$1 which=$2 seen_left seen_right
    shot "$name" || return 1
    seen_left=$(distance "$(mean_of "$name" "${left[@]}")" "$desktop_left")
    seen_right=$(distance "$(mean_of "$name" "${right[@]}")" "$desktop_right")
    where="left $seen_left, right $seen_right"
    if [[ $which == left ]]; then ((seen_left > 24 && seen_right <= 6)); else ((seen_right > 24 && seen_left <= 6)); fi
  }
  gone() {
    shot "$1" || return 1
    (($(distance "$(mean_of "$1" "${left[@]}")" "$desktop_left") <= 6 \
      && $(distance "$(mean_of "$1" "${right[@]}")" "$desktop_right") <= 6))
  }
  local where=""
  # Nested mutter places a new window on the monitor it takes for the user's: the one the
  # pointer was on when it first asked, not always the one xdotool moved it to since. A
  # plain Qt window shown just before tells which monitor that is; the launcher must go
  # there too, instead of to the screen it was last on.
  placed_by_mutter() {
    (sleep 1.5; echo quit) | "${launcher_env[@]}" WAYLAND_DEBUG=1 "$plain_window" show --windowed \
      >/dev/null 2>"$root/placement.log"
    local output
    output=$(grep -o -m1 'wl_surface@[0-9]*\.enter(wl_output@[0-9]*)' "$root/placement.log" | grep -o 'wl_output@[0-9]*')
    [[ -n "$output" ]] || return 1
    if grep -q "$output\.geometry(0, " "$root/placement.log"; then echo left; else echo right; fi
  }
  local round expected
  for round in right left; do
    step "the user on the $round monitor: the launcher opens where mutter places windows, sized to it"
    if [[ $round == right ]]; then xdotool mousemove 2880 800 click 1; else xdotool mousemove 960 800 click 1; fi
    sleep 0.3
    expected=$(placed_by_mutter) || { fail "mutter placed no plain window"; continue; }
    echo "mutter places new windows on the $expected monitor"
    if [[ $round == right ]]; then start_launcher; else launcher --show || fail "--show failed"; fi
    wait_for 30 on_monitor "shown-$round" "$expected" \
      || fail "the launcher did not open on the $expected monitor alone ($where)"
    settle "shown-$round"
    xdotool key Escape
    wait_for 10 gone "hidden-$round" || fail "Escape did not hide the launcher"
  done
  stop_desktop
}

for run in ${GNOME_DESKTOPS:-nested xorg two_monitors}; do
  "run_$run"
done

if ((failures)); then
  for log in "$work"/*/launcher.log; do
    echo "--- $log:" >&2
    tail -n 30 "$log" >&2
  done
  echo "gnome_sessions: $failures failure(s); pictures in $artifacts" >&2
  exit 1
fi
echo "gnome_sessions: all passed; pictures in $artifacts"
