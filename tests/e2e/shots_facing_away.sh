# Both players turn their backs on each other and press shoot 60 times each in quick succession:
# every shot's recoil adds to the speed at which each ship heads for a wall, which it must still
# touch and die at, so the round ends with a winner's banner.
set -u
. "$(dirname "$0")/lib/game.sh"
exe=$1

either_wins() { banner_is p1_wins.png || banner_is p2_wins.png; }

SDL_AUDIODRIVER=dummy start_game "$exe"
wait_window >/dev/null
wait_until $HANG_LIMIT banner_is ready.png || fail "no ready banner"

# Half a turn each at 5 radians a second, while READY lets the ships turn: from facing each other
# to facing apart (less on a slow machine, which runs fewer steps; any heading leads to a wall).
xdotool keydown Left keydown a
sleep 0.63
xdotool keyup Left keyup a

# Shoot counts as the start request once READY has lasted two seconds of game time.
start_pressed() { xdotool key Return; ! banner_is ready.png; }
wait_until $HANG_LIMIT start_pressed || fail "play did not start"

# A burst, taken in a few frames: each frame's presses all count before its steps, so the ships
# reach hundreds of units a second, at which one 16 ms substep carries a ship farther than a wall
# is thick.
keys=()
for _ in $(seq 1 60); do keys+=(Return 1); done
xdotool key --delay 1 "${keys[@]}"

wait_until $HANG_LIMIT either_wins || fail "no winner's banner after both players fired 60 shots"

stop_game key:Escape 1
echo PASS
