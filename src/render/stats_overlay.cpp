// stats_overlay.cpp -- the statistics record, its font and its text.
#include "render/stats_overlay.h"

#include "named_assets.h"
#include "platform/draw/draw.h"
#include "platform/draw/gl.h"
#include "platform/process/resources.h"
#include "platform/window/window.h"
#include "world/world.h"

#include <iomanip>
#include <sstream>

namespace vor {

StatsOverlay* statsOverlay = nullptr;

namespace {

constexpr float kFontSize = 24;
constexpr float kLeft = 40; // px from the window's left edge
constexpr float kTop = 20;  // px between the window's top and the first line's ascent

} // namespace

StatsOverlay::StatsOverlay() {
    const fw::Font face(fw::loadEmbeddedResource(assets::kProggySquareTtf), kFontSize);
    font = fw::TextureFont::create(face);
    // Fixed here: a later resize or full screen clips the text to the start-up window.
    textRect = fw::Rectf(kLeft, face.getAscent() + kTop, static_cast<float>(fw::windowWidth()),
                         static_cast<float>(fw::windowHeight()));
}

StatsOverlay::~StatsOverlay() = default;

std::string StatsOverlay::text() const {
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << "Frames Per Second: " << fps << "\n"
      << "Updates Per Second: " << ups << "\n"
      << std::setprecision(4) << "Ms Per Frame: " << msPerFrame << "\n"
      << "Triangle Count: " << triangleCount << "\n"
      << "Vertex Count: " << vertexCount << "\n"
      << "Rigid Bodies: " << rigidBodies << "\n"
      << "Game State: " << gameStateNames[world->state] << "\n";
    return s.str();
}

void StatsOverlay::draw() {
    const std::string lines = text();
    fw::pushBothMatrices();
    fw::setWindowProjection(fw::windowWidth(), fw::windowHeight());
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    font->drawStringInRect(lines, textRect);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColor4f(1, 1, 1, 1);
    fw::popBothMatrices();
}

} // namespace vor
