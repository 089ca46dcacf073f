# Helpers for driving the real game under the Xvfb that tests/with-xvfb started.
# Source it; then: start_game "$exe"; wait_window; pixel X Y; screenshot FILE; stop_game SIGNAL.

GAME_PID=""
GAME_LOG=""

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
}

# Sanitizer builds run several times slower; their test trees set this above 1.
TIME_SCALE=${E2E_TIME_SCALE:-1}

# Waits until the game's window is mapped and its first frame is on screen (the window shows
# black until then); prints the window's id.
wait_window() {
    local id="" tries=$((300 * TIME_SCALE))
    for _ in $(seq 1 $tries); do
        id=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n1)
        [ -n "$id" ] && [ "$(pixel 5 5)" != "0,0,0" ] && { echo "$id"; return 0; }
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited before its window appeared"
        sleep 0.1
    done
    fail "no drawn window within $((tries / 10)) s"
}

screenshot() { import -window root "$1"; }

# The colour of a screen pixel as "r,g,b".
pixel() {
    local f
    f=$(mktemp --suffix=.png)
    import -window root "$f"
    convert "$f" -format '%[fx:int(255*p{'"$1"','"$2"'}.r)],%[fx:int(255*p{'"$1"','"$2"'}.g)],%[fx:int(255*p{'"$1"','"$2"'}.b)]' info:
    rm -f "$f"
}

# Sends a signal (or presses a key with "key:NAME") and expects a clean exit within $2 seconds.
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
