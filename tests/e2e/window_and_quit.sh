# The real executable opens a 1280x720 window cleared to grey and ends cleanly on a quit request.
set -u
. "$(dirname "$0")/lib/game.sh"

for how in TERM INT; do
    start_game
    win=$(wait_window)
    geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = "1280x720" ] || fail "window is $geometry"
    # A corner outside the arena shows the clear colour.
    [ "$(pixel 5 5)" = "178,178,178" ] || fail "corner pixel is $(pixel 5 5)"
    stop_game "$how" $HANG_LIMIT
done
echo "PASS"
