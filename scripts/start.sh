#!/usr/bin/env bash
# Sets up, builds and starts Tilewarden. On a machine without a display (no $DISPLAY and
# no $WAYLAND_DISPLAY: a server, a container, a CI runner) it starts the launcher on a
# virtual screen instead, saves a picture of it and says where the picture is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${TILEWARDEN_BUILD_DIR:-build}
program="$BUILD_DIR/tilewarden"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program" "$@"
fi

picture=${TILEWARDEN_PICTURE:-$PWD/artifacts/tilewarden.png}
mkdir -p "$(dirname "$picture")"
rm -f "$picture"
echo "start: no display here (\$DISPLAY and \$WAYLAND_DISPLAY are unset), so the launcher cannot be shown."
echo "start: starting it on a virtual 1920x1080 screen to take a picture of it instead."

# Qt wants a private runtime folder; a display-less session often has none.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  chmod 700 "$XDG_RUNTIME_DIR"
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$program" --screenshot "$picture"
else
  # Without Xvfb, Qt's own off-screen platform draws the same window into memory.
  screen_config=$(mktemp)
  echo '{"screens":[{"name":"S","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]}' \
    >"$screen_config"
  QT_QPA_PLATFORM="offscreen:configfile=$screen_config" "$program" --screenshot "$picture"
  rm -f "$screen_config"
fi

if [[ ! -s "$picture" ]]; then
  echo "start: the launcher did not produce a picture" >&2
  exit 1
fi
echo "start: the launcher as it looks with this machine's applications: $picture"
echo "start: on a desktop session, bash scripts/start.sh (or $program) starts it for real."
