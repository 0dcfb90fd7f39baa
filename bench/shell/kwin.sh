#!/usr/bin/env bash
# First frames under KWin on Wayland (headless, `--virtual`, 1920x1080), with 500 fixture
# applications in a temporary home:
#
#   K1  exec to the first frame: the bare Qt window, the program as built, and the
#       program stripped as its package ships it (ratios to the bare window). The
#       launcher's first frame on Wayland is the start of the fade it paints itself.
#   K2  how long KWin takes to answer each one's first request (the registry's first
#       global after get_registry, from WAYLAND_DEBUG's timestamps)
#
# Each is measured twice: under KWin as a Plasma session runs it, and under KWin with
# KWIN_WAYLAND_NO_PERMISSION_CHECKS=1, the switch test sessions use to let a tool without
# a desktop entry inject input. With that switch KWin 5.27 checks every client that binds
# its registry for a trusted origin: a SHA-256 of the client's executable file and one of
# /proc/PID/exe, read in full on KWin's main thread before it answers anything. K2 then
# grows with the executable's size, and the build's program carries its debug information.
#
# Usage: bash bench/shell/kwin.sh [BUILD_DIR] [STARTS]
set -euo pipefail
cd "$(dirname "$0")/../.."

build=$(realpath "${1:-${TILEWARDEN_BUILD_DIR:-build}}")
starts=${2:-9}
program="$build/tilewarden"
bare="$build/bench/bare_window"
for file in "$program" "$bare" /usr/bin/kwin_wayland; do
  [[ -x "$file" ]] || { echo "bench: $file is missing (build the targets; scripts/setup.sh installs KWin)" >&2; exit 1; }
done

poll_interval=0.01
source scripts/lib/scratch.sh
private_home
ln -s /usr/share/icons "$XDG_DATA_DIRS/icons"
mapfile -t icons < <(find /usr/share/icons/Adwaita/48x48/legacy -name '*.png' ! -name '*symbolic*' -printf '%f\n' \
  | sed 's/\.png$//' | sort | head -n 200)
