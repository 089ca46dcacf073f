# Both players turn their backs on each other and press shoot 60 times each in quick succession:
# every shot's recoil adds to the speed at which each ship heads for a wall, which it must still
# touch and die at, so the round ends with a winner's banner.
set -u
. "$(dirname "$0")/lib/game.sh"
exe=$1
generated="$(dirname "$exe")/generated"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Polls COMMAND... until it succeeds, for at most SECONDS (times TIME_SCALE) of real time: a
# bound only, so a slow machine merely polls fewer times.
wait_until() { # SECONDS COMMAND...
    local deadline=$((SECONDS + $1 * TIME_SCALE))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# The most frequent opaque colour of a generated picture, as "#RRGGBB".
main_colour() { # PICTURE
    convert "$generated/$1" -format %c histogram:info: |
        awk '{ t = $2; gsub(/[()]/, "", t); split(t, c, ","); if (c[4] == 255) print $1 + 0, substr($3, 1, 7) }' |
        sort -nr | head -n1 | cut -d' ' -f2
}
ready_colour=$(main_colour ready.png)
win_colours="$(main_colour p1_wins.png) $(main_colour p2_wins.png)"

# Whether the banner rectangle of a new screenshot shows any of the colours over 500 pixels.
banner_shows() { # COLOUR...
    import -window root -crop 576x144+352+288 +repage "$work/banner.png"
    local colour count
    for colour in "$@"; do
        count=$(convert "$work/banner.png" -fill black +opaque "$colour" -fill white \
            -opaque "$colour" -format '%[fx:int(mean*w*h+0.5)]' info:)
        [ "$count" -gt 500 ] && return 0
    done
    return 1
}

SDL_AUDIODRIVER=dummy start_game "$exe"
wait_window >/dev/null
wait_until 40 banner_shows "$ready_colour" || fail "no ready banner"

# Half a turn each at 5 radians a second, while READY lets the ships turn: from facing each other
# to facing apart (less on a slow machine, which runs fewer steps; any heading leads to a wall).
xdotool keydown Left keydown a
sleep 0.63
xdotool keyup Left keyup a

# Shoot counts as the start request once READY has lasted two seconds of game time.
start_pressed() { xdotool key Return; ! banner_shows "$ready_colour"; }
wait_until 20 start_pressed || fail "play did not start"

# A burst, taken in a few frames: each frame's presses all count before its steps, so the ships
# reach hundreds of units a second, at which one 16 ms substep carries a ship farther than a wall
# is thick.
keys=()
for _ in $(seq 1 60); do keys+=(Return 1); done
xdotool key --delay 1 "${keys[@]}"

wait_until 30 banner_shows $win_colours || fail "no winner's banner after both players fired 60 shots"

stop_game key:Escape 1
echo PASS
