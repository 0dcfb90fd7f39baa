#!/usr/bin/env bash
# Every performance figure of Tilewarden in one run, each printed next to the baseline
# it is measured against in that same run (GIO, a bare Qt window) or, where there is no
# program to compare with, its budget, with the ratio between the two.
#
#   B1  first scan of 2,000 desktop entries        vs GIO g_app_info_get_all()   <= 1.0x
#   B2  rescan of the same, unchanged               vs GIO's call made again      <= 0.1x
#   B3  exec to first painted frame, 500 apps       vs a bare Qt window            <= 1.15x
#   B4  hot key to launcher painted, p99            budget 16.7 ms (one frame)
#   B5  keystroke to results over 10,000 apps, p99  budget 1 ms
#   B6  paint of a 7x5 page, median                 budget 4 ms at 1080p, 8 ms at 4K
#   B7  frames over 16.7 ms in a page slide and a drag reorder (Xvfb 1080p)   none
#       and the slowest frame from a drop that saves, 2,000 items, a disk of 200 ms per
#       fsync: saved by the background writer (the launcher), and, for comparison, at
#       once on the main thread (as before the writer)                        <= 8.3 ms
#   B8  resident memory, 500 apps, first page drawn vs a bare Qt window        <= +10 MB
#   B9  reconcile 10,000 saved with 10,000 installed                           <= 10 ms
#
# Then the launcher beside rofi (drun) and xfce4-appfinder, and the bare Qt window as the
# floor, all on the same 500 entries with Papirus's SVG icons, timed from the screen's X
# Damage events by bench/peers/first_frames (bench/peers/run.sh says how): first paint,
# icons shown and resident memory, each as a ratio to the launcher's, and the targets
# that set against them (the page of icons within 1.3x the bare window's first paint and
# no later than xfce4-appfinder's; no more memory than xfce4-appfinder).
#
# Usage: bash bench/table.sh [BUILD_DIR]   (STARTS and PRESSES in the environment set
# how many starts and hot-key presses B3/B4/B8 and the peers take; defaults 15 and 200.)
# Needs what scripts/setup.sh installs (Xvfb and xdotool among it); the peers' run
# installs rofi, xfce4-appfinder and papirus-icon-theme itself if they are missing. Takes
# about eight minutes; run it on an otherwise idle machine, since every figure is wall time.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-${TILEWARDEN_BUILD_DIR:-build}}
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target core_bench view_bench tilewarden bare_window first_frames >/dev/null

out=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT

echo "table: core benchmarks (B1, B2, B5, B9)..." >&2
"$build/bench/core_bench" --benchmark_filter='Scan|Rescan|Search|reconcileAfterScan' \
  --benchmark_format=json --benchmark_out="$out/core.json" >/dev/null

echo "table: page paint offscreen (B6)..." >&2
QT_QPA_PLATFORM=offscreen "$build/bench/view_bench" --benchmark_filter='paintPage' \
  --benchmark_format=json --benchmark_out="$out/paint.json" >/dev/null 2>&1

echo "table: frames under Xvfb (B7)..." >&2
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$out/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 1 200); do [[ -s "$out/display" ]] && break; sleep 0.05; done
DISPLAY=":$(head -n1 "$out/display")" QT_QPA_PLATFORM=xcb "$build/bench/view_bench" \
  --benchmark_filter='Frames' --benchmark_format=json --benchmark_out="$out/frames.json" >/dev/null 2>&1
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true
xvfb=

echo "table: start-up, hot key and memory (B3, B4, B8)..." >&2
TILEWARDEN_BENCH_SUMMARY="$out/shell" bash bench/shell/run.sh "$build" "${STARTS:-15}" "${PRESSES:-200}" >"$out/shell.log"

echo "table: beside rofi and xfce4-appfinder (peers)..." >&2
TILEWARDEN_BENCH_SUMMARY="$out/peers" bash bench/peers/run.sh "$build" "${STARTS:-15}" >"$out/peers.log" 2>"$out/peers.err"

# The value of `field` in the first benchmark of a Google Benchmark JSON file whose name
# matches the regular expression `name`.
value() {
  awk -v pattern="$2" -v field="\"$3\": " '
    index($0, "\"name\": ") { name = $0; sub(/^[^:]*: "/, "", name); sub(/",?$/, "", name); next }
    name ~ pattern && index($0, field) { v = $0; sub(/^[^:]*: /, "", v); sub(/,$/, "", v); print v + 0; found = 1; exit }
    END { if (!found) print "nan" }' "$1"
}
# A figure of bench/shell/run.sh's summary: lines of "<key> <value>".
shell_value() { awk -v key="$1" '$1 == key { print $2; found = 1; exit } END { if (!found) print "nan" }' "$out/shell"; }
# A figure of bench/peers/run.sh's summary, of program $1 ("bare", "tilewarden", "rofi",
# "appfinder"): first_paint_ms, shown_ms, drawn_ms or rss_mb.
peer_value() { awk -v key="peer_$1_$2" '$1 == key { print $2; found = 1; exit } END { if (!found) print "nan" }' "$out/peers" 2>/dev/null || echo nan; }

