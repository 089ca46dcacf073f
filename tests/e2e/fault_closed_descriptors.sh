# Started with its standard descriptors closed, the game still shows its title and quits on
# Escape. With no sound card the audio fallback writes its line to stderr, which would land in
# whatever the game opened first on descriptor 2 (the X connection, for one).
set -u
. "$(dirname "$0")/lib/game.sh"
exe=$1
generated="$(dirname "$exe")/generated"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A machine with a sound card would open it; a driver that does not exist falls back the same way.
if [ -e /dev/snd ]; then export SDL_AUDIODRIVER=nonexistent; else unset SDL_AUDIODRIVER; fi

# The title's most frequent opaque colour, and the banner's rectangle at 1280 by 720.
title_colour=$(convert "$generated/title.png" -format %c histogram:info: |
    awk '{ t = $2; gsub(/[()]/, "", t); split(t, c, ","); if (c[4] == 255) print $1 + 0, substr($3, 1, 7) }' |
    sort -nr | head -n1 | cut -d' ' -f2)
[ -n "$title_colour" ] || fail "no title colour"
title_pixels() {
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop 576x144+352+288 +repage -format %c histogram:info: |
        awk -v c="$title_colour" 'substr($3, 1, 7) == c { k += $1 } END { print k + 0 }'
}

for closed in "2" "0 1 2"; do
    redirections="3>&-" # the display file of tests/with-xvfb, which a user's shell would not pass on
    for fd in $closed; do redirections+=" $fd>&-"; done
    eval "env --default-signal=INT \"\$exe\" $redirections &"
    GAME_PID=$!
    # The title shows for five seconds of game time after the first frame.
    deadline=$((SECONDS + 30 * TIME_SCALE))
    until [ "$(title_pixels)" -gt 1000 ]; do
        kill -0 "$GAME_PID" 2>/dev/null || fail "closed $closed: the game ended"
        [ $SECONDS -gt $deadline ] && fail "closed $closed: no title on screen"
        sleep 0.1
    done
    stop_game key:Escape 2
    echo "closed $closed: title shown, quit on Escape"
done
echo "PASS"
