// joystick_sdl.h -- the default joystick backend, over SDL's joysticks and game controllers.
#pragma once

#include "platform/joystick/joystick.h"

namespace fw {

// The one SDL backend of the process. It starts SDL's joystick and game-controller subsystems at
// its first call; when they cannot start it offers no joystick ids.
JoystickBackend& sdlJoystickBackend();

} // namespace fw