# One program's row beside the launcher: each figure and its ratio to the launcher's.
peer_row() { # label, program
  local figures=()
  local key
  for key in first_paint_ms shown_ms rss_mb; do figures+=("$(peer_value "$2" "$key")" "$(peer_value tilewarden "$key")"); done
  awk -v label="$1" -v program="$2" -v fp="${figures[0]}" -v tfp="${figures[1]}" -v sh="${figures[2]}" -v tsh="${figures[3]}" \
    -v rss="${figures[4]}" -v trss="${figures[5]}" 'function cell(v, t, unit) {
      if (v == "nan" || t == "nan" || t <= 0) return sprintf("%20s", "not measured")
      return sprintf("%8.1f %-2s %6.2fx ", v, unit, v / t) }
    BEGIN {
      icons = program == "bare" ? sprintf("%20s", "(no icons)") : cell(sh, tsh, "ms")
      printf "%-44s %s %s %s\n", label, cell(fp, tfp, "ms"), icons, cell(rss, trss, "MB") }'
}

row() { # label, figure, baseline, unit, baseline's name, target ratio
  awk -v label="$1" -v figure="$2" -v base="$3" -v unit="$4" -v what="$5" -v target="$6" 'BEGIN {
    if (figure == "nan" || base == "nan") { printf "%-44s not measured\n", label; exit }
    ratio = base > 0 ? figure / base : 0
    verdict = ratio <= target ? "met" : "MISSED"
    printf "%-44s %10.2f %-3s %10.2f %-3s %-24s %7.2fx  (<= %.2fx) %s\n", label, figure, unit, base, unit, what, ratio, target, verdict }'
}
difference() { # label, figure, baseline, unit, baseline's name, allowed difference
  awk -v label="$1" -v figure="$2" -v base="$3" -v unit="$4" -v what="$5" -v allowed="$6" 'BEGIN {
    if (figure == "nan" || base == "nan") { printf "%-44s not measured\n", label; exit }
    d = figure - base
    verdict = d <= allowed ? "met" : "MISSED"
    printf "%-44s %10.2f %-3s %10.2f %-3s %-24s %+7.2f %s (<= %+.1f) %s\n", label, figure, unit, base, unit, what, d, unit, allowed, verdict }'
}

gio=$(value "$out/core.json" '^BM_FirstScanGio.*_median$' real_time)
first=$(value "$out/core.json" '^BM_FirstScanOurs.*_median$' real_time)
gio_again=$(value "$out/core.json" '^BM_RescanGio.*_median$' real_time)
rescan=$(value "$out/core.json" '^BM_RescanOursCached.*_median$' real_time)
search=$(value "$out/core.json" '^BM_SearchFreshQuery' p99_us)
reconcile=$(value "$out/core.json" '^reconcileAfterScan' real_time)
paint1080=$(value "$out/paint.json" '^paintPage/1920/1080.*_median$' real_time)
paint4k=$(value "$out/paint.json" '^paintPage/3840/2160.*_median$' real_time)
slide_over=$(value "$out/frames.json" '^pageSlideFrames' wall_over_16.7ms)
slide_max=$(value "$out/frames.json" '^pageSlideFrames' wall_max_ms)
slide_frames=$(value "$out/frames.json" '^pageSlideFrames' frames)
drag_over=$(value "$out/frames.json" '^dragReorderFrames' wall_over_16.7ms)
drag_max=$(value "$out/frames.json" '^dragReorderFrames' wall_max_ms)
drag_frames=$(value "$out/frames.json" '^dragReorderFrames' frames)
drop_background_max=$(value "$out/frames.json" '^dropSaveFrames/1' wall_max_ms)
drop_at_once_max=$(value "$out/frames.json" '^dropSaveFrames/0' wall_max_ms)
drop_encode=$(value "$out/frames.json" '^dropSaveFrames/1' encode_ms)

