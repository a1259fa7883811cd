#!/usr/bin/env bash
# CPU used by the game sitting idle at the main menu in a real window: starts its own Xvfb
# (1280x720x24, Mesa llvmpipe), lets the game boot and settle, then reads the process's CPU
# time over a window of wall time. Prints the figure with the machine's core count; it never
# passes or fails.
# usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS] [SETTLE_SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-10}
settle=${3:-4}
game=$build/app/outpost
[ -x "$game" ] || { echo "no game binary at $game: build first" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing: tools/setup installs it" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number of our own.
display=""
for n in $(seq 70 120); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 2; }
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

DISPLAY=$display SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/data" >"$work/log" 2>&1 &
game_pid=$!
sleep "$settle"
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended early:" >&2; cat "$work/log" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
before=$(cpu)
t0=$(date +%s.%N)
sleep "$seconds"
after=$(cpu)
t1=$(date +%s.%N)
awk -v b="$before" -v a="$after" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v cores="$(nproc)" \
  'BEGIN { wall = t1 - t0; used = (a - b) / hz;
           printf "idle main menu: %.2f cores busy (%.2f s CPU over %.1f s wall), machine has %d cores\n",
                  used / wall, used, wall, cores }'
