# Shell helpers that run Ostrel2 as a user does: a private Xvfb, the simulated
# board on COM1 of a private port folder, and keys typed through xdotool.
# Sourced by scripts/demo, scripts/soak and bench/figures; they call
# session_begin once (and session_start_xvfb where there is no display of
# the user's) and get every process they started stopped again on exit.

session_pids=()
session_dir=""

session_log() { echo "${session_name:-session}: $*" >&2; }
session_fail() { session_log "$*"; exit 1; }

# Last started first: the program ends as Exit would end it while its display
# and board are still there, then the X server, then the board.
session_end() {
  local i
  for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
    kill "${session_pids[i]}" 2>/dev/null || true
    wait "${session_pids[i]}" 2>/dev/null || true
  done
  session_pids=()
  if [ -n "$session_dir" ] && [ -z "${session_keep:-}" ]; then rm -rf "$session_dir"; fi
}

# Forget a process that has been stopped on purpose.
session_forget() {
  local p kept=()
  for p in "${session_pids[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
  session_pids=("${kept[@]}")
}

# A free display from a random offset, so parallel runs rarely collide; Xvfb
# itself refuses a display in use, and then the next one is tried.
session_start_xvfb() {
  local base=$((200 + RANDOM % 600)) n
  for n in $(seq "$base" $((base + 40))); do
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$session_dir/xvfb.out" 2>&1 &
    local pid=$!
    session_pids+=("$pid")
    export DISPLAY=":$n"
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      xdpyinfo >/dev/null 2>&1 && { xvfb_pid=$pid; return 0; }
      sleep 0.1
    done
    session_forget "$pid"; kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  done
  session_fail "no free X display near :$base"
}

session_begin() {
  session_dir=$(mktemp -d "${TMPDIR:-/tmp}/ostrel2-${session_name:-session}.XXXXXX")
  trap session_end EXIT
  trap 'exit 130' INT TERM
  mkdir -p "$session_dir/ports"
  export OSTREL2_PORTS=$session_dir/ports
}

# session_start_sim SIM BAUD [LOG]: the board on COM1, logging what it receives
# when a log is named.
session_start_sim() {
  local log_option=()
  if [ -n "${3:-}" ]; then rm -f "$3"; log_option=(--log "$3"); fi
  rm -f "$session_dir/ports/COM1"
  "$1" --link "$session_dir/ports/COM1" --baud "$2" "${log_option[@]}" >"$session_dir/sim.out" 2>"$session_dir/sim.err" &
  sim_pid=$!
  session_pids+=("$sim_pid")
  for _ in $(seq 50); do grep -q ready "$session_dir/sim.out" 2>/dev/null && return 0; sleep 0.1; done
  session_fail "the simulator did not become ready: $(cat "$session_dir/sim.err")"
}

session_stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  session_forget "$1"
}

# session_start_floor BIN BAUD ERRFILE [OPTION...]: the floor program on COM1,
# sampling from the start; its window is awaited by whoever measures it.
session_start_floor() {
  local bin=$1 baud=$2 err=$3; shift 3
  QT_QPA_PLATFORM=xcb "$bin" --port 1 --baud "$baud" "$@" >"$session_dir/floor.out" 2>"$err" &
  floor_pid=$!
  session_pids+=("$floor_pid")
}

# session_pointer X Y: the pointer to a place on the screen; off every window
# when no place is given.
session_pointer() { xdotool mousemove "${1:-1020}" "${2:-764}"; }

# session_start_ostrel BIN ERRFILE: the program, and its main window found.
session_start_ostrel() {
  QT_QPA_PLATFORM=xcb "$1" >"$session_dir/ostrel.out" 2>"$2" &
  ostrel_pid=$!
  session_pids+=("$ostrel_pid")
  window=""
  for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --pid "$ostrel_pid" --name "Ostrel" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && return 0
    kill -0 "$ostrel_pid" 2>/dev/null || break
    sleep 0.1
  done
  session_fail "the Ostrel2 window did not appear: $(tail -5 "$2")"
}

session_keys() {
  local target=$1; shift
  xdotool windowfocus --sync "$target" 2>/dev/null || true
  xdotool key --delay 30 "$@"
}

# A window of the program other than the main one, by caption.
session_wait_box() {
  local box
  for _ in $(seq 50); do
    box=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -v "^$window\$" | tail -1 || true)
    [ -n "$box" ] && { echo "$box"; return 0; }
    sleep 0.1
  done
  return 1
}

session_wait_box_gone() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -qv "^$window\$" || return 0
    sleep 0.1
  done
  return 1
}

# Connection > Connect, OK on the presets (COM1) after choosing BAUD, and the
# success box dismissed. The rate list holds 9600 then 19200, preset 19200.
session_connect() {
  local baud=$1 dialog box
  session_keys "$window" alt+c Return
  dialog=$(session_wait_box "Connect to Zorvik") || session_fail "no connect dialog"
  # The focus starts on OK; the tab stops are OK, Cancel, port list, rate list.
  if [ "$baud" = 9600 ]; then session_keys "$dialog" Tab Tab Tab Up; fi
  session_keys "$dialog" Return
  box=$(session_wait_box "^Ostrel2$") || session_fail "no connection message"
  session_keys "$box" Return
  session_wait_box_gone "^Ostrel2$" || session_fail "the connection message stayed open"
  sleep 0.3
}

session_start_sampling() { session_keys "$window" alt+c Right Right Return; }

# Connection > Exit, then the program's own exit status.
session_exit() {
  session_keys "$window" alt+c x
  local status=0
  for _ in $(seq "${1:-300}"); do
    kill -0 "$ostrel_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$ostrel_pid" 2>/dev/null; then
    session_log "the program did not exit through its menu"
    session_stop "$ostrel_pid"
    return 124
  fi
  wait "$ostrel_pid" || status=$?
  session_forget "$ostrel_pid"
  return "$status"
}

session_rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
