// The shell's start-up and shut-down around a real window.
#include "app/app.h"
#include "objects/physics_world.h"
#include "render/stats_overlay.h"
#include "support/driven_game.h"

#include <gtest/gtest.h>

namespace {

class RecordingApp : public vor::App {
public:
    void shutdown() override {
        shutdownRan = true;
        vor::App::shutdown();
    }
    bool shutdownRan = false;
};

TEST(AppLifecycle, SetupBuildsTheSharedObjectsAndAQuitEndsTheLoopThroughShutdown) {
    RecordingApp app;
    testing_support::DrivenGame game(app);
    EXPECT_EQ(vor::appInstance, &app);
    ASSERT_NE(vor::dynamicsWorld, nullptr);
    ASSERT_NE(vor::statsOverlay, nullptr);
    EXPECT_EQ(app.windowWidth(), 1280);
    EXPECT_EQ(app.windowHeight(), 720);
    EXPECT_EQ(app.settings().title, "vor::App");

    EXPECT_TRUE(game.frame());
    app.requestQuit();
    // The loop ends after the iteration in which the quit was asked for.
    EXPECT_FALSE(game.frame());
    game.close();
    EXPECT_TRUE(app.shutdownRan);
    EXPECT_EQ(app.window(), nullptr);
}

} // namespace
