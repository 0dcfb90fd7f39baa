# Sourced by the whole-program tests on Wayland compositors, after scripts/lib/scratch.sh.

# A home in folder $1 with applications that leave a mark when they run (their
# environment, in $1/marks/NAME), owned by user $2; the launcher at $1/bin/tilewarden.
# Needs $program (the launcher to copy).
make_wayland_home() {
  local home=$1 owner=$2
  local apps="$home/.local/share/applications"
  mkdir -p "$apps" "$home/.config/Tilewarden" "$home/marks" "$home/bin" "$home/runtime"
  chmod 700 "$home/runtime"
  echo '{"languageStepShown": true}' >"$home/.config/Tilewarden/preferences.json"
  local name
  for name in Alpha Beta Zephyr; do
    printf '#!/bin/sh\nenv > "%s/%s"\n' "$home/marks" "$name" >"$home/bin/$name.sh"
    chmod +x "$home/bin/$name.sh"
    printf '[Desktop Entry]\nType=Application\nName=%s Tool\nExec=%s\nIcon=utilities-terminal\nStartupNotify=true\n' \
      "$name" "$home/bin/$name.sh" >"$apps/$(echo "$name" | tr 'A-Z' 'a-z').desktop"
  done
  # The system's icon themes, settings schemas and file types without its applications: the
  # launcher lists the fixtures alone, whatever else is installed.
  mkdir -p "$home/system"
  for shared in icons glib-2.0 mime pixmaps; do
    [[ -e "/usr/share/$shared" ]] && ln -s "/usr/share/$shared" "$home/system/$shared"
  done
  cp "$program" "$home/bin/tilewarden"
  [[ "$owner" == "$(id -un)" ]] || chown -R "$owner" "$home"
}

# The unprivileged user sway runs as (sway refuses root), added once.
sway_test_user() {
  if [[ $(id -u) -ne 0 ]]; then
    id -un
    return
  fi
  local user=tilewarden-wayland-test
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" || return 1
  echo "$user"
}
