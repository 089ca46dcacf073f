// pad_slot.cpp -- the slot a gamepad drives, by what a shoot press of it holds.
#include "support/pad_slot.h"

#include "app/app.h"
#include "controls/input.h"

namespace testing_support {

int slotDrivenBy(const std::function<void(bool down)>& shoot) {
    for (const vor::Input* in : vor::playerInputs)
        if (in && in->shootHeld)
            return -1;
    shoot(true);
    int slot = 0;
    for (std::size_t index = 0; index < vor::kMaxPlayers; ++index) {
        const vor::Input* in = vor::playerInputs[index];
        if (in && in->shootHeld)
            slot = slot == 0 ? static_cast<int>(index) + 1 : -1;
    }
    shoot(false);
    return slot;
}

} // namespace testing_support
