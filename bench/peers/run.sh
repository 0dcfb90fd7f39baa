#!/usr/bin/env bash
# The launcher next to two other programs that find and open applications, rofi (its
# drun mode) and xfce4-appfinder, and a bare Qt window as the floor, all started the same
# way on the same virtual 1920x1080 screen (Xvfb), in the same home with 500 desktop
# entries whose icons are SVG icons of the Papirus theme (the theme named in GTK's
# settings.ini, which all of them read; rofi is also told with -icon-theme).
#
# Each start is timed by first_frames, a small X client of ours (bench/peers/): it starts
# the program, sees its first top-level window mapped and every burst of drawing on the
# screen through the X Damage extension, takes a picture of the screen (16x16 blocks)
# after each burst, and judges afterwards, against the picture the screen settled on
# two seconds after the first paint:
#   first paint     the first drawing after the window was mapped
#   icons shown     the first drawing after which 90 % of the blocks that still change
#                   after the first paint (icons, names, list rows) are at least halfway
#                   to their settled colour: names drawn first and icons later, a list
#                   filled in, a page fading in are all judged alike
#   drawn           90 % of them within 12/255 of the settled colour
#   memory          VmRSS of the process once settled, two seconds after the first paint
# The launcher also writes the time of its own first frame (TILEWARDEN_FRAME_TRACE), shown
# beside the screen's figure as a check on the client.
#
# The programs are started in turn, STARTS rounds of all four after one start each that
# is not counted (the launcher writes its layout then, the others their caches); the
# figures are medians.
#
# Usage: bash bench/peers/run.sh [BUILD_DIR] [STARTS]   (default build, 15)
# With $TILEWARDEN_BENCH_SUMMARY set, also writes the medians there as "<key> <value>"
# lines for bench/table.sh. $PEERS_PICTURES names a folder for a picture of each
# program's settled screen (PPM), to see what was judged; $PEERS_VERBOSE=1 prints the
# figures of every start.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=$(realpath "${1:-${TILEWARDEN_BUILD_DIR:-build}}")
starts=${2:-15}

