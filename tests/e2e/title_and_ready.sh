# The real executable shows the title over the whole arena in silence, then the ready banner while
# the camera zooms in on the two ships, upper left and lower right of the centre and facing each
# other; the intro music starts with the ready banner. The sound is captured with SDL's disk audio
# driver, which writes the mix to a file as it goes. Neither the game's time nor the capture keeps
# pace with the wall clock on a busy machine, so what is checked is the order of what is seen and
# heard; how long the title and the zoom last is the in-process tests' job.
# Set KEEP_SHOTS=DIR to keep the screenshots.
set -u
. "$(dirname "$0")/lib/game.sh"
[ -f "$GENERATED/player.png" ] || fail "no generated pictures next to $GAME_EXE"

shots=${KEEP_SHOTS:-$SCRATCH}
mkdir -p "$shots"

# The colours that tell the pictures apart on screen, taken from the generated pictures: the
# most frequent opaque colour of a banner, every opaque colour of the resting ship's cell, and
# its most frequent blue (the cockpit, at the ship's nose).
title_colour=$(opaque_colours "$GENERATED/title.png" | head -n1 | cut -d' ' -f1)
ready_colour=$(opaque_colours "$GENERATED/ready.png" | head -n1 | cut -d' ' -f1)
ship_colours=$(ship_colours)
cockpit_colour=$(cockpit_colour)
[ -n "$title_colour" ] && [ -n "$ready_colour" ] && [ -n "$cockpit_colour" ] || fail "no marker colours"

count_of() { echo "$1" | cut -d' ' -f1; }
# Just the count, from the histogram, which is much quicker than listing every pixel.
count_in() { # FILE X Y W H COLOURS...
    local file=$1 geometry="${4}x${5}+${2}+${3}"
    shift 5
    convert "$file" -crop "$geometry" +repage -format %c histogram:info: |
        awk -v colours="$*" '
            BEGIN { n = split(colours, c, " "); for (i = 1; i <= n; i++) want[c[i]] = 1 }
            substr($3, 1, 7) in want { k += $1 }
            END { print k + 0 }'
}

# The banner's rectangle at 1280 by 720.
banner="352 288 576 144"

capture="$SCRATCH/audio.raw"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$capture"
# Whether the capture holds anything but silence so far.
heard() { [ -f "$capture" ] && [ "$(tr -d '\000' <"$capture" | head -c 1 | wc -c)" -gt 0 ]; }

start_game
wait_window >/dev/null

