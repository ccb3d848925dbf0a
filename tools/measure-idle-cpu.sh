#!/usr/bin/env bash
# CPU used by the toolkit's GUI thread while the widget gallery is open and
# nobody touches it. Starts the gallery (under an X server: run this through
# tools/with-xvfb.sh when DISPLAY is unset), waits until it is up, then reads
# the GUI thread's user and system ticks from /proc/<pid>/task/<tid>/stat
# twice, SECONDS apart, and prints the share of one core it used.
#   usage: tools/measure-idle-cpu.sh [GALLERY] [SECONDS]
set -euo pipefail
gallery=${1:-build/x86_64/vornix-gallery}
seconds=${2:-20}
thread_name=vornix-gui

out=$(mktemp)
"$gallery" >"$out" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -f "$out"' EXIT

for _ in $(seq 1 100); do
  grep -q '^ready' "$out" && break
  sleep 0.1
done
grep -q '^ready' "$out" || { echo "the gallery did not come up:" >&2; cat "$out" >&2; exit 1; }

tid=""
for t in /proc/"$pid"/task/*; do
  if [ "$(cat "$t/comm" 2>/dev/null)" = "$thread_name" ]; then tid=${t##*/}; fi
done
[ -n "$tid" ] || { echo "no thread named $thread_name in process $pid" >&2; exit 1; }

# Fields 14 and 15 of stat (after the parenthesised name) are utime and stime.
ticks() { sed 's/^.*) //' "/proc/$pid/task/$tid/stat" | awk '{ print $12 + $13 }'; }
hz=$(getconf CLK_TCK)
sleep 1  # let start-up painting settle
t0=$(ticks); s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks); s1=$(date +%s.%N)
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$hz" -v tid="$tid" 'BEGIN {
  cpu = (t1 - t0) / hz; wall = s1 - s0;
  printf "GUI thread %s: %.3f s CPU in %.1f s wall = %.3f%% of one core (%d ticks at %d Hz)\n",
         tid, cpu, wall, 100 * cpu / wall, t1 - t0, hz }'
