# With no display to show the window on, the game says so in one line, naming the variable that
# is missing, and ends with status 1 instead of running unseen. A display it can reach, with no
# driver named, opens the window as on a player's desktop. A caller who asks for a driver that
# draws into memory on purpose still gets it.
set -u
. "$(dirname "$0")/lib/game.sh"
# The runner's display, which the game can reach.
reachable=$DISPLAY
export SDL_AUDIODRIVER=dummy
# An empty runtime directory, so that no Wayland compositor of the machine is found by its
# default socket name.
export XDG_RUNTIME_DIR="$SCRATCH/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# DISPLAY to give (- for none) | words the one line must hold
cases=(
    "-|DISPLAY WAYLAND_DISPLAY"
    ":4093|DISPLAY=:4093 WAYLAND_DISPLAY"
)
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
for row in "${cases[@]}"; do
    display=${row%%|*}
    if [ "$display" = - ]; then unset DISPLAY; else export DISPLAY=$display; fi
    start_game
    wait_game_end $HANG_LIMIT "after the start with DISPLAY $display"
    [ "$GAME_STATUS" -eq 1 ] || fail "DISPLAY $display: exit status $GAME_STATUS, not 1"
    [ "$(wc -l <"$GAME_LOG")" -eq 1 ] || fail "DISPLAY $display: not one line on stderr"
    grep -qi "no display" "$GAME_LOG" || fail "DISPLAY $display: the line does not say it"
    for word in ${row#*|}; do
        grep -qw -- "$word" "$GAME_LOG" || fail "DISPLAY $display: the line does not name $word"
    done
    echo "DISPLAY $display: $(cat "$GAME_LOG")"
done

# The display that is there, and no driver named: the check lets the game through to its window.
export DISPLAY=$reachable
start_game
wait_window >/dev/null
stop_game TERM $HANG_LIMIT
echo "DISPLAY $DISPLAY: the window appeared, and the game quit"

# Asked for by name, the memory-only driver runs the game, which quits cleanly as ever.
unset DISPLAY
export SDL_VIDEODRIVER=offscreen
# Nothing shows, but the GL driver that the game loads once it has its window tells that it got
# past the check for a display.
gl_driver_loaded() {
    game_running || fail "offscreen on request: the game ended"
    grep -q "/dri/" "/proc/$GAME_PID/maps" 2>/dev/null
}
start_game
wait_until $HANG_LIMIT gl_driver_loaded || fail "offscreen on request: no GL driver loaded"
stop_game TERM $HANG_LIMIT
echo "offscreen on request: ran and quit"
echo "PASS"
