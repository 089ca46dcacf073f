# Helpers for driving the real game under the Xvfb that tests/with-xvfb started.
# A script runs as `bash SCRIPT EXECUTABLE [MORE...]` and sources this file first, which sets
#   GAME_EXE   the game's executable, the script's first argument;
#   GENERATED  the folder of generated pictures beside it;
#   SCRATCH    a folder of the script's own for files, removed when the script ends, as is a
#              game that it left running.
# Then: start_game; wait_window; pixel X Y; screenshot FILE; stop_game SIGNAL; and the looks at
# the screen that the scripts share (banners, the options panel, the ships), each to poll with
# wait_until.
#
# The game's time runs behind the wall clock whenever the machine is busy (a frame runs at most
# kMaxStepsPerFrame steps, src/app/app.h), and the tools that look at the screen slow down too.
# So a test waits for what it expects to see, polling with wait_until up to HANG_LIMIT, and
# checks the order of what it sees and hears; it never reads the game's pace from the wall clock.
# How long things last in the game's own time is for the in-process tests with the driven clock.

GAME_EXE=${1:?"usage: bash SCRIPT EXECUTABLE"}
GENERATED="$(dirname "$GAME_EXE")/generated"
GAME_PID=""
GAME_LOG=""
GAME_STATUS=""

SCRATCH=$(mktemp -d)
trap '[ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null; rm -rf "$SCRATCH"' EXIT

# Sanitizer builds run several times slower; their test trees set this above 1.
TIME_SCALE=${E2E_TIME_SCALE:-1}

# Seconds (times TIME_SCALE) after which a wait for something the game must do counts as a hang.
# Far more than any step takes even on a loaded machine, where the game may draw only a few frames
# a second and its five-second title then lasts over a minute; only a failing test waits it out.
HANG_LIMIT=180

fail() {
    echo "FAIL: $*" >&2
    [ -n "$GAME_LOG" ] && [ -s "$GAME_LOG" ] && { echo "--- game stderr:" >&2; cat "$GAME_LOG" >&2; }
    [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
    exit 1
}

# Starts EXECUTABLE (the game's by default) in the background, its stderr in GAME_LOG.
start_game() { # [EXECUTABLE]
    GAME_LOG=$(mktemp -p "$SCRATCH" game-stderr.XXXX)
    # A background job of a script starts with SIGINT ignored; the game should see it as a user would.
    env --default-signal=INT "${1:-$GAME_EXE}" 2>"$GAME_LOG" &
    GAME_PID=$!
}

# Polls COMMAND every 0.1 s until it succeeds; fails once at least SECONDS times TIME_SCALE have
# passed (bash counts whole seconds, so the bound is one more than asked for).
wait_until() { # SECONDS COMMAND...
    local end=$((SECONDS + $1 * TIME_SCALE + 1))
    shift
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}

game_running() { [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; }
game_ended() { ! game_running; }

# Waits up to SECONDS (times TIME_SCALE) for the game to end; its exit status goes to GAME_STATUS.
# Fails with WHAT in the message when it is still running then.
wait_game_end() { # SECONDS WHAT
    wait_until "$1" game_ended || fail "still running $(($1 * TIME_SCALE)) s $2"
    wait "$GAME_PID"
    GAME_STATUS=$?
    GAME_PID=""
}

# Waits until the game's window is mapped and its first frame is on screen (the window shows
# black until then); prints the window's id.
WINDOW_ID=""
window_drawn() {
    game_running || fail "the game exited before its window appeared"
    WINDOW_ID=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n1)
    [ -n "$WINDOW_ID" ] && [ "$(pixel 5 5)" != "0,0,0" ]
}
wait_window() {
    wait_until $HANG_LIMIT window_drawn || fail "no drawn window within $((HANG_LIMIT * TIME_SCALE)) s"
    echo "$WINDOW_ID"
}

screenshot() { import -window root "$1"; }

# A picture's opaque colours, most frequent first, as "#RRGGBB count r g b" lines; CROP is an
# ImageMagick geometry (WxH+X+Y). Histogram lines read "COUNT: (R,G,B,A) #RRGGBBAA ...".
opaque_colours() { # FILE [CROP]
    convert "$1" ${2:+-crop "$2" +repage} -format %c histogram:info: |
        awk '{ t = $2; gsub(/[()]/, "", t); split(t, c, ",");
               if (c[4] == 255) print substr($3, 1, 7), $1 + 0, c[1], c[2], c[3] }' |
        sort -k2,2nr
}

# Pixels of a screenshot region in any of the colours: prints "count meanX meanY" in window pixels.
# Further groups of colours, each after a "/", add their own three figures to the line: one look
# at the region for all of them. A colour named in two groups counts in the later one.
pixels_in() { # FILE X Y W H COLOURS... [/ COLOURS...]...
    local file=$1 x=$2 y=$3 w=$4 h=$5
    shift 5
    convert "$file" -crop "${w}x${h}+${x}+${y}" +repage txt:- |
        awk -v ox="$x" -v oy="$y" -v colours="$*" '
            BEGIN { n = split(colours, c, " "); g = 1
                    for (i = 1; i <= n; i++) if (c[i] == "/") g++; else group[c[i]] = g }
            NR > 1 && (substr($3, 1, 7) in group) {
                i = group[substr($3, 1, 7)]; split($1, p, "[,:]"); k[i]++; sx[i] += p[1]; sy[i] += p[2] }
            END { for (i = 1; i <= g; i++) {
                      if (k[i]) printf "%d %.1f %.1f", k[i], ox + sx[i] / k[i], oy + sy[i] / k[i]
                      else printf "0 0 0"
                      printf i < g ? " " : "\n" } }'
}

