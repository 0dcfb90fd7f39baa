#!/usr/bin/env bash
# Takes the pictures that software centres show of Tilewarden (resources/screenshots/,
# named in the AppStream metainfo) with the program's own --screenshot, on a 1920x1080
# Xvfb screen, from a home of its own: a fixed set of well-known apps with the Papirus
# icons, so that the pictures do not depend on what this machine has installed.
#   bash scripts/screenshots.sh [PROGRAM]   (default build/tilewarden)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-${TILEWARDEN_BUILD_DIR:-build}/tilewarden}")
out=$PWD/resources/screenshots
icons=/usr/share/icons/Papirus/128x128/apps

# Only for these pictures, not for building or testing: not in setup.sh's list.
for pkg in xvfb papirus-icon-theme; do
  if [[ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)" != "install ok installed" ]]; then
    SUDO=""
    [[ $(id -u) -eq 0 ]] || SUDO="sudo"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$pkg"
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
export XDG_DATA_DIRS=$work/system XDG_RUNTIME_DIR=$work/runtime XDG_CURRENT_DESKTOP=X-Tilewarden
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8
apps=$XDG_DATA_DIRS/applications
mkdir -p "$apps" "$XDG_CONFIG_HOME/Tilewarden" "$XDG_DATA_HOME/Tilewarden" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# id|name|icon: the icons by absolute path, whatever the icon theme of the machine.
entries=(
  "firefox|Firefox|firefox" "thunderbird|Thunderbird|thunderbird" "chromium|Chromium|chromium"
  "files|Files|org.gnome.Nautilus" "terminal|Terminal|utilities-terminal"
  "calculator|Calculator|org.gnome.Calculator" "text-editor|Text Editor|accessories-text-editor"
  "code|Visual Studio Code|code" "settings|Settings|org.gnome.Settings"
  "system-monitor|System Monitor|gnome-system-monitor" "document-viewer|Document Viewer|evince"
  "image-viewer|Image Viewer|eog" "gimp|GIMP|gimp" "inkscape|Inkscape|inkscape" "krita|Krita|krita"
  "blender|Blender|blender" "darktable|darktable|darktable" "shotwell|Shotwell|shotwell"
  "vlc|VLC media player|vlc" "rhythmbox|Rhythmbox|rhythmbox" "audacity|Audacity|audacity"
  "kdenlive|Kdenlive|kdenlive" "obs|OBS Studio|obs" "steam|Steam|steam"
  "transmission|Transmission|transmission"
  "writer|LibreOffice Writer|libreoffice-writer" "calc|LibreOffice Calc|libreoffice-calc"
  "impress|LibreOffice Impress|libreoffice-impress" "draw|LibreOffice Draw|libreoffice-draw"
)
for entry in "${entries[@]}"; do
  IFS='|' read -r id name icon <<<"$entry"
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=/bin/true\nIcon=%s/%s.svg\n' \
    "$name" "$icons" "$icon" >"$apps/$id.desktop"
done

# The office apps in a folder, the rest by name as the launcher sorts them.
folder() {
  local name=$1 id=$2
  shift 2
  printf '{"folder":{"_0":{"id":"%s","name":"%s","apps":[' "$id" "$name"
  local first=1
  for app in "$@"; do
    ((first)) || printf ','
    first=0
    printf '"%s/%s.desktop"' "$apps" "$app"
  done
  printf ']}}}'
}
{
  printf '['
  for app in firefox thunderbird chromium files terminal text-editor calculator code settings \
    system-monitor document-viewer image-viewer gimp inkscape krita blender darktable shotwell \
    vlc rhythmbox audacity kdenlive obs steam transmission; do
    printf '{"app":{"_0":"%s/%s.desktop"}},' "$apps" "$app"
  done
  folder "Office" 6f1c2a52-8d1e-4c3b-9a57-2f0e4b7d9c11 writer calc impress draw
  printf ']'
} >"$XDG_DATA_HOME/Tilewarden/layout.json"

shoot() {
  local picture=$1 preferences=$2
  echo "$preferences" >"$XDG_CONFIG_HOME/Tilewarden/preferences.json"
  rm -f "$out/$picture"
  xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$program" --screenshot "$out/$picture"
  [[ -s "$out/$picture" ]] || { echo "screenshots: no picture $picture" >&2; exit 1; }
  echo "screenshots: $out/$picture"
}
mkdir -p "$out"
shoot launcher.png '{"languageStepShown": true}'
shoot larger-grid.png '{"languageStepShown": true, "gridColumns": 5, "gridRows": 3, "appLanguage": "de"}'
