# A build of the game whose joystick subsystem fails to start says so once on stderr, plays on
# with the keyboard and quits cleanly on Escape.
set -u
. "$(dirname "$0")/lib/game.sh"
exe="$(dirname "$1")/vor_fault_no_joysticks"
[ -x "$exe" ] || fail "no $exe: tests/faults is not part of the build"
export SDL_AUDIODRIVER=dummy

start_game "$exe"
wait_window >/dev/null
# Into READY and past its two seconds, then a start request, thrust and a shot.
sleep $((8 * TIME_SCALE))
xdotool key Return
sleep $((3 * TIME_SCALE))
xdotool keydown Up
sleep 0.5
xdotool keyup Up
xdotool key Return
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
# Gamepads are looked for again every few steps; the failure is reported only the first time.
said=$(grep -c "Joysticks are not available: no joystick driver could be initialised" "$GAME_LOG")
[ "$said" -eq 1 ] || fail "the joystick failure was reported $said times"
stop_game key:Escape 2
echo "PASS"
