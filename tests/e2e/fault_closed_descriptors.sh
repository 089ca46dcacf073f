# Started with its standard descriptors closed, the game still shows its title and quits on
# Escape. With no sound card the audio fallback writes its line to stderr, which would land in
# whatever the game opened first on descriptor 2 (the X connection, for one).
set -u
. "$(dirname "$0")/lib/game.sh"

without_sound_card

# Waiting for the title ends early when the game does.
title_or_end() { banner_is title.png || game_ended; }

for closed in "2" "0 1 2"; do
    redirections="3>&-" # the display file of tests/with-xvfb, which a user's shell would not pass on
    for fd in $closed; do redirections+=" $fd>&-"; done
    eval "env --default-signal=INT \"\$GAME_EXE\" $redirections &"
    GAME_PID=$!
    # The title shows for five seconds of game time after the first frame.
    wait_until 30 title_or_end || fail "closed $closed: no title on screen"
    game_running || fail "closed $closed: the game ended"
    stop_game key:Escape $HANG_LIMIT
    echo "closed $closed: title shown, quit on Escape"
done
echo "PASS"
