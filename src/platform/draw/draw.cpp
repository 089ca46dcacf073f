// draw.cpp -- fixed-function drawing helpers and the flush.
#include "platform/draw/draw.h"

#include "platform/draw/gl.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <utility>

namespace fw {

static_assert(sizeof(Vec3f) == 3 * sizeof(float) && sizeof(Vec2f) == 2 * sizeof(float) &&
                  sizeof(ColorA) == 4 * sizeof(float),
              "the mesh arrays go to GL as tightly packed floats");

void drawMesh(const TriangleMesh& mesh) {
    const std::size_t count = mesh.getNumVertices();
    // GL reads the client arrays through the indices unchecked.
    if (mesh.getNumIndices() == 0 || mesh.getIndexBound() > count)
        return;
    const auto perVertex = [count](std::size_t n) { return n >= count; };

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.getVertices().data());
    if (mesh.hasNormals() && perVertex(mesh.getNormals().size())) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, mesh.getNormals().data());
    }
    if (mesh.hasColorsRGBA() && perVertex(mesh.getColorsRGBA().size())) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, mesh.getColorsRGBA().data());
    } else if (mesh.hasColorsRGB() && perVertex(mesh.getColorsRGB().size())) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_FLOAT, 0, mesh.getColorsRGB().data());
    }
    if (mesh.hasTexCoords() && perVertex(mesh.getTexCoords().size())) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, mesh.getTexCoords().data());
    }
    // The range spares the driver a scan of the indices to find which vertices to upload.
    glDrawRangeElements(GL_TRIANGLES, 0, GLuint(mesh.getIndexBound() - 1),
                        GLsizei(mesh.getNumIndices()), GL_UNSIGNED_INT, mesh.getIndices().data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void rotate(const Quatf& q) {
    // Rounding can leave w a hair above 1, where acos would give NaN.
    if (!(q.w < 1.0f))
        return;
    const float sinHalf = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    if (sinHalf == 0.0f || (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f))
        return;
    const float radians = 2.0f * std::acos(std::max(-1.0f, q.w));
    glRotatef(glm::degrees(radians), q.x / sinHalf, q.y / sinHalf, q.z / sinHalf);
}

void setWindowProjection(int width, int height) {
    // A minimised window reports no pixels; glOrtho would refuse an empty box and keep whatever
    // projection came before.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, double(std::max(width, 1)), double(std::max(height, 1)), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void drawTextureRect(const Texture& texture, const Rectf& rect) {
    if (!texture)
        return;
    texture.enableAndBind(); // its target is GL_TEXTURE_2D
    // Top-left, bottom-left, top-right, bottom-right: counter-clockwise once y points down.
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(rect.x1, rect.y1);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(rect.x1, rect.y2);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(rect.x2, rect.y1);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(rect.x2, rect.y2);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    texture.unbind();
}

void enableWireframe() {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}
void disableWireframe() {
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void pushBothMatrices() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void popBothMatrices() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

namespace {
std::function<void()> flushHandler;
}

void flushDrawing() {
    if (flushHandler)
        flushHandler();
    else
        glFlush();
}

void setFlushHandler(std::function<void()> handler) {
    flushHandler = std::move(handler);
}

} // namespace fw