echo
echo "Tilewarden performance, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-44s %14s %14s %-24s %s\n" "figure" "measured" "baseline" "" "ratio (target)"
row "B1 first scan, 2,000 entries" "$first" "$gio" ms "GIO g_app_info_get_all" 1.0
row "B2 unchanged rescan, 2,000 entries" "$rescan" "$gio_again" ms "GIO's call, again" 0.1
row "B3 exec to first frame, 500 apps (median)" "$(shell_value b3_launcher_ms)" "$(shell_value b3_bare_ms)" ms "bare Qt window" 1.15
row "B4 hot key to painted (p99)" "$(shell_value b4_p99_ms)" 8.3 ms "half a 60 Hz frame" 1.0
row "   hot key to the window's first frame (p99)" "$(shell_value b4_first_p99_ms)" 8.3 ms "half a 60 Hz frame" 1.0
row "B5 keystroke, 10,000 apps (p99)" "$(awk -v v="$search" 'BEGIN { print v / 1000 }')" 1 ms "budget" 1.0
row "B6 page paint 1920x1080 (median)" "$paint1080" 4 ms "budget" 1.0
row "B6 page paint 3840x2160 (median)" "$paint4k" 8 ms "budget" 1.0
row "B7 slowest frame, page slide" "$slide_max" 16.7 ms "one 60 Hz frame" 1.0
row "B7 slowest frame, drag reorder" "$drag_max" 16.7 ms "one 60 Hz frame" 1.0
row "B7 slowest frame from a drop that saves" "$drop_background_max" 8.3 ms "budget" 1.0
row "B7 the same, saved on the main thread" "$drop_at_once_max" 8.3 ms "budget (before the writer)" 1.0
difference "B8 resident memory, 500 apps" "$(shell_value b8_launcher_mb)" "$(shell_value b8_bare_mb)" MB "bare Qt window" 10
row "B9 reconcile 10,000 + 10,000" "$reconcile" 10 ms "budget" 1.0

echo
echo "Beside other programs: 500 entries with Papirus SVG icons, median of $(awk '$1 == "peer_starts" { print $2 }' "$out/peers" 2>/dev/null) starts, ratio to Tilewarden"
printf "%-44s %20s %20s %20s\n" "program" "first paint" "icons shown" "resident memory"
peer_row "bare Qt window (the floor)" bare
peer_row "rofi $(dpkg-query -W -f='${Version}' rofi 2>/dev/null | cut -d- -f1) (drun, icons)" rofi
peer_row "xfce4-appfinder $(dpkg-query -W -f='${Version}' xfce4-appfinder 2>/dev/null | cut -d- -f1)" appfinder
peer_row "Tilewarden" tilewarden
# The launcher's first visible frame already draws the page's icons (at the fade's second
# step): that frame is what P1 and P2 count. Half-way through the fade is printed below.
row "P1 first frame with the icons, vs bare window" "$(peer_value tilewarden first_paint_ms)" "$(peer_value bare first_paint_ms)" ms "bare window's first paint" 1.3
row "P2 the same, vs xfce4-appfinder" "$(peer_value tilewarden first_paint_ms)" "$(peer_value appfinder first_paint_ms)" ms "appfinder's first paint" 1.0
row "P3 resident memory, vs xfce4-appfinder" "$(peer_value tilewarden rss_mb)" "$(peer_value appfinder rss_mb)" MB "xfce4-appfinder" 1.0

echo
echo "B7 frames over 16.7 ms: page slide $slide_over of $slide_frames, drag reorder $drag_over of $drag_frames"
echo "B7 drop that saves: 2,000 items, 2 fsyncs of 200 ms; the main thread still turns the layout into bytes in $drop_encode ms"
grep -E '^(B3|B4|B8|   )' "$out/shell.log" | sed 's/^/   /' || true
awk -v shown="$(peer_value tilewarden shown_ms)" -v bare="$(peer_value bare first_paint_ms)" -v finder="$(peer_value appfinder first_paint_ms)" 'BEGIN {
  if (shown ~ /^[0-9.]+$/ && bare ~ /^[0-9.]+$/ && finder ~ /^[0-9.]+$/ && bare > 0 && finder > 0)
    printf "P1, P2 counted from the page of icons half-way faded in instead: %.1f ms, %.2fx the bare window, %.2fx appfinder\n", shown, shown / bare, shown / finder }'
echo "Peers, each program's medians (first damage: any drawing, visible or not; drawn: 90 % of the content at its settled colour; own frame: the launcher's trace):"
grep -E '^(program|bare|tilewarden|rofi|appfinder) ' "$out/peers.log" | sed 's/^/   /' || true
grep -E '^peers: a start' "$out/peers.err" | sed 's/^/   /' || true
