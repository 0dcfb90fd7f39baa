#!/usr/bin/env bash
# The whole program on real X11 desktops, driven with xdotool like a user would: a window
# manager with focus-stealing prevention (xfwm4) with an XEmbed tray (trayer), the same
# with the taskbar entry switched off, another window manager (openbox) with no tray at
# all, and openbox with a StatusNotifierItem host on the session bus. Each desktop runs on its own Xvfb with its own session bus, in a temporary home.
# Screenshots of every desktop are saved into ARTIFACTS for a person to look at.
#
# Usage: real_desktops.sh TILEWARDEN DESKTOP_PROBE ARTIFACTS
set -uo pipefail

program=$(realpath "$1")
probe=$(realpath "$2")
artifacts=$3

for tool in Xvfb xdotool xprop xwininfo xmessage dbus-daemon gdbus xfwm4 openbox trayer; do
  if ! command -v "$tool" >/dev/null; then
    echo "real_desktops: $tool is missing; bash scripts/setup.sh installs it" >&2
    exit 1
  fi
done

source "$(dirname "$0")/../../scripts/lib/scratch.sh"
mkdir -p "$artifacts"
rm -f "$artifacts"/*.png

failures=0
desktop=""
step() { echo "--- [$desktop] $*"; }
fail() {
  echo "FAIL: [$desktop] $*" >&2
  failures=$((failures + 1))
}
show_logs() {
  echo "--- launcher log ($desktop):" >&2
  cat "$work/$desktop"/launcher.log >&2 2>/dev/null
}
# Stops this desktop at a failure that later steps depend on.
fatal() {
  echo "FAIL: [$desktop] $*" >&2
  failures=$((failures + 1))
  show_logs
  return 1
}
# The screen saved as $artifacts/$desktop-$1.png once it stopped changing (a fade is over):
# taken again until two pictures a tenth of a second apart are the same, for at most
# three seconds, after which the last one is kept.
picture() {
  local file="$artifacts/$desktop-$1.png" last="$work/picture-last.png"
  "$probe" save "$last" || { fail "could not save the picture $1"; return; }
  same_as_last() {
    "$probe" save "$file" || return 2
    cmp -s "$file" "$last" && return 0
    cp "$file" "$last"
    return 1
  }
  poll_interval=0.1 wait_for 3 same_as_last
  [[ -s "$file" ]] || fail "could not save the picture $1"
}

# --- a desktop: display, session bus, window manager, tray ---------------------------------------
desktop_pids=()
start_desktop() {
  local name=$1 window_manager=$2 tray=$3 preferences=$4 panel=${5:-light}
  desktop=$name
  local root="$work/$name"
  private_home "$root"
  # The system's icon themes, without its applications: the pictures show real icons.
  ln -sfn /usr/share/icons "$root/system/icons"
  export XDG_CURRENT_DESKTOP=X-Tilewarden-Test
  marks="$root/marks"
  layout="$XDG_DATA_HOME/Tilewarden/layout.json"
  local apps="$XDG_DATA_HOME/applications"
  mkdir -p "$marks" "$XDG_DATA_DIRS/applications" "$root/bin"
  echo "$preferences" >"$XDG_CONFIG_HOME/Tilewarden/preferences.json"
  # Each application leaves a mark holding the startup id it was given. Names sort as
  # Alpha, Beta, Zephyr.
  for name in Alpha Beta Zephyr; do
    printf '#!/bin/sh\nprintf %%s "$DESKTOP_STARTUP_ID" >"%s/%s"\n' "$marks" "$name" >"$root/bin/$name.sh"
    chmod +x "$root/bin/$name.sh"
    printf '[Desktop Entry]\nType=Application\nName=%s Tool\nExec=%s\nIcon=utilities-terminal\nStartupNotify=true\n' \
      "$name" "$root/bin/$name.sh" >"$apps/$(echo "$name" | tr 'A-Z' 'a-z').desktop"
  done
  cp "$(dirname "$0")/../../resources/tilewarden.desktop" "$XDG_DATA_DIRS/applications/"

  desktop_pids=()
  rm -f "$root/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$root/display" 2>"$root/xvfb.log" &
  desktop_pids+=($!)
  pids+=($!)
  wait_for 20 test -s "$root/display" || { trouble "Xvfb did not start"; return 1; }
  export DISPLAY=":$(head -n1 "$root/display")"
  # Under a heavy load the server may name its display a moment before it answers.
  wait_for 20 eval 'xprop -root >/dev/null 2>&1' || { trouble "Xvfb on $DISPLAY does not answer"; return 1; }
  export QT_QPA_PLATFORM=xcb

  # A session bus of this desktop's own: xfwm4 keeps its settings behind it, and the
  # launcher looks there for a StatusNotifierItem host (there is none here).
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>"$root/dbus.log") \
    || { trouble "no session bus: $(cat "$root/dbus.log")"; return 1; }
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
  desktop_pids+=("$(sed -n 2p <<<"$bus")")
  pids+=("$(sed -n 2p <<<"$bus")")

  case $window_manager in
    xfwm4)
      # Focus-stealing prevention on: a window gets the keyboard only for the latest input.
      mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
      cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfwm4" version="1.0">
  <property name="general" type="empty">
    <property name="prevent_focus_stealing" type="bool" value="true"/>
    <property name="use_compositing" type="bool" value="false"/>
  </property>
</channel>
EOF
      XDG_DATA_DIRS=/usr/local/share:/usr/share xfwm4 --compositor=off >"$root/wm.log" 2>&1 &
      ;;
    openbox) XDG_DATA_DIRS=/usr/local/share:/usr/share openbox --sm-disable >"$root/wm.log" 2>&1 & ;;
  esac
  desktop_pids+=($!)
  pids+=($!)
  wait_for 20 window_manager_runs || { trouble "$window_manager did not start: $(cat "$root/wm.log")"; return 1; }

  if [[ $tray == trayer ]]; then
    # trayer's own panel is light grey; a dark one is its tint made opaque.
    local look=(--transparent false)
    [[ $panel == dark ]] && look=(--transparent true --alpha 0 --tint 0x202020)
    XDG_DATA_DIRS=/usr/local/share:/usr/share trayer --edge top --align right --widthtype request --height 24 \
      "${look[@]}" >"$root/tray.log" 2>&1 &
    desktop_pids+=($!)
    pids+=($!)
    wait_for 20 eval '[[ -n $(xdotool search --onlyvisible --class trayer 2>/dev/null) ]]' \
      || { trouble "trayer did not start"; return 1; }
  fi
}

stop_desktop() {
  local own=(${launcher_pid:+"$launcher_pid"} "${desktop_pids[@]}") pid
  for pid in "${own[@]}"; do kill "$pid" 2>/dev/null; done
  # Only this desktop's own: waiting for every child (a bare `wait`, which an empty list
  # would also be) would wait for ever on a server some other step left running.
  ((${#own[@]})) && wait "${own[@]}" 2>/dev/null
  launcher_pid=""
  desktop_pids=()
}

# Why the desktop being started did not come up.
trouble() {
  desktop_trouble=$*
  return 1
}
# Starts a desktop (start_desktop's arguments). One that does not come up, as when a
# window manager finds no display while other tests start and stop X servers, is stopped
# and started once more before its journey is given up.
open_desktop() {
  local attempt
  for attempt in 1 2; do
    start_desktop "$@" && return 0
    stop_desktop
    echo "--- [$1] the desktop did not come up ($desktop_trouble)" >&2
  done
  fatal "$desktop_trouble"
}

window_manager_runs() {
  local child
  child=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
  xprop -id "$child" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$child"
}

# --- the launcher ------------------------------------------------------------------------------------
start_launcher() {
  "$program" >>"$work/$desktop/launcher.log" 2>&1 &
  launcher_pid=$!
  pids+=("$launcher_pid")
}
launcher_runs() { kill -0 "$launcher_pid" 2>/dev/null; }
launcher_ended() { ! launcher_runs; }
# The launcher's full-screen window, mapped or not (its tray icon has the same name).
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
  local focused w
  w=$(launcher_window) || return 1
  focused=$(xdotool getwindowfocus 2>/dev/null) || return 1
  [[ $focused == "$w" ]]
}
# WM_STATE as the window manager keeps it: Normal, Iconic, Withdrawn or none.
wm_state() {
  local state
  state=$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p')
  echo "${state:-none}"
}
net_wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }
# The time of a window's latest input as its program tells the window manager, read where
# EWMH says: on the window _NET_WM_USER_TIME_WINDOW names, else on the window itself.
user_time() {
  local window=$1 named
  named=$(xprop -id "$window" _NET_WM_USER_TIME_WINDOW 2>/dev/null | grep -o '0x[0-9a-f]*') && window=$named
  xprop -id "$window" _NET_WM_USER_TIME 2>/dev/null | grep -o '[0-9]*$'
}
# The launcher's XEmbed tray icon: a small mapped window of the program inside the tray.
tray_icon() {
  local id WIDTH
  for id in $(xdotool search --onlyvisible --class '^tilewarden$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep '^WIDTH=')"
    if ((${WIDTH:-0} > 0 && ${WIDTH:-0} < 100)); then
      echo "$id"
      return 0
    fi
  done
  return 1
}
summon() {
  xdotool key ctrl+alt+space
  wait_for 10 launcher_shown && wait_for 10 launcher_focused
}
marked() { [[ -e "$marks/$1" ]]; }
# Escape, and the taskbar entry of window $1 activated the moment the window manager has
# minimised it; then the launcher must be back with the keyboard.
escape_then_activate_entry_at_once() {
  local activation
  "$probe" activate-when-iconic "$1" 10 &
  activation=$!
  pids+=("$activation")
  xdotool key Escape
  wait "$activation" || fail "Escape did not minimise the launcher: the window is $(wm_state "$1"), not Iconic"
  wait_for 10 launcher_shown || fail "activating the taskbar entry did not show the launcher"
  wait_for 10 launcher_focused || fail "the launcher from the taskbar entry has no keyboard"
}
# A popup menu of the program: a mapped window of ours that is neither the launcher nor
# its tray icon.
menu_open() {
  local id WIDTH HEIGHT
  for id in $(xdotool search --onlyvisible --pid "$launcher_pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
    if ((${WIDTH:-0} >= 100 && ${WIDTH:-0} < 1000 && ${HEIGHT:-0} >= 60)); then
      return 0
    fi
  done
  return 1
}
# The focused window, when it is a mapped window of the program other than the launcher:
# one of its dialogs, with the keyboard.
dialog_focused() {
  local focused w
  focused=$(xdotool getwindowfocus 2>/dev/null) || return 1
  w=$(launcher_window) && [[ $focused == "$w" ]] && return 1
  [[ $(xdotool getwindowpid "$focused" 2>/dev/null) == "$launcher_pid" ]] && viewable "$focused"
}
dialog_gone() { ! dialog_focused; }
# The menu button: first of the top row, which is centred: two 44-px buttons, the 280-px
# search field and two 12-px gaps, 40 px from the top.
open_launcher_menu() {
  xdotool mousemove $(((1920 - (44 * 2 + 280 + 12 * 2)) / 2 + 22)) $((40 + 22)) click 1
  wait_for 10 menu_open
}
# From the shown launcher: the item $2 places down its menu opens a dialog (its picture
# saved as $1), which has the keyboard; Escape closes it, and once the launcher is hidden
# the hot key shows it again at once.
dialog_from_launcher_menu() {
  local name=$1 downs=$2 keys=() i
  open_launcher_menu || { fail "the launcher's menu did not open for the $name"; return; }
  for ((i = 0; i < downs; i++)); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
  wait_for 10 dialog_focused || { fail "the $name did not come up with the keyboard"; picture "$name-missing"; return; }
  picture "$name"
  xdotool key Escape
  wait_for 10 dialog_gone || { fail "Escape did not close the $name"; return; }
  if launcher_shown; then
    wait_for 10 launcher_focused || fail "the launcher under the $name did not get the keyboard back"
    xdotool key Escape
    wait_for 10 launcher_hidden || fail "Escape did not hide the launcher after the $name"
  fi
  summon || fail "after the $name the hot key did not show the launcher with the keyboard"
}
# The dialogs of the launcher's menu, from the shown launcher, which is shown again after
# each. The menu: Grid, Background, Language, Sort by Name, Reset Layout…, Export Layout…,
# Import Layout…, Restore Layout…, Rescan, Open at Login, About Tilewarden (Check for
# Updates… follows only in a build with an update feed).
launcher_dialogs() {
  step "Reset Layout… asks first; Escape closes the question and the hot key shows the launcher"
  dialog_from_launcher_menu reset-confirmation 5
  step "Export Layout…'s file dialog; Escape closes it and the hot key shows the launcher"
  dialog_from_launcher_menu export-file-dialog 6
  step "Restore Layout…'s list of backups or its alert; Escape closes it and the hot key shows the launcher"
  dialog_from_launcher_menu restore-dialog 8
  step "About Tilewarden hides the launcher first; the box still comes up with the keyboard, and after it the hot key shows the launcher"
  dialog_from_launcher_menu about-box 11
}
# With a menu of the program open (its picture saved as $1): Quit, the last item of the
# launcher's menu and of the tray menu, ends the program, which saves the layout.
quit_from_open_menu() {
  picture "$1"
  rm -f "$layout"
  xdotool key Up Return
  wait_for 10 launcher_ended || fail "Quit in the $2 did not end the program"
  [[ -s $layout ]] || fail "quitting did not save the layout"
}

# The tray symbol stands out from the tray's panel. The panel is looked at while the
# launcher leaves it visible, every few seconds.
check_tray_symbol() {
  step "the tray symbol stands out from the tray's panel"
  local icon X Y WIDTH HEIGHT SCREEN panel=0 difference=0
  icon=$(tray_icon) || { fail "no tray icon to look at"; return; }
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  symbol_stands_out() {
    read -r panel difference < <("$probe" contrast "$X" "$Y" "$WIDTH" "$HEIGHT")
    ((difference >= 100))
  }
  wait_for 10 symbol_stands_out || fail "the tray symbol hardly differs from its panel ($difference of 255)"
  echo "tray panel lightness $panel, symbol difference $difference"
  "$probe" save "$artifacts/$desktop-tray-icon.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
}

# --- xfwm4 with an XEmbed tray, the taskbar entry and the tray item on ------------------------
run_xfwm4_with_tray() {
  open_desktop xfwm4-trayer xfwm4 trayer '{"languageStepShown": true, "showInMenuBar": true}' || return

  step "starting shows the launcher full screen with the keyboard"
  start_launcher
  wait_for 20 launcher_shown || { fatal "no launcher window appeared"; return; }
  wait_for 10 launcher_focused || fail "the launcher did not take the keyboard focus"
  window=$(launcher_window)

  step "the tray item docks in the XEmbed tray"
  wait_for 10 tray_icon >/dev/null || fail "no tray icon in trayer"
  picture shown

  step "Escape hides the launcher to its taskbar entry"
  xdotool key Escape
  wait_for 10 launcher_hidden || fail "Escape did not hide the launcher"
  wait_for 10 eval '[[ $(wm_state "$window") == Iconic ]]' || fail "hidden, the window is $(wm_state "$window"), not Iconic"
  net_wm_state "$window" | grep -q _NET_WM_STATE_HIDDEN || fail "hidden, _NET_WM_STATE lacks HIDDEN: $(net_wm_state "$window")"
  net_wm_state "$window" | grep -q _NET_WM_STATE_SKIP_TASKBAR && fail "the taskbar entry is skipped"
  picture hidden

  check_tray_symbol

  step "the hot key shows it again though the tray icon is a window of the program"
  summon || fail "the hot key did not show the launcher with the keyboard"

  step "after another program had the focus, the hot key gives the launcher the keyboard"
  # A click in the launcher's search field first: from then on the window manager knows
  # a time of the launcher's own, older than the other program's input below.
  xdotool mousemove $(((1920 - (44 * 2 + 280 + 12 * 2)) / 2 + 44 * 2 + 12 * 2 + 140)) 62 click 1
  # An ordinary program that tells the window manager the time of its input, as most do.
  "$probe" window other-program &
  pids+=($!)
  other=""
  wait_for 10 eval 'other=$(xdotool search --onlyvisible --name "^other-program$" 2>/dev/null | head -n1); [[ -n $other ]]' \
    || fail "the other program did not appear"
  if [[ -n $other ]]; then
    # Until the window manager has taken the new window in, activating it does nothing.
    wait_for 10 eval 'xdotool windowactivate "$other" 2>/dev/null; [[ $(xdotool getwindowfocus) == "$other" ]]' \
      || fail "the other program did not get the focus"
    wait_for 10 launcher_hidden || fail "the launcher stayed when another program took the focus"
    # The user types in the other program: its latest input is newer than anything the
    # launcher has seen (a key press, unlike a click, changes nothing on the root window
    # that would tell the launcher a newer time).
    before=$(user_time "$other")
    xdotool key a
    wait_for 10 eval '[[ $(user_time "$other") != "$before" ]]' || fail "the other program's key press left no user time"
    summon || fail "the hot key showed the launcher without the keyboard (focus stealing prevention refused it)"
    picture after-hot-key
    xdotool type --delay 30 "zeph"
    xdotool key Return
    wait_for 10 marked Zephyr || fail "typing after the hot key did not reach the search field"
    wait_for 10 launcher_hidden || fail "the launcher did not hide after opening"
    step "the opened application got a startup notification id with the key's time"
    grep -q '_TIME[0-9]\+$' "$marks/Zephyr" 2>/dev/null \
      || fail "Zephyr's DESKTOP_STARTUP_ID is '$(cat "$marks/Zephyr" 2>/dev/null)'"
  fi

  step "activating the minimised window, as a taskbar does, shows the launcher"
  wait_for 10 eval '[[ $(wm_state "$window") == Iconic ]]' || fail "the hidden window is $(wm_state "$window")"
  xdotool windowactivate "$window" 2>/dev/null
  wait_for 10 launcher_shown || fail "activating the taskbar entry did not show the launcher"
  wait_for 10 launcher_focused || fail "the launcher from the taskbar entry has no keyboard"
  picture from-taskbar

  step "the entry activated the moment Escape has minimised the launcher shows it again"
  # Before the program has counted itself inactive; the next step's Escape finds it
  # taking keys.
  escape_then_activate_entry_at_once "$window"

  step "--show reaches the launcher with the tray icon up"
  xdotool key Escape
  wait_for 10 launcher_hidden || fail "Escape did not hide the launcher"
  "$program" --show || fail "--show exited with $?"
  wait_for 10 launcher_shown || fail "--show did not show the launcher"

  step "a left click on the tray icon toggles the launcher"
  if icon=$(tray_icon); then
    xdotool key Escape
    wait_for 10 launcher_hidden || fail "Escape did not hide the launcher"
    eval "$(xdotool getwindowgeometry --shell "$icon")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    wait_for 10 launcher_shown || fail "clicking the tray icon did not show the launcher"
    step "Quit in the tray menu ends the program"
    # The shown launcher covers the tray: the menu is opened while it is hidden.
    xdotool key Escape
    wait_for 10 launcher_hidden || fail "Escape did not hide the launcher"
    open_tray_menu() {
      xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
      poll_interval=0.2 wait_for 2 menu_open
    }
    # A click that comes while the tray is still redrawing the icon can go unseen.
    wait_for 10 open_tray_menu || fail "the tray menu did not open"
    quit_from_open_menu tray-menu "tray menu"
  fi
  stop_desktop
}

# --- xfwm4 with the tray item only ----------------------------------------------------------------
run_xfwm4_tray_only() {
  open_desktop xfwm4-tray-only xfwm4 trayer \
    '{"languageStepShown": true, "showInMenuBar": true, "showInDock": false}' dark || return

  step "without the taskbar entry the launcher skips the taskbar"
  start_launcher
  wait_for 20 launcher_shown || { fatal "no launcher window appeared"; return; }
  window=$(launcher_window)
  wait_for 10 eval 'net_wm_state "$window" | grep -q _NET_WM_STATE_SKIP_TASKBAR' \
    || fail "shown, _NET_WM_STATE lacks SKIP_TASKBAR: $(net_wm_state "$window")"

  step "Escape withdraws it"
  wait_for 10 launcher_focused || fail "the launcher did not take the keyboard focus"
  xdotool key Escape
  wait_for 10 launcher_hidden || fail "Escape did not hide the launcher"
  wait_for 10 eval '[[ $(wm_state "$window") != Iconic && $(wm_state "$window") != Normal ]]' \
    || fail "hidden, the window is $(wm_state "$window"), not withdrawn"
  wait_for 10 tray_icon >/dev/null || fail "no tray icon in trayer"
  check_tray_symbol
  picture hidden

  summon || fail "the hot key did not show the launcher"
  launcher_dialogs

  step "Quit in the launcher's own menu ends the program"
  open_launcher_menu || fail "the launcher's menu did not open"
  quit_from_open_menu launcher-menu "launcher's menu"
  stop_desktop
}

# --- openbox without any tray ----------------------------------------------------------------------
run_openbox_without_tray() {
  # Written while a tray ran: the tray item was to be the only presence.
  open_desktop openbox-no-tray openbox none \
    '{"languageStepShown": true, "showInMenuBar": true, "showInDock": false}' || return

  step "with no tray to show in, the launcher keeps its taskbar entry"
  start_launcher
  wait_for 20 launcher_shown || { fatal "no launcher window appeared"; return; }
  window=$(launcher_window)
  wait_for 10 launcher_focused || fail "the launcher did not take the keyboard focus"
  picture shown
  net_wm_state "$window" | grep -q _NET_WM_STATE_SKIP_TASKBAR && fail "the taskbar entry is skipped with no tray"

  step "Escape hides it to its taskbar entry, and activating that entry at once shows it"
  # The entry is activated the moment the window is minimised, before the program has
  # counted itself inactive: openbox gives the window back with the focus, and no
  # activation of the program follows.
  escape_then_activate_entry_at_once "$window"
  sleep 0.5 # the fade-in
  picture from-taskbar

  step "without the mouse: the keyboard groups two apps into a folder and opens one inside it"
  # A key that arrives while the window manager is still handing the focus over, before
  # the launcher counts itself shown, goes to the search field: the pair is sent again
  # until the grouping is saved (a second Down leaves the ring where it is).
  ring_and_group() {
    xdotool key Down ctrl+shift+g
    poll_interval=0.2 wait_for 2 eval 'grep -q "\"New Folder\"" "$layout"'
  }
  wait_for 15 ring_and_group || fail "Down and Control+Shift+G saved no new folder"
  sleep 2 # the new folder opens once the grouping has settled, with the ring on its first app
  picture keyboard-folder
  xdotool key Right Return
  wait_for 10 marked Alpha || fail "Right and Return in the new folder did not open Alpha"
  wait_for 10 launcher_hidden || fail "the launcher did not hide after opening from the keyboard"

  step "shown again from the taskbar entry, Control+Q ends the program"
  xdotool windowactivate "$window" 2>/dev/null
  wait_for 10 launcher_shown || fail "activating the taskbar entry did not show the launcher"
  wait_for 10 launcher_focused || fail "the launcher from the taskbar entry has no keyboard"
  launcher_dialogs
  xdotool key ctrl+q
  wait_for 10 launcher_ended || fail "Control+Q did not end the program"
  stop_desktop
}

# --- openbox with a StatusNotifierItem host on the session bus ------------------------------
# What the item says to a panel, through the session bus: gdbus call on the item.
item_call() { gdbus call --session --dest "$item_name" --object-path "$1" --method "$2" -- "${@:3}"; }
item_property() { item_call "$item_path" org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"; }

run_openbox_with_status_notifier_host() {
  open_desktop openbox-sni openbox none \
    '{"languageStepShown": true, "showInMenuBar": true, "showInDock": false}' || return
  local items="$work/$desktop/items"
  /usr/bin/python3 "$(dirname "$0")/status_notifier_host.py" "$items" >"$work/$desktop/host.log" 2>&1 &
  pids+=($!)
  desktop_pids+=($!)
  wait_for 20 test -e "$items" || { fatal "the StatusNotifierItem host did not start: $(cat "$work/$desktop/host.log")"; return; }

  step "the tray item registers with the StatusNotifierItem host"
  start_launcher
  wait_for 20 launcher_shown || { fatal "no launcher window appeared"; return; }
  window=$(launcher_window)
  wait_for 10 test -s "$items" || { fatal "no item registered with the host"; return; }
  read -r item_name item_path <"$items"
  item_property IconName | grep -q "view-app-grid-symbolic" \
    || fail "the item offers no symbolic icon for the host to recolour: $(item_property IconName)"

  step "with the tray item in the host, the hidden launcher is withdrawn"
  wait_for 10 launcher_focused || fail "the launcher did not take the keyboard focus"
  xdotool key Escape
  wait_for 10 launcher_hidden || fail "Escape did not hide the launcher"
  wait_for 10 eval '[[ $(wm_state "$window") != Iconic && $(wm_state "$window") != Normal ]]' \
    || fail "hidden, the window is $(wm_state "$window"), not withdrawn"

  step "activating the item, as a panel does on a click, shows the launcher"
  item_call "$item_path" org.kde.StatusNotifierItem.Activate 0 0 >/dev/null || fail "Activate was refused"
  wait_for 10 launcher_shown || fail "activating the item did not show the launcher"
  picture shown
  xdotool key Escape
  wait_for 10 launcher_hidden || fail "Escape did not hide the launcher"

  step "Quit in the item's menu ends the program"
  local menu quit_id
  menu=$(item_property Menu | grep -o "'/[^']*'" | tr -d "'")
  # The menu is filled as it is about to show, as the panel asks before it shows it.
  item_call "$menu" com.canonical.dbusmenu.AboutToShow 0 >/dev/null
  quit_id=$(item_call "$menu" com.canonical.dbusmenu.GetLayout 0 -1 '[]' \
    | grep -o "([0-9]*, {[^}]*'label': <'Quit Tilewarden'>" | grep -o '^([0-9]*' | tr -d '(')
  if [[ -z $quit_id ]]; then
    fail "no Quit item in the item's menu: $(item_call "$menu" com.canonical.dbusmenu.GetLayout 0 -1 '[]')"
  else
    rm -f "$layout"
    item_call "$menu" com.canonical.dbusmenu.Event "$quit_id" clicked '<0>' 0 >/dev/null
    wait_for 10 launcher_ended || fail "Quit in the item's menu did not end the program"
    [[ -s $layout ]] || fail "quitting did not save the layout"
  fi
  stop_desktop
}

run_xfwm4_with_tray
run_xfwm4_tray_only
run_openbox_without_tray
run_openbox_with_status_notifier_host

if ((failures)); then
  for log in "$work"/*/launcher.log; do
    echo "--- $log:" >&2
    cat "$log" >&2
  done
  echo "real_desktops: $failures failure(s); pictures in $artifacts" >&2
  exit 1
fi
echo "real_desktops: all steps passed; pictures in $artifacts"
