#!/usr/bin/env bash
# The launcher on Wayland desktops with two outputs: it opens on the output the user is on
# (the one with the keyboard focus on sway, the one under the pointer on weston), covers
# that output alone, with that output's wallpaper behind, and takes the keyboard there. Qt
# names the window's last screen when it asks for full screen; each showing here comes
# after the user went to the other output. (Two monitors on X11: x11_compositors.sh.)
#
# Usage: wayland_outputs.sh TILEWARDEN PICTURE_PROBE ARTIFACTS
set -uo pipefail

program=$(realpath "$1")
probe=$(realpath "$2")
artifacts=$3
mkdir -p "$artifacts"
artifacts=$(realpath "$artifacts")
rm -f "$artifacts"/*.png

for tool in weston sway grim wtype swaymsg Xvfb xdotool xwininfo import python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "wayland_outputs: $tool is missing; bash scripts/setup.sh installs it" >&2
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

red="224 48 32"
green="32 192 64"
# The mean colour of a 1920x1080 output's top band in a picture, left (0) or right (1).
band() { "$probe" mean "$1" $(($2 * 1920)) 0 1920 40; }
# The launcher's tint over a wallpaper: far from the bare wallpaper, still nearer its hue.
covers() { (($(distance "$(band "$1" "$2")" "$3") > 24)); }
bare() { (($(distance "$(band "$1" "$2")" "$3") <= 8)); }

# ==== sway: two headless outputs, the keyboard focus moved between them ===========================
step "sway: two outputs side by side, red and green wallpapers"
sway_user=$(sway_test_user) || fatal "could not add a user to run sway as"
as_sway_user() {
  if [[ "$sway_user" == "$(id -un)" ]]; then "$@"; else runuser -u "$sway_user" -- "$@"; fi
}
if [[ "$sway_user" != "$(id -un)" ]]; then
  trap 'pkill -KILL -f "$work/" 2>/dev/null; cleanup' EXIT
fi
home="$work/sway"
make_wayland_home "$home" "$(id -un)"
"$probe" make "$home/red.png" 1920 1080 '#e03020' || fatal "could not make a wallpaper"
"$probe" make "$home/green.png" 1920 1080 '#20c040' || fatal "could not make a wallpaper"
mkdir -p "$home/.config/sway"
printf '%s\n' "output HEADLESS-1 resolution 1920x1080 position 0 0 bg $home/red.png fill" \
  "output HEADLESS-2 resolution 1920x1080 position 1920 0 bg $home/green.png fill" \
  'xwayland disable' 'default_border none' >"$home/.config/sway/config"
[[ "$sway_user" == "$(id -un)" ]] || chown -R "$sway_user" "$home"

sway_env=(env -u DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_RUNTIME_DIR="$home/runtime"
  XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
  XDG_DATA_DIRS=/usr/share XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway LANG=C.UTF-8
  PATH=/usr/local/bin:/usr/bin:/bin)
as_sway_user "${sway_env[@]}" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman sway -c "$home/.config/sway/config" >"$work/sway.log" 2>&1 &
pids+=($!)
sway_socket() { ls "$home/runtime" 2>/dev/null | grep -E '^wayland-[0-9]+$' | head -n1; }
ipc_socket() { ls "$home"/runtime/sway-ipc.*.sock 2>/dev/null | head -n1; }
sway_started() { [[ -n "$(sway_socket)" && -n "$(ipc_socket)" ]]; }
wait_for 20 sway_started || fatal "sway did not start"
sway_env+=(WAYLAND_DISPLAY="$(sway_socket)" SWAYSOCK="$(ipc_socket)")
sway_run() { as_sway_user "${sway_env[@]}" "$@"; }
sway_run wtype -s 600000 &
pids+=($!)
sleep 0.3
pids+=($(pgrep -n -u "$sway_user" -x wtype))
sway_shot() { sway_run grim "$home/shot.png" 2>/dev/null && cp "$home/shot.png" "$artifacts/$1.png"; }
wallpapers_shown() { sway_shot sway-desktop && bare "$artifacts/sway-desktop.png" 0 "$red" && bare "$artifacts/sway-desktop.png" 1 "$green"; }
wait_for 20 wallpapers_shown || fatal "sway did not show both wallpapers"

# Where the launcher's window is: "OUTPUT X Y WIDTH HEIGHT focused|-", or nothing.
launcher_place() {
  sway_run swaymsg -t get_tree 2>/dev/null | python3 -c '
import json, sys
def walk(node, output):
    if node.get("type") == "output":
        output = node["name"]
    if node.get("app_id") == "tilewarden":
        r = node["rect"]
        print(output, r["x"], r["y"], r["width"], r["height"], "focused" if node["focused"] else "-")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child, output)
walk(json.load(sys.stdin), None)'
}
sway_tilewarden() { sway_run XDG_DATA_DIRS="$home/system" "$home/bin/tilewarden" "$@"; }

# On output $1 (HEADLESS-1 or -2, picture side 0 or 1 at $2, its wallpaper $3), focused, sized
# to it, with that output's wallpaper behind and the other output bare.
shown_on() {
  local place
  place=$(launcher_place)
  [[ "$place" == "$1 $(($2 * 1920)) 0 1920 1080 focused" ]] || return 1
  sway_shot "sway-on-$1" || return 1
  covers "$artifacts/sway-on-$1.png" "$2" "$3" && bare "$artifacts/sway-on-$1.png" $((1 - $2)) "$4"
}
gone() { [[ -z "$(launcher_place)" ]]; }

step "sway: started with the focus on the second output, it opens there"
sway_run swaymsg focus output HEADLESS-2 >/dev/null
sway_tilewarden >"$work/sway-launcher.out" 2>"$work/sway-launcher.log" &
launcher_pid=$!
pids+=($launcher_pid)
wait_for 30 shown_on HEADLESS-2 1 "$green" "$red" || fail "not on the second output: '$(launcher_place)'"
# The theme's tint over the green wallpaper is still green, where the theme alone is blue.
sleep 0.6
sway_shot sway-settled-HEADLESS-2
read -r r g b < <(band "$artifacts/sway-settled-HEADLESS-2.png" 1)
((g > b + 15)) || fail "the second output's backdrop is not its green wallpaper blurred ($r $g $b)"

step "sway: it has the keyboard there: Escape hides it"
sway_run wtype -k Escape
wait_for 10 gone || fail "Escape did not hide the launcher on the second output"

step "sway: the focus on the first output, --show opens it there"
sway_run swaymsg focus output HEADLESS-1 >/dev/null
sway_tilewarden --show || fail "--show failed"
wait_for 20 shown_on HEADLESS-1 0 "$red" "$green" || fail "not on the first output: '$(launcher_place)'"
sleep 0.6
sway_shot sway-settled-HEADLESS-1
read -r r g b < <(band "$artifacts/sway-settled-HEADLESS-1.png" 0)
((r > b + 15)) || fail "the first output's backdrop is not its red wallpaper blurred ($r $g $b)"

step "sway: typing and Return open an application from there"
sway_run wtype zeph
sway_run wtype -k Return
wait_for 10 test -e "$home/marks/Zephyr" || fail "Return did not open Zephyr"
wait_for 10 gone || fail "the launcher did not hide after opening"

step "sway: --toggle with the focus back on the second output opens it there"
sway_run swaymsg focus output HEADLESS-2 >/dev/null
sway_tilewarden --toggle || fail "--toggle failed"
wait_for 20 shown_on HEADLESS-2 1 "$green" "$red" || fail "--toggle: not on the second output: '$(launcher_place)'"
sleep 0.6

step "sway: the focus moved to the other output hides it, and --show follows it there"
sway_run swaymsg focus output HEADLESS-1 >/dev/null
wait_for 10 gone || fail "the focus going to the other output did not hide the launcher"
sway_tilewarden --show || fail "--show failed"
wait_for 20 shown_on HEADLESS-1 0 "$red" "$green" || fail "not on the first output after the move: '$(launcher_place)'"
kill -0 "$launcher_pid" 2>/dev/null || fail "the launcher ended"
pkill -f -x "$home/bin/tilewarden"
wait "$launcher_pid" 2>/dev/null
if [[ -s "$work/sway-launcher.log" ]]; then
  fail "sway: the launcher printed on standard error:"
  head -n 20 "$work/sway-launcher.log" >&2
fi

# ==== weston: two outputs (its X11 backend, one X window each), the pointer moved between ======
step "weston: two outputs of 1920x1080 side by side in an Xvfb"
start_xvfb -screen 0 3840x1080x24 2>/dev/null || fatal "Xvfb did not start"
unset QT_QPA_PLATFORM
home="$work/weston"
make_wayland_home "$home" "$(id -un)"
(
  export HOME="$home" XDG_RUNTIME_DIR="$home/runtime"
  exec weston --backend=x11-backend.so --output-count=2 --width=1920 --height=1080 --use-pixman \
    --socket=tilewarden-outputs --idle-time=0
) >"$work/weston.log" 2>&1 &
pids+=($!)
# weston's two windows come up over each other at the origin; the second goes to the right.
weston_windows() { xwininfo -root -tree 2>/dev/null | awk '/"Weston Compositor - screen[01]"/ {print $1}' | sort; }
two_windows() { (($(weston_windows | wc -l) == 2)); }
wait_for 20 two_windows || fatal "weston did not open two outputs"
second=$(xwininfo -root -tree | awk '/"Weston Compositor - screen1"/ {print $1}')
xdotool windowmove "$second" 1920 0 || fatal "could not place weston's second output"

weston_env=(env -u DISPLAY HOME="$home" XDG_RUNTIME_DIR="$home/runtime" WAYLAND_DISPLAY=tilewarden-outputs
  XDG_SESSION_TYPE=wayland XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
  XDG_CACHE_HOME="$home/.cache" XDG_DATA_DIRS="$home/system" LANG=C.UTF-8 QT_QPA_PLATFORM=wayland)
weston_tilewarden() { "${weston_env[@]}" "$home/bin/tilewarden" "$@"; }
weston_shot() { import -window root "$artifacts/$1.png" 2>/dev/null; }
# weston draws its panel and background on both; the launcher's gradient is dark blue.
desktop_band=""
panels_drawn() {
  weston_shot weston-desktop || return 1
  local left right
  left=$(band "$artifacts/weston-desktop.png" 0)
  right=$(band "$artifacts/weston-desktop.png" 1)
  [[ "$left" != "0 0 0" && "$right" != "0 0 0" && "$left" == "$desktop_band" ]] && return 0
  desktop_band=$left
  sleep 0.2
  return 1
}
wait_for 20 panels_drawn || fatal "weston drew no desktop on its outputs"
# The launcher over output $1 (0 or 1), the other output bare.
weston_on() {
  weston_shot "weston-on-$1" || return 1
  (($(distance "$(band "$artifacts/weston-on-$1.png" "$1")" "$desktop_band") > 12)) \
    && (($(distance "$(band "$artifacts/weston-on-$1.png" $((1 - $1)))" "$desktop_band") <= 12))
}
weston_gone() {
  weston_shot weston-hidden || return 1
  (($(distance "$(band "$artifacts/weston-hidden.png" 0)" "$desktop_band") <= 12)) \
    && (($(distance "$(band "$artifacts/weston-hidden.png" 1)" "$desktop_band") <= 12))
}

step "weston: started with the pointer on the second output, it opens there"
xdotool mousemove 2800 500 && sleep 0.2 && xdotool mousemove 2900 540
weston_tilewarden >"$work/weston-launcher.out" 2>"$work/weston-launcher.log" &
launcher_pid=$!
pids+=($launcher_pid)
wait_for 30 weston_on 1 || fail "weston: the launcher did not open on the second output"

step "weston: it has the keyboard there: typing and Return open an application"
sleep 0.6
xdotool type zeph
xdotool key Return
wait_for 10 test -e "$home/marks/Zephyr" || fail "weston: Return did not open Zephyr"
wait_for 10 weston_gone || fail "weston: the launcher did not hide after opening"

step "weston: the pointer on the first output, --show opens it there"
xdotool mousemove 900 500 && sleep 0.2 && xdotool mousemove 960 540
weston_tilewarden --show || fail "weston: --show failed"
wait_for 20 weston_on 0 || fail "weston: the launcher did not open on the first output"
sleep 0.6
xdotool key Escape
wait_for 10 weston_gone || fail "weston: Escape did not hide the launcher"
kill "$launcher_pid" 2>/dev/null
wait "$launcher_pid" 2>/dev/null
if [[ -s "$work/weston-launcher.log" ]]; then
  fail "weston: the launcher printed on standard error:"
  head -n 20 "$work/weston-launcher.log" >&2
fi

if ((failures)); then
  echo "wayland_outputs: $failures failure(s); pictures in $artifacts" >&2
  exit 1
fi
echo "wayland_outputs: all passed; pictures in $artifacts"
