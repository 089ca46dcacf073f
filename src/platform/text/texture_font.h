// texture_font.h -- a font's glyphs rendered once into atlas textures, drawn as textured quads.
#pragma once

#include "platform/math/math_types.h"
#include "platform/text/font.h"

#include <memory>
#include <string>

namespace fw {

// The glyphs a texture font renders unless told otherwise, as UTF-8: printable ASCII
// (U+0020 to U+007E) and the printable Latin-1 range (U+00A0 to U+00FF: accented letters,
// currency signs, quotes, the degree and other signs). Characters outside the set are not drawn
// and take no room.
std::string defaultGlyphSet();

class TextureFont;
using TextureFontRef = std::shared_ptr<TextureFont>;

class TextureFont {
public:
    // Size of each atlas texture in texels; glyphs that do not fit in one go into the next.
    class Format {
    public:
        // Constructors rather than member initializers: a nested class's initializers are not
        // usable in the enclosing class's default arguments.
        Format() : width_(1024), height_(1024) {}
        Format& textureWidth(int texels) {
            width_ = texels;
            return *this;
        }
        Format& textureHeight(int texels) {
            height_ = texels;
            return *this;
        }
        int getTextureWidth() const { return width_; }
        int getTextureHeight() const { return height_; }

    private:
        int width_;
        int height_;
    };

    // How a string is put into its rectangle. Text is never shaped: no ligatures and no kerning,
    // every glyph moves the pen by its own advance.
    class DrawOptions {
    public:
        DrawOptions() : clipHorizontal_(true), clipVertical_(true), scale_(1) {}
        DrawOptions& clipHorizontal(bool on) {
            clipHorizontal_ = on;
            return *this;
        }
        DrawOptions& clipVertical(bool on) {
            clipVertical_ = on;
            return *this;
        }
        // Glyph sizes, advances and line spacing are multiplied by this.
        DrawOptions& scale(float factor) {
            scale_ = factor;
            return *this;
        }
        bool getClipHorizontal() const { return clipHorizontal_; }
        bool getClipVertical() const { return clipVertical_; }
        float getScale() const { return scale_; }

    private:
        bool clipHorizontal_;
        bool clipVertical_;
        float scale_;
    };

    // Renders every glyph of `glyphs` (UTF-8) that the font has into atlas textures. Needs a
    // current GL context, which must still be current when the texture font is destroyed.
    // Throws std::invalid_argument for an atlas size below one texel.
    static TextureFontRef create(const Font& font, const Format& format = Format(),
                                 const std::string& glyphs = defaultGlyphSet());
    ~TextureFont();
    TextureFont(const TextureFont&) = delete;
    TextureFont& operator=(const TextureFont&) = delete;

    // Draws UTF-8 text laid out in a box of the rectangle's width and height: the first baseline
    // lies one ascent below the rectangle's top, lines follow at the font's line skip, a line
    // ends at every mandatory break ('\n' among them) and, where it would grow wider than the
    // box, at the last break opportunity before that (libunibreak's rules; a word wider than the
    // box gets a line of its own and is cut at the edge). Everything is moved by `offset` and
    // clipped to the rectangle; glyph quads start on whole pixels. Glyphs take the current
    // colour, alpha included; blending, depth and the matrices are the caller's. Leaves every GL
    // state as it found it.
    void drawStringInRect(const std::string& text, const Rectf& rect,
                          const Vec2f& offset = Vec2f(0),
                          const DrawOptions& options = DrawOptions());

    // Width in pixels of one line of text (no line breaks), from the pen's start to its end.
    float measureLine(const std::string& text) const;

    const Font& getFont() const { return font_; }
    float getAscent() const { return font_.getAscent(); }
    float getDescent() const { return font_.getDescent(); }
    // The number of atlas textures the glyphs took.
    std::size_t atlasCount() const;

private:
    struct Impl;
    explicit TextureFont(const Font& font);

    Font font_;
    std::unique_ptr<Impl> impl_;
};

} // namespace fw
