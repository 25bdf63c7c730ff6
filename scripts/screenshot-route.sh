#!/bin/sh
# Starts the simulator under Xvfb on a small screen, enters a route and a
# section on the console's keypad, presses "リセット", waits out the lamp
# test, presses "データ送り" a number of times and saves a screenshot.
# Needs xdotool. Usage: scripts/screenshot-route.sh OUT.png [ROUTE] [SECTION] [STEPS]
set -e
out=$(realpath "${1:?output file}"); route=${2:-1}; section=${3:-1}; steps=${4:-2}
cd "$(dirname "$0")/../build"
display=:$((80 + $$ % 9))
Xvfb $display -screen 0 880x420x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null' EXIT
sleep 0.5
export DISPLAY=$display
SDL_AUDIODRIVER=dummy ./fernoa4 &
app=$!
sleep 1.5
console=$(xdotool search --name '集中操作盤' | head -1)
# Centres of the keypad keys, "リセット" and "データ送り" in the console.
click() { xdotool mousemove --window "$console" "$1" "$2" click 1; sleep 0.15; }
key() {
    case $1 in
        7) click 39 47 ;; 8) click 71 47 ;; 9) click 103 47 ;;
        4) click 39 74 ;; 5) click 71 74 ;; 6) click 103 74 ;;
        1) click 39 102 ;; 2) click 71 102 ;; 3) click 103 102 ;;
        0) click 39 130 ;; route) click 71 130 ;; section) click 103 130 ;;
    esac
}
key route
for d in $(echo "$route" | sed 's/./& /g'); do key "$d"; done
key section
for d in $(echo "$section" | sed 's/./& /g'); do key "$d"; done
click 70 156
sleep 3.6
i=0
while [ $i -lt "$steps" ]; do click 205 58; i=$((i + 1)); done
sleep 0.5
import -window root "$out"
