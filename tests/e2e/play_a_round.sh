# A round played on the real executable with the keyboard: player 1 flies into a wall, player 2
# wins and the scores show; the options panel hides the grid; full screen goes on and off;
# Escape quits.
set -u
. "$(dirname "$0")/lib/game.sh"

# Pixels of a screenshot's region darker than the grey floor: the grid lines, or nothing.
dark_pixels() { # FILE X Y W H
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace gray \
        -threshold 40% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}
# The region looked at for the grid: under the title it shows grid lines only; later the resting
# player 1 sits in it.
grid_pixels() { dark_pixels "$1" 400 200 480 80; }

# Which digit a score box shows: the digit picture that, laid over the box, changes it least.
digit_in() { # SHOT X Y SIZE
    local best="" best_diff=""
    convert "$1" -crop "${4}x${4}+${2}+${3}" +repage "$SCRATCH/box.png"
    for d in 0 1 2 3 4 5 6 7 8 9; do
        local diff
        diff=$(convert "$SCRATCH/box.png" \( "$GENERATED/s$d.png" -filter point -resize "${4}x${4}" \) \
            -composite "$SCRATCH/box.png" -fuzz 8% -metric AE -compare -format '%[distortion]' info: 2>/dev/null)
        if [ -z "$best_diff" ] || [ "${diff%.*}" -lt "${best_diff%.*}" ]; then
            best=$d best_diff=$diff
        fi
    done
    echo "$best"
}

score_at() { # SHOT X Y -> three digits of 80-pixel boxes from (X, Y)
    echo "$(digit_in "$1" "$2" "$3" 80)$(digit_in "$1" $(($2 + 80)) "$3" 80)$(digit_in "$1" $(($2 + 160)) "$3" 80)"
}

# Whether a new screenshot, kept in PANEL_SHOT, shows the options panel's "Show grid?" box filled
# in STATE, "on" (red) or "off" (grey), with the panel's background in the margin beside it.
grid_box_shows() { # STATE
    local fill='#4C4C4C'
    [ "$1" = on ] && fill='#FF0000'
    screenshot "$PANEL_SHOT"
    [ "$(pixels_in "$PANEL_SHOT" 10 44 18 10 '#3C3C40' / "$fill" | cut -d' ' -f1,4)" = "80 100" ]
}

# One start; the options panel hides the grid. The grid shows only while the camera is far out,
# as it is under the title, so only pictures that show the title tell whether the click hid it:
# on a slow machine the title may be over before the first of them. Nothing but the panel is
# looked at before the click, so that the title lasts as far into the pictures as it can. That
# the click takes the grid away under the title, whatever the machine's pace, is the drawing's
# unit test on the driven clock; this checks what its own pictures can show.
before="$SCRATCH/grid-on.png"
SDL_AUDIODRIVER=dummy start_game
wait_window >/dev/null
xdotool key g
# A click counts only where the panel has been drawn; slow builds take a while to draw it.
wait_until $HANG_LIMIT grid_box_shows on || fail "no options panel with the grid's box on after G"
cp "$PANEL_SHOT" "$before"
xdotool mousemove 100 49 click 1
# The box and the grid in one picture come from one frame.
wait_until $HANG_LIMIT grid_box_shows off || fail "the click did not clear the grid's box"
if banner_in "$before" title.png; then
    [ "$(grid_pixels "$before")" -gt 100 ] || fail "no grid under the title"
    echo "the grid under the title before the click"
fi
if banner_in "$PANEL_SHOT" title.png; then
    [ "$(grid_pixels "$PANEL_SHOT")" -eq 0 ] || fail "the grid still shows after the click"
    echo "no grid under the title after the click"
else
    echo "the title was over when the cleared box showed: the grid's absence is not looked at"
fi

# Full screen and back. A switch is carried out at the start of the frame after the one that took
# its key, and the panel's key goes beside each: every wait for the panel sees a frame drawn after
# the key before it, so the last one sees the game drawing and taking keys after both switches.
# (Xvfb runs no window manager, so the switch itself leaves the window as it is.)
xdotool key f g
wait_until $HANG_LIMIT options_panel_hidden || fail "no frame after the key for full screen"
xdotool key f g
wait_until $HANG_LIMIT options_panel_shown || fail "no frame after the switch to full screen"
xdotool key g
wait_until $HANG_LIMIT options_panel_hidden || fail "no frame after the switch back from full screen"

# Wait out the title and two seconds of READY, then request the start.
wait_until $HANG_LIMIT banner_is ready.png || fail "no ready banner"
wait_until $HANG_LIMIT start_pressed Up || fail "play did not start"

# Player 1 turns away from player 2, clockwise from facing it (315 degrees on screen), and thrusts
# into a wall. The turn key is held until a picture shows the ship turned by 10 degrees or more;
# a look takes far less than the turn of some 340 degrees that would face player 2 again. The
# ship's box is where the zoom of READY left it: play keeps the camera there while the ships are
# near their spawn points.
turned_away() {
    local h
    screenshot "$SCRATCH/turn.png"
    h=$(heading "$SCRATCH/turn.png" 407 208 100 80)
    [ -n "$h" ] && [ $(((315 - h + 360) % 360)) -ge 10 ] && [ $(((315 - h + 360) % 360)) -le 300 ]
}
know_ship_colours
xdotool keydown Right
wait_until $HANG_LIMIT turned_away || fail "Right did not turn player 1"
xdotool keyup Right
xdotool keydown Up
wait_until $HANG_LIMIT banner_is p2_wins.png || fail "no 'player 2 wins' banner"
xdotool keyup Up
# The scores from the very picture that showed the banner: the winner's state lasts three seconds
# of game time, but a loaded machine may leave a script longer than that between two commands.
cp "$BANNER_SHOT" "$SCRATCH/win.png"
[ -n "${KEEP_SHOTS:-}" ] && cp "$SCRATCH/win.png" "$KEEP_SHOTS/"
[ "$(score_at "$SCRATCH/win.png" 1020 620)" = "001" ] || fail "bottom right shows $(score_at "$SCRATCH/win.png" 1020 620)"
[ "$(score_at "$SCRATCH/win.png" 20 20)" = "000" ] || fail "top left shows $(score_at "$SCRATCH/win.png" 20 20)"

# A new round follows.
wait_until $HANG_LIMIT banner_is ready.png || fail "no new round after the win"

stop_game key:Escape $HANG_LIMIT
echo PASS
