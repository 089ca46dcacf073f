# With no sound device the game plays into SDL's dummy driver: through the title into READY,
# where the intro music starts, and it quits cleanly on Escape. Once with SDL's own choice of
# driver (ALSA, which finds no card here) and once with a driver that does not exist.
set -u
. "$(dirname "$0")/lib/game.sh"
exe=$1

for driver in default nonexistent; do
    if [ "$driver" = default ]; then
        unset SDL_AUDIODRIVER
    else
        export SDL_AUDIODRIVER=$driver
    fi
    start_game "$exe"
    wait_window >/dev/null
    # The title lasts five seconds; the intro starts as READY begins.
    sleep $((7 * TIME_SCALE))
    kill -0 "$GAME_PID" 2>/dev/null || fail "$driver: the game ended"
    [ "$(pixel 5 5)" != "0,0,0" ] || fail "$driver: nothing drawn"
    # A machine with a sound card opens it when SDL picks the driver.
    if [ "$driver" != default ] || [ ! -e /dev/snd ]; then
        grep -q "playing into the dummy driver instead" "$GAME_LOG" ||
            fail "$driver: no word of the fallback on stderr"
    fi
    stop_game key:Escape 2
    echo "$driver: ran and quit"
done
echo "PASS"
