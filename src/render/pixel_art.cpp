// pixel_art.cpp -- loading a picture into a nearest-filtered texture.
#include "render/pixel_art.h"

#include "platform/draw/gl.h"
#include "platform/draw/image.h"

namespace vor {

fw::Texture loadPixelArtTexture(const fw::DataSourceRef& imageSource) {
    fw::Texture texture(fw::loadImageSource(imageSource), fw::Texture::Format());
    texture.setMinFilter(GL_NEAREST);
    texture.setMagFilter(GL_NEAREST);
    return texture;
}

} // namespace vor
