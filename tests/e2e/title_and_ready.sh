# The real executable shows the title for about five seconds, then the ready banner while the
# camera zooms in on the two ships, upper left and lower right of the centre and facing each
# other; the intro music starts with the ready banner. The sound is captured with SDL's disk audio
# driver, which writes the mix to a file in real time.
# Set KEEP_SHOTS=DIR to keep the screenshots.
set -u
. "$(dirname "$0")/lib/game.sh"
exe=$1
generated="$(dirname "$exe")/generated"
[ -f "$generated/player.png" ] || fail "no generated pictures next to $exe"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${KEEP_SHOTS:-$work}
mkdir -p "$shots"

# The colours that tell the pictures apart on screen, taken from the generated pictures: the
# most frequent opaque colour of a banner, every opaque colour of the resting ship's cell, and
# its most frequent blue (the cockpit, at the ship's nose).
# ImageMagick's histogram and txt lines read "COUNT-OR-X,Y: (R,G,B,A) #RRGGBBAA ...".
opaque_colours() { # FILE [CROP] -> "#RRGGBB count r g b" lines, most frequent first
    convert "$1" ${2:+-crop "$2" +repage} -format %c histogram:info: |
        awk '{ t = $2; gsub(/[()]/, "", t); split(t, c, ",");
               if (c[4] == 255) print substr($3, 1, 7), $1 + 0, c[1], c[2], c[3] }' |
        sort -k2,2nr
}
title_colour=$(opaque_colours "$generated/title.png" | head -n1 | cut -d' ' -f1)
ready_colour=$(opaque_colours "$generated/ready.png" | head -n1 | cut -d' ' -f1)
ship_cell=32x32+0+128 # cell 32: column 0, row 4 of 32-pixel cells
ship_colours=$(opaque_colours "$generated/player.png" "$ship_cell" | cut -d' ' -f1 | tr '\n' ' ')
cockpit_colour=$(opaque_colours "$generated/player.png" "$ship_cell" |
    awk '$5 > $3 + 100 { print $1; exit }')
[ -n "$title_colour" ] && [ -n "$ready_colour" ] && [ -n "$cockpit_colour" ] || fail "no marker colours"

# Pixels of a screenshot region in any of the colours: prints "count meanX meanY" in window pixels.
pixels_in() { # FILE X Y W H COLOURS...
    local file=$1 x=$2 y=$3 w=$4 h=$5
    shift 5
    convert "$file" -crop "${w}x${h}+${x}+${y}" +repage txt:- |
        awk -v ox="$x" -v oy="$y" -v colours="$*" '
            BEGIN { n = split(colours, c, " "); for (i = 1; i <= n; i++) want[c[i]] = 1 }
            NR > 1 && (substr($3, 1, 7) in want) { split($1, p, "[,:]"); k++; sx += p[1]; sy += p[2] }
            END { if (k) printf "%d %.1f %.1f\n", k, ox + sx / k, oy + sy / k; else print "0 0 0" }'
}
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

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
start_game "$exe"
wait_window >/dev/null
start=$(date +%s.%N)
since_start() { awk -v now="$(date +%s.%N)" -v start="$start" 'BEGIN { printf "%.2f", now - start }'; }
holds() { awk "BEGIN { exit !($1) }"; } # an arithmetic condition

sleep 1
screenshot "$shots/title.png"
[ "$(count_in "$shots/title.png" $banner "$title_colour")" -gt 500 ] ||
    fail "no title banner after 1 s"
[ "$(count_in "$shots/title.png" $banner "$ready_colour")" -eq 0 ] ||
    fail "the ready banner shows during the title"

# The ready banner replaces the title after 5001 fixed steps: a little over 5 s of real time.
ready_at=""
while holds "$(since_start) < 20 * $TIME_SCALE"; do
    screenshot "$work/poll.png"
    if [ "$(count_in "$work/poll.png" $banner "$ready_colour")" -gt 500 ]; then
        ready_at=$(since_start)
        cp "$work/poll.png" "$shots/ready_start.png"
        break
    fi
    sleep 0.2
done
[ -n "$ready_at" ] || fail "no ready banner within $((20 * TIME_SCALE)) s"
echo "ready banner after $ready_at s"
holds "$ready_at > 5" || fail "the title lasted only $ready_at s"

