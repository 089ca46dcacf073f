# F held down for seconds switches full screen on every repeat; the switches must not queue up
# behind the key, so once it is let go, Escape still ends the game promptly.
set -u
. "$(dirname "$0")/lib/game.sh"
export SDL_AUDIODRIVER=dummy

start_game
win=$(wait_window)
xdotool windowfocus "$win" 2>/dev/null
# The keys reach the game: G shows the options panel (a bound for a very busy machine only).
xdotool key g
wait_until 30 options_panel_shown || fail "no options panel after G"
# A key-down every 40 ms for 10 s, the X server's usual repeat rate, whatever its own repeat
# settings are; the key comes up once at the end.
xdotool keydown --delay 40 $(printf 'f %.0s' $(seq 1 250))
xdotool keyup f
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while F was held"
# Generous against a busy machine: the switches queued up behind the key took 18 s on an idle one.
stop_game key:Escape 10
echo "PASS"
