// stats_overlay.h -- the debug statistics: counters that the loop, the meshes and the bodies keep,
// and the seven lines of text that show them.
#pragma once

#include "platform/math/math_types.h"
#include "platform/text/texture_font.h"

#include <string>

namespace vor {

class StatsOverlay {
public:
    // Needs the window (its size fixes the text rectangle) and a current GL context.
    StatsOverlay();
    ~StatsOverlay();
    StatsOverlay(const StatsOverlay&) = delete;
    StatsOverlay& operator=(const StatsOverlay&) = delete;

    // The seven lines, each ended by a newline.
    std::string text() const;
    // Draws the text in the upper left of the window; leaves blending off, depth test and depth
    // writes on and the colour white.
    void draw();

    float fps = 0;
    float ups = 0;
    fw::TextureFontRef font;
    fw::Rectf textRect;    // window pixels, fixed at construction
    float msPerFrame = 0;  // 1000 / fps
    int triangleCount = 0; // triangles of every live render data mesh
    int vertexCount = 0;   // vertices of every live render data mesh
    int rigidBodies = 0;   // live physics bodies
};

// The one overlay, from App::setup to App::shutdown.
extern StatsOverlay* statsOverlay;

} // namespace vor
