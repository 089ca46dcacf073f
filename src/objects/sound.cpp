// sound.cpp -- fire-and-forget playback of embedded sound effects.
#include "objects/sound.h"

#include "platform/audio.h"
#include "platform/resources.h"

namespace vor {

void playResourceSound(const std::string& pathHint, int id) {
    fw::playSound(fw::loadSoundSource(fw::loadEmbeddedResource(pathHint, id, "RZ_AUDIO")));
}

} // namespace vor