# The resting ship's opaque colours (cell 32 of the player sheet: column 0, row 4 of 32-pixel
# cells), and among them its most frequent blue, the cockpit at the ship's nose.
ship_colours() { opaque_colours "$GENERATED/player.png" 32x32+0+128 | cut -d' ' -f1 | tr '\n' ' '; }
cockpit_colour() { opaque_colours "$GENERATED/player.png" 32x32+0+128 | awk '$5 > $3 + 100 { print $1; exit }'; }

# A ship's heading on screen in whole degrees counterclockwise from the screen's x axis, from the
# middle of its pixels in a screenshot's region to its cockpit; nothing while the cockpit is out
# of sight. Call know_ship_colours once first.
know_ship_colours() {
    SHIP_COLOURS=$(ship_colours)
    COCKPIT_COLOUR=$(cockpit_colour)
    [ -n "$COCKPIT_COLOUR" ] || fail "no cockpit colour in $GENERATED/player.png"
}
heading() { # FILE X Y W H
    # shellcheck disable=SC2086
    pixels_in "$@" $SHIP_COLOURS / "$COCKPIT_COLOUR" |
        awk '$4 > 0 { h = atan2($3 - $6, $5 - $2) * 45 / atan2(1, 1); printf "%d\n", (h + 360.5) % 360 }'
}

# Whether the banner rectangle of a screenshot (at 1280 by 720) shows PICTURE, one of the generated
# banners: more than 500 of its pixels in the picture's main colour. Each picture's colour is looked
# up once: a look at the screen should cost little, since the game runs on while it is taken.
declare -A BANNER_COLOURS
banner_in() { # FILE PICTURE
    local colour=${BANNER_COLOURS[$2]:-} count
    if [ -z "$colour" ]; then
        colour=$(opaque_colours "$GENERATED/$2" | head -n1 | cut -d' ' -f1)
        [ -n "$colour" ] || fail "no banner colour in $GENERATED/$2"
        BANNER_COLOURS[$2]=$colour
    fi
    count=$(convert "$1" -crop 576x144+352+288 +repage -fill black +opaque "$colour" \
        -fill white -opaque "$colour" -format '%[fx:int(mean*w*h+0.5)]' info:)
    [ "$count" -gt 500 ]
}

# Whether the screen shows the banner PICTURE now; the screenshot looked at stays in BANNER_SHOT
# until the next call.
BANNER_SHOT="$SCRATCH/banner.png"
banner_is() { # PICTURE
    screenshot "$BANNER_SHOT"
    banner_in "$BANNER_SHOT" "$1"
}

# The colour of a screen pixel as "r,g,b".
pixel() {
    local f="$SCRATCH/pixel.png"
    screenshot "$f"
    convert "$f" -format '%[fx:int(255*p{'"$1"','"$2"'}.r)],%[fx:int(255*p{'"$1"','"$2"'}.g)],%[fx:int(255*p{'"$1"','"$2"'}.b)]' info:
}

# Whether a winner's banner shows, of either keyboard player.
either_wins() { banner_is p1_wins.png || banner_is p2_wins.png; }

# Presses KEY (thrust or shoot of a keyboard player) and tells whether the ready banner is gone.
# Presses count as the start request only once READY has lasted two seconds of game time, which
# slow builds take longer to reach, and play then begins on the music's next half period; so a
# script polls this with wait_until, and a press that lands after the start moves its player a
# little.
start_pressed() { # KEY
    xdotool key "$1"
    ! banner_is ready.png
}

# Makes the game fall back to SDL's dummy audio driver, with its line on stderr, as on a machine
# with no sound card: a machine with one would open it, so there a driver that does not exist
# fails in its place.
without_sound_card() {
    if [ -e /dev/snd ]; then export SDL_AUDIODRIVER=nonexistent; else unset SDL_AUDIODRIVER; fi
}

# Holds KEY down for SECONDS of the wall clock, as a player's hand would, then lets it go. This is
# an input of a set length, not a wait for the game: the game's time may run slower, and what the
# hold did is for the screen to tell.
hold_key() { # KEY SECONDS
    xdotool keydown "$1" sleep "$2" keyup "$1"
}

# Whether the options panel shows: its left margin, which no row reaches, all in the panel's
# background over the clear grey floor. A wall that the zooming camera sweeps through the corner
# is no panel. The screenshot looked at stays in PANEL_SHOT until the next call.
PANEL_SHOT="$SCRATCH/panel.png"
options_panel_shown() {
    screenshot "$PANEL_SHOT"
    [ "$(pixels_in "$PANEL_SHOT" 10 10 8 60 '#3C3C40' | cut -d' ' -f1)" -eq 480 ]
}
options_panel_hidden() { ! options_panel_shown; }

# Sends a signal (or presses a key with "key:NAME") and expects a clean exit within $2 seconds
# (times TIME_SCALE; 1 when not given). Pass HANG_LIMIT: a loaded machine can take a while to run
# the game's last frame and its shutdown.
stop_game() {
    local how=$1
    case "$how" in
    key:*) xdotool key "${how#key:}" ;;
    *) kill -"$how" "$GAME_PID" ;;
    esac
    wait_game_end "${2:-1}" "after $how"
    [ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after $how"
}
