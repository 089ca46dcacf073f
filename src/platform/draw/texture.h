// texture.h -- shared handles to OpenGL 2D textures made from decoded pictures.
#pragma once

#include "platform/draw/gl.h"
#include "platform/draw/image.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace fw {

// Thrown when a texture cannot be made (no GL context, a picture GL cannot hold, a GL error).
class TextureDataExc : public std::runtime_error {
public:
    explicit TextureDataExc(const std::string& message) : std::runtime_error(message) {}
};

// How a texture is made. The defaults: 2D, clamped to the edge, linear filters, no mipmaps.
struct TextureFormat {
    GLenum target = GL_TEXTURE_2D; // the only target supported
    GLenum wrapS = GL_CLAMP_TO_EDGE;
    GLenum wrapT = GL_CLAMP_TO_EDGE;
    GLenum minFilter = GL_LINEAR;
    GLenum magFilter = GL_LINEAR;
    bool mipmapping = false;
    // 0 takes it from the picture: GL_RGBA when it has alpha, GL_RGB when not.
    GLint internalFormat = 0;
};

// A reference-counted handle: copies share one GL texture, which is deleted with the last of
// them (the context that made it must then still be current). A default-made handle is empty;
// on an empty handle the getters return 0 and binding does nothing.
class Texture {
public:
    using Format = TextureFormat;

    Texture() = default;
    // Uploads the picture in the current GL context, its first row at t = 0. Leaves the texture
    // binding of the target as it was. Throws TextureDataExc on failure.
    explicit Texture(const ImageSourceRef& image, const Format& format = Format());

    explicit operator bool() const { return object_ != nullptr; }
    void reset() { object_.reset(); }

    GLuint getId() const;
    int getWidth() const;
    int getHeight() const;
    // Whether the GL texture keeps an alpha channel.
    bool hasAlpha() const;

    // These bind the texture to set the filter and restore the previous binding.
    void setMinFilter(GLenum filter);
    void setMagFilter(GLenum filter);

    // glEnable(target) and bind on the active texture unit.
    void enableAndBind() const;
    void bind() const;
    // Binds texture 0 to the target on the active unit.
    void unbind() const;

private:
    struct Object;
    std::shared_ptr<Object> object_;
};

} // namespace fw
