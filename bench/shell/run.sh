#!/usr/bin/env bash
# Start-up, hot-key and memory figures of the whole program, on a virtual 1920x1080
# screen (Xvfb) with 500 fixture applications in a temporary home:
#
#   B3  exec to first painted frame, against a bare Qt window of the same kind (ratio)
#   B4  hot key to the launcher painted, with the program resident (median, p99): the
#       first frame that draws its content, and the window's first frame before it
#   B8  resident memory once the first page is drawn, against the bare window
#
# Usage: bash bench/shell/run.sh [BUILD_DIR] [STARTS] [HOT_KEY_PRESSES]
set -euo pipefail
cd "$(dirname "$0")/../.."

build=$(realpath "${1:-${TILEWARDEN_BUILD_DIR:-build}}")
# A desktop session has a message bus. Without one, Qt's first look for the desktop's
# menu bar makes the message bus library try to start a bus of its own (a fork of the
# whole program), which no user's start pays. Both programs run on a private bus.
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- bash "$0" "$@"
fi

starts=${2:-15}
presses=${3:-200}
program="$build/tilewarden"
bare="$build/bench/bare_window"
for file in "$program" "$bare"; do
  [[ -x "$file" ]] || { echo "bench: $file is missing; build the tilewarden and bare_window targets" >&2; exit 1; }
done
for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

# Frames come every few milliseconds: poll often.
poll_interval=0.01
source scripts/lib/scratch.sh

# --- a home with 500 applications ---------------------------------------------------------------
# Only the fixtures are scanned; the icon themes are reached through a link.
private_home
ln -s /usr/share/icons "$XDG_DATA_DIRS/icons"

mapfile -t icons < <(find /usr/share/icons/Adwaita/48x48/legacy -name '*.png' ! -name '*symbolic*' -printf '%f\n' \
  | sed 's/\.png$//' | sort | head -n 200)
