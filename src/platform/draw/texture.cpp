// texture.cpp -- upload of pictures into GL textures and the handle's life.
#include "platform/draw/texture.h"

#include <cstdio>

namespace fw {

// Owns one GL texture name. Its destructor runs when the last Texture sharing it lets go, and
// deletes the name then, so the context that made it must be current at that moment. An id of 0
// means no name was ever generated, and nothing is deleted.
struct Texture::Object {
    GLuint id = 0;
    GLenum target = GL_TEXTURE_2D;
    int width = 0;
    int height = 0;
    bool alpha = false;
    ~Object() {
        if (id != 0)
            glDeleteTextures(1, &id);
    }
};

namespace {

// Binds a texture for a moment and puts back whatever the 2D target held.
class ScopedBind2d {
public:
    // Saves the current 2D binding before binding, so the destructor can put it back. This is how
    // the constructor and both filter setters leave the caller's binding as it was.
    explicit ScopedBind2d(GLuint id) {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_);
        glBindTexture(GL_TEXTURE_2D, id);
    }
    ~ScopedBind2d() { glBindTexture(GL_TEXTURE_2D, GLuint(previous_)); }
    ScopedBind2d(const ScopedBind2d&) = delete;
    ScopedBind2d& operator=(const ScopedBind2d&) = delete;

private:
    GLint previous_ = 0;
};

// Errors left by earlier calls would be blamed on the upload. Bounded, because without a
// context some drivers report an error on every call.
void clearGlErrors() {
    // Each glGetError call takes one pending flag off the queue. The loop stops at the first
    // GL_NO_ERROR or after 32 calls.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace

// The picture is checked before any GL name exists, so a rejected picture leaves nothing to
// delete.
Texture::Texture(const ImageSourceRef& image, const Format& format) {
    if (!image)
        throw TextureDataExc("Texture from an empty picture");
    if (format.target != GL_TEXTURE_2D)
        throw TextureDataExc("Texture target other than GL_TEXTURE_2D");
    const int width = image->getWidth(), height = image->getHeight();
    if (width <= 0 || height <= 0)
        throw TextureDataExc("Texture from a picture of no pixels");

    // Cleared here so that the glGetError after the upload reports only errors this constructor
    // caused.
    clearGlErrors();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A maximum of zero or less is read as there being no current context.
    if (maxSize <= 0)
        throw TextureDataExc("Texture made with no current GL context");
    if (width > maxSize || height > maxSize)
        throw TextureDataExc("Texture of " + std::to_string(width) + " by " +
                             std::to_string(height) + " pixels exceeds the GL limit of " +
                             std::to_string(maxSize));

    // Held in a local shared_ptr and moved into object_ only at the very end. If anything below
    // throws, the name is deleted and the handle keeps whatever it held before.
    auto object = std::make_shared<Object>();
    glGenTextures(1, &object->id);
    if (object->id == 0)
        throw TextureDataExc("glGenTextures gave no texture name");
    object->target = format.target;
    object->width = width;
    object->height = height;
    // An explicit format wins. With internalFormat 0, a picture with alpha gets GL_RGBA and one
    // without gets GL_RGB.
    const GLint internalFormat = format.internalFormat != 0 ? format.internalFormat
                                 : image->hasAlpha()        ? GL_RGBA
                                                            : GL_RGB;

    {
        // The scope closes before the error check, so the rebinding done by the destructor is
        // covered by that check as well.
        ScopedBind2d bound(object->id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(format.wrapS));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(format.wrapT));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(format.minFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(format.magFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, format.mipmapping ? GL_TRUE : GL_FALSE);
        // Someone else's unpack settings (row length, skips) must not reshape the picture.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        // The source is always four bytes a pixel, so every row is a multiple of 4 bytes and needs
        // no padding at this alignment.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
        glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
        // GL takes the first row given as t = 0, so the picture's top row lands there.
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->getPixels().data());
        // Restores the caller's unpack settings straight after the upload, before anything else
        // can read them.
        glPopClientAttrib();
        GLint alphaBits = 0;
        // Asked of GL rather than taken from the picture. An explicit internal format such as
        // GL_RGB drops the alpha even of a picture that had it.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
        object->alpha = alphaBits > 0;
    }
    // Only the first pending error is reported. For example, GL_INVALID_VALUE is written as
    // "0x0501".
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", unsigned(error));
        throw TextureDataExc(std::string("Texture upload failed with GL error ") + code);
    }
    object_ = std::move(object);
}

// These getters return 0 (or false) on an empty handle rather than touching a null object.
GLuint Texture::getId() const {
    return object_ ? object_->id : 0;
}
int Texture::getWidth() const {
    return object_ ? object_->width : 0;
}
int Texture::getHeight() const {
    return object_ ? object_->height : 0;
}
bool Texture::hasAlpha() const {
    return object_ && object_->alpha;
}

// Does nothing on an empty handle. The setting lasts for the texture, while the binding goes back
// to what it was.
void Texture::setMinFilter(GLenum filter) {
    if (!object_)
        return;
    ScopedBind2d bound(object_->id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(filter));
}

void Texture::setMagFilter(GLenum filter) {
    if (!object_)
        return;
    ScopedBind2d bound(object_->id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(filter));
}

// Uses the target stored at creation, which the constructor only ever sets to GL_TEXTURE_2D.
// Unlike the setters, this leaves the binding changed.
void Texture::enableAndBind() const {
    if (!object_)
        return;
    glEnable(object_->target);
    glBindTexture(object_->target, object_->id);
}

void Texture::bind() const {
    if (object_)
        glBindTexture(object_->target, object_->id);
}

// Binds 0 to the target even when some other texture is bound there at the time.
void Texture::unbind() const {
    if (object_)
        glBindTexture(object_->target, 0);
}

} // namespace fw
