# shellcheck shell=bash
# Shell helpers that run Ostrel2 on a private headless Wayland desktop as a
# user does: sway (pixman renderer) or mutter (in a D-Bus session of its own,
# with PipeWire and WirePlumber for the RemoteDesktop input), each with its
# Xwayland, the simulated board on COM1 of a port folder of the desktop's,
# and keys and pointer through the tests' input clients (wayland_input,
# mutter_input). Sourced after scripts/lib/session.sh, whose session_dir
# they work in and whose session_fail they report with; compositor_stop
# ends the desktop. sway refuses root, and mutter's session is a user's:
# under root every process of the desktop runs as "nobody".

compositor_name=""
compositor_pid="" xwayland_pid="" compositor_session_pid="" compositor_input_pid=""
compositor_as_user=()

# compositor_start sway|mutter BUILD_DIR: the desktop, its Xwayland and its
# input client; sets compositor_wayland (the socket), compositor_x (the X
# display) and compositor_xauthority (its cookie, where it asks for one),
# compositor_width and compositor_height, and compositor_dir,
# where its copies of the programs are (its user may not reach the build tree).
compositor_start() {
  compositor_name=$1
  local build=$2
  compositor_dir=$session_dir/$compositor_name
  compositor_as_user=()
  if [ "$(id -u)" -eq 0 ]; then compositor_as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
  chmod 755 "$session_dir"
  mkdir -m 755 "$compositor_dir" "$compositor_dir/ports"
  mkdir -m 700 "$compositor_dir/runtime" "$compositor_dir/home" "$compositor_dir/home/runtime"
  if [ ${#compositor_as_user[@]} -gt 0 ]; then
    chown 65534:65534 "$compositor_dir/runtime" "$compositor_dir/home" "$compositor_dir/home/runtime" "$compositor_dir/ports"
  fi
  local input=wayland_input
  [ "$compositor_name" = mutter ] && input=mutter_input
  cp "$build/app/ostrel2" "$build/sim/zorvik-sim" "$build/bench/wayland/wayland_floor" \
    "$build/bench/program/present_watch" "$build/tests/wayland/$input" "$compositor_dir/"
  chmod 755 "$compositor_dir"/*
  "compositor_start_$compositor_name"
  compositor_find_xwayland
  compositor_start_input "$compositor_dir/$input"
}

compositor_start_sway() {
  compositor_width=1024 compositor_height=768
  local runtime=$compositor_dir/runtime
  cat >"$compositor_dir/config" <<CONFIG
output * resolution ${compositor_width}x${compositor_height}@60Hz position 0 0 scale 1
xwayland force
default_border none
default_floating_border none
focus_follows_mouse no
mouse_warping none
exec echo "\$DISPLAY" > $runtime/x-display
CONFIG
  chmod 644 "$compositor_dir/config"
  "${compositor_as_user[@]}" env XDG_RUNTIME_DIR="$runtime" HOME="$compositor_dir/home" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WAYLAND_DISPLAY= DISPLAY= SWAYSOCK="$runtime/sway-ipc.sock" \
    sway --config "$compositor_dir/config" >"$compositor_dir/sway.log" 2>&1 &
  compositor_pid=$!
  compositor_wayland=$runtime/wayland-1 compositor_x="" compositor_xauthority=""
  for _ in $(seq 100); do  # up to 10 s
    [ -S "$compositor_wayland" ] && [ -s "$runtime/x-display" ] && compositor_x=$(cat "$runtime/x-display") && return 0
    kill -0 "$compositor_pid" 2>/dev/null || break
    sleep 0.1
  done
  session_fail "sway with Xwayland did not start: $(tail -3 "$compositor_dir/sway.log")"
}

# mutter starts its Xwayland where --no-x11 is not given; the session's
# processes share the process group of dbus-run-session, which setsid makes.
compositor_start_mutter() {
  compositor_width=1280 compositor_height=1024
  local runtime=$compositor_dir/runtime
  cat >"$compositor_dir/session.sh" <<SESSION
echo "\$DBUS_SESSION_BUS_ADDRESS" > "$runtime/bus-address.new"
mv "$runtime/bus-address.new" "$runtime/bus-address"
pipewire &
wireplumber &
echo \$\$ > "$runtime/mutter-pid"
exec mutter --wayland --headless --virtual-monitor ${compositor_width}x${compositor_height} --wayland-display=wayland-bench
SESSION
  chmod 644 "$compositor_dir/session.sh"
  "${compositor_as_user[@]}" env XDG_RUNTIME_DIR="$runtime" HOME="$compositor_dir/home" WAYLAND_DISPLAY= DISPLAY= \
    DBUS_SESSION_BUS_ADDRESS= XDG_SESSION_TYPE= setsid dbus-run-session -- sh "$compositor_dir/session.sh" \
    >"$compositor_dir/mutter.log" 2>&1 &
  compositor_session_pid=$!
  compositor_wayland=$runtime/wayland-bench compositor_x=""
  for _ in $(seq 150); do  # up to 15 s
    compositor_x=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$compositor_dir/mutter.log" | head -1)
    if [ -S "$compositor_wayland" ] && [ -S "$runtime/pipewire-0" ] && [ -s "$runtime/bus-address" ] &&
      [ -n "$compositor_x" ]; then
      compositor_pid=$(cat "$runtime/mutter-pid")
      # Its Xwayland admits those who show the cookie it was started with.
      compositor_xauthority=$(find "$runtime" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -1)
      [ -n "$compositor_xauthority" ] && return 0
    fi
    kill -0 "$compositor_session_pid" 2>/dev/null || break
    sleep 0.1
  done
  session_fail "mutter with Xwayland did not start: $(tail -3 "$compositor_dir/mutter.log")"
}

# The X server is found by its display: wlroots starts it through a double
# fork, and a mutter may start it on a client's first connection, which an
# xdpyinfo makes.
compositor_find_xwayland() {
  xwayland_pid=""
  for _ in $(seq 100); do
    "${compositor_as_user[@]}" env DISPLAY="$compositor_x" XAUTHORITY="$compositor_xauthority" xdpyinfo >/dev/null 2>&1 &&
      xwayland_pid=$(ps -eo pid=,args= | awk -v d="$compositor_x" '$2 ~ /Xwayland$/ && $3 == d { print $1 }')
    [ -n "$xwayland_pid" ] && return 0
    sleep 0.1
  done
  session_fail "$compositor_name's Xwayland on $compositor_x did not answer"
}

# One keyboard and pointer for the desktop's whole run; it greets with
# "ready" (mutter's with its stream's node after it) and answers each line.
compositor_start_input() {
  local greeting
  coproc COMPOSITOR_INPUT {
    "${compositor_as_user[@]}" env WAYLAND_DISPLAY="$compositor_wayland" XDG_RUNTIME_DIR="$compositor_dir/runtime" \
      DBUS_SESSION_BUS_ADDRESS="$(cat "$compositor_dir/runtime/bus-address" 2>/dev/null)" "$1" 2>"$compositor_dir/input.err"
  }
  compositor_input_pid=$COMPOSITOR_INPUT_PID
  read -r -t 15 greeting <&"${COMPOSITOR_INPUT[0]}" && [ "${greeting%% *}" = ready ] ||
    session_fail "the input client did not start on $compositor_name: $(cat "$compositor_dir/input.err")"
}

compositor_ask() {
  local reply
  echo "$*" >&"${COMPOSITOR_INPUT[1]}"
  read -r -t 10 reply <&"${COMPOSITOR_INPUT[0]}" && [ "$reply" = ok ] ||
    session_fail "the input client on $compositor_name did not do \"$*\": ${reply:-no answer}"
}

# The pointer to the output's last pixel, off every window.
compositor_pointer_off() { compositor_ask move $((compositor_width - 1)) $((compositor_height - 1)); }

# sway names its windows; plain mutter tells a client nothing of them, so
# there the window is given time to map.
compositor_wait_title() {
  if [ "$compositor_name" = mutter ]; then sleep 1.5; return 0; fi
  for _ in $(seq 50); do
    swaymsg --socket "$compositor_dir/runtime/sway-ipc.sock" -t get_tree | grep -q "\"name\": \"$1" && return 0
    sleep 0.1
  done
  session_fail "no window \"$1\" appeared on sway"
}

# compositor_start_sim BAUD: the board on COM1 of the desktop's ports,
# logging what it receives to compositor_sim_log.
compositor_start_sim() {
  compositor_sim_log=$compositor_dir/ports/sim.log
  "${compositor_as_user[@]}" "$compositor_dir/zorvik-sim" --link "$compositor_dir/ports/COM1" --baud "$1" \
    --log "$compositor_sim_log" >"$compositor_dir/sim.out" 2>&1 &
  sim_pid=$!
  session_pids+=("$sim_pid")
  for _ in $(seq 50); do grep -q ready "$compositor_dir/sim.out" && return 0; sleep 0.1; done
  session_fail "the simulator did not become ready: $(cat "$compositor_dir/sim.out")"
}

# compositor_wait_request FROM BYTE: true once the board has received BYTE
# after line FROM of its log.
compositor_wait_request() {
  for _ in $(seq 50); do
    sed -n "$(($1 + 1)),\$p" "$compositor_sim_log" | grep -q " $2\$" && return 0
    sleep 0.1
  done
  return 1
}

# compositor_start_ostrel NAME [VAR=VALUE...]: the program as its user starts
# it, connected (Enter on the dialog's presets, then on the message) and
# sampling, as the board tells; its pid in ostrel_pid, its output in
# compositor_dir/NAME.out.
compositor_start_ostrel() {
  local name=$1 from
  shift
  from=$(wc -l <"$compositor_sim_log")
  "${compositor_as_user[@]}" env HOME="$compositor_dir/home" XDG_CONFIG_HOME="$compositor_dir/home/.config" \
    XDG_RUNTIME_DIR="$compositor_dir/home/runtime" OSTREL2_PORTS="$compositor_dir/ports" \
    WAYLAND_DISPLAY="$compositor_wayland" DISPLAY="$compositor_x" XAUTHORITY="$compositor_xauthority" \
    "$@" "$compositor_dir/ostrel2" \
    >"$compositor_dir/$name.out" 2>&1 &
  ostrel_pid=$!
  session_pids+=("$ostrel_pid")
  compositor_wait_title "Ostrel - For Zorvik"
  sleep 0.5
  compositor_ask key alt+c Return
  compositor_wait_title "Connect to Zorvik"
  compositor_ask key Return
  compositor_wait_request "$from" 0x64 || session_fail "$name did not connect on $compositor_name"
  compositor_wait_title "Ostrel2\""
  compositor_ask key Return
  sleep 0.5
  compositor_ask key alt+c Right Right Return
  compositor_wait_request "$from" 0x61 || session_fail "$name did not start sampling on $compositor_name"
  kill -0 "$ostrel_pid" 2>/dev/null || session_fail "$name ended: $(tail -3 "$compositor_dir/$name.out")"
}

# Connection > Exit, or an end by signal where the menu does not end it.
compositor_stop_ostrel() {
  compositor_ask key alt+c x
  for _ in $(seq 50); do kill -0 "$ostrel_pid" 2>/dev/null || break; sleep 0.1; done
  session_stop "$ostrel_pid"
}

# The Wayland floor at BAUD, sampling from its start; its pid in floor_pid,
# its once-a-second counts in compositor_dir/floor.out.
compositor_start_floor() {
  "${compositor_as_user[@]}" env WAYLAND_DISPLAY="$compositor_wayland" OSTREL2_PORTS="$compositor_dir/ports" \
    "$compositor_dir/wayland_floor" --baud "$1" >"$compositor_dir/floor.out" 2>"$compositor_dir/floor.err" &
  floor_pid=$!
  session_pids+=("$floor_pid")
}

# The input client first (mutter ends its remote desktop session when the
# client leaves), then the compositor, which ends its Xwayland and removes
# its X display's lock, then the rest of mutter's session.
compositor_stop() {
  if [ -n "$compositor_input_pid" ]; then
    local fd=${COMPOSITOR_INPUT[1]:-}
    if [ -n "$fd" ]; then exec {fd}>&-; fi
    wait "$compositor_input_pid" 2>/dev/null || true
    compositor_input_pid=""
  fi
  if [ -n "$compositor_pid" ]; then
    kill "$compositor_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$compositor_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$compositor_pid" 2>/dev/null || true
    compositor_pid=""
  fi
  if [ -n "$compositor_session_pid" ]; then
    kill -- "-$compositor_session_pid" 2>/dev/null || true
    wait "$compositor_session_pid" 2>/dev/null || true
    compositor_session_pid=""
  fi
}
