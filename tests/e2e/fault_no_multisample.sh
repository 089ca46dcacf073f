# On an X server that offers no multisample visual the game opens its window without
# multisampling, runs and quits cleanly on Escape. Such a server is an Xvfb whose GLX runs on
# Mesa's softpipe, which has no multisampling; the game itself still draws with the default
# driver. A probe that opens a window the game's way shows the difference.
set -u
. "$(dirname "$0")/lib/game.sh"
here=$(cd "$(dirname "$0")" && pwd)

probe="$(dirname "$GAME_EXE")/vor_fault_window_samples"
if [ "${2:-}" != --inner ]; then
    [ -x "$probe" ] || fail "no $probe: tests/faults is not part of the build"
    samples=$("$probe") || fail "the probe opened no window"
    [ "$samples" -gt 0 ] || fail "the ordinary server already offers no multisampling ($samples)"
    GALLIUM_DRIVER=softpipe "$here/../with-xvfb" env -u GALLIUM_DRIVER bash "$0" "$GAME_EXE" --inner
    exit
fi
samples=$("$probe") || fail "the probe opened no window"
[ "$samples" = 0 ] || fail "this server still gives $samples samples"
export SDL_AUDIODRIVER=dummy

start_game
win=$(wait_window)
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1280x720" ] || fail "window is $geometry"
# The scene draws and the game goes on in its own time: the title, then the ready banner (which
# stays until somebody presses start). How soon it comes depends on the machine, so the first look
# may already find it.
banner_is title.png || banner_is ready.png || fail "neither the title nor the ready banner shows"
wait_until $HANG_LIMIT banner_is ready.png ||
    fail "no ready banner $((HANG_LIMIT * TIME_SCALE)) s after the first frame"
game_running || fail "the game ended"
stop_game key:Escape $HANG_LIMIT
echo "PASS"
