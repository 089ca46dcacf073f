// render_data.h -- what a game object draws: an outlined flat-coloured mesh or a sprite cell.
#pragma once

#include "platform/draw/compiled_mesh.h"
#include "platform/draw/texture.h"
#include "platform/draw/triangle_mesh.h"
#include "platform/math/math_types.h"
#include "platform/process/resources.h"

#include <cstdint>
#include <memory>

namespace vor {

class SpriteSheet;

// Two forms, fixed by the constructor used: a mesh (sheet null), drawn in `color` with a black
// inverted-hull outline when `outline` > 0, textured instead when it has a texture and the mesh
// has texture coordinates; or a sprite, the mesh textured with one cell of `sheet`, the cell
// picked by an animation clock running over firstFrame..lastFrame.
//
// Every render data loads its own mesh and counts its vertices and triangles into the one
// statsOverlay, which must exist from before the first render data until after the last one.
//
// GL state the draws expect: back faces culled (glCullFace(GL_BACK)), depth test with writes,
// alpha blending, the camera's matrices loaded, texture unit 0 active. They leave both matrix
// stacks as they were, the cull face GL_BACK, 2-D texturing off and texture 0 bound on unit 0
// when they bound one, and the current colour as last set (white after a sprite or a textured
// mesh, else `color`).
class RenderData {
public:
    // The mesh form. meshSource: OBJ text. imageSource: PNG data, or empty for no texture.
    // Parser, decoder and texture failures propagate as the layer throws them.
    RenderData(const fw::DataSourceRef& meshSource, const fw::ColorA& color,
               const fw::DataSourceRef& imageSource);
    // The sprite form: `sheet` is not owned and must outlive this render data; without one it
    // behaves as an untextured mesh.
    // frameTime in seconds per cell, elapsed the clock's start in seconds.
    RenderData(const fw::DataSourceRef& meshSource, SpriteSheet* sheet, float frameTime,
               float elapsed, int firstFrame, int lastFrame);
    virtual ~RenderData();
    RenderData(const RenderData&) = delete;
    RenderData& operator=(const RenderData&) = delete;

    // Advances a sprite's clock by dt seconds and keeps it within one pass over its cells, using
    // the range current at the call. A mesh never animates. A period that is not positive
    // (frameTime <= 0, or lastFrame < firstFrame) holds the clock at 0: the first cell shows.
    void update(float dt) {
        // Called for every object in every step, and most of them never animate.
        if (sheet)
            advanceClock(dt);
    }
    // Draws at the object's place: position in arena units, rotation (x, y, z, w), scale per axis.
    void draw(const fw::Vec3f& position, const fw::Quatf& rotation, const fw::Vec3f& scale);
    // draw split in its two passes, so that many objects can be drawn with the culling face and
    // the colour set once per pass instead of once per object (a player's pellets): every
    // drawShell first, then every drawBody. drawShell draws the outline shell (nothing for a
    // sprite or a mesh without outline) in the glCullFace(GL_FRONT) and the black that the caller
    // has set; drawBody draws the rest of draw (a sprite whole) in the glCullFace(GL_BACK) that
    // the caller has set. Both leave the matrices and texturing as draw does; drawShell leaves
    // the colour alone, drawBody leaves the one draw leaves.
    void drawShell(const fw::Vec3f& position, const fw::Quatf& rotation, const fw::Vec3f& scale);
    void drawBody(const fw::Vec3f& position, const fw::Quatf& rotation, const fw::Vec3f& scale);

    fw::TriangleMesh mesh;
    fw::ColorA color;        // the mesh form's colour; (1, 1, 1, 1) for a sprite
    fw::Texture texture;     // a sprite's refers to its sheet's; empty when there is none
    SpriteSheet* sheet;      // not owned; null for the mesh form
    std::int32_t firstFrame; // first cell of the animation, inclusive
    std::int32_t lastFrame;  // last cell of the animation, inclusive
    float frameTime;         // seconds per cell
    float elapsed;           // the animation clock, seconds, in [0, period)
    float outline = 0;       // outline width as a fraction of the scale, in [0, 1); 0 for none
    // When set, drawn in place of `mesh`, which it must hold the same as: render data with one
    // mesh can share it. Null draws `mesh` from its arrays.
    std::shared_ptr<fw::CompiledMesh> compiled;

private:
    void loadMesh(const fw::DataSourceRef& meshSource);
    void advanceClock(float dt);
    void drawSprite(const fw::Vec3f& position, const fw::Quatf& rotation, const fw::Vec3f& scale);
    void drawMeshForm(const fw::Vec3f& position, const fw::Quatf& rotation, const fw::Vec3f& scale);
    void drawGeometry();
};

} // namespace vor