# At the start of the zoom the arena's red walls are still in view.
[ "$(count_in "$shots/ready_start.png" 0 0 1280 720 "#FF0000")" -gt 1000 ] ||
    fail "no walls in view as the ready banner appears"

# Two seconds of zoom bring the camera to distance 10, where the walls are out of view and
# the ships sit at (-3, 1.5) and (3, -1.5): about (453, 266) and (827, 453) on screen. Slow
# builds step the game slower than real time; the camera then waits at 10 for a start request.
sleep $((3 * TIME_SCALE))
screenshot "$shots/ready_zoomed.png"
[ "$(count_in "$shots/ready_zoomed.png" 0 0 1280 720 "#FF0000")" -eq 0 ] ||
    fail "the walls are still in view after the zoom"
# Each ship's pixels all lie around its expected place: every ship-coloured pixel of its quadrant
# is within 100 pixels of it, and their mean within 25. The banner hides what is below y = 288 of
# the upper ship and above y = 432 of the lower one.
quadrant_ul=$(count_in "$shots/ready_zoomed.png" 0 0 640 288 $ship_colours)
quadrant_lr=$(count_in "$shots/ready_zoomed.png" 640 432 640 288 $ship_colours)
quadrant_ur=$(count_in "$shots/ready_zoomed.png" 640 0 640 288 $ship_colours)
quadrant_ll=$(count_in "$shots/ready_zoomed.png" 0 432 640 288 $ship_colours)
upper_left=$(pixels_in "$shots/ready_zoomed.png" 353 166 200 122 $ship_colours)
lower_right=$(pixels_in "$shots/ready_zoomed.png" 727 432 200 121 $ship_colours)
echo "ship pixels (count, mean x, mean y): upper left $upper_left, lower right $lower_right"
[ "$(count_of "$upper_left")" -gt 500 ] || fail "no ship upper left of the centre"
[ "$(count_of "$lower_right")" -gt 500 ] || fail "no ship lower right of the centre"
[ "$(count_of "$upper_left")" -eq "$quadrant_ul" ] && [ "$(count_of "$lower_right")" -eq "$quadrant_lr" ] ||
    fail "ship pixels far from where the ships should be"
[ "$quadrant_ur" -eq 0 ] && [ "$quadrant_ll" -eq 0 ] || fail "ship pixels in the other quadrants"
near() { # "count x y" X Y -> within 25 pixels
    echo "$1" | awk -v x="$2" -v y="$3" '{ exit !(($2 - x) ^ 2 + ($3 - y) ^ 2 < 625) }'
}
near "$upper_left" 453 266 || fail "the upper left ship is not at (453, 266)"
near "$lower_right" 827 453 || fail "the lower right ship is not at (827, 453)"

# Facing each other: each cockpit lies on the centre's side of its ship.
cockpit_ul=$(pixels_in "$shots/ready_zoomed.png" 353 166 200 122 "$cockpit_colour")
cockpit_lr=$(pixels_in "$shots/ready_zoomed.png" 727 432 200 121 "$cockpit_colour")
[ "$(count_of "$cockpit_ul")" -gt 0 ] && [ "$(count_of "$cockpit_lr")" -gt 0 ] || fail "no cockpits"
echo "$upper_left $cockpit_ul" | awk '{ exit !($5 > $2 && $6 > $3) }' ||
    fail "the upper left ship does not face down and right: $upper_left / $cockpit_ul"
echo "$lower_right $cockpit_lr" | awk '{ exit !($5 < $2 && $6 < $3) }' ||
    fail "the lower right ship does not face up and left: $lower_right / $cockpit_lr"

# The sound: silence through the title, then the intro as READY begins. The first non-zero byte
# of the 44100 Hz 16-bit stereo capture gives the moment the music started. The capture and the
# count of this script start within a moment of each other, and the ready banner is seen up to a
# poll after it appears.
first=$(cmp "$work/audio.raw" /dev/zero 2>/dev/null | sed -n 's/.* byte \([0-9]*\),.*/\1/p')
[ -n "$first" ] || fail "the capture is silent"
music_at=$(awk -v b="$first" 'BEGIN { printf "%.3f", (b - 1) / (44100 * 4) }')
echo "music from $music_at s of the capture"
# Under a sanitizer the mixer falls behind real time, so there only the order is checked.
latest=$([ "$TIME_SCALE" -eq 1 ] && echo "$ready_at + 1.5" || echo 1e9)
holds "$music_at > 5 && $music_at > $ready_at - 2 && $music_at < $latest" ||
    fail "the music started at $music_at s, the ready banner at $ready_at s"

stop_game TERM 1
echo "PASS"
