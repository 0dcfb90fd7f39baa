#!/usr/bin/env bash
# Installs the Debian packages Tilewarden needs (only those missing), then configures
# and builds into build/. A warm machine pays only for the incremental build.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libicu-dev libglib2.0-dev nlohmann-json3-dev libplist-dev
  libx11-dev libxcb1-dev libxcb-shm0-dev libxcb-damage0-dev
  qt6-base-dev qt6-svg-dev qt6-image-formats-plugins
  googletest libgtest-dev libbenchmark-dev
  adwaita-icon-theme hicolor-icon-theme fonts-noto-cjk
  xvfb xdotool x11-utils
  xfwm4 openbox trayer dbus python3-gi
  picom xfconf kwin-x11 imagemagick x11-xserver-utils xwayland
  qt6-wayland qt6-wayland-dev qt6-wayland-dev-tools libwayland-dev wayland-protocols qt6-base-private-dev
  weston sway swaybg grim wtype python3-dbusmock
  kwin-wayland qtwayland5 plasma-wayland-protocols xdg-desktop-portal xdg-desktop-portal-kde dbus-bin
  at-spi2-core python3-pyatspi
  mutter imagemagick libglib2.0-bin gsettings-desktop-schemas
  dpkg-dev file binutils appstream desktop-file-utils man-db
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR=${TILEWARDEN_BUILD_DIR:-build}
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
