# Player 2 plays on a Russian and on a French keyboard layout with the keys where a US keyboard
# has W, A, D and 1, pressed by the symbols those layouts put there: turns both ways, thrusts into
# a wall in one round and shoots in the next.
set -u
. "$(dirname "$0")/lib/game.sh"

# A digest of the pixels of player 2's ship at its spawn point (3, -1.5), with the camera at its
# nearest, below the banner.
ship2() { import -window root png:- | convert - -crop 120x80+767+433 +repage -format '%#' info:; }
ship2_changed() { [ "$(ship2)" != "$1" ]; }

# Holds KEY until player 2's ship looks different; nothing else moves there while play goes on
# and nobody presses anything.
turned_by() { # KEY
    local before
    before=$(ship2)
    xdotool keydown "$1"
    wait_until $HANG_LIMIT ship2_changed "$before"
    local turned=$?
    xdotool keyup "$1"
    return $turned
}

# Player 1's Up starts each round: a press that lands after the start moves player 1 a little
# and leaves player 2's ship alone.
start_round() { # WHAT
    wait_until $HANG_LIMIT banner_is ready.png || fail "$1: no ready banner"
    wait_until $HANG_LIMIT start_pressed Up || fail "$1: play did not start"
}

play_with() { # LAYOUT THRUST LEFT RIGHT SHOOT (keysyms of the keys where W, A, D and 1 sit)
    local layout=$1 thrust=$2 left=$3 right=$4 shoot=$5
    setxkbmap -layout "$layout" || fail "$layout: setxkbmap failed"
    setxkbmap -query | grep -q "^layout: *$layout\$" || fail "$layout: layout not set"
    SDL_AUDIODRIVER=dummy start_game
    wait_window >/dev/null

    start_round "$layout"
    turned_by "$left" || fail "$layout: $left (A) did not turn player 2"
    turned_by "$right" || fail "$layout: $right (D) did not turn player 2"
    # The ships are at rest: only player 2's thrust can take one into a wall.
    xdotool keydown "$thrust"
    wait_until $HANG_LIMIT either_wins || fail "$layout: $thrust (W) did not thrust player 2 into a wall"
    xdotool keyup "$thrust"

    # Respawned at rest again: only player 2's shot, with its recoil, can end this round.
    start_round "$layout, second round"
    xdotool key "$shoot"
    wait_until $HANG_LIMIT either_wins || fail "$layout: $shoot (1) did not make player 2 shoot"

    stop_game key:Escape $HANG_LIMIT
    echo "$layout: player 2 turned, thrust and shot"
}

play_with ru Cyrillic_tse Cyrillic_ef Cyrillic_ve 1
play_with fr z q d ampersand
echo PASS
