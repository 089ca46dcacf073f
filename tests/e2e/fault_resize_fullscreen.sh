# The window resized to odd sizes and switched in and out of full screen many times: the game
# keeps running and drawing and quits cleanly on Escape.
set -u
. "$(dirname "$0")/lib/game.sh"
export SDL_AUDIODRIVER=dummy

sizes=("640 360" "1920 1080" "300 200" "1 1" "1280 100" "100 720" "2000 50" "1280 720")
start_game
win=$(wait_window)
# Each size is on screen before the switch's key goes out; the game takes the sizes and switches
# in at its own pace, several between two frames on a busy machine. Its frames cannot show which
# size they were drawn for: full screen leaves the window as it is under Xvfb, which runs no
# window manager, while the game draws for the whole screen.
for round in 1 2 3; do
    for size in "${sizes[@]}"; do
        # Keys go to the focused window, wherever the pointer is once the window has shrunk.
        xdotool windowfocus "$win" 2>/dev/null
        # shellcheck disable=SC2086
        xdotool windowsize --sync "$win" $size
        xdotool key f
        game_running || fail "the game ended at size $size, round $round"
    done
done
# An even number of switches: back out of full screen, at the game's own size.
switches=$((3 * ${#sizes[@]}))
xdotool windowfocus "$win" 2>/dev/null
[ $((switches % 2)) -eq 0 ] || xdotool key f
xdotool windowsize "$win" 1280 720
# The game works through the queued switches and sizes at its own pace.
corner_grey() { [ "$(pixel 5 5)" = "178,178,178" ]; }
wait_until $HANG_LIMIT corner_grey || fail "corner pixel is $(pixel 5 5) after the resizing"
game_running || fail "the game ended"
stop_game key:Escape $HANG_LIMIT
echo "PASS"
