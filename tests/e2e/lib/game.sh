# Helpers for driving the real game under the Xvfb that tests/with-xvfb started.
# Source it; then: start_game "$exe"; wait_window; pixel X Y; screenshot FILE; stop_game SIGNAL.
#
# The game's time runs behind the wall clock whenever the machine is busy (a frame runs at most
# 16 ms of steps), and the tools that look at the screen slow down too. So a test waits for what
# it expects to see, polling with wait_until up to HANG_LIMIT, and checks the order of what it
# sees and hears; it never reads the game's pace from the wall clock. How long things last in the
# game's own time is for the in-process tests with the driven clock.

GAME_PID=""
GAME_LOG=""
GAME_EXE=""

# Sanitizer builds run several times slower; their test trees set this above 1.
TIME_SCALE=${E2E_TIME_SCALE:-1}

# Seconds (times TIME_SCALE) after which a wait for something the game must do counts as a hang.
# Far more than any step takes even on a loaded machine; only a failing test waits it out.
HANG_LIMIT=60

fail() {
    echo "FAIL: $*" >&2
    [ -n "$GAME_LOG" ] && [ -s "$GAME_LOG" ] && { echo "--- game stderr:" >&2; cat "$GAME_LOG" >&2; }
    [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
    exit 1
}

start_game() {
    GAME_LOG=$(mktemp)
    # A background job of a script starts with SIGINT ignored; the game should see it as a user would.
    env --default-signal=INT "$1" 2>"$GAME_LOG" &
    GAME_PID=$!
    GAME_EXE=$1
}

# Polls COMMAND every 0.1 s until it succeeds; fails after SECONDS times TIME_SCALE.
wait_until() { # SECONDS COMMAND...
    local end=$((SECONDS + $1 * TIME_SCALE))
    shift
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}

game_running() { [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; }

# Waits until the game's window is mapped and its first frame is on screen (the window shows
# black until then); prints the window's id.
wait_window() {
    local id="" limit=$((HANG_LIMIT * TIME_SCALE))
    local end=$((SECONDS + limit))
    while [ $SECONDS -lt $end ]; do
        id=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n1)
        [ -n "$id" ] && [ "$(pixel 5 5)" != "0,0,0" ] && { echo "$id"; return 0; }
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited before its window appeared"
        sleep 0.1
    done
    fail "no drawn window within $limit s"
}

screenshot() { import -window root "$1"; }

# Whether the banner rectangle (at 1280 by 720) shows PICTURE, one of the generated banners: more
# than 500 of its pixels in the picture's main colour. The screenshot looked at stays in
# BANNER_SHOT until the next call.
BANNER_SHOT=""
banner_is() { # PICTURE
    local generated colour count
    generated=${GENERATED_DIR:-$(dirname "$GAME_EXE")/generated}
    [ -n "$BANNER_SHOT" ] || BANNER_SHOT=$(mktemp --suffix=.png)
    colour=$(convert "$generated/$1" -format %c histogram:info: |
        awk '{ t = $2; gsub(/[()]/, "", t); split(t, c, ","); if (c[4] == 255) print $1 + 0, substr($3, 1, 7) }' |
        sort -nr | head -n1 | cut -d' ' -f2)
    [ -n "$colour" ] || fail "no banner colour in $generated/$1"
    import -window root "$BANNER_SHOT"
    count=$(convert "$BANNER_SHOT" -crop 576x144+352+288 +repage -fill black +opaque "$colour" \
        -fill white -opaque "$colour" -format '%[fx:int(mean*w*h+0.5)]' info:)
    [ "$count" -gt 500 ]
}

# The colour of a screen pixel as "r,g,b".
pixel() {
    local f
    f=$(mktemp --suffix=.png)
    import -window root "$f"
    convert "$f" -format '%[fx:int(255*p{'"$1"','"$2"'}.r)],%[fx:int(255*p{'"$1"','"$2"'}.g)],%[fx:int(255*p{'"$1"','"$2"'}.b)]' info:
    rm -f "$f"
}

# Sends a signal (or presses a key with "key:NAME") and expects a clean exit within $2 seconds
# (times TIME_SCALE; 1 when not given). Pass HANG_LIMIT: a loaded machine can take a while to run
# the game's last frame and its shutdown.
stop_game() {
    local how=$1 limit=$(( ${2:-1} * TIME_SCALE ))
    case "$how" in
    key:*) xdotool key "${how#key:}" ;;
    *) kill -"$how" "$GAME_PID" ;;
    esac
    local waited=0
    while kill -0 "$GAME_PID" 2>/dev/null; do
        sleep 0.05
        waited=$((waited + 1))
        [ $waited -gt $((limit * 20)) ] && fail "still running ${limit} s after $how"
    done
    wait "$GAME_PID"
    local status=$?
    GAME_PID=""
    [ $status -eq 0 ] || fail "exit status $status after $how"
}
