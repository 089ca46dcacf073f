// texture_font.cpp -- glyph atlases rendered with SDL2_ttf, line breaking with libunibreak, and
// the textured quads that draw a string into a rectangle.
#include "platform/text/texture_font.h"

#include "platform/draw/gl.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <linebreak.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace fw {

// --- UTF-8 and line breaking

namespace {

constexpr char32_t replacementChar = 0xFFFD;
constexpr int atlasPadding = 1; // empty texels around each glyph, so filtering never bleeds

// One code point from UTF-8 at `i`, which moves past it. A malformed byte reads as U+FFFD and is
// skipped alone, so bad text still lays out (the replacement is not in any glyph set we render).
char32_t nextCodepoint(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        ++i;
        return replacementChar;
    }
    if (i + length > text.size()) {
        ++i;
        return replacementChar;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return replacementChar;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return replacementChar;
    }
    i += length;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Spaces and control characters: they may hang past the box's right edge at the end of a line.
bool isBlank(char32_t cp) {
    return cp <= 0x20 || cp == 0x3000;
}

void initLineBreakingOnce() {
    static const bool done = [] {
        init_linebreak();
        return true;
    }();
    (void)done;
}

// --- Glyphs and their atlases

struct Glyph {
    int atlas = -1;  // index into the atlases, -1 for a glyph without ink (a space)
    int tx = 0;      // texel column of the ink's left edge in its atlas
    int ty = 0;      // texel row of the ink's top edge
    int width = 0;   // ink size in texels, which are pixels at scale 1
    int height = 0;  //
    int left = 0;    // ink's left edge relative to the pen, pixels
    int top = 0;     // ink's top edge relative to the baseline, pixels (negative: above it)
    int advance = 0; // pen movement, pixels
};

// Shelf packing into alpha images of the atlas size; the images go to GL once all are placed.
class AtlasPacker {
public:
    AtlasPacker(int width, int height) : width_(width), height_(height) {}

    // Copies `alpha` (w by h, rows of `pitch` bytes) into an atlas; false when it can never fit.
    bool place(const unsigned char* alpha, int pitch, int w, int h, Glyph& glyph) {
        if (w + 2 * atlasPadding > width_ || h + 2 * atlasPadding > height_)
            return false;
        if (images_.empty() || x_ + w + atlasPadding > width_) {
            x_ = atlasPadding;
            y_ += rowHeight_ + atlasPadding;
            rowHeight_ = 0;
        }
        if (images_.empty() || y_ + h + atlasPadding > height_) {
            images_.emplace_back(static_cast<std::size_t>(width_) * height_, 0);
            x_ = atlasPadding;
            y_ = atlasPadding;
            rowHeight_ = 0;
        }
        std::vector<unsigned char>& image = images_.back();
        for (int row = 0; row < h; ++row)
            std::copy(alpha + row * pitch, alpha + row * pitch + w,
                      image.begin() + static_cast<std::size_t>(y_ + row) * width_ + x_);
        glyph.atlas = static_cast<int>(images_.size()) - 1;
        glyph.tx = x_;
        glyph.ty = y_;
        x_ += w + atlasPadding;
        rowHeight_ = std::max(rowHeight_, h);
        return true;
    }

    const std::vector<std::vector<unsigned char>>& images() const { return images_; }

private:
    int width_, height_;
    int x_ = 0, y_ = 0, rowHeight_ = 0;
    std::vector<std::vector<unsigned char>> images_;
};

// The glyph's ink as an alpha image with its offsets from the pen and the baseline. SDL2_ttf
// draws a glyph into a surface whose top row lies one ascent above the baseline and whose left
// column lies at the pen or, for ink left of the pen, at the ink's left edge.
bool renderGlyph(TTF_Font* font, char32_t cp, int ascent, AtlasPacker& packer, Glyph& glyph) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, cp, &minX, &maxX, &minY, &maxY, &advance) != 0)
        return false;
    glyph.advance = advance;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    if (!rendered)
        return false;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface)
        return false;
    SDL_LockSurface(surface);
    const int w = surface->w, h = surface->h;
    std::vector<unsigned char> alpha(static_cast<std::size_t>(w) * h);
    int inkX1 = w, inkY1 = h, inkX2 = -1, inkY2 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < w; ++x) {
            const unsigned char a = static_cast<unsigned char>(row[x] >> 24);
            alpha[static_cast<std::size_t>(y) * w + x] = a;
            if (a) {
                inkX1 = std::min(inkX1, x);
                inkX2 = std::max(inkX2, x);
                inkY1 = std::min(inkY1, y);
                inkY2 = std::max(inkY2, y);
            }
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    if (inkX2 < 0)
        return true; // no ink: only the advance matters
    glyph.width = inkX2 - inkX1 + 1;
    glyph.height = inkY2 - inkY1 + 1;
    glyph.left = std::min(0, minX) + inkX1;
    glyph.top = inkY1 - ascent;
    return packer.place(&alpha[static_cast<std::size_t>(inkY1) * w + inkX1], w, glyph.width,
                        glyph.height, glyph);
}

