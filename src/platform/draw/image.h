// image.h -- pictures decoded from data sources into RGBA pixels.
#pragma once

#include "platform/process/resources.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fw {

// Thrown when a picture cannot be decoded; the message carries the decoder's reason.
class ImageIoExc : public std::runtime_error {
public:
    explicit ImageIoExc(const std::string& message) : std::runtime_error(message) {}
};

// A decoded picture: 8-bit R, G, B, A bytes per pixel, rows from the top of the picture, no
// padding between rows. Pictures without alpha read A = 255.
class ImageSource {
public:
    // Throws ImageIoExc when the pixels do not hold width × height × 4 bytes.
    ImageSource(int width, int height, bool hasAlpha, std::vector<std::uint8_t> rgbaPixels);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // Whether the source had transparency (an alpha channel or a transparent colour key).
    bool hasAlpha() const { return hasAlpha_; }
    const std::vector<std::uint8_t>& getPixels() const { return pixels_; }
    // R, G, B, A of the pixel in column x, row y (from the top).
    const std::uint8_t* pixel(int x, int y) const {
        return &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
    }

private:
    int width_;
    int height_;
    bool hasAlpha_;
    std::vector<std::uint8_t> pixels_;
};

using ImageSourceRef = std::shared_ptr<ImageSource>;

// Decodes the bytes with the decoder that the path hint's extension names (PNG), falling back on
// the bytes' own signature. Throws ImageIoExc with the decoder's message on failure.
ImageSourceRef loadImageSource(const DataSourceRef& source);

} // namespace fw
