// world_music.cpp -- the music scheduler: clips started on a fixed grid of real time.
#include "world/world.h"

#include <cstdlib>

namespace vor {

void World::updateMusic(float t) {
    musicClock += t;
    // A trigger resets the clock to 0 rather than taking a period off, so each clip falls up to
    // a frame late on an exact grid; and it resets also with the music off, so the grid runs on
    // and switching the music back on resumes in step. At most one clip per call, however long
    // the frame was.
    switch (state) {
    case READY:
        if (musicClock >= musicPeriod * 0.5 && !startRequested) {
            musicClock = 0;
            if (playMusic)
                fw::playSound(introMusic);
        }
        break;
    case PLAYING:
        if (musicClock >= musicPeriod) {
            musicClock = 0;
            // The shared random sequence (pellet spread too) advances only when a clip starts.
            if (playMusic) {
                const unsigned r = static_cast<unsigned>(std::rand());
                const unsigned i = r % static_cast<unsigned>(backgroundMusic.size());
                fw::playSound(backgroundMusic[i]);
            }
        }
        break;
    default:
        // The title and the winner states start nothing; the clock only grows.
        break;
    }
}

} // namespace vor