// --- Layout: runs, lines and the quads of one draw

struct Quad {
    int atlas;
    float x1, y1, x2, y2; // drawing units (window pixels under the window projection)
    float u1, v1, u2, v2; // texture coordinates
};

// One unbreakable run of text: from where it starts up to and including the next break
// opportunity.
struct Run {
    std::size_t end = 0; // byte index just past the run
    int inkWidth = 0;    // advances up to the run's last glyph that is not blank, before scaling
    char breakAfter = LINEBREAK_NOBREAK;
};

// The edges a draw cuts its quads to: the rectangle's on each axis the options clip, none on the
// others.
struct ClipEdges {
    float x1, y1, x2, y2;
};

ClipEdges clipEdgesOf(const Rectf& rect, const TextureFont::DrawOptions& options) {
    ClipEdges clip;
    clip.x1 = options.getClipHorizontal() ? rect.x1 : -INFINITY;
    clip.x2 = options.getClipHorizontal() ? rect.x2 : INFINITY;
    clip.y1 = options.getClipVertical() ? rect.y1 : -INFINITY;
    clip.y2 = options.getClipVertical() ? rect.y2 : INFINITY;
    return clip;
}

// Each glyph's quad starts on a whole pixel, so glyphs stay as sharp as they were rendered (the
// window projection maps one unit to one pixel).
float snapToPixel(float v) {
    return std::floor(v + 0.5f);
}

// The quad of a glyph whose pen lies `pen` pixels (before scaling) right of `originX` on the
// baseline, with its texture coordinates in an atlas of texW by texH texels.
Quad glyphQuad(const Glyph& g, float originX, int pen, float baseline, float scale, float texW,
               float texH) {
    Quad q;
    q.atlas = g.atlas;
    q.x1 = snapToPixel(originX + static_cast<float>(pen + g.left) * scale);
    q.y1 = snapToPixel(baseline + static_cast<float>(g.top) * scale);
    q.x2 = q.x1 + static_cast<float>(g.width) * scale;
    q.y2 = q.y1 + static_cast<float>(g.height) * scale;
    q.u1 = static_cast<float>(g.tx) / texW;
    q.v1 = static_cast<float>(g.ty) / texH;
    q.u2 = static_cast<float>(g.tx + g.width) / texW;
    q.v2 = static_cast<float>(g.ty + g.height) / texH;
    return q;
}

// Cuts the quad to the clip edges, moving its texture coordinates with it; false when nothing of
// it is left.
bool clipQuad(Quad& q, const ClipEdges& clip) {
    const float cx1 = std::max(q.x1, clip.x1), cx2 = std::min(q.x2, clip.x2);
    const float cy1 = std::max(q.y1, clip.y1), cy2 = std::min(q.y2, clip.y2);
    if (!(cx1 < cx2 && cy1 < cy2))
        return false;
    const float du = (q.u2 - q.u1) / (q.x2 - q.x1);
    const float dv = (q.v2 - q.v1) / (q.y2 - q.y1);
    q.u1 += (cx1 - q.x1) * du;
    q.u2 -= (q.x2 - cx2) * du;
    q.v1 += (cy1 - q.y1) * dv;
    q.v2 -= (q.y2 - cy2) * dv;
    q.x1 = cx1, q.x2 = cx2, q.y1 = cy1, q.y2 = cy2;
    return true;
}

