// pad_slot.h -- which player a gamepad drives, found the way a player finds out: by pressing.
#pragma once

#include <functional>

namespace testing_support {

// The slot (1 to 4) whose Input holds shoot after `shoot(true)`; 0 for none, -1 for several, or
// -1 without a press when an Input holds shoot already. `shoot(false)` follows, so the pad is let
// go again. `shoot` presses or releases the pad's shoot button and lets the gamepad layer see it.
int slotDrivenBy(const std::function<void(bool down)>& shoot);

} // namespace testing_support
