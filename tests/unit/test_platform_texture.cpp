// Pictures into RGBA pixels and GL textures: decoding, failures, upload orientation, filters.
#include "platform/draw/draw.h"
#include "platform/draw/image.h"
#include "platform/draw/texture.h"
#include "support/gl_test_context.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::blue;
using testing_support::green;
using testing_support::red;

using Rgba = std::array<std::uint8_t, 4>;

// PNG bytes of a picture given as rows from the top, written by SDL_image itself.
std::vector<std::uint8_t> encodePng(int width, int height, bool alpha,
                                    const std::vector<Rgba>& pixels) {
    // With alpha each pixel takes four bytes in RGBA32; without it, three in RGB24, so the fourth
    // component of each Rgba is never written and the PNG carries no alpha channel.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, width, height, alpha ? 32 : 24, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are reached through the surface's pitch rather than width times pixel size,
            // since SDL may pad each row; pixel (x, y) takes entry y * width + x of the list, so
            // the list runs row by row from the top.
            auto* p = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch +
                      x * (alpha ? 4 : 3);
            for (int c = 0; c < (alpha ? 4 : 3); ++c)
                p[c] = pixels[std::size_t(y * width + x)][std::size_t(c)];
        }
    // The memory stream cannot grow, so the encoder writes into a fixed 64 KiB buffer, far more
    // than these small pictures need; SDL_RWtell then gives how many bytes were written and the
    // vector is cut to that length.
    std::vector<std::uint8_t> bytes(64 * 1024);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), int(bytes.size()));
    EXPECT_EQ(IMG_SavePNG_RW(surface, rw, 0), 0) << IMG_GetError();
    bytes.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    return bytes;
}

// dataSourceFromMemory is handed only a pointer and a size, so each copy of the bytes goes into a
// list that is never cleared, and every pointer handed out stays valid until the program ends.
fw::DataSourceRef source(const std::vector<std::uint8_t>& bytes, const char* hint) {
    static std::vector<std::shared_ptr<std::vector<std::uint8_t>>> keep;
    keep.push_back(std::make_shared<std::vector<std::uint8_t>>(bytes));
    return fw::dataSourceFromMemory(keep.back()->data(), keep.back()->size(), hint);
}

// Three by two pixels with different values in every channel and alphas from 0 to 255, so a
// swapped channel, a flipped row or a dropped alpha changes at least one compared value.
const std::vector<Rgba> kSixPixels = {{255, 0, 0, 255}, {0, 255, 0, 128},    {0, 0, 255, 0},
                                      {10, 20, 30, 40}, {200, 100, 50, 255}, {255, 255, 255, 1}};

TEST(LoadImageSource, PngDecodesToRgbaRowsFromTheTop) {
    // The hints vary the directory, the case of the extension and its absence, and every one must
    // decode to the same pixels.
    struct Case {
        const char* hint;
        bool alpha;
    } cases[] = {{"../resources/a.png", true},
                 {"../resources/b.png", false},
                 {"UPPER.PNG", true},
                 {"no_extension", false}};
    for (const Case& c : cases) {
        const auto image =
            fw::loadImageSource(source(encodePng(3, 2, c.alpha, kSixPixels), c.hint));
        ASSERT_EQ(image->getWidth(), 3) << c.hint;
        ASSERT_EQ(image->getHeight(), 2) << c.hint;
        EXPECT_EQ(image->hasAlpha(), c.alpha) << c.hint;
        for (int i = 0; i < 6; ++i) {
            // Entry i lies at column i % 3 of row i / 3: entry 4 is pixel (1, 1), {200, 100, 50,
            // 255}. A picture saved without alpha must read back opaque, 255, whatever its list
            // entry held.
            const std::uint8_t* p = image->pixel(i % 3, i / 3);
            const Rgba& want = kSixPixels[std::size_t(i)];
            EXPECT_EQ((Rgba{p[0], p[1], p[2], p[3]}),
                      (Rgba{want[0], want[1], want[2], c.alpha ? want[3] : std::uint8_t(255)}))
                << c.hint << " pixel " << i;
        }
    }
}

// Every case must throw ImageIoExc whose message names the path hint and says more than a bare
// prefix; a load that returns without throwing is recorded as a failure.
TEST(LoadImageSource, BrokenDataThrowsWithTheDecodersReason) {
    const std::vector<std::uint8_t> good = encodePng(3, 2, true, kSixPixels);
    std::vector<std::uint8_t> corrupt = good;
    corrupt[corrupt.size() - 20] ^= 0x5a; // inside the image data, so its checksum fails
    const std::string text = "not a picture at all";
    // The byte cases run from nothing, through text, the PNG signature alone, a truncated file and
    // a failing checksum, to another format's header, all passed under the same .png path.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", std::vector<std::uint8_t>(text.begin(), text.end())},
        {"signature only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
        {"cut in half", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"corrupt image data", corrupt},
        // Another format's header under a .png name, claiming a picture of gigabytes.
        {"not a png",
         {103, 105, 109, 112, 32,  120, 99,  102, 32,  106, 32,  106, 254, 0,   0,   0,
          32,  0,   0,   0,   255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
          255, 255, 255, 255, 255, 0,   0,   106, 32,  106, 254, 0,   0,   0,   32,  0,
          0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   250,
          250, 254, 254, 103, 252, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
          250, 250, 254, 254, 103, 252, 254, 254, 254, 10,  1}},
    };
    for (const Case& c : cases) {
        try {
            fw::loadImageSource(source(c.bytes, "../resources/broken.png"));
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const fw::ImageIoExc& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("../resources/broken.png"), std::string::npos) << c.name;
            // Comparing with the length of the fixed prefix text makes a message that holds the
            // path and nothing else fail.
            EXPECT_GT(what.size(),
                      std::string("Failed to decode image '../resources/broken.png': ").size())
                << c.name << ": no reason in '" << what << "'";
        }
    }
    // A null source has to throw the same exception type as bad bytes do.
    EXPECT_THROW(fw::loadImageSource(nullptr), fw::ImageIoExc);
}

