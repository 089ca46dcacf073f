// world_draw.cpp -- one frame of the World: the arena through the camera, then banners, scores.
#include "world/world.h"

#include "app/app.h"
#include "objects/object_data.h"
#include "objects/player.h"
#include "platform/draw/draw.h"
#include "platform/draw/gl.h"
#include "platform/panel/options_panel.h"
#include "platform/window/window.h"
#include "render/render_data.h"
#include "render/stats_overlay.h"

#include <algorithm>

namespace vor {

namespace {

// The grid fades out as the camera comes in: opaque at the farthest distance, clear from a fifth
// of the way out and nearer.
float gridAlpha(float distance, float nearest, float farthest) {
    constexpr float kClearFrom = 0.2f; // of the way from the nearest distance to the farthest
    const float c = (distance - nearest) / (farthest - nearest);
    if (c < kClearFrom)
        return 0;
    return static_cast<float>((static_cast<double>(c) - double(kClearFrom)) /
                              (1.0 - double(kClearFrom)));
}

fw::Rectf toRectf(const fw::Area& a) {
    return fw::Rectf(float(a.x1), float(a.y1), float(a.x2), float(a.y2));
}

} // namespace

void World::draw() {
    if (wireframe)
        fw::enableWireframe();
    else
        fw::disableWireframe();

    fw::setMatrices(camera);
    if (showGrid) {
        const float alpha = gridAlpha(cameraDistance, minCameraDistance, maxCameraDistance);
        for (ObjectData* line : gridLines) {
            line->renderData->color.a = alpha;
            line->draw();
        }
    }
    for (ObjectData* wall : walls)
        wall->draw();
    // The grid and the walls go to the renderer before the players are submitted, so that a
    // threaded software renderer draws them meanwhile.
    fw::flushDrawing();
    for (Player* player : players)
        player->draw();

    // Window pixels from here on; the layout follows the window's current size.
    glColor4f(1, 1, 1, 1);
    const int width = fw::windowWidth();
    const int height = fw::windowHeight();
    fw::setWindowProjection(width, height);

    // The banner: four fifths of the window's shorter side wide, a quarter of that high, centred.
    const int shorter = std::min(width, height);
    const int bannerWidth = static_cast<int>(shorter * 0.8f);
    const int x1 = (width - bannerWidth) / 2;
    const int y1 = static_cast<int>((height - bannerWidth * 0.25) * 0.5);
    const fw::Rectf banner(float(x1), float(y1), float(width - x1), float(height - y1));

    switch (state) {
    case TITLE:
        fw::drawTextureRect(titleTexture, banner);
        break;
    case READY:
        fw::drawTextureRect(readyTexture, banner);
        break;
    case PLAYING:
        // Fades out over the first second of play.
        if (playTime < 1) {
            glColor4f(1, 1, 1, 1 - playTime);
            fw::drawTextureRect(goTexture, banner);
        }
        break;
    case P1_WINS:
    case P2_WINS:
    case P3_WINS:
    case P4_WINS:
        fw::drawTextureRect(winTextures[state - P1_WINS], banner);
        drawScores();
        break;
    }

    // The debug panels are always drawn filled.
    fw::disableWireframe();
    if (showStats)
        statsOverlay->draw();
    if (showOptions)
        optionsPanel->draw();
}

void World::drawScores() {
    const int width = fw::windowWidth();
    const int height = fw::windowHeight();
    const int s = width / 16; // a digit box's side, pixels
    for (std::size_t i = 0; i < players.size(); ++i) {
        const unsigned wins = static_cast<unsigned>(players[i]->wins);
        glColor4f(1, 1, 1, 1);
        fw::setWindowProjection(width, height);
        // Each score sits in the window's corner on the side of its player's spawn slot.
        int cx = 20;
        int cy = 20;
        switch (i) {
        case 0:
            break;
        case 1:
            cx = width - 3 * s - 20;
            cy = height - s - 20;
            break;
        case 2:
            cx = width - 3 * s - 20;
            break;
        case 3:
            cy = height - s - 20;
            break;
        default:
            continue; // no corner beyond the fourth
        }
        // Always three digits, leading zeros included; the thousands are dropped.
        drawDigit((wins / 100) % 10, fw::Area(cx, cy, cx + s, cy + s));
        drawDigit((wins / 10) % 10, fw::Area(cx + s, cy, cx + 2 * s, cy + s));
        drawDigit(wins % 10, fw::Area(cx + 2 * s, cy, cx + 3 * s, cy + s));
    }
}

void World::drawDigit(unsigned digit, const fw::Area& rect) {
    if (digit > 9)
        return;
    fw::drawTextureRect(digitTextures[digit], toRectf(rect));
}

} // namespace vor