// --- Drawing the quads

void drawQuads(const std::vector<GLuint>& atlases, const std::vector<Quad>& quads) {
    // Textures on unit 0 with an identity texture matrix (sprite drawing moves it), no culling:
    // the quads' winding depends on the caller's projection.
    GLint activeUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glActiveTexture(GL_TEXTURE0);
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_TRANSFORM_BIT | GL_POLYGON_BIT |
                 GL_CURRENT_BIT);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (std::size_t a = 0; a < atlases.size(); ++a) {
        glBindTexture(GL_TEXTURE_2D, atlases[a]);
        glBegin(GL_QUADS);
        for (const Quad& q : quads) {
            if (q.atlas != static_cast<int>(a))
                continue;
            glTexCoord2f(q.u1, q.v1);
            glVertex2f(q.x1, q.y1);
            glTexCoord2f(q.u1, q.v2);
            glVertex2f(q.x1, q.y2);
            glTexCoord2f(q.u2, q.v2);
            glVertex2f(q.x2, q.y2);
            glTexCoord2f(q.u2, q.v1);
            glVertex2f(q.x2, q.y1);
        }
        glEnd();
    }
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glPopAttrib();
    glActiveTexture(static_cast<GLenum>(activeUnit));
}

} // namespace

// --- The texture font

std::string defaultGlyphSet() {
    std::string set;
    for (char32_t cp = 0x20; cp <= 0x7E; ++cp)
        appendUtf8(set, cp);
    for (char32_t cp = 0xA0; cp <= 0xFF; ++cp)
        appendUtf8(set, cp);
    return set;
}

struct TextureFont::Impl {
    TextureFont::Format format;
    std::unordered_map<char32_t, Glyph> glyphs;
    std::vector<GLuint> atlases;
    // Scratch of one draw, kept so that drawing every frame does not reallocate.
    std::vector<char> breaks;
    std::vector<Quad> quads;

    const Glyph* find(char32_t cp) const {
        const auto it = glyphs.find(cp);
        return it == glyphs.end() ? nullptr : &it->second;
    }

    // libunibreak's break opportunities of `text`, one per byte, into `breaks`.
    void findBreaks(const std::string& text);
    Run nextRun(const std::string& text, std::size_t start) const;
    // Appends the quads of the glyphs from `start` to `end` and moves the pen past them.
    void placeRun(const std::string& text, std::size_t start, std::size_t end, float originX,
                  float baseline, float scale, const ClipEdges& clip, int& pen);
    // Lays `text` out into `quads`, line by line, until the lines pass below the clip.
    void layOut(const std::string& text, const Rectf& rect, const Vec2f& offset,
                const DrawOptions& options, float ascent, float lineSkip);
};

void TextureFont::Impl::findBreaks(const std::string& text) {
    initLineBreakingOnce();
    breaks.resize(text.size());
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(), "en",
                        breaks.data());
}

Run TextureFont::Impl::nextRun(const std::string& text, std::size_t start) const {
    Run run;
    int width = 0;
    std::size_t i = start;
    while (i < text.size()) {
        const char32_t cp = nextCodepoint(text, i);
        if (const Glyph* g = find(cp)) {
            width += g->advance;
            if (!isBlank(cp))
                run.inkWidth = width;
        }
        run.breakAfter = breaks[i - 1];
        if (run.breakAfter == LINEBREAK_MUSTBREAK || run.breakAfter == LINEBREAK_ALLOWBREAK)
            break;
    }
    run.end = i;
    return run;
}

void TextureFont::Impl::placeRun(const std::string& text, std::size_t start, std::size_t end,
                                 float originX, float baseline, float scale, const ClipEdges& clip,
                                 int& pen) {
    const float texW = static_cast<float>(format.getTextureWidth());
    const float texH = static_cast<float>(format.getTextureHeight());
    for (std::size_t k = start; k < end;) {
        const Glyph* g = find(nextCodepoint(text, k));
        if (!g)
            continue;
        if (g->atlas >= 0) {
            Quad q = glyphQuad(*g, originX, pen, baseline, scale, texW, texH);
            if (clipQuad(q, clip))
                quads.push_back(q);
        }
        pen += g->advance;
    }
}

