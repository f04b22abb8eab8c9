# What scripts/memory-day and scripts/memory-collect share: the stand-in
# service of a long day and the resident memory of a program with its
# browser processes every simulated hour. Sourced by them, not run; they
# set `build` (the build folder) and `home` (the program folder) first.

# Starts ovat-sim with the options of "$home/ovat-sim.conf" and its clock
# stopped; sets sim_pid, entry (the entry address) and base (the address of
# its control endpoint).
sim_start() {
  "$build/sim/ovat-sim" --port 0 --control --speed 0 --config "$home/ovat-sim.conf" \
    >"$home/ovat-sim.out" 2>"$home/ovat-sim.log" &
  sim_pid=$!
  entry=""
  for _ in $(seq 100); do
    entry=$(sed -n 's/^listening on //p' "$home/ovat-sim.out")
    [[ -n $entry ]] && break
    sleep 0.1
  done
  [[ -n $entry ]] || { echo "ovat-sim did not start" >&2; return 1; }
  base=${entry%%/keiba*}
}

# The service's clock, "HH:MM:SS".
sim_clock() {
  curl -fsS "$base/_sim/clock" 2>/dev/null | sed -n 's/.*"clock":"\([0-9:]*\)".*/\1/p'
}

# Resident memory (KiB) of a process and of all its descendants; 0 for one
# that has just ended (gone, or a zombie without memory).
rss() {
  local pid=$1 total child
  total=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  total=${total:-0}
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
    total=$((total + $(rss "$child")))
  done
  echo "$total"
}

# While process `pid` runs: at every new hour of the service's clock, a line
# with the hour, the resident memory of the process (headed `name`) and of
# the process with its browser processes, then the highest the latter was
# during the hour before (read every second: a browser's page processes
# come and go, so one reading at the hour may fall between pages). A last
# line "end" gives the highest of the hour the process ended in.
memory_curve() {
  local pid=$1 name=$2 last="" hour all peak=0
  printf '%-9s %14s %14s %14s\n' "sim time" "$name KiB" "with browser" "hour's peak"
  while kill -0 "$pid" 2>/dev/null; do
    hour=$(sim_clock || true)
    hour=${hour:0:2}
    all=$(rss "$pid")
    if [[ -n $hour && $hour != "$last" ]]; then
      printf '%-9s %14s %14s %14s\n' "$hour:00" \
        "$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)" "$all" \
        "$([[ -n $last ]] && echo "$peak" || echo -)"
      last=$hour
      peak=0
    fi
    ((all > peak)) && peak=$all
    sleep 1
  done
  printf '%-9s %14s %14s %14s\n' end - - "$peak"
}
