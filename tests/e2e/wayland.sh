#!/usr/bin/env bash
# The whole program as a native Wayland client, under headless compositors from Debian:
#  - weston's desktop shell (no layer-shell: the launcher is a full-screen toplevel),
#    driven through the command line, since weston's headless backend has no keyboard;
#  - sway (wlroots), as an unprivileged user because sway refuses root, with a wallpaper
#    set in its config, typed into with wtype and clicked into with a virtual pointer.
# Each checks that the launcher starts natively (no X display exists at all), covers the
# whole output, hides and shows again, opens an application (sway), and prints nothing
# on standard error. Screenshots are kept in ARTIFACTS for a person to look at.
#
# Usage: wayland.sh TILEWARDEN PICTURE_PROBE WAYLAND_CLICK GRID_POINT ARTIFACTS
set -uo pipefail

program=$(realpath "$1")
probe=$(realpath "$2")
clicker=$(realpath "$3")
grid_point=$(realpath "$4")
artifacts=$5
mkdir -p "$artifacts"
artifacts=$(realpath "$artifacts")
rm -f "$artifacts"/*.png

for tool in weston weston-screenshooter sway grim wtype swaybg; do
  if ! command -v "$tool" >/dev/null; then
    echo "wayland_sessions: $tool is missing; bash scripts/setup.sh installs it" >&2
    exit 1
  fi
done

source "$(dirname "$0")/../../scripts/lib/scratch.sh"
source "$(dirname "$0")/lib/colours.sh"
source "$(dirname "$0")/lib/wayland_home.sh"
chmod 755 "$work"

failures=0
step() { echo "--- $*"; }
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
fatal() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do
    echo "--- $log:" >&2
    tail -n 40 "$log" >&2
  done
  exit 1
}

# A home with applications that leave a mark when they run, owned by user $2, with the
# virtual pointer's clicker beside the launcher.
make_home() {
  make_wayland_home "$1" "$2" || return 1
  cp "$clicker" "$1/bin/wayland_click"
  [[ "$2" == "$(id -un)" ]] || chown "$2" "$1/bin/wayland_click"
}

# Warnings the launcher printed, if any: every line on standard error counts.
expect_quiet() {
  local log=$1 where=$2
  if [[ -s "$log" ]]; then
    fail "$where: the launcher printed on standard error:"
    head -n 20 "$log" >&2
  fi
}

# ==== weston ======================================================================================
step "weston: a headless desktop shell"
weston_home="$work/weston"
make_home "$weston_home" "$(id -un)"
(
  export HOME="$weston_home" XDG_RUNTIME_DIR="$weston_home/runtime"
  exec weston --backend=headless-backend.so --use-pixman --width=1920 --height=1080 \
    --socket=tilewarden-weston --idle-time=0 --debug
) >"$work/weston.log" 2>&1 &
pids+=($!)
wait_for 20 test -S "$weston_home/runtime/tilewarden-weston" || fatal "weston did not start"

weston_env=(env -u DISPLAY -u QT_QPA_PLATFORM HOME="$weston_home" XDG_RUNTIME_DIR="$weston_home/runtime"
  WAYLAND_DISPLAY=tilewarden-weston XDG_SESSION_TYPE=wayland XDG_CONFIG_HOME="$weston_home/.config"
  XDG_DATA_HOME="$weston_home/.local/share" XDG_CACHE_HOME="$weston_home/.cache" XDG_DATA_DIRS=/usr/share LANG=C.UTF-8)
# weston's screenshooter writes into the folder it runs in.
weston_shot() {
  local name=$1 before after
  rm -f "$work"/shots/wayland-screenshot-*.png
  mkdir -p "$work/shots"
  (cd "$work/shots" && timeout 10 "${weston_env[@]}" weston-screenshooter) >/dev/null 2>&1 || return 1
  after=$(ls "$work"/shots/wayland-screenshot-*.png 2>/dev/null | head -n1)
  [[ -n "$after" ]] && mv "$after" "$artifacts/$name.png"
}
weston_tilewarden() { "${weston_env[@]}" XDG_DATA_DIRS="$weston_home/system" "$weston_home/bin/tilewarden" "$@"; }

# The desktop shell draws its panel a moment after weston starts, and in more than one
# frame: the panel counts as drawn once two pictures in a row agree.
desktop_corner=""
panel_drawn() {
  weston_shot weston-desktop || return 1
  local corner
  corner=$("$probe" mean "$artifacts/weston-desktop.png" 0 0 200 20)
  [[ "$corner" != "0 0 0" && "$corner" == "$desktop_corner" ]] && return 0
  desktop_corner=$corner
  sleep 0.2
  return 1
}
wait_for 20 panel_drawn || fatal "weston's desktop shell drew no panel"

step "weston: the launcher starts natively and covers the whole output, panel included"
weston_tilewarden >"$work/weston-launcher.out" 2>"$work/weston-launcher.log" &
launcher_pid=$!
pids+=($launcher_pid)
covered() {
  weston_shot weston-shown || return 1
  (($(distance "$("$probe" mean "$artifacts/weston-shown.png" 0 0 200 20)" "$desktop_corner") > 12))
}
wait_for 30 covered || fail "the launcher did not cover weston's panel"
kill -0 "$launcher_pid" 2>/dev/null || fatal "the launcher ended: $(cat "$work/weston-launcher.log")"
# weston-shown.png caught the fade on its way in; this one has it settled.
sleep 0.6
weston_shot weston-settled

step "weston: --hide hides it and --show shows it again"
weston_tilewarden --hide 2>>"$work/weston-launcher.log" || fail "--hide failed"
uncovered() {
  weston_shot weston-hidden || return 1
  (($(distance "$("$probe" mean "$artifacts/weston-hidden.png" 0 0 200 20)" "$desktop_corner") <= 12))
}
wait_for 20 uncovered || fail "--hide did not hide the launcher"
weston_tilewarden --show 2>>"$work/weston-launcher.log" || fail "--show failed"
wait_for 20 covered || fail "--show did not show the launcher again"

step "weston: a second start shows the running launcher instead of starting another"
weston_tilewarden --hide 2>>"$work/weston-launcher.log"
wait_for 20 uncovered || fail "--hide did not hide the launcher"
weston_tilewarden 2>>"$work/weston-launcher.log" || fail "a second start failed"
wait_for 20 covered || fail "a second start did not show the launcher"
kill -0 "$launcher_pid" 2>/dev/null || fail "the launcher ended"
kill "$launcher_pid" 2>/dev/null
wait "$launcher_pid" 2>/dev/null
expect_quiet "$work/weston-launcher.log" weston

# ==== sway ========================================================================================
step "sway: a headless wlroots desktop with a wallpaper"
sway_user=$(id -un)
if [[ $(id -u) -eq 0 ]]; then
  # sway refuses to run as root.
  sway_user=tilewarden-wayland-test
  id "$sway_user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$sway_user" \
    || fatal "could not add a user to run sway as"
fi
as_sway_user() {
  if [[ "$sway_user" == "$(id -un)" ]]; then "$@"; else runuser -u "$sway_user" -- "$@"; fi
}
# runuser passes no signal on: everything started for this test (each names a file in its
# folder) goes when the script ends, and nothing of another run of it.
if [[ "$sway_user" != "$(id -un)" ]]; then
  trap 'pkill -KILL -f "$work/" 2>/dev/null; cleanup' EXIT
fi
sway_home="$work/sway"
make_home "$sway_home" "$sway_user"
# A wallpaper of one bright colour, easy to find again through the blur and the tint.
"$probe" make "$sway_home/wallpaper.png" 1920 1080 '#e03020' || fatal "could not make a wallpaper"
printf 'output HEADLESS-1 resolution 1920x1080 bg %s fill\ndefault_border none\n' "$sway_home/wallpaper.png" \
  >"$sway_home/sway.conf"
mkdir -p "$sway_home/.config/sway"
cp "$sway_home/sway.conf" "$sway_home/.config/sway/config"
[[ "$sway_user" == "$(id -un)" ]] || chown -R "$sway_user" "$sway_home"

sway_env=(env -u DISPLAY -u QT_QPA_PLATFORM HOME="$sway_home" XDG_RUNTIME_DIR="$sway_home/runtime"
  XDG_CONFIG_HOME="$sway_home/.config" XDG_DATA_HOME="$sway_home/.local/share" XDG_CACHE_HOME="$sway_home/.cache"
  XDG_DATA_DIRS=/usr/share XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway LANG=C.UTF-8
  PATH=/usr/local/bin:/usr/bin:/bin)
as_sway_user "${sway_env[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$sway_home/sway.conf" >"$work/sway.log" 2>&1 &
pids+=($!)
sway_socket() { ls "$sway_home/runtime" 2>/dev/null | grep -E '^wayland-[0-9]+$' | head -n1; }
sway_started() { [[ -n "$(sway_socket)" ]]; }
wait_for 20 sway_started || fatal "sway did not start"
sway_env+=(WAYLAND_DISPLAY="$(sway_socket)")
sway_run() { as_sway_user "${sway_env[@]}" "$@"; }
# A headless seat has a keyboard only while a virtual one exists: without this one, each
# wtype's keyboard going away would take the keyboard focus from the launcher with it.
start_keyboard() {
  sway_run wtype -s 600000 &
  pids+=($!)
  sleep 0.3
  # The keyboard itself, not runuser, which would neither pass a signal on nor take it
  # along when the script ends.
  keyboard_pid=$(pgrep -n -u "$sway_user" -x wtype)
  pids+=($keyboard_pid)
}
stop_keyboard() {
  kill "$keyboard_pid" 2>/dev/null
}
start_keyboard
sway_tilewarden() { sway_run XDG_DATA_DIRS="$sway_home/system" "$sway_home/bin/tilewarden" "$@"; }
sway_shot() { sway_run grim "$sway_home/shot.png" 2>/dev/null && cp "$sway_home/shot.png" "$artifacts/$1.png"; }
wallpaper_shown() {
  sway_shot sway-desktop || return 1
  (($(distance "$("$probe" mean "$artifacts/sway-desktop.png" 860 500 200 80)" "224 48 32") <= 8))
}
wait_for 20 wallpaper_shown || fatal "sway did not show the wallpaper"

step "sway: the launcher starts natively over the blurred wallpaper"
sway_tilewarden >"$work/sway-launcher.out" 2>"$work/sway-launcher.log" &
launcher_pid=$!
pids+=($launcher_pid)
sway_covered() {
  sway_shot sway-shown || return 1
  (($(distance "$("$probe" mean "$artifacts/sway-shown.png" 0 0 1920 40)" "224 48 32") > 24))
}
wait_for 30 sway_covered || fail "the launcher did not cover sway's output"
kill -0 "$launcher_pid" 2>/dev/null || fatal "the launcher ended: $(cat "$work/sway-launcher.log")"
sleep 0.6
sway_shot sway-shown
read -r red green blue < <("$probe" mean "$artifacts/sway-shown.png" 0 900 400 180)
((red > blue + 15)) || fail "the backdrop is not the wallpaper's red blurred under the theme ($red $green $blue)"

step "sway: typing part of a name and Return opens it, and the launcher hides"
sleep 1 # the fade in; typing during it would work too, but the screenshot below wants it settled
sway_run wtype zeph
sway_run wtype -k Return
wait_for 10 test -e "$sway_home/marks/Zephyr" || fail "Return did not open Zephyr"
sway_hidden() {
  sway_shot sway-hidden || return 1
  (($(distance "$("$probe" mean "$artifacts/sway-hidden.png" 0 0 1920 40)" "224 48 32") <= 8))
}
wait_for 10 sway_hidden || fail "the launcher did not hide after opening"
if [[ -e "$sway_home/marks/Zephyr" ]] && ! grep -q '^XDG_ACTIVATION_TOKEN=.' "$sway_home/marks/Zephyr"; then
  fail "the opened application got no activation token to come to the front with"
fi

step "sway: --toggle shows it, and hides it again while it has the keyboard"
sway_tilewarden --toggle 2>>"$work/sway-launcher.log" || fail "--toggle failed"
wait_for 20 sway_covered || fail "--toggle did not show the launcher"
sleep 0.6
sway_tilewarden --toggle 2>>"$work/sway-launcher.log" || fail "--toggle failed"
wait_for 20 sway_hidden || fail "--toggle did not hide the shown launcher"
sway_tilewarden --toggle 2>>"$work/sway-launcher.log"
wait_for 20 sway_covered || fail "--toggle did not show the launcher a second time"

step "sway: losing the keyboard hides it"
sleep 0.6
stop_keyboard
wait_for 10 sway_hidden || fail "losing the keyboard did not hide the launcher"
start_keyboard
sway_tilewarden --show 2>>"$work/sway-launcher.log"
wait_for 20 sway_covered || fail "--show did not show the launcher"

step "sway: a click on a tile opens it, and a click on empty space hides the launcher"
sway_tilewarden --show 2>>"$work/sway-launcher.log"
wait_for 20 sway_covered || fail "--show did not show the launcher"
sleep 0.6
read -r x y < <("$grid_point" 1920 1080 7 5 0)
sway_run "$sway_home/bin/wayland_click" "$x" "$y" 1920 1080 || fail "could not click"
wait_for 10 test -e "$sway_home/marks/Alpha" || fail "clicking the first tile did not open Alpha"
wait_for 10 sway_hidden || fail "the launcher did not hide after the click"
sway_tilewarden --show 2>>"$work/sway-launcher.log"
wait_for 20 sway_covered || fail "--show did not show the launcher"
sleep 0.6
sway_run "$sway_home/bin/wayland_click" 1700 900 1920 1080 || fail "could not click"
wait_for 10 sway_hidden || fail "a click on empty space did not hide the launcher"

sway_tilewarden --show 2>>"$work/sway-launcher.log"
wait_for 20 sway_covered || fail "--show did not show the launcher"

step "sway: the settings button opens the settings menu, and Escape closes it"
sleep 0.6
# The settings button sits left of the search field, at the top of a 1920x1080 launcher.
sway_run "$sway_home/bin/wayland_click" 785 61 1920 1080 || fail "could not click"
menu_open() {
  sway_shot sway-menu || return 1
  local red green blue
  read -r red green blue < <("$probe" mean "$artifacts/sway-menu.png" 800 110 400 300)
  ((red > 180 && green > 180 && blue > 180))
}
wait_for 10 menu_open || fail "the settings button did not open the settings menu"
sway_run wtype -k Escape
sleep 0.5
wait_for 10 sway_covered || fail "closing the menu hid the launcher"

step "sway: Escape hides it"
sleep 0.6
sway_run wtype -k Escape
wait_for 10 sway_hidden || fail "Escape did not hide the launcher"
kill -0 "$launcher_pid" 2>/dev/null || fail "the launcher ended"
# The launcher itself, by its path in this test's home: runuser, which started it, would
# say on the launcher's standard error that it was stopped.
pkill -f -x "$sway_home/bin/tilewarden"
wait "$launcher_pid" 2>/dev/null
expect_quiet "$work/sway-launcher.log" sway

if ((failures)); then
  echo "wayland_sessions: $failures failure(s); pictures in $artifacts" >&2
  exit 1
fi
echo "wayland_sessions: all passed; pictures in $artifacts"
