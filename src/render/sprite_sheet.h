// sprite_sheet.h -- a texture cut into a grid of 8 by 8 equal animation cells.
#pragma once

#include "platform/draw/texture.h"
#include "platform/math/math_types.h"
#include "platform/process/resources.h"

#include <cstdint>

namespace vor {

// Cell i lies in column i mod columns and row i div columns, counted from the image's top-left
// corner (the texture's first row sits at t = 0). A sheet must outlive every render data that
// shows it; deleting it releases only its texture reference.
class SpriteSheet {
public:
    // Decodes PNG data into a nearest-filtered texture, so pixel art stays sharp at any size.
    // Needs a current GL context; decoder and texture failures propagate as the layer throws them.
    explicit SpriteSheet(const fw::DataSourceRef& imageSource);
    virtual ~SpriteSheet();
    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;

    // One cell as a fraction of the texture: (cellWidth / width, cellHeight / height). Where the
    // image does not divide evenly, the rightmost or bottom texels are never shown.
    fw::Vec2f getCellSize() const;

    fw::Texture texture;
    std::uint32_t columns = 8;
    std::uint32_t rows = 8;
    std::uint32_t cellWidth = 0;  // pixels, texture width / columns rounded down
    std::uint32_t cellHeight = 0; // pixels, texture height / rows rounded down
};

} // namespace vor
