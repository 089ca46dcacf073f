// draw.h -- fixed-function drawing helpers: meshes, textured rectangles, the matrix stacks and
// the flush.
#pragma once

#include "platform/draw/texture.h"
#include "platform/draw/triangle_mesh.h"
#include "platform/math/math_types.h"

#include <functional>

namespace fw {

// Draws the triangles from client arrays: positions, and normals, colours (RGBA before RGB) and
// texture coordinates where the mesh has one per vertex; the four arrays are switched off after.
// A mesh whose indices reach past its vertices draws nothing.
void drawMesh(const TriangleMesh& mesh);

// Multiplies the current matrix by the rotation of q: glRotatef by 2·acos(w) degrees about
// (x, y, z) / √(1 − w²). Nothing for the identity, or for a w at or above 1 from rounding.
void rotate(const Quatf& q);

// Window space: the projection glOrtho(0, width, height, 0, -1, 1), origin at the upper left and
// y down, and an identity model-view, which stays current. The viewport is left alone.
void setWindowProjection(int width, int height);

// Draws the texture stretched over the rectangle, its t = 0 along the top edge y1, modulated by
// the current colour. Wound to face the viewer under setWindowProjection. Enables 2D texturing
// and binds the texture for the draw, then switches texturing off and binds texture 0.
void drawTextureRect(const Texture& texture, const Rectf& rect);

// Polygons drawn as outlines, or filled (front and back faces alike).
void enableWireframe();
void disableWireframe();

// Push or pop the projection and the model-view stacks; GL_MODELVIEW is current after either.
void pushBothMatrices();
void popBothMatrices();

// Hands what was drawn so far to the renderer without waiting for it (glFlush), so that a threaded
// software renderer rasterises it while the caller goes on submitting the rest. Changes no pixel.
void flushDrawing();

// For tests: flushDrawing calls this instead of glFlush, to see where a frame flushes or to draw
// one without. An empty function goes back to glFlush.
void setFlushHandler(std::function<void()> handler);

} // namespace fw
