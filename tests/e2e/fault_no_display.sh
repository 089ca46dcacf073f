# With no display to show the window on, the game says so in one line, naming the variable that
# is missing, and ends with status 1 instead of running unseen. A caller who asks for a driver
# that draws into memory on purpose still gets it.
set -u
. "$(dirname "$0")/lib/game.sh"
exe=$1
export SDL_AUDIODRIVER=dummy
# An empty runtime directory, so that no Wayland compositor of the machine is found by its
# default socket name.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime

# Waits up to $1 seconds for the game to end by itself; its exit status goes to $status.
wait_end() {
    local deadline=$((SECONDS + $1 * TIME_SCALE))
    while kill -0 "$GAME_PID" 2>/dev/null; do
        [ $SECONDS -gt $deadline ] && fail "still running $1 s after the start"
        sleep 0.05
    done
    wait "$GAME_PID"
    status=$?
    GAME_PID=""
}

# DISPLAY to give (- for none) | words the one line must hold
cases=(
    "-|DISPLAY WAYLAND_DISPLAY"
    ":4093|DISPLAY=:4093 WAYLAND_DISPLAY"
)
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
for row in "${cases[@]}"; do
    display=${row%%|*}
    if [ "$display" = - ]; then unset DISPLAY; else export DISPLAY=$display; fi
    start_game "$exe"
    wait_end 5
    [ "$status" -eq 1 ] || fail "DISPLAY $display: exit status $status, not 1"
    [ "$(wc -l <"$GAME_LOG")" -eq 1 ] || fail "DISPLAY $display: not one line on stderr"
    grep -qi "no display" "$GAME_LOG" || fail "DISPLAY $display: the line does not say it"
    for word in ${row#*|}; do
        grep -qw -- "$word" "$GAME_LOG" || fail "DISPLAY $display: the line does not name $word"
    done
    echo "DISPLAY $display: $(cat "$GAME_LOG")"
done

# Asked for by name, the memory-only driver runs the game, which quits cleanly as ever.
unset DISPLAY
export SDL_VIDEODRIVER=offscreen
start_game "$exe"
sleep $((3 * TIME_SCALE))
kill -0 "$GAME_PID" 2>/dev/null || fail "offscreen on request: the game ended"
stop_game TERM 2
echo "offscreen on request: ran and quit"
echo "PASS"
