// pixel_art.h -- textures of the game's pixel-art pictures.
#pragma once

#include "platform/draw/texture.h"
#include "platform/process/resources.h"

namespace vor {

// Decodes the picture (its path hint picks the decoder) into a texture of the default format
// with nearest-neighbour sampling both ways, so pixel art stays sharp however far it is
// stretched. Needs a current GL context; decoder and texture failures propagate as thrown.
fw::Texture loadPixelArtTexture(const fw::DataSourceRef& imageSource);

} // namespace vor
