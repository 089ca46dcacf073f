# A build of the game whose joystick subsystem fails to start says so once on stderr, plays on
# with the keyboard and quits cleanly on Escape.
set -u
. "$(dirname "$0")/lib/game.sh"
exe="$(dirname "$GAME_EXE")/vor_fault_no_joysticks"
[ -x "$exe" ] || fail "no $exe: tests/faults is not part of the build"
export SDL_AUDIODRIVER=dummy

start_game "$exe"
wait_window >/dev/null
# Into READY, then a start request once its two seconds are over (earlier presses do nothing),
# a shot, and thrust until the round has a winner: player 1 flies into a wall, or its pellets
# knock player 2 into one. The round lasts far more steps than the gamepads' detection period.
wait_until $HANG_LIMIT banner_is ready.png || fail "no ready banner"
wait_until $HANG_LIMIT start_pressed Return || fail "the keyboard did not start play"
xdotool key Return keydown Up
wait_until $HANG_LIMIT either_wins || fail "the keyboard's shot and thrust ended no round"
xdotool keyup Up
game_running || fail "the game ended"
# Gamepads are looked for again every few steps; the failure is reported only the first time.
said=$(grep -c "Joysticks are not available: no joystick driver could be initialised" "$GAME_LOG")
[ "$said" -eq 1 ] || fail "the joystick failure was reported $said times"
stop_game key:Escape $HANG_LIMIT
echo "PASS"
