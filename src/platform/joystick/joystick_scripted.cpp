// joystick_scripted.cpp -- the scripted joystick backend.
#include "platform/joystick/joystick_scripted.h"

namespace fw {

// Copies the name with its terminating zero, since sizeof counts it. The maximum axes (6) and
// buttons (32) stay fixed whatever counts are passed.
JOYCAPSW scriptedCaps(std::uint32_t capBits, std::uint32_t numAxes, std::uint32_t numButtons) {
    JOYCAPSW caps{};
    const char16_t name[] = u"Scripted joystick";
    for (unsigned int i = 0; i < sizeof(name) / sizeof(name[0]); ++i)
        caps.szPname[i] = name[i];
    caps.wXmax = caps.wYmax = caps.wZmax = caps.wRmax = caps.wUmax = caps.wVmax = 65535;
    caps.wNumButtons = numButtons;
    caps.wCaps = capBits;
    caps.wMaxAxes = 6;
    caps.wNumAxes = numAxes;
    caps.wMaxButtons = 32;
    return caps;
}

// Buttons stay zero from value-initialisation. 32768 sits near the middle of the 0..65535 range
// that scriptedCaps reports.
JOYINFOEX centredRead() {
    JOYINFOEX read{};
    read.dwSize = sizeof(JOYINFOEX);
    read.dwFlags = JOY_RETURNALL;
    read.dwXpos = read.dwYpos = read.dwZpos = read.dwRpos = read.dwUpos = read.dwVpos = 32768;
    read.dwPOV = JOY_POVCENTERED;
    return read;
}

// operator[] creates the entry for an unscripted id. An existing entry keeps its scripted errors
// and call counts.
void ScriptedJoystickBackend::plug(unsigned int joyId, const JOYCAPSW& caps,
                                   const JOYINFOEX& read) {
    Joystick& joystick = joysticks_[joyId];
    joystick.plugged = true;
    joystick.caps = caps;
    joystick.read = read;
}

// Leaves caps and read in place. An id never scripted gets a new, unplugged entry.
void ScriptedJoystickBackend::unplug(unsigned int joyId) {
    joysticks_[joyId].plugged = false;
}

// Uses find rather than operator[], so a const query never adds an entry.
bool ScriptedJoystickBackend::isPlugged(unsigned int joyId) const {
    const auto found = joysticks_.find(joyId);
    return found != joysticks_.end() && found->second.plugged;
}

void ScriptedJoystickBackend::setRead(unsigned int joyId, const JOYINFOEX& read) {
    joysticks_[joyId].read = read;
}

unsigned int ScriptedJoystickBackend::posCalls(unsigned int joyId) const {
    const auto found = joysticks_.find(joyId);
    return found == joysticks_.end() ? 0 : found->second.posCalls;
}

unsigned int ScriptedJoystickBackend::capsCalls(unsigned int joyId) const {
    const auto found = joysticks_.find(joyId);
    return found == joysticks_.end() ? 0 : found->second.capsCalls;
}

unsigned int ScriptedJoystickBackend::joyGetNumDevs() {
    if (hook_)
        hook_(Call::NumDevs, 0);
    return numDevs_;
}

// The hook runs before any check, so a script can change numDevs_ or plug state and this call's
// answer already reflects it.
JoyResult ScriptedJoystickBackend::joyGetPosEx(unsigned int joyId, JOYINFOEX* info) {
    if (hook_)
        hook_(Call::PosEx, joyId);
    // Out-of-range ids are refused before counting, so posCalls never records them.
    if (joyId >= numDevs_)
        return JOYERR_PARMS;
    Joystick& joystick = joysticks_[joyId];
    // Counted before the error checks, so failing calls count too.
    ++joystick.posCalls;
    // A scripted error wins over plug state.
    if (joystick.posError != JOYERR_NOERROR)
        return joystick.posError;
    if (!joystick.plugged)
        return JOYERR_UNPLUGGED;
    // Keeps the caller's dwSize and dwFlags and takes the rest from the script. A caller asking
    // only for JOY_RETURNX still receives every axis.
    const std::uint32_t size = info->dwSize;
    const std::uint32_t flags = info->dwFlags;
    *info = joystick.read;
    info->dwSize = size;
    info->dwFlags = flags;
    return JOYERR_NOERROR;
}

// Same order as joyGetPosEx: hook, range, count, scripted error, plug state.
JoyResult ScriptedJoystickBackend::joyGetDevCapsW(unsigned int joyId, JOYCAPSW* caps) {
    if (hook_)
        hook_(Call::DevCaps, joyId);
    if (joyId >= numDevs_)
        return JOYERR_PARMS;
    Joystick& joystick = joysticks_[joyId];
    ++joystick.capsCalls;
    if (joystick.capsError != JOYERR_NOERROR)
        return joystick.capsError;
    if (!joystick.plugged)
        return JOYERR_UNPLUGGED;
    *caps = joystick.caps;
    return JOYERR_NOERROR;
}

} // namespace fw
