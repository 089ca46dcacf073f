// render_data.cpp -- loading, counting, animating and drawing a game object's mesh or sprite.
#include "render/render_data.h"

#include "platform/draw/draw.h"
#include "platform/draw/gl.h"
#include "platform/draw/obj_mesh_loader.h"
#include "render/pixel_art.h"
#include "render/sprite_sheet.h"
#include "render/stats_overlay.h"

#include <cmath>

namespace vor {

namespace {

int meshTriangles(const fw::TriangleMesh& mesh) {
    return static_cast<int>(mesh.getNumIndices() / 3);
}
int meshVertices(const fw::TriangleMesh& mesh) {
    return static_cast<int>(mesh.getNumVertices());
}

void placeObject(const fw::Vec3f& position, const fw::Quatf& rotation, const fw::Vec3f& scale) {
    glTranslatef(position.x, position.y, position.z);
    fw::rotate(rotation);
    glScalef(scale.x, scale.y, scale.z);
}

// Leaves unit 0 with nothing bound, which the next textured draw and the 2-D pass expect.
void unbindTexture2d() {
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace

RenderData::RenderData(const fw::DataSourceRef& meshSource, const fw::ColorA& color,
                       const fw::DataSourceRef& imageSource)
    : color(color), sheet(nullptr), firstFrame(0), lastFrame(0), frameTime(1.0f), elapsed(0) {
    loadMesh(meshSource);
    if (imageSource)
        texture = loadPixelArtTexture(imageSource);
    statsOverlay->vertexCount += meshVertices(mesh);
    statsOverlay->triangleCount += meshTriangles(mesh);
}

RenderData::RenderData(const fw::DataSourceRef& meshSource, SpriteSheet* sheet, float frameTime,
                       float elapsed, int firstFrame, int lastFrame)
    : color(1, 1, 1, 1), texture(sheet ? sheet->texture : fw::Texture()), sheet(sheet),
      firstFrame(firstFrame), lastFrame(lastFrame), frameTime(frameTime), elapsed(elapsed) {
    loadMesh(meshSource);
    statsOverlay->vertexCount += meshVertices(mesh);
    statsOverlay->triangleCount += meshTriangles(mesh);
}

RenderData::~RenderData() {
    // The mesh never changes after loading, so this takes out exactly what the constructor added.
    statsOverlay->vertexCount -= meshVertices(mesh);
    statsOverlay->triangleCount -= meshTriangles(mesh);
}

void RenderData::loadMesh(const fw::DataSourceRef& meshSource) {
    const fw::ObjMeshLoader loader(meshSource, true);
    // Normals and texture coordinates as the file has them; repeated corners share a vertex.
    loader.load(&mesh, std::nullopt, std::nullopt, true);
}

void RenderData::advanceClock(float dt) {
    elapsed += dt;
    const float period =
        static_cast<float>(static_cast<std::int64_t>(lastFrame) - firstFrame + 1) * frameTime;
    if (!(period > 0)) {
        // No pass over the cells to wrap within; subtracting it would never end.
        elapsed = 0;
        return;
    }
    // With 1 ms steps this subtracts at most once. A clock set far ahead is brought back in one
    // go: repeated subtraction would stall, or never end once the period is below its precision.
    if (elapsed >= period)
        elapsed -= period;
    if (elapsed >= period)
        elapsed = std::fmod(elapsed, period);
}

void RenderData::draw(const fw::Vec3f& position, const fw::Quatf& rotation,
                      const fw::Vec3f& scale) {
    if (sheet)
        drawSprite(position, rotation, scale);
    else
        drawMeshForm(position, rotation, scale);
}

void RenderData::drawSprite(const fw::Vec3f& position, const fw::Quatf& rotation,
                            const fw::Vec3f& scale) {
    fw::pushBothMatrices();
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_MODELVIEW);
    placeObject(position, rotation, scale);
    glEnable(GL_TEXTURE_2D);
    texture.enableAndBind();

    // The texture matrix picks the cell: a mesh coordinate (u, v) in 0..1 lands on
    // ((u + column) * cell width, (v + row) * cell height).
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    const fw::Vec2f cell = sheet->getCellSize();
    glScalef(cell.x, cell.y, 1);
    // A clock just below the period can divide to the cell count in float; never show the cell
    // after the range for it. A clock that cannot be divided shows the first cell.
    const std::int64_t cells = static_cast<std::int64_t>(lastFrame) - firstFrame + 1;
    const float ratio = frameTime > 0 ? elapsed / frameTime : 0.0f;
    std::int64_t k = ratio >= 0 && ratio < 2147483648.0f ? static_cast<std::int64_t>(ratio) : 0;
    if (cells > 0 && k >= cells)
        k = cells - 1;
    const auto frame = static_cast<std::uint32_t>(static_cast<std::int64_t>(firstFrame) + k);
    const std::uint32_t columns = sheet->columns > 0 ? sheet->columns : 1;
    glTranslatef(static_cast<float>(frame % columns), static_cast<float>(frame / columns), 0);

    drawGeometry();

    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    unbindTexture2d();
    glMatrixMode(GL_MODELVIEW);
    fw::popBothMatrices();
}

void RenderData::drawMeshForm(const fw::Vec3f& position, const fw::Quatf& rotation,
                              const fw::Vec3f& scale) {
    if (outline > 0) {
        glCullFace(GL_FRONT);
        glColor4f(0, 0, 0, 1);
        drawShell(position, rotation, scale);
    }
    glCullFace(GL_BACK);
    drawBody(position, rotation, scale);
}

void RenderData::drawShell(const fw::Vec3f& position, const fw::Quatf& rotation,
                           const fw::Vec3f& scale) {
    if (sheet || !(outline > 0))
        return;
    // The inverted hull: the full-size mesh with its front faces culled leaves only its inner
    // side, in black, which the shrunk body hides everywhere but at the silhouette.
    fw::pushBothMatrices();
    placeObject(position, rotation, scale);
    drawGeometry();
    fw::popBothMatrices();
}

void RenderData::drawBody(const fw::Vec3f& position, const fw::Quatf& rotation,
                          const fw::Vec3f& scale) {
    if (sheet) {
        drawSprite(position, rotation, scale);
        return;
    }
    fw::pushBothMatrices();
    glColor4f(color.r, color.g, color.b, color.a);
    placeObject(position, rotation, scale * (1.0f - outline));
    const bool textured = texture && mesh.hasTexCoords();
    if (textured) {
        glColor4f(1, 1, 1, 1); // modulating by white leaves the texels as they are
        glEnable(GL_TEXTURE_2D);
        texture.enableAndBind();
    }
    drawGeometry();
    if (textured)
        unbindTexture2d();
    fw::popBothMatrices();
}

void RenderData::drawGeometry() {
    if (compiled)
        compiled->draw();
    else
        fw::drawMesh(mesh);
}

} // namespace vor
