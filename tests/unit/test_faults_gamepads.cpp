// test_faults_gamepads.cpp -- 200 gamepads plugged in and out through SDL while a round is played,
// ten at a time: in each wave four drive the four players (the first wave's join or add them,
// later waves' take the places the last one left), the other six are refused with the console
// line and their buttons do nothing, the game stays whole, and it quits on Escape.
#include "app/app.h"
#include "controls/input.h"
#include "gamepad/gamepad_device.h"
#include "objects/player.h"
#include "objects/sound.h"
#include "platform/window/events.h"
#include "support/driven_game.h"
#include "support/game_invariants.h"
#include "support/pad_slot.h"
#include "support/virtual_gamepad.h"
#include "world/world.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::VirtualGamepad;

constexpr int kPads = 200;
// Fewer at once than the 16 joystick ids, so that every one of them is seen.
constexpr int kPadsPerWave = 10;
const std::string kRefusal = "Only up to 4 players are supported!\n";

long occurrences(const std::string& text, const std::string& what) {
    long n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class ManyGamepads : public ::testing::Test {
protected:
    // Frames with the game's invariants checked after each one.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(game.frame());
            std::vector<std::string> faults;
            testing_support::checkBodyCount(faults);
            testing_support::checkPellets(faults);
            testing_support::checkFinite(faults);
            ASSERT_LE(vor::world->players.size(), vor::kMaxPlayers);
            for (const std::string& f : faults)
                ADD_FAILURE() << "frame " << game.frames << ": " << f;
            ASSERT_TRUE(faults.empty());
        }
    }

    // Through the title and the first READY's two seconds, then a start request by keyboard.
    void startPlaying() {
        for (int i = 0; i < 1000 && !(vor::world->state == vor::READY && vor::world->startAllowed);
             ++i)
            ASSERT_TRUE(game.frame(false));
        game.keyDown(fw::KEY_RETURN);
        for (int i = 0; i < 1000 && vor::world->state != vor::PLAYING; ++i)
            ASSERT_TRUE(game.frame(false));
        game.keyUp(fw::KEY_RETURN);
        ASSERT_EQ(vor::world->state, vor::PLAYING);
    }

    // The slot (1 to 4) the pad drives, 0 for none, -1 for several.
    static int slotDrivenBy(VirtualGamepad& pad) {
        return testing_support::slotDrivenBy([&pad](bool down) {
            pad.button(VirtualGamepad::kShootButton, down);
            testing_support::awaitJoystickRefresh();
            vor::pads_poll();
        });
    }

    static void press(VirtualGamepad& pad, bool down) {
        pad.button(VirtualGamepad::kThrustButton, down);
        pad.button(VirtualGamepad::kShootButton, down);
        pad.axis(VirtualGamepad::kTurnAxis, down ? 32767 : 0);
    }

    testing_support::DrivenGame game;
};

TEST_F(ManyGamepads, TwoHundredComeAndGoDuringPlayAndOnlyFourArePlayers) {
    ASSERT_NO_FATAL_FAILURE(startPlaying());
    const std::uint32_t firstDeviceId = vor::next_device_id;
    long boundPresses = 0;   // sounds started by the presses of the first wave's bound pads
    long refusedPresses = 0; // sounds started while only refused pads were pressed

    testing::internal::CaptureStderr();
    for (int wave = 0; wave < kPads / kPadsPerWave; ++wave) {
        std::vector<std::unique_ptr<VirtualGamepad>> pads;
        for (int i = 0; i < kPadsPerWave; ++i) {
            pads.push_back(std::make_unique<VirtualGamepad>());
            ASSERT_TRUE(pads.back()->plugged()) << "pad " << wave * kPadsPerWave + i;
        }
        ASSERT_NO_FATAL_FAILURE(run(4));
        std::vector<VirtualGamepad*> bound, refused;
        std::vector<int> slots;
        for (auto& pad : pads) {
            const int slot = slotDrivenBy(*pad);
            (slot == 0 ? refused : bound).push_back(pad.get());
            if (slot != 0)
                slots.push_back(slot);
        }
        std::sort(slots.begin(), slots.end());
        ASSERT_EQ(slots, (std::vector<int>{1, 2, 3, 4})) << "wave " << wave;

        const auto soundsNow = [&] {
            return game.soundStarts(vor::kShotSound.id) + game.soundStarts(vor::kThrustSound.id);
        };
        long before = soundsNow();
        for (VirtualGamepad* pad : refused)
            press(*pad, true);
        ASSERT_NO_FATAL_FAILURE(run(4));
        refusedPresses += soundsNow() - before;
        // The first wave's bound pads press right after the start, while every player lives.
        before = soundsNow();
        for (VirtualGamepad* pad : bound)
            press(*pad, true);
        ASSERT_NO_FATAL_FAILURE(run(4));
        if (wave == 0)
            boundPresses = soundsNow() - before;
        for (auto& pad : pads)
            press(*pad, false);
        ASSERT_NO_FATAL_FAILURE(run(2));
        pads.clear();
        ASSERT_NO_FATAL_FAILURE(run(4));
    }
    const std::string console = testing::internal::GetCapturedStderr();

    EXPECT_EQ(vor::next_device_id - firstDeviceId, static_cast<std::uint32_t>(kPads))
        << "every pad attached once";
    EXPECT_EQ(vor::pad_device_count, 0u) << "every pad was removed again";
    EXPECT_EQ(occurrences(console, kRefusal), kPads - 4 * (kPads / kPadsPerWave));
    ASSERT_EQ(vor::world->players.size(), 4u);
    EXPECT_GT(boundPresses, 0) << "the pads that joined the players did not reach them";
    EXPECT_EQ(refusedPresses, 0);

    game.keyDown(fw::KEY_ESCAPE);
    EXPECT_FALSE(game.frame());
    game.close();
}

} // namespace
