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
