# The game's output goes into a pipe whose reader has gone, as under `vor 2>&1 | head -n1` once
# head has its line: with no sound card the game writes its audio lines at start, and a failed
# write must not end it. It plays on into READY and quits on Escape with status 0.
set -u
. "$(dirname "$0")/lib/game.sh"

without_sound_card

# head takes the first line and is gone before the game starts, so that every line the game
# writes meets a closed pipe; in a plain pipeline head might read them all before it exits.
mkfifo "$SCRATCH/log"
head -n1 <"$SCRATCH/log" >"$SCRATCH/first" &
reader=$!
exec 4>"$SCRATCH/log"
echo "the line head takes" >&4
wait "$reader"
[ -s "$SCRATCH/first" ] || fail "head read nothing"

env --default-signal=INT "$GAME_EXE" >&4 2>&4 4>&- &
GAME_PID=$!
exec 4>&-

ready_or_ended() { ! game_running || banner_is ready.png; }
wait_until $HANG_LIMIT ready_or_ended || fail "no ready banner"
if ! game_running; then
    wait "$GAME_PID"
    status=$?
    GAME_PID=""
    fail "the game ended with status $status before READY"
fi
stop_game key:Escape $HANG_LIMIT
echo PASS
