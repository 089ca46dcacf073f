// joystick.cpp -- the joystick calls: record checks in front of the installed backend.
#include "platform/joystick/joystick.h"

#include "platform/joystick/internal/joystick_sdl.h"

namespace fw {

namespace {

// Null until setJoystickBackend installs a backend. It is never owned or deleted here.
JoystickBackend* installedBackend = nullptr;

JoystickBackend& backend() {
    // Resolved again on every call, so installing or clearing a backend takes effect at the next
    // call.
    return installedBackend ? *installedBackend : sdlJoystickBackend();
}

// Keeps the fields the caller asked for, as a read of only those fields would.
void copyRequested(const JOYINFOEX& from, std::uint32_t flags, JOYINFOEX* to) {
    if (flags & JOY_RETURNX)
        to->dwXpos = from.dwXpos;
    if (flags & JOY_RETURNY)
        to->dwYpos = from.dwYpos;
    if (flags & JOY_RETURNZ)
        to->dwZpos = from.dwZpos;
    if (flags & JOY_RETURNR)
        to->dwRpos = from.dwRpos;
    if (flags & JOY_RETURNU)
        to->dwUpos = from.dwUpos;
    if (flags & JOY_RETURNV)
        to->dwVpos = from.dwVpos;
    if (flags & JOY_RETURNPOV)
        to->dwPOV = from.dwPOV;
    if (flags & JOY_RETURNBUTTONS) {
        to->dwButtons = from.dwButtons;
        to->dwButtonNumber = from.dwButtonNumber;
    }
}

} // namespace

void setJoystickBackend(JoystickBackend* backend) {
    installedBackend = backend;
}

unsigned int joyGetNumDevs() {
    return backend().joyGetNumDevs();
}

JoyResult joyGetPosEx(unsigned int joyId, JOYINFOEX* info) {
    if (!info || info->dwSize != sizeof(JOYINFOEX))
        return JOYERR_PARMS;
    // The backend writes into a zeroed scratch record, never the caller's. The POV starts centred,
    // so a backend that does not set it reads as centred.
    JOYINFOEX read{};
    read.dwSize = sizeof(JOYINFOEX);
    read.dwFlags = info->dwFlags;
    read.dwPOV = JOY_POVCENTERED;
    const JoyResult result = backend().joyGetPosEx(joyId, &read);
    // On any error the caller's record is left untouched.
    if (result == JOYERR_NOERROR)
        copyRequested(read, info->dwFlags, info);
    return result;
}

JoyResult joyGetDevCapsW(unsigned int joyId, JOYCAPSW* caps, unsigned int capsSize) {
    if (!caps || capsSize != sizeof(JOYCAPSW))
        return JOYERR_PARMS;
    // Zeroed, so any field the backend does not fill reaches the caller as zero, and texts as
    // empty.
    JOYCAPSW filled{};
    const JoyResult result = backend().joyGetDevCapsW(joyId, &filled);
    // Copied whole, and only on success.
    if (result == JOYERR_NOERROR)
        *caps = filled;
    return result;
}

} // namespace fw
