# The e2e runner starts its command as a player's desktop starts the game: a display it can reach,
# and no video driver named unless --x11 asks for SDL's X11 one, whatever the caller's environment
# names. A driver handed on would take every e2e run past the game's check for a display unseen.
#
# bash tests/runner/with_xvfb.sh RUNNER
set -u
runner=${1:?"usage: bash with_xvfb.sh RUNNER"}
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# What the command sees: its SDL_VIDEODRIVER (- when unset) and the size of the display it reaches.
seen='printf "%s %s\n" "${SDL_VIDEODRIVER--}" "$(xdotool getdisplaygeometry 2>&1)"'

# The runner's option | the caller's SDL_VIDEODRIVER (- for none) | the command's (- for none)
cases=(
    "|-|-"
    "|x11|-"
    "|offscreen|-"
    "|wayland|-"
    "--x11|-|x11"
    "--x11|offscreen|x11"
)
for row in "${cases[@]}"; do
    IFS='|' read -r option caller expected <<<"$row"
    what="${option:-without --x11}, the caller's driver $caller"
    got=$(
        if [ "$caller" = - ]; then unset SDL_VIDEODRIVER; else export SDL_VIDEODRIVER=$caller; fi
        "$runner" $option bash -c "$seen"
    ) || fail "$what: the runner failed"
    [ "$got" = "$expected 1280 720" ] || fail "$what: the command saw '$got', not '$expected 1280 720'"
    echo "$what: $got"
done

# The command's failure is the runner's: an e2e script that fails must fail its test.
"$runner" bash -c 'exit 3'
code=$?
[ "$code" -eq 3 ] || fail "a command that ends with 3: the runner ended with $code"

[ "$status" -eq 0 ] && echo "PASS"
exit $status
