// Fixed-function drawing helpers: window projection, textured rectangles, meshes and their
// recordings (made once, and outliving their context), rotations, the perspective camera,
// wireframe and the matrix stacks, read back from a real GL context.
#include "platform/draw/camera.h"
#include "platform/draw/compiled_mesh.h"
#include "platform/draw/draw.h"
#include "platform/math/rotation.h"
#include "platform/window/window.h"
#include "support/gl_test_context.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::blue;
using testing_support::green;
using testing_support::red;

glm::mat4 currentMatrix(GLenum which) {
    glm::mat4 m;
    glGetFloatv(which, glm::value_ptr(m));
    return m;
}

GLint currentInt(GLenum which) {
    GLint v = 0;
    glGetIntegerv(which, &v);
    return v;
}

class DrawTest : public testing_support::GlContextSuite<1280, 720> {
protected:
    void SetUp() override {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
    static fw::Texture whiteTexture() {
        return fw::Texture(std::make_shared<fw::ImageSource>(
            1, 1, false, std::vector<std::uint8_t>{255, 255, 255, 255}));
    }
};

TEST_F(DrawTest, TextureRectCoversExactlyItsPixelsInWindowSpace) {
    // Whatever was loaded before, the window projection starts from identity matrices.
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(50, 50, 0);
    glMatrixMode(GL_TEXTURE);
    fw::setWindowProjection(1280, 720);
    EXPECT_EQ(currentInt(GL_MATRIX_MODE), GL_MODELVIEW);

    // Back faces culled, as in the game's 2D pass: the rectangle must face the viewer.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    const fw::Texture texture = whiteTexture();
    fw::drawTextureRect(texture, fw::Rectf(352, 288, 928, 432));
    glDisable(GL_CULL_FACE);

    struct Probe {
        int x, y;
        bool inside;
    } probes[] = {{352, 288, true},  {927, 431, true},  {640, 360, true},  {351, 288, false},
                  {352, 287, false}, {928, 431, false}, {927, 432, false}, {100, 100, false}};
    for (const Probe& p : probes) {
        const std::uint32_t px = pixel(p.x, p.y);
        // The current colour modulates the white texels.
        EXPECT_EQ(red(px), p.inside ? 255 : 0) << p.x << "," << p.y;
        EXPECT_NEAR(green(px), p.inside ? 128 : 0, 1) << p.x << "," << p.y;
        EXPECT_EQ(blue(px), 0) << p.x << "," << p.y;
    }

    // Texturing is off again and nothing is bound; the colour is the caller's.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(currentInt(GL_TEXTURE_BINDING_2D), 0);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
}

TEST_F(DrawTest, WireframeDrawsOnlyTheEdges) {
    fw::setWindowProjection(1280, 720);
    const fw::Texture texture = whiteTexture();
    fw::enableWireframe();
    fw::drawTextureRect(texture, fw::Rectf(352, 288, 928, 432));
    // Off the rectangle's diagonal, the inside stays clear while a left edge is drawn.
    EXPECT_EQ(red(pixel(500, 320)), 0);
    bool edge = false;
    for (int x = 350; x <= 354; ++x)
        edge |= red(pixel(x, 320)) == 255;
    EXPECT_TRUE(edge);

    fw::disableWireframe();
    fw::drawTextureRect(texture, fw::Rectf(352, 288, 928, 432));
    EXPECT_EQ(red(pixel(500, 320)), 255);
}

// A square over the middle quarter of the viewport, in clip space.
fw::TriangleMesh square() {
    fw::TriangleMesh mesh;
    for (auto p : {fw::Vec3f(-0.5f, -0.5f, 0), fw::Vec3f(0.5f, -0.5f, 0), fw::Vec3f(0.5f, 0.5f, 0),
                   fw::Vec3f(-0.5f, 0.5f, 0)})
        mesh.appendVertex(p);
    mesh.appendTriangle(0, 1, 2);
    mesh.appendTriangle(0, 2, 3);
    return mesh;
}

TEST_F(DrawTest, MeshesDrawFromTheirOwnArraysOrTheirRecordingAndSwitchThemOffAfter) {
    fw::TriangleMesh plain = square();
    fw::TriangleMesh rgba = square();
    for (int i = 0; i < 4; ++i)
        rgba.appendColorRgba(fw::ColorA(0, 1, 0, 1));
    fw::TriangleMesh rgb = square();
    for (int i = 0; i < 4; ++i)
        rgb.appendColorRgb(fw::Vec3f(0, 0, 1));
    fw::TriangleMesh broken = square();
    broken.appendTriangle(0, 2, 4); // past the vertices: nothing may be read through it

    struct Case {
        const char* name;
        const fw::TriangleMesh* mesh;
        int r, g, b;
    } cases[] = {{"current colour", &plain, 255, 0, 0},
                 {"RGBA colours", &rgba, 0, 255, 0},
                 {"RGB colours", &rgb, 0, 0, 255},
                 {"index past the vertices", &broken, 0, 0, 0}};
    for (const Case& c : cases) {
        // From the arrays, then recorded: its first draw records the list, the next replays it.
        fw::CompiledMesh compiled(*c.mesh);
        for (const char* way : {"arrays", "recording", "replay"}) {
            SCOPED_TRACE(way);
            glClear(GL_COLOR_BUFFER_BIT);
            glColor4f(1, 0, 0, 1);
            if (way == std::string("arrays"))
                fw::drawMesh(*c.mesh);
            else
                compiled.draw();
            const std::uint32_t middle = pixel(640, 360);
            EXPECT_EQ(red(middle), c.r) << c.name;
            EXPECT_EQ(green(middle), c.g) << c.name;
            EXPECT_EQ(blue(middle), c.b) << c.name;
            EXPECT_EQ(red(pixel(100, 100)) + green(pixel(100, 100)) + blue(pixel(100, 100)), 0)
                << c.name;
            for (GLenum array :
                 {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
                EXPECT_FALSE(glIsEnabled(array)) << c.name << " left array " << array << " on";
        }
    }

    // Texture coordinates reach the texture: a 2-texel picture splits the square in two.
    fw::TriangleMesh textured = square();
    for (auto uv : {fw::Vec2f(0, 0), fw::Vec2f(1, 0), fw::Vec2f(1, 1), fw::Vec2f(0, 1)})
        textured.appendTexCoord(uv);
    fw::Texture texture(std::make_shared<fw::ImageSource>(
        2, 1, false, std::vector<std::uint8_t>{255, 255, 0, 255, 0, 255, 255, 255}));
    texture.setMagFilter(GL_NEAREST);
    fw::CompiledMesh compiled(textured);
    for (const char* way : {"arrays", "recording", "replay"}) {
        SCOPED_TRACE(way);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        texture.enableAndBind();
        if (way == std::string("arrays"))
            fw::drawMesh(textured);
        else
            compiled.draw();
        glDisable(GL_TEXTURE_2D);
        texture.unbind();
        EXPECT_EQ(blue(pixel(400, 360)), 0);
        EXPECT_EQ(red(pixel(880, 360)), 0);
    }
}

// Display lists among the first ids of the current context. A fresh context gives its first ids,
// and the tests here make a handful.
int displayLists() {
    int n = 0;
    for (GLuint id = 1; id <= 4096; ++id)
        n += glIsList(id) == GL_TRUE;
    return n;
}

TEST_F(DrawTest, AMeshIsRecordedAtItsFirstDrawOnlyAndItsListFreedWithIt) {
    const int before = displayLists();
    {
        fw::CompiledMesh compiled(square());
        for (int draw = 1; draw <= 4; ++draw) {
            compiled.draw();
            EXPECT_EQ(displayLists(), before + 1) << "after draw " << draw;
        }
    }
    EXPECT_EQ(displayLists(), before) << "after the mesh was destroyed";
}

TEST_F(DrawTest, RotateAppliesTheQuaternionsTurn) {
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        fw::Quatf q; // glm takes w first
        fw::Vec3f in, out;
    } cases[] = {
        {"identity", fw::Quatf(1, 0, 0, 0), {1, 2, 3}, {1, 2, 3}},
        {"w rounded above 1", fw::Quatf(1.0000001f, 0, 0, 0), {1, 2, 3}, {1, 2, 3}},
        {"quarter turn about z", fw::Quatf(h, 0, 0, h), {1, 0, 0}, {0, 1, 0}},
        {"half turn about x", fw::Quatf(0, 1, 0, 0), {0, 1, 0}, {0, -1, 0}},
        {"a third about the diagonal", fw::Quatf(0.5f, 0.5f, 0.5f, 0.5f), {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        glLoadIdentity();
        fw::rotate(c.q);
        const glm::mat4 m = currentMatrix(GL_MODELVIEW_MATRIX);
        const glm::vec4 out = m * glm::vec4(c.in, 1.0f);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[k], c.out[k], 1e-5f) << c.name << " component " << k;
    }
}

TEST(QuatFromEuler, TurnsAboutXThenYThenZ) {
    const float a = 0.7f;
    const fw::Quatf z = fw::quatFromEuler(fw::Vec3f(0, 0, a));
    EXPECT_FLOAT_EQ(z.x, 0.0f);
    EXPECT_FLOAT_EQ(z.y, 0.0f);
    EXPECT_FLOAT_EQ(z.z, std::sin(a / 2));
    EXPECT_FLOAT_EQ(z.w, std::cos(a / 2));

    // A quarter turn about x takes +y to +z, which the quarter turn about z then leaves alone;
    // the other order would end at -x.
    const float quarter = 1.5707963f;
    const fw::Vec3f turned = fw::quatFromEuler(fw::Vec3f(quarter, 0, quarter)) * fw::Vec3f(0, 1, 0);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.z, 1.0f, 1e-6f);
}

TEST_F(DrawTest, CameraMatricesProjectArenaPointsToTheirPixels) {
    // The game's camera: 60 degrees, 16:9, planes 1 and 1000, looking down -z at the origin.
    // At distance d the view is 2·d·tan(30°) high, so a point (x, y, 0) lands at pixel
    // (640 + 640·x / (aspect·d·tan 30°), 360 − 360·y / (d·tan 30°)).
    struct Case {
        const char* name;
        fw::Vec3f eye;
        bool keepDirection; // move the eye without turning
        fw::Vec3f point;
        int px, py;
    } cases[] = {
        {"distance 40", {0, 0, 40}, false, {10, 5, 0}, 796, 282},
        {"distance 20", {0, 0, 20}, false, {-6, -4, 0}, 453, 485},
        {"eye moved sideways", {5, 3, 40}, true, {5, 3, 0}, 640, 360},
    };
    for (const Case& c : cases) {
        fw::CameraPersp camera;
        camera.setPerspective(60.0f, 1280.0f / 720.0f, 1.0f, 1000.0f);
        camera.lookAt(fw::Vec3f(0, 0, 40), fw::Vec3f(0));
        if (c.keepDirection)
            camera.setEyePoint(c.eye);
        else
            camera.lookAt(c.eye, fw::Vec3f(0));
        glMatrixMode(GL_TEXTURE);
        fw::setMatrices(camera);
        EXPECT_EQ(currentInt(GL_MATRIX_MODE), GL_MODELVIEW) << c.name;

        glClear(GL_COLOR_BUFFER_BIT);
        const float s = 0.1f;
        glBegin(GL_TRIANGLE_STRIP);
        glVertex3f(c.point.x - s, c.point.y - s, 0);
        glVertex3f(c.point.x + s, c.point.y - s, 0);
        glVertex3f(c.point.x - s, c.point.y + s, 0);
        glVertex3f(c.point.x + s, c.point.y + s, 0);
        glEnd();
        EXPECT_EQ(red(pixel(c.px, c.py)), 255) << c.name;
        for (auto [dx, dy] : {std::pair{8, 0}, {-8, 0}, {0, 8}, {0, -8}})
            EXPECT_EQ(red(pixel(c.px + dx, c.py + dy)), 0) << c.name << " " << dx << "," << dy;
    }
}

// A recording outlives its context, as a game's meshes may outlive a window: freed while a later
// context is current, it takes nothing of that one's with it, although that context gives its own
// lists the same ids. Contexts are opened and ended in turn, each recording a mesh, until one is
// given the address of an ended one, which a recording must not take for its own context: the heap
// decides when, and a sanitizer's heap never gives an address again.
TEST(RecordingsAcrossContexts, AMeshFreedAfterItsContextEndedLeavesTheNextContextsListsAlone) {
    constexpr int kMostContexts = 64;
    std::vector<std::unique_ptr<fw::CompiledMesh>> ended; // each recorded in a context ended since
    std::vector<void*> endedAddresses;
    std::vector<std::uint64_t> endedNumbers;
    std::unique_ptr<testing_support::GlTestContext> context;
    bool addressAgain = false;
    while (true) {
        context = std::make_unique<testing_support::GlTestContext>(64, 64);
        const std::uint64_t number = fw::currentContextNumber();
        EXPECT_NE(number, 0u);
        EXPECT_EQ(std::count(endedNumbers.begin(), endedNumbers.end(), number), 0)
            << "number " << number << " given again";
        void* const address = SDL_GL_GetCurrentContext();
        addressAgain = std::count(endedAddresses.begin(), endedAddresses.end(), address) > 0;
        if (addressAgain || ended.size() + 1 == kMostContexts)
            break;
        ended.push_back(std::make_unique<fw::CompiledMesh>(square()));
        ended.back()->draw();
        endedAddresses.push_back(address);
        endedNumbers.push_back(number);
        context.reset();
        EXPECT_EQ(fw::currentContextNumber(), 0u) << "no context open";
    }
    std::cout << "after " << ended.size() << " ended contexts, "
              << (addressAgain ? "one's address given again" : "no address given again") << "\n";

    fw::CompiledMesh second(square());
    for (const char* when : {"recorded", "replayed after the earlier meshes were freed"}) {
        if (when != std::string("recorded"))
            ended.clear();
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 0, 0, 1);
        second.draw();
        EXPECT_EQ(red(context->pixel(32, 32)), 255) << when;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DrawTest, BothMatrixStacksComeBackAfterPushAndPop) {
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 10, 0, 10, -1, 1);
    const glm::mat4 projection = currentMatrix(GL_PROJECTION_MATRIX);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    const glm::mat4 modelView = currentMatrix(GL_MODELVIEW_MATRIX);

    glMatrixMode(GL_PROJECTION);
    fw::pushBothMatrices();
    EXPECT_EQ(currentInt(GL_MATRIX_MODE), GL_MODELVIEW);
    fw::setWindowProjection(1280, 720);
    glTranslatef(5, 5, 5);
    glMatrixMode(GL_PROJECTION);
    fw::popBothMatrices();
    EXPECT_EQ(currentInt(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(currentMatrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(currentMatrix(GL_MODELVIEW_MATRIX), modelView);
}

} // namespace