((${#icons[@]})) || icons=(application-x-executable)
for i in $(seq 1 500); do
  printf '[Desktop Entry]\nType=Application\nName=Application %03d\nExec=/bin/true\nIcon=%s\n' \
    "$i" "${icons[$((i % ${#icons[@]}))]}" >"$XDG_DATA_HOME/applications/app-$i.desktop"
done
touch -d '-1 day' "$XDG_DATA_HOME/applications" "$XDG_DATA_HOME"/applications/*.desktop

# The program as its package ships it: the same code without debug information.
mkdir -p "$work/bin"
cp /usr/bin/kwin_wayland "$work/bin/kwin_wayland" # its file capability makes exec fail
cp "$program" "$work/bin/tilewarden"
strip "$work/bin/tilewarden"
packaged="$work/bin/tilewarden"

# A private bus and KWin on it.
printf '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n<busconfig><type>session</type><listen>unix:path=%s/bus</listen><servicedir>%s</servicedir><policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>\n' \
  "$XDG_RUNTIME_DIR" "$work/services" >"$work/bus.conf"
mkdir -p "$work/services" # nothing is started on demand
dbus-daemon --nofork --config-file="$work/bus.conf" >"$work/bus.log" 2>&1 &
pids+=($!)
wait_for 10 test -S "$XDG_RUNTIME_DIR/bus" || { echo "bench: no session bus" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus" XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland
unset DISPLAY
now_us() { echo "${EPOCHREALTIME/./}"; }
# The bare window writes only "painted", at its first frame; the launcher "frame" first.
framed_in() { grep -q -E '^(frame|painted) ' "$1" 2>/dev/null; }
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# Microseconds from exec to the first frame.
measure_start() {
  local trace="$work/trace.$RANDOM" start pid
  rm -f "$trace"
  start=$(now_us)
  TILEWARDEN_FRAME_TRACE="$trace" "$1" >/dev/null 2>"$work/start.log" &
  pid=$!
  wait_for 30 framed_in "$trace" || { echo "bench: no frame from $1: $(cat "$work/start.log" "$trace")" >&2; kill "$pid"; return 1; }
  awk -v s="$start" '/^(frame|painted) / {print $2 - s; exit}' "$trace"
  sleep 0.5
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
}

# Milliseconds from the client's get_registry to KWin's first answer on it.
registry_answer() {
  local log="$work/wayland.$RANDOM" pid
  WAYLAND_DEBUG=1 "$1" >/dev/null 2>"$log" &
  pid=$!
  wait_for 30 grep -q "wl_registry@2.global" "$log" 2>/dev/null
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  awk -F'[][]' 'NR == 1 {a = $2} /wl_registry@2.global/ {print $2 - a; exit}' "$log"
}

echo "bench: KWin $(dpkg-query -W -f='${Version}' kwin-wayland 2>/dev/null), 500 applications, 1920x1080, $(nproc) cores"
size() { awk -v b="$(stat -c %s "$1")" 'BEGIN {printf "%.1f MB", b / 1048576}'; }
export QT_QPA_PLATFORM=wayland
kwin_pid=""
for mode in session no-permission-checks; do
  if [[ -n "$kwin_pid" ]]; then
    kill "$kwin_pid"
    wait "$kwin_pid" 2>/dev/null || true
  fi
  checks=()
  [[ "$mode" == no-permission-checks ]] && checks=(KWIN_WAYLAND_NO_PERMISSION_CHECKS=1)
  socket="tilewarden-bench-$mode"
  # KWin reads its own data (effects, scripts) from the system's folders.
  env XDG_DATA_DIRS=/usr/share "${checks[@]}" "$work/bin/kwin_wayland" --virtual --width 1920 --height 1080 \
    --socket "$socket" --no-lockscreen >"$work/kwin-$mode.log" 2>&1 &
  kwin_pid=$!
  pids+=($kwin_pid)
  wait_for 30 test -S "$XDG_RUNTIME_DIR/$socket" || { echo "bench: KWin did not start" >&2; exit 1; }
  export WAYLAND_DISPLAY=$socket
  sleep 1
  measure_start "$program" >/dev/null # lays the applications out once, and warms the caches
  declare -A frame registry
  for who in bare program packaged; do
    : >"$work/k1-$who"
    : >"$work/k2-$who"
  done
  for _ in $(seq 1 "$starts"); do
    measure_start "$bare" >>"$work/k1-bare"
    measure_start "$program" >>"$work/k1-program"
    measure_start "$packaged" >>"$work/k1-packaged"
  done
  for _ in 1 2 3; do
    registry_answer "$bare" >>"$work/k2-bare"
    registry_answer "$program" >>"$work/k2-program"
    registry_answer "$packaged" >>"$work/k2-packaged"
  done
  for who in bare program packaged; do
    frame[$who]=$(median <"$work/k1-$who")
    registry[$who]=$(median <"$work/k2-$who")
  done
  echo "KWin ($mode):"
  awk -v b="${frame[bare]}" -v p="${frame[program]}" -v k="${frame[packaged]}" -v n="$starts" \
    -v sb="$(size "$bare")" -v sp="$(size "$program")" -v sk="$(size "$packaged")" 'BEGIN {
    printf "  K1 exec to the first frame (median of %d): bare window %.1f ms (%s), program as built %.1f ms (%s, %.2fx), as packaged %.1f ms (%s, %.2fx; target <= 1.5x)\n",
      n, b / 1000, sb, p / 1000, sp, p / b, k / 1000, sk, k / b }'
  printf '  K2 KWin'"'"'s answer to the first request (median of 3): bare window %.1f ms, program as built %.1f ms, as packaged %.1f ms\n' \
    "${registry[bare]}" "${registry[program]}" "${registry[packaged]}"
done
