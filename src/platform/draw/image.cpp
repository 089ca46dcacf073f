// image.cpp -- picture decoding with SDL2_image, converted to RGBA bytes.
#include "platform/draw/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace fw {

namespace {

std::string failure(const DataSourceRef& source, const std::string& why) {
    return "Failed to decode image '" + (source ? source->pathHint() : std::string()) + "': " + why;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL_image's PNG reader ignores short reads and parses whatever its buffer held before, so a
// truncated file made it loop for ever over a stale chunk header. Past the end of the bytes every
// read gives zeros instead, which no decoder takes for more of a picture.
size_t(SDLCALL* constMemRead)(SDL_RWops*, void*, size_t, size_t) = nullptr;

size_t SDLCALL readZerosPastEnd(SDL_RWops* rw, void* ptr, size_t size, size_t count) {
    const Sint64 before = SDL_RWtell(rw);
    const size_t whole = constMemRead(rw, ptr, size, count);
    const size_t copied = size_t(SDL_RWtell(rw) - before);
    if (count != 0 && size <= SIZE_MAX / count && copied < size * count)
        std::memset(static_cast<Uint8*>(ptr) + copied, 0, size * count - copied);
    return whole;
}

} // namespace

ImageSource::ImageSource(int width, int height, bool hasAlpha, std::vector<std::uint8_t> rgbaPixels)
    : width_(width), height_(height), hasAlpha_(hasAlpha), pixels_(std::move(rgbaPixels)) {
    if (width < 0 || height < 0 || pixels_.size() != std::size_t(width) * std::size_t(height) * 4)
        throw ImageIoExc("Image of " + std::to_string(width) + " by " + std::to_string(height) +
                         " pixels given " + std::to_string(pixels_.size()) + " bytes");
}

ImageSourceRef loadImageSource(const DataSourceRef& source) {
    if (!source)
        throw ImageIoExc(failure(source, "no data source"));
    if (source->size() == 0 || source->size() > std::size_t(INT32_MAX))
        throw ImageIoExc(failure(source, "no image data"));

    // SDL_image would otherwise hand bytes of another format to that format's decoder whatever
    // the name says; some of those trust sizes in their headers (gigabytes from a few bytes).
    std::string type = source->extension();
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (type == "PNG" && (source->size() < sizeof kPngSignature ||
                          std::memcmp(source->data(), kPngSignature, sizeof kPngSignature) != 0))
        throw ImageIoExc(failure(source, "not a PNG file"));

    SDL_RWops* rw = SDL_RWFromConstMem(source->data(), int(source->size()));
    if (!rw)
        throw ImageIoExc(failure(source, SDL_GetError()));
    constMemRead = rw->read;
    rw->read = readZerosPastEnd;
    // SDL_image needs the type, upper case, only for formats without a signature.
    SurfacePtr decoded(IMG_LoadTyped_RW(rw, /*freesrc=*/1, type.empty() ? nullptr : type.c_str()));
    if (!decoded)
        throw ImageIoExc(failure(source, IMG_GetError()));

    // SDL_image expands translucent palettes to RGBA and keeps a single transparent palette entry
    // as a colour key, so these two cover every kind of transparency a PNG can carry.
    const bool hasAlpha = decoded->format->Amask != 0 || SDL_HasColorKey(decoded.get()) == SDL_TRUE;
    // The byte order R, G, B, A on every host; a colour key becomes alpha 0 on the way.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba)
        throw ImageIoExc(failure(source, SDL_GetError()));

    const int width = rgba->w, height = rgba->h;
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    if (SDL_LockSurface(rgba.get()) != 0)
        throw ImageIoExc(failure(source, SDL_GetError()));
    const std::size_t rowBytes = std::size_t(width) * 4;
    // SDL_image's XCF reader accepts a picture 0 pixels wide; its rows hold nothing to copy, and
    // indexing the empty vector would be undefined.
    for (int y = 0; rowBytes > 0 && y < height; ++y)
        std::memcpy(&pixels[std::size_t(y) * rowBytes],
                    static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    rowBytes);
    SDL_UnlockSurface(rgba.get());
    return std::make_shared<ImageSource>(width, height, hasAlpha, std::move(pixels));
}

} // namespace fw
