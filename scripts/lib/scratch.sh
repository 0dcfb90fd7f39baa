# Sourced by the whole-program tests and the shell benchmarks. A temporary folder,
# $work, that goes when the script ends, together with every process whose id the
# script adds to `pids`; and wait_for, which polls instead of sleeping a fixed time.

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A home of its own in folder $1 ($work unless given): the XDG folders, the system's data
# folders reduced to $1/system (for the caller to fill or link into), a private runtime
# folder, C.UTF-8 with no other language, and the first-launch language step already done.
private_home() {
  local root=${1:-$work}
  export HOME="$root/home"
  export XDG_DATA_HOME="$HOME/.local/share"
  export XDG_CONFIG_HOME="$HOME/.config"
  export XDG_CACHE_HOME="$HOME/.cache"
  export XDG_DATA_DIRS="$root/system"
  export XDG_RUNTIME_DIR="$root/runtime"
  unset LANGUAGE LC_ALL LC_MESSAGES
  export LANG=C.UTF-8
  mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME/Tilewarden" "$XDG_CACHE_HOME" "$XDG_DATA_DIRS" \
    "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  echo '{"languageStepShown": true}' >"$XDG_CONFIG_HOME/Tilewarden/preferences.json"
}

# Starts an Xvfb of 1920x1080 (further arguments go to it), ended with the script, and
# makes it the display of what follows; fails when it did not come up ($work/xvfb.log).
# -noreset: by default an X server resets when its last client leaves, and a client
# connecting during that reset is dropped ("could not connect to display"). Short-lived
# clients (xdotool, xprop, the accessibility bus launcher) come and go all the time here.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset "$@" 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  wait_for 20 test -s "$work/display" || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
  wait_for 20 eval 'xprop -root >/dev/null 2>&1' || return 1
  export QT_QPA_PLATFORM=xcb
}

# Runs a command until it succeeds, every $poll_interval seconds (0.05 unless set), for
# at most $1 seconds; fails if it never did.
wait_for() {
  local timeout=$1
  shift
  local deadline=$((SECONDS + timeout))
  until "$@"; do
    ((SECONDS >= deadline)) && return 1
    sleep "${poll_interval:-0.05}"
  done
}
