// joystick_scripted.h -- a joystick backend played from a script, for tests and fuzzers: which ids
// hold a joystick, what each offers and reads, and which calls fail.
#pragma once

#include "platform/joystick/joystick.h"

#include <cstdint>
#include <functional>
#include <map>

namespace fw {

// Capabilities with the given JOYCAPS_* bits, axis count and button count, every axis range
// 0..65535.
JOYCAPSW scriptedCaps(std::uint32_t capBits, std::uint32_t numAxes, std::uint32_t numButtons);
// A read with every axis at 32768, no button held and the hat centred.
JOYINFOEX centredRead();

// Install it with setJoystickBackend. Nothing changes unless the script changes it: a plugged
// joystick reads the same until setRead or read() changes it.
class ScriptedJoystickBackend : public JoystickBackend {
public:
    enum class Call { NumDevs, PosEx, DevCaps };
    // Runs before each call is answered (joyId is 0 for NumDevs), so a script can plug, unplug or
    // change a read in between two calls of one detection or poll.
    using Hook = std::function<void(Call call, unsigned int joyId)>;

    explicit ScriptedJoystickBackend(unsigned int numDevs = 16) : numDevs_(numDevs) {}

    void setNumDevs(unsigned int numDevs) { numDevs_ = numDevs; }
    void plug(unsigned int joyId, const JOYCAPSW& caps, const JOYINFOEX& read = centredRead());
    void unplug(unsigned int joyId);
    bool isPlugged(unsigned int joyId) const;
    void setRead(unsigned int joyId, const JOYINFOEX& read);
    // The read a plugged joystick gives, to change in place.
    JOYINFOEX& read(unsigned int joyId) { return joysticks_[joyId].read; }
    // Makes every joyGetPosEx or joyGetDevCapsW for the id fail with `error`, plugged or not, until
    // it is set back to JOYERR_NOERROR.
    void setPosError(unsigned int joyId, JoyResult error) { joysticks_[joyId].posError = error; }
    void setCapsError(unsigned int joyId, JoyResult error) { joysticks_[joyId].capsError = error; }
    void setHook(Hook hook) { hook_ = std::move(hook); }
    // How often each call reached the id, failed or not.
    unsigned int posCalls(unsigned int joyId) const;
    unsigned int capsCalls(unsigned int joyId) const;

    unsigned int joyGetNumDevs() override;
    JoyResult joyGetPosEx(unsigned int joyId, JOYINFOEX* info) override;
    JoyResult joyGetDevCapsW(unsigned int joyId, JOYCAPSW* caps) override;

private:
    struct Joystick {
        bool plugged = false;
        JOYCAPSW caps{};
        JOYINFOEX read{};
        JoyResult posError = JOYERR_NOERROR;
        JoyResult capsError = JOYERR_NOERROR;
        unsigned int posCalls = 0;
        unsigned int capsCalls = 0;
    };

    unsigned int numDevs_;
    std::map<unsigned int, Joystick> joysticks_; // by id; ids never scripted are empty
    Hook hook_;
};

} // namespace fw
