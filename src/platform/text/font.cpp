// font.cpp -- opening TrueType data with SDL2_ttf and reading its metrics.
#include "platform/text/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>

namespace fw {

// Shared by every copy of the Font; the last copy to go destroys it, closing the font and
// releasing its TTF_Init reference, and the kept source holds the font's bytes alive until then.
struct Font::Impl {
    TTF_Font* font = nullptr;
    DataSourceRef source;
    float sizePt = 0;

    ~Impl() {
        TTF_CloseFont(font);
        // TTF_Init and TTF_Quit count, so each open font holds the library open.
        TTF_Quit();
    }
};

namespace {

std::string failureText(const DataSourceRef& source, float sizePt, const std::string& reason) {
    // With no source, a placeholder replaces the quoted path; %g prints 11.5 as "11.5" and 12 as
    // "12".
    const std::string name = source ? "\"" + source->pathHint() + "\"" : "(no data source)";
    char size[32];
    std::snprintf(size, sizeof size, "%g", static_cast<double>(sizePt));
    return "Could not open the font " + name + " at " + size + " pt: " + reason;
}

} // namespace

Font::Font(DataSourceRef source, float sizePt) {
    // Rounded before any check: 11.6 becomes 12, and 0.4 becomes 0, which the range test below
    // rejects.
    const long points = std::lround(sizePt);
    if (!source)
        throw FontLoadExc(failureText(source, sizePt, "no data"));
    if (!(points >= 1 && points <= 10000))
        throw FontLoadExc(failureText(source, sizePt, "the size must be at least one point"));
    if (TTF_Init() != 0)
        throw FontLoadExc(failureText(source, sizePt, TTF_GetError()));
    // An empty source makes SDL_RWFromConstMem fail; TTF_OpenFontRW reports that as a null source.
    SDL_RWops* rw = SDL_RWFromConstMem(source->data(), static_cast<int>(source->size()));
    // Passing 1 hands the RWops to SDL2_ttf, which closes it together with the font.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, static_cast<int>(points)) : nullptr;
    if (!font) {
        const std::string reason = source->size() == 0 ? "the data is empty" : TTF_GetError();
        // No Impl exists yet whose destructor would balance the TTF_Init above, so this path calls
        // TTF_Quit itself.
        TTF_Quit();
        throw FontLoadExc(failureText(source, sizePt, reason));
    }
    // Impl is created only once a font has opened, so its destructor always has one to close.
    impl_ = std::make_shared<Impl>();
    impl_->font = font;
    impl_->source = std::move(source);
    // The stored size is the rounded one, so a font asked for at 11.6 reports 12.
    impl_->sizePt = static_cast<float>(points);
}

float Font::getSize() const {
    return impl_->sizePt;
}
float Font::getAscent() const {
    return static_cast<float>(TTF_FontAscent(impl_->font));
}
float Font::getDescent() const {
    // SDL2_ttf gives the descent as a negative offset below the baseline; negating turns -4 into
    // 4.
    return static_cast<float>(-TTF_FontDescent(impl_->font));
}
float Font::getLineSkip() const {
    return static_cast<float>(TTF_FontLineSkip(impl_->font));
}
_TTF_Font* Font::native() const {
    return impl_->font;
}

} // namespace fw
