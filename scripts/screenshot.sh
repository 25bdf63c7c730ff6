#!/bin/sh
# Starts the simulator under Xvfb in its build folder (where the demo routes
# are) and saves a screenshot of the whole screen.
# Usage: scripts/screenshot.sh OUT.png [SECONDS] [PROGRAM]
set -e
out=$(realpath "${1:?output file}"); wait=${2:-2}; prog=$(realpath "${3:-build/fernoa4}")
display=:$((90 + $$ % 9))
Xvfb $display -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 0.5
cd "$(dirname "$prog")"
DISPLAY=$display SDL_AUDIODRIVER=dummy "$prog" &
app=$!
sleep "$wait"
DISPLAY=$display import -window root "$out"
kill $app 2>/dev/null || true
