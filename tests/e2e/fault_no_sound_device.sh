# With no sound device the game plays into SDL's dummy driver: through the title into READY,
# where the intro music starts, and it quits cleanly on Escape. Once with SDL's own choice of
# driver (ALSA, which finds no card here) and once with a driver that does not exist.
set -u
. "$(dirname "$0")/lib/game.sh"

walls_gone() {
    local red
    red=$(import -window root png:- | convert - -fill black +opaque "#FF0000" -fill white \
        -opaque "#FF0000" -format '%[fx:int(mean*w*h+0.5)]' info:)
    [ "$red" -eq 0 ]
}

for driver in default nonexistent; do
    if [ "$driver" = default ]; then
        unset SDL_AUDIODRIVER
    else
        export SDL_AUDIODRIVER=$driver
    fi
    start_game
    wait_window >/dev/null
    # The intro starts as READY begins; the camera zooms in after it, until the red walls have
    # left the view.
    wait_until $HANG_LIMIT banner_is ready.png || fail "$driver: no ready banner"
    wait_until $HANG_LIMIT walls_gone || fail "$driver: the camera did not zoom in"
    game_running || fail "$driver: the game ended"
    # A machine with a sound card opens it when SDL picks the driver.
    if [ "$driver" != default ] || [ ! -e /dev/snd ]; then
        grep -q "playing into the dummy driver instead" "$GAME_LOG" ||
            fail "$driver: no word of the fallback on stderr"
    fi
    stop_game key:Escape $HANG_LIMIT
    echo "$driver: ran and quit"
done
echo "PASS"