# The title, with the camera at its farthest: the arena's red walls in view. Nothing is heard until
# READY begins. The capture is read before each screenshot, and the game starts the music only in
# the frame after the one that first draws the ready banner, once that one has gone to the X
# server; so sound found before a screenshot that still shows the title was played during it.
title_shots=0
# One look: true once the ready banner shows, false while the title still does.
ready_after_title() {
    local was_heard=no
    heard && was_heard=yes
    screenshot "$SCRATCH/poll.png"
    if [ "$(count_in "$SCRATCH/poll.png" $banner "$ready_colour")" -gt 500 ]; then
        cp "$SCRATCH/poll.png" "$shots/ready_start.png"
        return 0
    fi
    [ "$(count_in "$SCRATCH/poll.png" $banner "$title_colour")" -gt 500 ] ||
        fail "neither the title nor the ready banner shows"
    [ "$was_heard" = no ] || fail "sound during the title"
    if [ $title_shots -eq 0 ]; then
        cp "$SCRATCH/poll.png" "$shots/title.png"
        [ "$(count_in "$shots/title.png" 0 0 1280 720 "#FF0000")" -gt 1000 ] ||
            fail "no walls in view during the title"
    fi
    title_shots=$((title_shots + 1))
    game_running || fail "the game ended during the title"
    return 1
}
wait_until $HANG_LIMIT ready_after_title || fail "still the title after $((HANG_LIMIT * TIME_SCALE)) s"
[ $title_shots -gt 0 ] || fail "the first frame seen already shows the ready banner"
echo "the title in $title_shots screenshots, in silence, then the ready banner"

# The intro is heard while the ready banner shows: READY lasts until a start request, and nobody
# presses anything here.
wait_until $HANG_LIMIT heard || fail "silence $((HANG_LIMIT * TIME_SCALE)) s after the ready banner appeared"
screenshot "$SCRATCH/heard.png"
[ "$(count_in "$SCRATCH/heard.png" $banner "$ready_colour")" -gt 500 ] ||
    fail "the ready banner went away before the music was heard"
echo "music heard with the ready banner"

# The zoom brings the camera to distance 10, where the walls are out of view and the ships sit at
# (-3, 1.5) and (3, -1.5): about (453, 266) and (827, 453) on screen; the camera then waits there
# for a start request. Each ship's pixels all lie around its expected place: every ship-coloured
# pixel of its quadrant is within 100 pixels of it, and their mean within 25. The banner hides
# what is below y = 288 of the upper ship and above y = 432 of the lower one.
near() { # "count x y" X Y -> within 25 pixels
    echo "$1" | awk -v x="$2" -v y="$3" '{ exit !(($2 - x) ^ 2 + ($3 - y) ^ 2 < 625) }'
}
zoomed=""
ships_in_place() {
    local f="$shots/ready_zoomed.png"
    screenshot "$f"
    walls=$(count_in "$f" 0 0 1280 720 "#FF0000")
    quadrant_ul=$(count_in "$f" 0 0 640 288 $ship_colours)
    quadrant_lr=$(count_in "$f" 640 432 640 288 $ship_colours)
    quadrant_ur=$(count_in "$f" 640 0 640 288 $ship_colours)
    quadrant_ll=$(count_in "$f" 0 432 640 288 $ship_colours)
    upper_left=$(pixels_in "$f" 353 166 200 122 $ship_colours)
    lower_right=$(pixels_in "$f" 727 432 200 121 $ship_colours)
    zoomed="walls $walls; ship pixels (count, mean x, mean y) upper left $upper_left of $quadrant_ul,"
    zoomed="$zoomed lower right $lower_right of $quadrant_lr; other quadrants $quadrant_ur, $quadrant_ll"
    [ "$walls" -eq 0 ] &&
        [ "$(count_of "$upper_left")" -gt 500 ] && [ "$(count_of "$lower_right")" -gt 500 ] &&
        [ "$(count_of "$upper_left")" -eq "$quadrant_ul" ] &&
        [ "$(count_of "$lower_right")" -eq "$quadrant_lr" ] &&
        [ "$quadrant_ur" -eq 0 ] && [ "$quadrant_ll" -eq 0 ] &&
        near "$upper_left" 453 266 && near "$lower_right" 827 453
}
wait_until $HANG_LIMIT ships_in_place || fail "the zoom did not end with the ships in place: $zoomed"
echo "$zoomed"

# Facing each other: each cockpit lies on the centre's side of its ship.
cockpit_ul=$(pixels_in "$shots/ready_zoomed.png" 353 166 200 122 "$cockpit_colour")
cockpit_lr=$(pixels_in "$shots/ready_zoomed.png" 727 432 200 121 "$cockpit_colour")
[ "$(count_of "$cockpit_ul")" -gt 0 ] && [ "$(count_of "$cockpit_lr")" -gt 0 ] || fail "no cockpits"
echo "$upper_left $cockpit_ul" | awk '{ exit !($5 > $2 && $6 > $3) }' ||
    fail "the upper left ship does not face down and right: $upper_left / $cockpit_ul"
echo "$lower_right $cockpit_lr" | awk '{ exit !($5 < $2 && $6 < $3) }' ||
    fail "the lower right ship does not face up and left: $lower_right / $cockpit_lr"

stop_game TERM $HANG_LIMIT
echo "PASS"
