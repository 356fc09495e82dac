# shellcheck shell=bash
# Shell helpers that measure a running program for bench/figures: CPU from
# the scheduler's own count, the board's request rate from the simulator's
# byte log, sums over the windows of all rounds, and the table's rows.
# A figure is kept under a key (what ran, where, the pointer's place) and a
# field; fields add up over the windows measured under that key.

declare -A figures_sum=()

# Nanoseconds on a CPU of all the threads of PID: clock-tick sampling of
# /proc/PID/stat misjudges a program that wakes a hundred times a second in
# step with the tick. (%.0f: mawk's %d stops at 2^31.)
figures_cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%.0f", ns }'
}

# The run time of the threads of PID that Qt's Wayland client reads the display on.
figures_reader_ns() {
  local t ns=0
  for t in /proc/"$1"/task/*; do
    [ "$(cat "$t/comm" 2>/dev/null)" = WaylandEventThr ] &&
      ns=$((ns + $(awk '{ print $1 }' "$t/schedstat" 2>/dev/null || echo 0)))
  done
  echo "$ns"
}

figures_now_ns() { date +%s%N; }

# figures_sample_rate LOG FROM TO: the board's sample requests a second
# between two line counts of its log, from its own µs stamps.
figures_sample_rate() {
  sed -n "$(($2 + 1)),$3p" "$1" | awk '
    $2 == "0x61" { if (!n++) first = $1; last = $1 }
    END { if (n < 2 || last <= first) print "0"; else printf "%.2f", (n - 1) / (last - first) * 1e6 }'
}

# figures_add KEY FIELD VALUE
figures_add() {
  figures_sum[$1|$2]=$(awk -v a="${figures_sum[$1|$2]:-0}" -v b="$3" 'BEGIN { printf "%.0f", a + b * 1000 }')
}
# The sum as added (kept in thousandths, so that rates add up exactly).
figures_total() { awk -v s="${figures_sum[$1|$2]:-0}" 'BEGIN { printf "%.3f", s / 1000 }'; }
figures_mean() {
  awk -v s="${figures_sum[$1|$2]:-0}" -v n="${figures_sum[$1|windows]:-0}" 'BEGIN { printf "%.2f", (n > 0 ? s / n : 0) }'
}
# FIELD's nanoseconds as a share of a core over all the windows of KEY.
figures_percent() {
  awk -v used="${figures_sum[$1|$2]:-0}" -v ns="${figures_sum[$1|ns]:-0}" 'BEGIN { printf "%.2f", (ns > 0 ? used / ns * 100 : 0) }'
}
# FIELD's count a second over all the windows of KEY.
figures_per_s() {
  awk -v n="${figures_sum[$1|$2]:-0}" -v ns="${figures_sum[$1|ns]:-0}" 'BEGIN { printf "%.2f", (ns > 0 ? n / ns * 1e9 : 0) }'
}

# figures_window KEY PID SIMLOG [NAME=PID...] -- COMMAND...: one window of
# program PID, as long as COMMAND runs (a sleep, or a counter that watches
# for that long), added under KEY: the time, the program's CPU and that of
# its Wayland readers, the CPU of each server NAME, and the board's request
# rate. COMMAND's output is left in figures_seen.
figures_window() {
  local key=$1 pid=$2 log=$3 t0 c0 r0 l0 t1 server
  shift 3
  local -a servers=()
  while [ "$1" != -- ]; do servers+=("$1"); shift; done
  shift
  local -A s0=()
  for server in "${servers[@]}"; do s0[$server]=$(figures_cpu_ns "${server#*=}"); done
  t0=$(figures_now_ns) c0=$(figures_cpu_ns "$pid") r0=$(figures_reader_ns "$pid") l0=$(wc -l <"$log")
  figures_seen=$("$@") || return 1
  t1=$(figures_now_ns)
  figures_add "$key" windows 1
  figures_add "$key" ns $((t1 - t0))
  figures_add "$key" cpu $(($(figures_cpu_ns "$pid") - c0))
  figures_add "$key" readers $(($(figures_reader_ns "$pid") - r0))
  figures_add "$key" rate "$(figures_sample_rate "$log" "$l0" "$(wc -l <"$log")")"
  for server in "${servers[@]}"; do
    figures_add "$key" "${server%%=*}" $(($(figures_cpu_ns "${server#*=}") - ${s0[$server]}))
  done
}

# A field of COMMAND's "name value" lines.
figures_field() { awk -v k="$1" '$1 == k { print $2 }' <<<"$2"; }

figures_row() { printf '%s\t%s\t%s\t%s\t%s\n' "$@"; }
figures_verdict() { awk "BEGIN { exit !($1) }" && echo met || echo "NOT met"; }
figures_within() { figures_verdict "($1 - $2) / $2 <= 0.02 && ($2 - $1) / $2 <= 0.02"; }
# "A = R x" with R = A / B, or "A" alone when B is nothing to divide by.
figures_ratio() {
  awk -v a="$1" -v b="$2" -v u="$3" 'BEGIN { if (b > 0) printf "%s%s = %.2f x", a, u, a / b; else printf "%s%s", a, u }'
}
figures_label() { [ "$1" = outside ] && echo "pointer off window" || echo "pointer over view"; }
