# On a Croatian layout the key where a US keyboard has ] (X keycode 35) types đ, and its character
# code is the game's code for Up. It is none of the game's keys: pressed and held in READY it
# starts no round, and pressed and held in play it thrusts no ship; Up, A and 1 keep working.
#
# What the key must not do never shows, so the script reads the game's own time off the screen:
# player 2 turns on the spot at 5 radians a second while A is held, counter-clockwise, and each
# time its nose is seen in the next quarter (up right, up left, down left, down right), it has
# passed one more axis. Between the first and the n-th axis passed lie n - 1 quarter turns, at
# least 0.31 s of game time each. A start request turns into play within half a music phrase
# (2.67 s), and a thrust moves player 1 off its place at once.
set -u
. "$(dirname "$0")/lib/game.sh"

DSTROKE=35

setxkbmap -layout hr || fail "setxkbmap failed"
keymap=$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null)
grep -q '<AD12> = 35;' <<<"$keymap" || fail "keycode 35 is not the key where a US keyboard has ]"
awk '/key <AD12>/,/};/' <<<"$keymap" | grep -q '\[ *dstroke' || fail "keycode 35 does not type đ"

SHOT="$SCRATCH/shot.png"
know_ship_colours

# The quarter player 2's nose points into in SHOT, counter-clockwise from 0 (up right) to 3 (down
# right); nothing while the ship is not wholly below the banner (as early in the zoom) or its nose
# is near an axis. The crop holds no banner pixel and nothing of player 1's ship at rest.
nose_quarter() {
    pixels_in "$SHOT" 770 433 110 67 $SHIP_COLOURS / "$COCKPIT_COLOUR" |
        awk '$1 > 800 && $4 > 10 { dx = $5 - $2; dy = $6 - $3
             if (dx > 3 && dy < -3) print 0; else if (dx < -3 && dy < -3) print 1
             else if (dx < -3 && dy > 3) print 2; else if (dx > 3 && dy > 3) print 3 }'
}

# A digest of the pixels around player 1's ship at its spawn point, in play. The box stops short
# of the go banner, which fades out beside it during the first second of play.
ship1() { convert "$SHOT" -crop 100x70+400+235 +repage -format '%#' info:; }

AXES=0
LAST_QUARTER=""
# One look: runs CHECK on a new screenshot (it fails the script when the screen shows what must
# not happen), then counts the axes the nose has passed since the last look; true after COUNT.
# Three quarters on reads as a look back that the noise of the picture could give; it counts
# nothing and keeps the last quarter, as does a whole turn between two looks: the count never
# runs ahead of the game.
turned_through() { # COUNT CHECK...
    local count=$1 quarter ahead
    shift
    screenshot "$SHOT"
    "$@"
    quarter=$(nose_quarter)
    if [ -n "$quarter" ]; then
        if [ -z "$LAST_QUARTER" ]; then
            LAST_QUARTER=$quarter
        else
            ahead=$(((quarter - LAST_QUARTER + 4) % 4))
            if [ $ahead -eq 1 ] || [ $ahead -eq 2 ]; then
                AXES=$((AXES + ahead))
                LAST_QUARTER=$quarter
            fi
        fi
    fi
    [ $AXES -ge "$count" ]
}

# Turns player 2 with A held until its nose has passed COUNT axes, so that at least COUNT - 1
# quarter turns of game time have passed, with CHECK on every screenshot. Each axis may take up to
# HANG_LIMIT: on a busy machine the looks come seconds apart and can miss a whole turn.
while_turning() { # COUNT CHECK...
    local goal=$1
    shift
    AXES=0
    LAST_QUARTER=""
    xdotool keydown a
    while [ $AXES -lt "$goal" ]; do
        wait_until $HANG_LIMIT turned_through $((AXES + 1)) "$@" ||
            fail "player 2 did not turn with A held ($AXES of $goal axes passed)"
    done
    xdotool keyup a
}

held_still_ready() { banner_in "$SHOT" ready.png || fail "đ held in READY started the round"; }

RESTING_SHIP1=""
ship1_resting() {
    banner_in "$SHOT" p2_wins.png && fail "đ held in play took player 1 into a wall"
    [ "$(ship1)" = "$RESTING_SHIP1" ] || fail "đ held in play moved player 1"
}

not_ready() { ! banner_is ready.png; }

SDL_AUDIODRIVER=dummy start_game
wait_window >/dev/null

wait_until $HANG_LIMIT banner_is ready.png || fail "no ready banner"
# Up still starts the round, once the READY has lasted 2 s, and held it takes player 1 into the
# bottom wall.
wait_until $HANG_LIMIT start_pressed Up || fail "Up did not start the round"
xdotool keydown Up
wait_until $HANG_LIMIT banner_is p2_wins.png || fail "Up held did not take player 1 into a wall"
xdotool keyup Up

# The second READY takes a press at once: the first round was started after 2 s of READY.
wait_until $HANG_LIMIT banner_is ready.png || fail "no ready banner for the second round"
xdotool keydown $DSTROKE
while_turning 12 held_still_ready
xdotool keyup $DSTROKE
echo "đ held through the second READY: no start"

# Player 2's 1 starts the round without moving anyone: in READY a shot press only asks for the
# start.
xdotool key 1
wait_until $HANG_LIMIT not_ready || fail "1 did not start the second round"
# The first frame of play still has the camera where the zoom left it. Once player 2 has turned,
# steps of play have run, and the camera rests on the two ships.
while_turning 1 true
RESTING_SHIP1=$(ship1)
xdotool keydown $DSTROKE
while_turning 6 ship1_resting
xdotool keyup $DSTROKE
echo "đ held in play: player 1 stayed where it was"

stop_game key:Escape $HANG_LIMIT
echo PASS