# Only for this comparison, not for building or testing: not in setup.sh's list.
missing=()
for pkg in xvfb rofi xfce4-appfinder papirus-icon-theme dbus; do
  [[ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)" == "install ok installed" ]] || missing+=("$pkg")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  echo "peers: installing ${missing[*]}" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A desktop session has a message bus (xfce4-appfinder reaches its settings over it, the
# launcher looks for a global menu on it): all of them run on one private bus.
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
  exec dbus-run-session -- bash "$0" "$@"
fi

client="$build/bench/first_frames"
program="$build/tilewarden"
bare="$build/bench/bare_window"
for file in "$client" "$program" "$bare"; do
  [[ -x "$file" ]] || { echo "peers: $file is missing; build the first_frames, tilewarden and bare_window targets" >&2; exit 1; }
done

source scripts/lib/scratch.sh

# --- a home with 500 applications and the Papirus icons ------------------------------------------
# Only the fixtures are listed; the icon themes, GLib's schemas, MIME data and the menu
# files GTK programs expect are reached through links.
private_home
unset XDG_CURRENT_DESKTOP
# Nobody's saved GNOME settings take part.
export GSETTINGS_BACKEND=memory
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
for shared in icons glib-2.0 mime desktop-directories; do
  [[ -e "/usr/share/$shared" ]] && ln -s "/usr/share/$shared" "$XDG_DATA_DIRS/$shared"
done
printf '[Settings]\ngtk-icon-theme-name=Papirus\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"

# 500 different application icons of Papirus, each an SVG file of its own (not a link to
# another), spread over the whole alphabet of the theme.
theme=/usr/share/icons/Papirus/64x64/apps
mapfile -t all < <(find "$theme" -maxdepth 1 -type f -name '*.svg' -printf '%f\n' | sed 's/\.svg$//' | sort)
((${#all[@]} >= 500)) || { echo "peers: $theme has fewer than 500 icons" >&2; exit 1; }
for i in $(seq 0 499); do
  icon=${all[$((i * ${#all[@]} / 500))]}
  printf '[Desktop Entry]\nType=Application\nName=Application %03d\nComment=Fixture %s\nExec=/bin/true\nIcon=%s\nCategories=Utility;\n' \
    "$((i + 1))" "$icon" "$icon" >"$XDG_DATA_HOME/applications/app-$((i + 1)).desktop"
done
# Installed a while ago, as a user's applications are: the launcher reads a desktop entry
# changed within the last two seconds again at every start, until it has settled.
touch -d '-1 day' "$XDG_DATA_HOME/applications" "$XDG_DATA_HOME"/applications/*.desktop

start_xvfb || { echo "peers: Xvfb did not start" >&2; exit 1; }

names=(bare tilewarden rofi appfinder)
command_of() {
  case $1 in
    bare) echo "$bare" ;;
    tilewarden) echo "$program" ;;
    rofi) echo "rofi -show drun -show-icons -icon-theme Papirus" ;;
    appfinder) echo "xfce4-appfinder --disable-server" ;;
  esac
}

# One start of $1, its figures appended to $work/$1 (with the launcher's own first frame
# from its trace as trace_ms).
measure() {
  local name=$1 trace="$work/trace"
  local -a picture=()
  [[ -n "${PEERS_PICTURES:-}" ]] && picture=(--picture "$PEERS_PICTURES/$name.ppm")
  rm -f "$trace"
  # shellcheck disable=SC2046
  line=$(TILEWARDEN_FRAME_TRACE="$trace" "$client" "${picture[@]}" -- $(command_of "$name")) ||
    { echo "peers: a start of $name is left out: it showed nothing to judge" >&2; return 0; }
  local exec_us painted trace_ms=-1
  exec_us=$(awk '{print $2}' <<<"$line")
  painted=$(awk '/^painted / {print $2; exit}' "$trace" 2>/dev/null || true)
  [[ -n "$painted" ]] && trace_ms=$(awk -v p="$painted" -v s="$exec_us" 'BEGIN { printf "%.1f", (p - s) / 1000 }')
  echo "$line trace_ms $trace_ms" >>"$work/$name"
  [[ -z "${PEERS_VERBOSE:-}" ]] || echo "peers: $name: $line trace_ms $trace_ms" >&2
}

[[ -n "${PEERS_PICTURES:-}" ]] && mkdir -p "$PEERS_PICTURES"
echo "peers: 500 applications with Papirus icons, Xvfb 1920x1080, $(nproc) cores, $starts starts each" >&2
for name in "${names[@]}"; do
  measure "$name"
  : >"$work/$name"
done
for _ in $(seq 1 "$starts"); do
  for name in "${names[@]}"; do measure "$name"; done
done

# The median of field $2 over the starts of $1 (-1, not measured, where a start had none).
median() {
  awk -v key="$2" '{ for (i = 1; i < NF; i += 2) if ($i == key && $(i + 1) >= 0) print $(i + 1) }' "$work/$1" |
    sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "nan" }'
}

summary=${TILEWARDEN_BENCH_SUMMARY:-/dev/null}
: >"$summary"
printf '%-12s %12s %12s %12s %12s %12s %14s\n' program "first damage" "first paint" "icons shown" drawn "RSS (MB)" "own frame"
for name in "${names[@]}"; do
  damage=$(median "$name" first_damage_ms)
  first=$(median "$name" first_paint_ms)
  shown=$(median "$name" shown_ms)
  drawn=$(median "$name" drawn_ms)
  rss=$(median "$name" rss_kb | awk '{ printf "%.1f", $1 / 1024 }')
  own=$(median "$name" trace_ms)
  printf '%-12s %9s ms %9s ms %9s ms %9s ms %12s %11s ms\n' "$name" "$damage" "$first" "$shown" "$drawn" "$rss" "$own"
  printf 'peer_%s_first_paint_ms %s\npeer_%s_shown_ms %s\npeer_%s_drawn_ms %s\npeer_%s_rss_mb %s\npeer_%s_own_frame_ms %s\n' \
    "$name" "$first" "$name" "$shown" "$name" "$drawn" "$name" "$rss" "$name" "$own" >>"$summary"
done
echo "peer_starts $starts" >>"$summary"
