// max_players.h -- how many players the game has room for.
#pragma once

#include <cstddef>

namespace vor {

// Four spawn slots, four score corners, four win banners: a fifth player has nowhere to go.
constexpr std::size_t kMaxPlayers = 4;

} // namespace vor
