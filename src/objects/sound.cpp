// sound.cpp -- fire-and-forget playback of embedded sound effects.
#include "objects/sound.h"

#include "platform/audio/audio.h"
#include "platform/process/resources.h"

namespace vor {

void playResourceSound(const fw::AssetName& sound) {
    fw::playSound(fw::loadSoundSource(fw::loadEmbeddedResource(sound)));
}

} // namespace vor