void TextureFont::Impl::layOut(const std::string& text, const Rectf& rect, const Vec2f& offset,
                               const DrawOptions& options, float ascent, float lineSkip) {
    const float scale = options.getScale();
    const float originX = rect.x1 + offset.x;
    const float originY = rect.y1 + offset.y;
    const float boxWidth = rect.width();
    const ClipEdges clip = clipEdgesOf(rect, options);

    quads.clear();
    int line = 0;
    int pen = 0; // pixels from the line's start, before scaling
    for (std::size_t i = 0; i < text.size();) {
        const Run run = nextRun(text, i);
        // Trailing blanks may hang past the edge; a run that fills a line alone stays whole.
        if (pen > 0 && static_cast<float>(pen + run.inkWidth) * scale > boxWidth) {
            ++line;
            pen = 0;
        }
        const float lineTop = originY + static_cast<float>(line) * lineSkip * scale;
        if (lineTop >= clip.y2)
            break; // this line and all after it lie below the clip
        const float baseline = lineTop + ascent * scale;
        placeRun(text, i, run.end, originX, baseline, scale, clip, pen);
        if (run.breakAfter == LINEBREAK_MUSTBREAK) {
            ++line;
            pen = 0;
        }
        i = run.end;
    }
}

TextureFont::TextureFont(const Font& font) : font_(font), impl_(std::make_unique<Impl>()) {}

TextureFont::~TextureFont() {
    if (!impl_->atlases.empty())
        glDeleteTextures(static_cast<GLsizei>(impl_->atlases.size()), impl_->atlases.data());
}

std::size_t TextureFont::atlasCount() const {
    return impl_->atlases.size();
}

TextureFontRef TextureFont::create(const Font& font, const Format& format,
                                   const std::string& glyphs) {
    if (format.getTextureWidth() < 1 || format.getTextureHeight() < 1)
        throw std::invalid_argument("A texture font's atlas must be at least 1 by 1 texel");
    TextureFontRef result(new TextureFont(font));
    Impl& impl = *result->impl_;
    impl.format = format;

    TTF_Font* native = font.native();
    const int ascent = TTF_FontAscent(native);
    AtlasPacker packer(format.getTextureWidth(), format.getTextureHeight());
    for (std::size_t i = 0; i < glyphs.size();) {
        const char32_t cp = nextCodepoint(glyphs, i);
        if (cp == replacementChar || impl.glyphs.count(cp) || !TTF_GlyphIsProvided32(native, cp))
            continue;
        // A glyph that fails to render or cannot fit in an atlas is left out: it draws nothing
        // and takes no room, like a character outside the set.
        Glyph glyph;
        if (renderGlyph(native, cp, ascent, packer, glyph))
            impl.glyphs.emplace(cp, glyph);
    }

    const auto& images = packer.images();
    impl.atlases.resize(images.size());
    if (images.empty())
        return result;
    glGenTextures(static_cast<GLsizei>(images.size()), impl.atlases.data());
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    for (std::size_t k = 0; k < images.size(); ++k) {
        glBindTexture(GL_TEXTURE_2D, impl.atlases[k]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, format.getTextureWidth(),
                     format.getTextureHeight(), 0, GL_ALPHA, GL_UNSIGNED_BYTE, images[k].data());
    }
    glPopClientAttrib();
    glPopAttrib();
    return result;
}

float TextureFont::measureLine(const std::string& text) const {
    int width = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (const Glyph* g = impl_->find(nextCodepoint(text, i)))
            width += g->advance;
    }
    return static_cast<float>(width);
}

void TextureFont::drawStringInRect(const std::string& text, const Rectf& rect, const Vec2f& offset,
                                   const DrawOptions& options) {
    if (text.empty() || !(options.getScale() > 0) || impl_->atlases.empty())
        return;
    impl_->findBreaks(text);
    impl_->layOut(text, rect, offset, options, font_.getAscent(), font_.getLineSkip());
    if (!impl_->quads.empty())
        drawQuads(impl_->atlases, impl_->quads);
}

} // namespace fw
