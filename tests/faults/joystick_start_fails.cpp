// joystick_start_fails.cpp -- linked with --wrap=SDL_InitSubSystem into a build of the game whose
// joystick and game-controller subsystems refuse to start, as SDL does when no joystick driver
// can be initialised. No hint or environment variable of SDL makes that happen: its virtual
// joystick driver always starts.
#include <SDL.h>

extern "C" int __real_SDL_InitSubSystem(Uint32 flags);

extern "C" int __wrap_SDL_InitSubSystem(Uint32 flags) {
    if (flags & (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER))
        return SDL_SetError("no joystick driver could be initialised (fault build)");
    return __real_SDL_InitSubSystem(flags);
}
