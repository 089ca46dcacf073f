// joystick.h -- the polled joystick interface: numbered joystick ids, their capabilities and reads.
#pragma once

#include <cstdint>

namespace fw {

// Result of the joystick calls: JOYERR_NOERROR or an error code.
using JoyResult = unsigned int;

constexpr JoyResult JOYERR_NOERROR = 0;
constexpr JoyResult JOYERR_PARMS = 165;     // bad id, null record or wrong record size
constexpr JoyResult JOYERR_UNPLUGGED = 167; // nothing is connected at this id

// JOYINFOEX::dwFlags: which fields a read fills in.
constexpr std::uint32_t JOY_RETURNX = 0x01;
constexpr std::uint32_t JOY_RETURNY = 0x02;
constexpr std::uint32_t JOY_RETURNZ = 0x04;
constexpr std::uint32_t JOY_RETURNR = 0x08;
constexpr std::uint32_t JOY_RETURNU = 0x10;
constexpr std::uint32_t JOY_RETURNV = 0x20;
constexpr std::uint32_t JOY_RETURNPOV = 0x40;
constexpr std::uint32_t JOY_RETURNBUTTONS = 0x80;
constexpr std::uint32_t JOY_RETURNALL = 0xFF;

// JOYCAPSW::wCaps bits.
constexpr std::uint32_t JOYCAPS_HASZ = 0x01;
constexpr std::uint32_t JOYCAPS_HASR = 0x02;
constexpr std::uint32_t JOYCAPS_HASU = 0x04;
constexpr std::uint32_t JOYCAPS_HASV = 0x08;
constexpr std::uint32_t JOYCAPS_HASPOV = 0x10;
constexpr std::uint32_t JOYCAPS_POVCTS = 0x40; // the hat reports other angles too

// JOYINFOEX::dwPOV: hundredths of a degree clockwise from forward.
constexpr std::uint32_t JOY_POVCENTERED = 0xFFFF;
constexpr std::uint32_t JOY_POVFORWARD = 0;
constexpr std::uint32_t JOY_POVRIGHT = 9000;
constexpr std::uint32_t JOY_POVBACKWARD = 18000;
constexpr std::uint32_t JOY_POVLEFT = 27000;

// One read of a joystick. The caller sets dwSize to sizeof(JOYINFOEX) and dwFlags to the fields
// it wants; the others are left as they were.
struct JOYINFOEX {
    std::uint32_t dwSize;
    std::uint32_t dwFlags;
    std::uint32_t dwXpos; // axis positions, within the ranges of JOYCAPSW
    std::uint32_t dwYpos;
    std::uint32_t dwZpos;
    std::uint32_t dwRpos;
    std::uint32_t dwUpos;
    std::uint32_t dwVpos;
    std::uint32_t dwButtons;      // bit i set while button i is held
    std::uint32_t dwButtonNumber; // how many buttons are held
    std::uint32_t dwPOV;          // hundredths of a degree, or JOY_POVCENTERED
    std::uint32_t dwReserved1;
    std::uint32_t dwReserved2;
};
static_assert(sizeof(JOYINFOEX) == 52, "JOYINFOEX keeps the size its callers pass in dwSize");

// What a joystick offers. Texts are zero-terminated UTF-16.
struct JOYCAPSW {
    std::uint16_t wMid; // USB vendor id
    std::uint16_t wPid; // USB product id
    char16_t szPname[32];
    std::uint32_t wXmin, wXmax;
    std::uint32_t wYmin, wYmax;
    std::uint32_t wZmin, wZmax;
    std::uint32_t wNumButtons;
    std::uint32_t wPeriodMin, wPeriodMax; // polling periods the joystick supports (ms)
    std::uint32_t wRmin, wRmax;
    std::uint32_t wUmin, wUmax;
    std::uint32_t wVmin, wVmax;
    std::uint32_t wCaps; // JOYCAPS_* bits
    std::uint32_t wMaxAxes;
    std::uint32_t wNumAxes;
    std::uint32_t wMaxButtons;
    char16_t szRegKey[32];
    char16_t szOEMVxD[260];
};
static_assert(sizeof(JOYCAPSW) == 728, "JOYCAPSW keeps the size its callers pass");

// Number of joystick ids offered (not the number connected): ids run from 0 to this - 1.
unsigned int joyGetNumDevs();
// Reads the joystick at `joyId` into `info` (dwSize and dwFlags set by the caller).
// JOYERR_UNPLUGGED when nothing is connected there; JOYERR_PARMS for a bad id or record.
JoyResult joyGetPosEx(unsigned int joyId, JOYINFOEX* info);
// Fills `caps` for the joystick at `joyId`; `capsSize` must be sizeof(JOYCAPSW).
JoyResult joyGetDevCapsW(unsigned int joyId, JOYCAPSW* caps, unsigned int capsSize);

// What serves the three calls above. The front functions check the record sizes and keep only
// the fields a read asked for, so a backend sees valid records and may fill in everything.
class JoystickBackend {
public:
    virtual ~JoystickBackend() = default;
    virtual unsigned int joyGetNumDevs() = 0;
    virtual JoyResult joyGetPosEx(unsigned int joyId, JOYINFOEX* info) = 0;
    virtual JoyResult joyGetDevCapsW(unsigned int joyId, JOYCAPSW* caps) = 0;
};

// Serves the joystick calls from `backend` (not owned) from now on; null goes back to the SDL
// joysticks, which are the default.
void setJoystickBackend(JoystickBackend* backend);

} // namespace fw
