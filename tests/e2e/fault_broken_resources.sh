# Builds of the game with one embedded resource left out or broken end at start-up with the
# loader's or the decoder's message on stderr and exit status 1: no hang, no signal, no core.
set -u
. "$(dirname "$0")/lib/game.sh"
dir=$(dirname "$GAME_EXE")

# build name | what stderr must say
cases=(
    "missing_title|Failed to load resource: #143 type: RZ_TEX"
    "broken_cube|Failed to load OBJ '../resources/cube.obj': a face refers to a missing position"
    "broken_sphere|Failed to load OBJ '../resources/sphere.obj': a face refers to a missing position"
    "broken_player|Failed to decode image '../resources/player.png'"
    "broken_intro|Cannot decode sound \"../resources/BG_intro.wav\": Unknown WAVE format tag"
    "broken_font|Could not open the font \"../resources/ProggySquare.ttf\""
)

for c in "${cases[@]}"; do
    name=${c%%|*}
    message=${c#*|}
    exe="$dir/vor_fault_$name"
    [ -x "$exe" ] || fail "no $exe: tests/faults is not part of the build"
    GAME_LOG="$SCRATCH/$name.stderr"
    SDL_AUDIODRIVER=dummy timeout $((HANG_LIMIT * TIME_SCALE)) "$exe" 2>"$GAME_LOG"
    status=$?
    # 124 is the timeout's; a signal (and with it a core dump) gives 128 and more.
    [ $status -eq 1 ] || fail "$name: exit status $status, expected 1"
    grep -qF -- "$message" "$GAME_LOG" || fail "$name: stderr lacks: $message"
    if grep -qE "Sanitizer|runtime error|terminate called" "$GAME_LOG"; then
        fail "$name: the failure path itself went wrong"
    fi
    echo "$name: $(grep -F -- "$message" "$GAME_LOG")"
done
GAME_LOG=""
echo "PASS"
