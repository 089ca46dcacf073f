// world.h -- the one game world: camera, arena, players, banners, music, options, round state.
#pragma once

#include "platform/audio/audio.h"
#include "platform/draw/camera.h"
#include "platform/draw/texture.h"
#include "platform/math/math_types.h"
#include "world/max_players.h"

#include <array>
#include <cstddef>
#include <vector>

namespace vor {

class ObjectData;
class Player;
class SpriteSheet;

// The round state; a win state is P1_WINS plus the winner's index in World::players.
enum GameState : int {
    TITLE = 0,
    READY = 1,
    PLAYING = 2,
    P1_WINS = 3,
    P2_WINS = 4,
    P3_WINS = 5,
    P4_WINS = 6,
};

// Indexed by the state's value.
extern const char* const gameStateNames[7];

// The round's timings, in seconds of game time.
// The title shows this long before the first round.
constexpr float kTitleSeconds = 5;
// READY zooms the camera in over this long, and until then no start press counts (in the first
// round; see requestStart for the later ones).
constexpr float kReadyZoomSeconds = 2;
// A win banner shows at least this long before the next round, which waits for the music too.
constexpr float kWinBannerSeconds = 3;
// One phrase of the music, in real seconds: four bars of four beats at 180 beats a minute. The
// clips are written to it, and the start of play and the next round wait for its grid.
constexpr double kMusicPeriodSeconds = 16.0 / 3.0;

// Built once the physics world, the statistics overlay and the options panel exist (it puts its
// walls into the first, counts into the second and adds its check boxes to the third), and
// deleted before any of them.
class World {
public:
    // Loads every banner, digit and music clip; a missing one throws fw::ResourceLoadExc.
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Makes the player of the next spawn slot (at most kMaxPlayers), keeps it and returns it.
    Player* createPlayer();
    // A new round in READY: players back at their spawn points, camera back out.
    void restartRound();
    // A start press taken in READY: step starts play on the music's next half period, and
    // winTime is cleared. It clears startAllowed, but only until the next READY step at or past
    // kReadyZoomSeconds, which sets it again in this same round: a press once the zoom is over
    // leaves presses allowed from the next step on, and the next round's READY then takes one at
    // once, during its zoom. Only a round whose play starts before its zoom is over carries
    // startAllowed clear into the next, whose READY then waits out the zoom again. The keyboard
    // and the gamepads both make it, through the press rules.
    void requestStart();
    // After a death: exactly one player alive wins the round, in any state.
    void checkWinner();
    // Places the camera so that every player is in view, within the distance limits.
    void fitCamera();
    // One fixed step (dt seconds): objects, then the round state machine and the camera.
    void step(float dt);
    // Once per frame with the frame's real time t (seconds), not capped.
    void updateMusic(float t);
    // The 3-D pass through the camera, then the banners, scores and panels in window pixels.
    void draw();
    void drawScores();
    // A digit above 9 draws nothing.
    void drawDigit(unsigned digit, const fw::Area& rect);

    fw::CameraPersp camera;
    GameState state = TITLE;
    bool gravityEnabled = false;
    bool showStats = false;
    bool showOptions = false;
    bool fullScreen = false;
    bool wireframe = false;
    bool showGrid = true;
    bool playMusic = true;
    std::vector<ObjectData*> walls;     // owned: bottom, top, left, right
    std::vector<ObjectData*> gridLines; // owned: vertical lines, then horizontal ones
    std::vector<Player*> players;       // owned, in order of creation (= spawn slot)
    // The box around the walls (arena units). Live ships stay inside the walls and dead ones wait
    // above their spawn points, so a pellet past its sides can touch only what lies within.
    fw::Vec3f wallBoxMin{0};
    fw::Vec3f wallBoxMax{0};
    fw::Texture titleTexture;
    fw::Texture readyTexture;
    fw::Texture goTexture;
    std::array<fw::Texture, kMaxPlayers> winTextures; // P1_WINS to P4_WINS
    float minCameraDistance = 10;                     // arena units
    float maxCameraDistance = 40;                     // arena units
    float cameraDistance = 40;                        // arena units, eye above the arena plane
    float winTime = 0;                                // s in the current win state
    float readyTime = 0;                              // s in READY
    float titleTime = 0;                              // s in TITLE
    float playTime = 0;                               // s in PLAYING
    bool startAllowed = false;
    bool startRequested = false;
    double musicClock = kMusicPeriodSeconds;  // real s since the last music trigger
    double musicPeriod = kMusicPeriodSeconds; // s, one music phrase
    fw::SoundSourceRef introMusic;
    std::vector<fw::SoundSourceRef> backgroundMusic;
    std::array<fw::Texture, 10> digitTextures;

    // One sheet per player, in the players' order. A player's render data only points to its
    // sheet, so the World keeps them and deletes each after the players are gone.
    std::vector<SpriteSheet*> playerSheets;
};

// The one World, from App::setup to App::shutdown.
extern World* world;

} // namespace vor
