# Both players turn their backs on each other and press shoot 60 times each in quick succession:
# every shot's recoil adds to the speed at which each ship heads for a wall, which it must still
# touch and die at, so the round ends with a winner's banner.
set -u
. "$(dirname "$0")/lib/game.sh"

know_ship_colours

# Where the zoom of READY leaves the ships on screen, each in a box above or below the banner;
# the turn key of each player; the ship's heading that faces away from the other (degrees
# counterclockwise from the screen's x axis).
box=("" "407 208 100 80" "772 432 100 80")
key=("" Left a)
away=("" 135 315)

# Whether the zoom has brought a ship all into its box (a ship that far in has over 1300 pixels).
in_view() { # FILE X Y W H
    pixels_in "$@" $SHIP_COLOURS | awk '{ exit !($1 > 1000) }'
}
ships_in_view() {
    screenshot "$SCRATCH/view.png"
    # shellcheck disable=SC2086
    in_view "$SCRATCH/view.png" ${box[1]} && in_view "$SCRATCH/view.png" ${box[2]}
}

SDL_AUDIODRIVER=dummy start_game
wait_window >/dev/null
wait_until $HANG_LIMIT banner_is ready.png || fail "no ready banner"
wait_until $HANG_LIMIT ships_in_view || fail "the ships did not come into view"

# READY lets the ships turn: counterclockwise at 286 degrees (5 radians) a second of game time
# while the turn key is held, and the game's time never runs ahead of the wall clock. A ship
# faces away once it is within 45 degrees of straight away. Until then its player holds the key
# for as long as the rest of the turn and 30 degrees more would take at the full pace, or at twice
# the pace that the last hold showed when that was slower: so a hold turns a ship past facing
# away only if the game speeds up more than twice from one hold to the next, and then it comes
# round again. Looking and turning take many seconds on a loaded machine, so what counts as a
# hang is a ship that stops turning before it faces away.
looked=("" "" "")
last=("" "" "")
held=("" "" "")
rate=("" 286 286)
turned_apart() {
    local shot="$SCRATCH/turn.png" i h rest apart=yes holding=()
    screenshot "$shot"
    for i in 1 2; do
        # shellcheck disable=SC2086
        h=$(heading "$shot" ${box[i]})
        [ -n "$h" ] || { apart=no; continue; }
        [ "$h" = "${looked[i]}" ] || turned_at=$SECONDS
        looked[i]=$h
        rest=$(((away[i] - h + 360) % 360))
        [ $rest -lt 45 ] || [ $rest -gt 315 ] && continue
        apart=no
        if [ -n "${last[i]}" ]; then
            rate[i]=$(awk -v turned=$(((h - last[i] + 360) % 360)) -v held="${held[i]}" -v r="${rate[i]}" \
                'BEGIN { seen = turned / held; print (seen > 0 ? (seen * 2 < 286 ? seen * 2 : 286) : r / 2) }')
        fi
        held[i]=$(awk -v rest=$rest -v r="${rate[i]}" 'BEGIN { printf "%.2f", (rest + 30) / r }')
        last[i]=$h
        hold_key "${key[i]}" "${held[i]}" &
        holding+=($!)
    done
    [ ${#holding[@]} -eq 0 ] || wait "${holding[@]}"
    [ $apart = yes ]
}
turned_at=$SECONDS
until turned_apart; do
    [ $((SECONDS - turned_at)) -le $((HANG_LIMIT * TIME_SCALE)) ] ||
        fail "the ships stopped turning before they faced apart"
done

# Shoot counts as the start request once READY has lasted two seconds of game time.
wait_until $HANG_LIMIT start_pressed Return || fail "play did not start"

# A burst, taken in a few frames: each frame's presses all count before its steps, so the ships
# reach hundreds of units a second, at which one 16 ms substep carries a ship farther than a wall
# is thick.
keys=()
for _ in $(seq 1 60); do keys+=(Return 1); done
xdotool key --delay 1 "${keys[@]}"

wait_until $HANG_LIMIT either_wins || fail "no winner's banner after both players fired 60 shots"

stop_game key:Escape $HANG_LIMIT
echo PASS