((${#icons[@]})) || icons=(application-x-executable)
for i in $(seq 1 500); do
  printf '[Desktop Entry]\nType=Application\nName=Application %03d\nExec=/bin/true\nIcon=%s\n' \
    "$i" "${icons[$((i % ${#icons[@]}))]}" >"$XDG_DATA_HOME/applications/app-$i.desktop"
done
# Installed a while ago, as a user's applications are: the launcher reads a desktop entry
# changed within the last two seconds again at every start, until it has settled.
touch -d '-1 day' "$XDG_DATA_HOME/applications" "$XDG_DATA_HOME"/applications/*.desktop

start_xvfb || { echo "bench: Xvfb did not start" >&2; exit 1; }

now_us() { echo "${EPOCHREALTIME/./}"; }
painted_in() { grep -q '^painted ' "$1" 2>/dev/null; }
# Median and 99th percentile (nearest rank) of numbers on standard input.
stats() { sort -n | awk '{v[NR]=$1} END {p=int((NR*99+99)/100); if (p>NR) p=NR; printf "%.1f %.1f %d\n", v[int((NR+1)/2)], v[p], NR}'; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# Starts a program, waits for its first frame; prints "<µs to the frame> <RSS kB once
# settled> <CPU µs used up to the frame>".
measure_start() {
  local trace="$work/trace.$RANDOM"
  rm -f "$trace"
  local start
  start=$(now_us)
  TILEWARDEN_FRAME_TRACE="$trace" "$@" >/dev/null 2>&1 &
  local pid=$!
  wait_for 30 painted_in "$trace" || { echo "bench: no frame from $1" >&2; kill "$pid"; return 1; }
  local painted cpu
  read -r painted cpu < <(awk '/^painted / {print $2, $3; exit}' "$trace")
  # The fade-in is over and the first page's icons are drawn.
  sleep 1
  local rss
  rss=$(rss_kb "$pid")
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$((painted - start)) $rss $cpu"
}

echo "bench: 500 applications, Xvfb 1920x1080, $(nproc) cores"
# The first start lays the applications out and writes the layout; starts after it are
# the ones a user makes every day.
measure_start "$program" >/dev/null

: >"$work/b3-launcher"
: >"$work/b3-bare"
for _ in $(seq 1 "$starts"); do
  measure_start "$bare" >>"$work/b3-bare"
  measure_start "$program" >>"$work/b3-launcher"
done
read -r bare_ms _ _ < <(awk '{print $1 / 1000}' "$work/b3-bare" | stats)
read -r launcher_ms _ _ < <(awk '{print $1 / 1000}' "$work/b3-launcher" | stats)
read -r bare_rss _ _ < <(awk '{print $2}' "$work/b3-bare" | stats)
read -r launcher_rss _ _ < <(awk '{print $2}' "$work/b3-launcher" | stats)
read -r bare_cpu _ _ < <(awk '{print $3 / 1000}' "$work/b3-bare" | stats)
read -r launcher_cpu _ _ < <(awk '{print $3 / 1000}' "$work/b3-launcher" | stats)
awk -v l="$launcher_ms" -v b="$bare_ms" -v n="$starts" -v lc="$launcher_cpu" -v bc="$bare_cpu" 'BEGIN {
  printf "B3 exec to first frame (median of %d): launcher %.1f ms, bare window %.1f ms, ratio %.2fx (target <= 1.15x)\n", n, l, b, l / b
  printf "   CPU time used up to that frame: launcher %.1f ms, bare window %.1f ms, ratio %.2fx\n", lc, bc, lc / bc }'
awk -v l="$launcher_rss" -v b="$bare_rss" 'BEGIN {
  printf "B8 resident memory after the first page: launcher %.1f MB, bare window %.1f MB, difference %+.1f MB (target <= +10 MB)\n", l / 1024, b / 1024, (l - b) / 1024 }'

# --- B4: the hot key with the program resident --------------------------------------------------
trace="$work/trace.hotkey"
TILEWARDEN_FRAME_TRACE="$trace" "$program" >/dev/null 2>&1 &
launcher=$!
pids+=("$launcher")
wait_for 30 painted_in "$trace" || { echo "bench: the launcher did not start" >&2; exit 1; }
visible() { [[ -n "$(xdotool search --onlyvisible --name '^Tilewarden$' 2>/dev/null)" ]]; }
hidden() { ! visible; }
new_frame_after() { tail -n +"$(($1 + 1))" "$trace" | grep -q '^painted '; }
focused() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$(xdotool search --onlyvisible --name '^Tilewarden$' 2>/dev/null | head -n1)" ]]; }
wait_for 10 focused
: >"$work/b4-inside"
: >"$work/b4-outside"
for _ in $(seq 1 "$presses"); do
  # Hide (the toggle) and let the fade-out finish, so that each press shows afresh.
  xdotool key ctrl+alt+space
  wait_for 10 hidden || { echo "bench: the launcher did not hide" >&2; exit 1; }
  lines=$(wc -l <"$trace")
  sent=$(now_us)
  xdotool key ctrl+alt+space
  wait_for 10 new_frame_after "$lines" || { echo "bench: no frame after the hot key" >&2; exit 1; }
  tail -n +"$((lines + 1))" "$trace" | awk -v sent="$sent" -v inside="$work/b4-inside" -v outside="$work/b4-outside" '
    /^hotkey / && !key {key = $2; keycpu = $3}
    /^painted / && !frame {frame = $2; framecpu = $3}
    /^frame / && !first {first = $2}
    END {
      printf "%.3f %.3f %.3f\n", (frame - key) / 1000, (framecpu - keycpu) / 1000, (first ? first - key : frame - key) / 1000 >> inside
      printf "%.3f\n", (frame - sent) / 1000 >> outside
    }'
  wait_for 10 focused
done
read -r inside_median inside_p99 count < <(awk '{print $1}' "$work/b4-inside" | stats)
read -r cpu_median cpu_p99 _ < <(awk '{print $2}' "$work/b4-inside" | stats)
read -r outside_median outside_p99 _ < <(stats <"$work/b4-outside")
read -r first_median first_p99 _ < <(awk '{print $3}' "$work/b4-inside" | stats)
echo "B4 hot key to launcher painted ($count presses): from the key event in the program median ${inside_median} ms, p99 ${inside_p99} ms (target p99 <= 8.3 ms)"
echo "   from xdotool's start median ${outside_median} ms, p99 ${outside_p99} ms; CPU used by the program median ${cpu_median} ms, p99 ${cpu_p99} ms"
echo "   the window's first frame, whatever it draws, median ${first_median} ms, p99 ${first_p99} ms"

# For bench/table.sh: the figures as "<key> <value>" lines.
if [[ -n "${TILEWARDEN_BENCH_SUMMARY:-}" ]]; then
  {
    echo "b3_launcher_ms $launcher_ms"
    echo "b3_bare_ms $bare_ms"
    echo "b4_median_ms $inside_median"
    echo "b4_p99_ms $inside_p99"
    echo "b4_first_p99_ms $first_p99"
    awk -v l="$launcher_rss" -v b="$bare_rss" 'BEGIN { printf "b8_launcher_mb %.2f\nb8_bare_mb %.2f\n", l / 1024, b / 1024 }'
  } >"$TILEWARDEN_BENCH_SUMMARY"
fi
