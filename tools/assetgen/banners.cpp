// banners.cpp -- palettes and layout of the banners and score digits.
#include "banners.h"

#include "lettering.h"
#include "pixel_font.h"

#include <initializer_list>

namespace assetgen {

namespace {

constexpr int kBannerWidth = 64;
constexpr int kBannerHeight = 16;
constexpr int kDigitSize = 16;
// The banner font's glyph rows start here: with the outline above and the shadow below, the
// lettering fills rows 2 to 14 and sits on the banner's centre line.
constexpr int kBannerGlyphTop = 3;

std::vector<Rgba> ramp(std::initializer_list<std::uint32_t> hexes) {
    std::vector<Rgba> out;
    for (std::uint32_t h : hexes)
        out.push_back(rgb(h));
    return out;
}

// Translucent black reads as a shadow on the grey arena and on the dark grid alike.
constexpr Rgba kShadow{0, 0, 0, 110};

const LetterStyle& titleStyle() {
    static const LetterStyle s{ramp({0xfff3b0, 0xffe15c, 0xffd23f, 0xffbe2e, 0xffa420, 0xff8a1a,
                                     0xf86e16, 0xe85414, 0xcc3c12, 0xa82a10}),
                               rgb(0xfffbe6),
                               rgb(0x7a1c0c),
                               rgb(0x2b0f1e),
                               kShadow,
                               2,
                               rgb(0x5c1a22)};
    return s;
}

const LetterStyle& iceStyle() {
    static const LetterStyle s{ramp({0xf0ffff, 0xc8f7ff, 0x9feeff, 0x73defa, 0x4cc8f0, 0x34aee0,
                                     0x2a92cc, 0x2478b4, 0x1f5f98, 0x1a4a7c}),
                               rgb(0xffffff), rgb(0x122e5a), rgb(0x0b1030), kShadow};
    return s;
}

const LetterStyle& greenStyle() {
    static const LetterStyle s{ramp({0xf4ffd8, 0xe2ffb0, 0xccfa84, 0xb4f060, 0x9ee84a, 0x86dc3e,
                                     0x6ecc36, 0x58b82f, 0x46a229, 0x368a23, 0x28721e, 0x1f5c1a}),
                               rgb(0xfbfff0), rgb(0x143c12), rgb(0x0a1a0c), kShadow};
    return s;
}

const LetterStyle& goldStyle() {
    static const LetterStyle s{ramp({0xfffbe0, 0xfff0a8, 0xffe070, 0xffcf40, 0xf5b82a, 0xe8a020,
                                     0xd48818, 0xbc7014, 0xa05a10, 0x82460c}),
                               rgb(0xffffff), rgb(0x5a300a), rgb(0x24140a), kShadow};
    return s;
}

const LetterStyle& silverStyle() {
    static const LetterStyle s{ramp({0xffffff, 0xf8f8fc, 0xeeeff6, 0xe2e5ef, 0xd4d9e7, 0xc6cce0,
                                     0xb7bed7, 0xa8b0cd, 0x98a1c3, 0x8892b8, 0x7984ad, 0x6a76a2}),
                               rgb(0xffffff), rgb(0x3c4470), rgb(0x141624), kShadow};
    return s;
}

Canvas textBanner(const std::string& text, const PixelFont& font, int glyphTop,
                  const LetterStyle& style) {
    Canvas canvas(kBannerWidth, kBannerHeight);
    Mask ink(kBannerWidth, kBannerHeight);
    // The shadow adds a column on the right; centre the outlined text without it.
    font.draw(ink, (kBannerWidth - font.textWidth(text)) / 2, glyphTop, text);
    paintLettering(canvas, ink, glyphTop, style);
    return canvas;
}

} // namespace

Canvas titleBanner() {
    // The title has a solid extrusion that lifts it off the arena, so it sits one row higher
    // than the other banners.
    constexpr int glyphTop = 2;
    const LetterStyle& style = titleStyle();
    Canvas canvas(kBannerWidth, kBannerHeight);
    Mask ink(kBannerWidth, kBannerHeight);
    const PixelFont& font = bannerFont();
    const int width = font.textWidth(kGameTitle) + style.depth;
    font.draw(ink, (kBannerWidth - width) / 2, glyphTop, kGameTitle);
    paintLettering(canvas, ink, glyphTop, style);
    return canvas;
}

Canvas readyBanner() {
    return textBanner("READY", bannerFont(), kBannerGlyphTop, iceStyle());
}

// Two letters leave the room for the big glyphs, which makes the start of play shout.
Canvas goBanner() {
    return textBanner("GO!", bigFont(), 2, greenStyle());
}

Canvas winsBanner(int player) {
    return textBanner("P" + std::to_string(player) + " WINS", bannerFont(), kBannerGlyphTop,
                      goldStyle());
}

Canvas scoreDigit(int digit) {
    Canvas canvas(kDigitSize, kDigitSize);
    Mask ink(kDigitSize, kDigitSize);
    const PixelFont& font = bigFont();
    const std::string text(1, static_cast<char>('0' + digit));
    const int top = (kDigitSize - font.height()) / 2 - 1; // room for the shadow below
    font.draw(ink, (kDigitSize - font.textWidth(text)) / 2, top, text);
    paintLettering(canvas, ink, top, silverStyle());
    return canvas;
}

} // namespace assetgen
