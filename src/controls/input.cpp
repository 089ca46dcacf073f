// input.cpp -- keyboard bindings, press rules, and the per-step turning and thrust.
#include "controls/input.h"

#include "app/app.h"
#include "gamepad/gamepad_device.h"
#include "objects/facing.h"
#include "objects/physics_body.h"
#include "objects/player.h"
#include "world/world.h"

namespace vor {

// Turns keyboard events into the held flags of the player Inputs in slots 1 and 2, and each fixed
// step turns those flags into spin and thrust on a player's rigid body. A key is looked up in
// kBindings to find its slot and action. keyDown sets flags and sends fresh presses through
// pressThrust or pressShoot. keyUp clears flags and stops thrust, or stops the spin once no turn
// key is held. Input::update first counts down the shared redetectCountdown to run gamepad
// detection, then polls the pads, and only then applies turning and thrust.
int redetectCountdown = kRedetectEvery;

namespace {

// Thrust force along the facing, applied in every step while held.
constexpr float kThrustForce = 10;

enum class Action { None, Thrust, TurnLeft, TurnRight, Shoot, Quit, FullScreen, Options };

struct Binding {
    int keyCode;
    int slot; // the player's: 1 or 2 (playerInputs' index + 1), or 0 for the global keys
    Action action;
};

constexpr Binding kBindings[] = {
    {fw::KEY_UP, 1, Action::Thrust},
    {fw::KEY_LEFT, 1, Action::TurnLeft},
    {fw::KEY_RIGHT, 1, Action::TurnRight},
    {fw::KEY_RETURN, 1, Action::Shoot},
    {'w', 2, Action::Thrust},
    {'a', 2, Action::TurnLeft},
    {'d', 2, Action::TurnRight},
    {'1', 2, Action::Shoot},
    {fw::KEY_ESCAPE, 0, Action::Quit},
    {'f', 0, Action::FullScreen},
    {'g', 0, Action::Options},
};

// Returns the first entry with this code. An unbound key gives null, and both handlers then return
// false.
const Binding* bindingOf(int keyCode) {
    for (const Binding& b : kBindings)
        if (b.keyCode == keyCode)
            return &b;
    return nullptr;
}

} // namespace

Input::Input(Player* p) : player(p) {}
Input::~Input() = default;

void Input::setSpin(float radiansPerSecond) {
    player->physicsBody->rigidBody->setAngularVelocity(btVector3(0, 0, radiansPerSecond));
}

void pressThrust(Input* input) {
    if (world->state == READY) {
        if (world->startAllowed)
            world->requestStart();
    } else if (world->state == PLAYING && input->player->alive) {
        input->player->startThrust();
    }
}

void pressShoot(Input* input) {
    if (world->state == READY) {
        if (world->startAllowed)
            world->requestStart();
    } else if (world->state == PLAYING && input->player->alive) {
        input->player->shoot();
    }
}

bool Input::keyDown(fw::KeyEvent event) {
    const Binding* b = bindingOf(event.keyCode());
    if (!b)
        return false;
    // Global keys have slot 0 and get no Input. Only the Quit, FullScreen and Options cases run
    // for them, and those never touch in.
    Input* in = b->slot > 0 ? playerInputs[b->slot - 1] : nullptr;
    switch (b->action) {
    case Action::Thrust:
        // Key repeat must not restart the thrust sound and animation.
        if (!in->thrustHeld)
            pressThrust(in);
        // Set even when the press did nothing, for example in READY, so update starts applying
        // force as soon as the state becomes PLAYING while the key is still down.
        in->thrustHeld = true;
        break;
    case Action::Shoot:
        if (!in->shootHeld) {
            pressShoot(in);
            in->shootHeld = true;
        }
        break;
    case Action::TurnLeft:
        // Clearing the opposite flag keeps only the latest turn direction. The spin itself is set
        // later, in update.
        in->turnLeft = true;
        in->turnRight = false;
        break;
    case Action::TurnRight:
        in->turnRight = true;
        in->turnLeft = false;
        break;
    case Action::Quit:
        appInstance->requestQuit();
        break;
    case Action::FullScreen:
        world->fullScreen = !world->fullScreen;
        appInstance->setFullScreen(world->fullScreen, fw::FullScreenOptions());
        break;
    case Action::Options:
        world->showOptions = !world->showOptions;
        break;
    case Action::None:
        break;
    }
    return true;
}

bool Input::keyUp(fw::KeyEvent event) {
    const Binding* b = bindingOf(event.keyCode());
    // Global keys do nothing on release, so their release returns false.
    if (!b || b->slot == 0)
        return false;
    Input* in = playerInputs[b->slot - 1];
    switch (b->action) {
    case Action::Thrust:
        in->thrustHeld = false;
        in->player->stopThrust();
        break;
    case Action::Shoot:
        in->shootHeld = false;
        break;
    case Action::TurnLeft:
        in->turnLeft = false;
        // Rolling over from one turn key to the other keeps turning the new way.
        if (!in->turnRight)
            in->setSpin(0);
        break;
    case Action::TurnRight:
        in->turnRight = false;
        if (!in->turnLeft)
            in->setSpin(0);
        break;
    default:
        break;
    }
    return true;
}

void Input::update() {
    // Every call from any Input counts, so with two Inputs updated each step detection runs every
    // 5 steps rather than every 10.
    if (--redetectCountdown == 0) {
        pads_detect();
        redetectCountdown = kRedetectEvery;
    }
    pads_poll();

    const bool live = player->alive;
    // Spin is set only while a turn flag is held. With neither flag held, the body keeps whatever
    // spin was set last.
    if ((world->state == READY || world->state == PLAYING) && live) {
        if (turnLeft)
            setSpin(kTurnRate);
        else if (turnRight)
            setSpin(-kTurnRate);
    }
    if (world->state == PLAYING && live && thrustHeld) {
        // The +Y force is rotated into the player's facing and applied at the body's centre, so it
        // pushes the player without adding torque.
        const fw::Vec3f f = turnedBy(player->rotation, fw::Vec3f(0, kThrustForce, 0));
        player->physicsBody->rigidBody->applyForce(btVector3(f.x, f.y, f.z), btVector3(0, 0, 0));
    }
}

} // namespace vor
