// The platform window's full-screen requests: a burst of them costs one switch, to the last state,
// at the next pump.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PlatformWindow, FullScreenFollowsTheLastRequestAtTheNextPump) {
    struct Case {
        std::vector<bool> requests; // made between two pumps, in this order
        bool expected;
    };
    const Case cases[] = {
        {{true}, true},
        {{true, false}, false},
        {{true, false, true}, true},
        // A held key's repeats: an even number of toggles leaves the window as it was.
        {{true, false, true, false, true, false}, false},
        {{}, false},
    };
    fw::Window window(640, 360, "", {0});
    for (const Case& c : cases) {
        std::string sequence;
        for (bool r : c.requests) {
            window.setFullScreen(r);
            sequence += r ? "on " : "off ";
        }
        // Each switch takes SDL a tenth of a second on X11: none may happen before the pump.
        EXPECT_FALSE(window.isFullScreen()) << "switched before the pump: " << sequence;
        window.pumpEvents();
        EXPECT_EQ(window.isFullScreen(), c.expected) << "after requests: " << sequence;
        // Back to windowed for the next case.
        window.setFullScreen(false);
        window.pumpEvents();
        ASSERT_FALSE(window.isFullScreen());
    }
}

} // namespace
