// sprite_sheet.cpp -- loading a sheet image and the size of its cells.
#include "render/sprite_sheet.h"

#include "render/pixel_art.h"

namespace vor {

SpriteSheet::SpriteSheet(const fw::DataSourceRef& imageSource) {
    columns = 8;
    rows = 8;
    texture = loadPixelArtTexture(imageSource);
    // The cell sizes come from the loaded texture's size, so the texture must load first. Integer
    // division rounds down: a 100-pixel-wide image gives 12-pixel cells.
    cellWidth = static_cast<std::uint32_t>(texture.getWidth()) / columns;
    cellHeight = static_cast<std::uint32_t>(texture.getHeight()) / rows;
}

SpriteSheet::~SpriteSheet() = default;

fw::Vec2f SpriteSheet::getCellSize() const {
    const double width = texture.getWidth();
    const double height = texture.getHeight();
    // The division is done in double, then narrowed to float: 12 pixels of 100 gives 0.12 of the
    // texture's width.
    return fw::Vec2f(static_cast<float>(cellWidth / width),
                     static_cast<float>(cellHeight / height));
}

} // namespace vor