class TextureTest : public testing_support::GlContextSuite<1280, 720> {
protected:
    // Every test starts from a black frame and a white current color, with the projection set from
    // the suite's window size, so rectangles below are given in window pixels.
    void SetUp() override {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        fw::setWindowProjection(kWidth, kHeight);
    }
    static fw::ImageSourceRef picture(int width, int height, const std::vector<Rgba>& pixels,
                                      bool alpha = true) {
        std::vector<std::uint8_t> bytes;
        for (const Rgba& p : pixels)
            bytes.insert(bytes.end(), p.begin(), p.end());
        // Pixels are packed four bytes each whatever the alpha flag; the flag alone tells the
        // ImageSource whether the fourth byte counts.
        return std::make_shared<fw::ImageSource>(width, height, alpha, std::move(bytes));
    }
};

TEST_F(TextureTest, FirstPictureRowIsDrawnAtTheTopOfTheRectangle) {
    // Red, green over blue, white; nearest filtering keeps the four quarters clean.
    fw::Texture texture(picture(
        2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}));
    // Each texel of the 2 by 2 texture covers a 100 by 100 quarter of the 200-pixel rectangle;
    // probes sit just inside each quarter, e.g. (199, 199) is still red while (200, 101) is
    // already green, so the red and green probes with small y show the picture's first row at the
    // top.
    texture.setMinFilter(GL_NEAREST);
    texture.setMagFilter(GL_NEAREST);
    fw::drawTextureRect(texture, fw::Rectf(100, 100, 300, 300));
    struct Probe {
        int x, y, r, g, b;
    } probes[] = {{101, 101, 255, 0, 0},     {199, 199, 255, 0, 0},    {200, 101, 0, 255, 0},
                  {298, 199, 0, 255, 0},     {101, 200, 0, 0, 255},    {199, 298, 0, 0, 255},
                  {200, 200, 255, 255, 255}, {299, 299, 255, 255, 255}};
    for (const Probe& p : probes) {
        const std::uint32_t px = pixel(p.x, p.y);
        EXPECT_EQ(red(px), p.r) << "at " << p.x << "," << p.y;
        EXPECT_EQ(green(px), p.g) << "at " << p.x << "," << p.y;
        EXPECT_EQ(blue(px), p.b) << "at " << p.x << "," << p.y;
    }
}

TEST_F(TextureTest, DefaultFormatFiltersLinearlyAndClampsToTheEdge) {
    // Black and white texels stretched over 200 pixels: with linear filtering the middle is grey,
    // and with clamping the outer pixels stay pure (repeating would blend in the far texel).
    const auto image = picture(2, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}}, false);
    struct Case {
        const char* name;
        bool nearest;
        int leftEdge, leftOfMiddle, rightEdge;
    } cases[] = {{"default", false, 0, 103, 255}, {"nearest", true, 0, 0, 255}};
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        // A new texture each round, so the default case sees the format as built, with no filters
        // left over from another case.
        fw::Texture texture(image);
        if (c.nearest) {
            texture.setMinFilter(GL_NEAREST);
            texture.setMagFilter(GL_NEAREST);
        }
        fw::drawTextureRect(texture, fw::Rectf(0, 0, 200, 10));
        EXPECT_NEAR(red(pixel(0, 5)), c.leftEdge, 2) << c.name;
        EXPECT_NEAR(red(pixel(90, 5)), c.leftOfMiddle, 3) << c.name;
        EXPECT_NEAR(red(pixel(199, 5)), c.rightEdge, 2) << c.name;
    }
}

TEST_F(TextureTest, HandlesShareOneGlTextureThatTheLastOneDeletes) {
    fw::Texture first(picture(1, 1, {{1, 2, 3, 4}}));
    ASSERT_TRUE(first);
    const GLuint id = first.getId();
    // A copy names the same GL texture; resetting one handle leaves it alive while another still
    // holds it, and replacing the last holder with an empty Texture deletes it.
    fw::Texture copy = first;
    EXPECT_EQ(copy.getId(), id);
    first.reset();
    EXPECT_FALSE(first);
    EXPECT_TRUE(glIsTexture(id));
    copy = fw::Texture();
    EXPECT_FALSE(glIsTexture(id));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureTest, AlphaIsKeptOnlyForPicturesThatHaveIt) {
    for (bool alpha : {true, false}) {
        fw::Texture texture(picture(1, 1, {{9, 9, 9, 9}}, alpha));
        EXPECT_EQ(texture.hasAlpha(), alpha);
        EXPECT_EQ(texture.getWidth(), 1);
    }
}

TEST_F(TextureTest, PicturesGlCannotHoldThrow) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // One texel wider than GL_MAX_TEXTURE_SIZE must be refused with TextureDataExc, as must a null
    // picture and an empty 0 by 0 one.
    const auto wide = picture(maxSize + 1, 1, std::vector<Rgba>(std::size_t(maxSize) + 1));
    EXPECT_THROW(fw::Texture{wide}, fw::TextureDataExc);
    EXPECT_THROW(fw::Texture{fw::ImageSourceRef()}, fw::TextureDataExc);
    EXPECT_THROW((fw::Texture{picture(0, 0, {})}), fw::TextureDataExc);
    // None of the refusals may leave a GL error pending for later calls to find.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
