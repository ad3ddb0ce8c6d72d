// Pictures drawn through the offscreen GL path (Mesa's software renderer is enough), checked with a colour
// tolerance. Without any GL context these tests skip; everything else still runs.

#include "engine/render/CameraMath.h"
#include "engine/render/Font.h"
#include "engine/render/Offscreen.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// About 8 steps of 255 in each channel, which leaves room for rounding and for differences between
// drivers.
constexpr float kTolerance = 0.03f;

::testing::AssertionResult Near(const Color& got, const Color& want) {
    // Alpha is left out of the comparison.
    if (std::fabs(got.r - want.r) <= kTolerance && std::fabs(got.g - want.g) <= kTolerance &&
        std::fabs(got.b - want.b) <= kTolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

CameraView Camera(const Vec3& position, const Quat& rotation, int width, int height, float farPlane = 100,
                  const Rect& viewport = {0, 0, 1, 1}) {
    CameraView v;
    v.viewport = viewport;
    // The projection is made from the viewport's pixel rectangle, not from the whole picture, so a
    // viewport of another shape gets its own aspect and nothing is stretched.
    const CameraProjection p = CameraProjection::Make(position, rotation, false, 60, 5, 0.3f, farPlane,
                                                      ViewportPixelRect(viewport, width, height));
    v.view = p.view;
    v.projection = p.projection;
    return v;
}

// Shares one renderer among all tests of the suite, since making a GL context is slow. It is made
// before the first test and deleted after the last. If that fails, the reason is kept and SetUp
// skips every test with it, so test bodies can use the renderer without checking for null.
class OffscreenImages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        // The static plain pointer takes over ownership here, and TearDownTestSuite deletes it.
        renderer_ = OffscreenRenderer::Create(64, 64, error).release();
        if (renderer_ == nullptr) {
            skipReason_ = new std::string(error);
        }
    }
    static void TearDownTestSuite() {
        delete renderer_;
        renderer_ = nullptr;
        delete skipReason_;
        skipReason_ = nullptr;
    }
    void SetUp() override {
        if (renderer_ == nullptr) {
            GTEST_SKIP() << "no offscreen OpenGL, image tests skipped: " << *skipReason_;
        }
    }
    // Renders at the size given in the frame and reads the picture back. The frame only points to
    // its meshes and materials, so they have to live until this returns.
    Image Draw(const RenderFrame& frame) {
        renderer_->Render(frame);
        return renderer_->ReadPixels();
    }

    static OffscreenRenderer* renderer_;
    static std::string* skipReason_;
};

OffscreenRenderer* OffscreenImages::renderer_ = nullptr;
std::string* OffscreenImages::skipReason_ = nullptr;

} // namespace

// Fog colours what is drawn but not the cleared background. The wall is white, so the fog colour
// on the left can only come from the fog.
TEST_F(OffscreenImages, ClearColourAroundAndFogColourAtTheFarPlane) {
    RenderFrame frame;
    frame.width = 160;
    frame.height = 120;
    CameraView cam = Camera({0, 0, 0}, Quat::Identity(), frame.width, frame.height, 100);
    cam.backgroundColor = Color::Blue();
    // Fog is complete at 50 and the wall stands at 99, so nothing of its white is left.
    cam.fog = {true, 10, 50, Color{0.8f, 0.6f, 0.2f, 1}};
    frame.cameras.push_back(cam);
    // A white wall just before the far plane covering the left half of the view.
    const Mesh quad = Mesh::Quad(200, 200);
    const Material white("Unlit");
    // The wall is 200 wide and centred at x = -100, so it runs from -200 to 0 and ends at the
    // middle of the picture.
    frame.items.push_back({&quad, 0, &white, Matrix4::TRS({-100, 0, 99}, Quat::Identity(), Vec3::One()), 0});
    const Image image = Draw(frame);
    EXPECT_TRUE(Near(image.GetPixel(20, 60), cam.fog.color));
    EXPECT_TRUE(Near(image.GetPixel(140, 60), Color::Blue()));
}

TEST_F(OffscreenImages, RedBoxAtTheCentreOfTheCamera) {
    RenderFrame frame;
    frame.width = 128;
    frame.height = 96;
    CameraView cam = Camera({0, 0, -5}, Quat::Identity(), frame.width, frame.height);
    cam.backgroundColor = Color::Black();
    // With both ambient colours black, the sun is the only light, and a face lit head-on shows the
    // material's plain red.
    cam.ambient = Color::Black();
    cam.ambientGround = Color::Black();
    cam.sun = {true, {0, 0, 1}, Color::White(), 1}; // shining straight at the face the camera sees
    frame.cameras.push_back(cam);
    const Mesh box = Mesh::Box();
    const Material red("Lit", Color::Red());
    frame.items.push_back({&box, 0, &red, Matrix4::Identity(), 0});
    const Image image = Draw(frame);
    EXPECT_TRUE(Near(image.GetPixel(64, 48), Color::Red()));
    EXPECT_TRUE(Near(image.GetPixel(2, 2), Color::Black()));
}

TEST_F(OffscreenImages, TopRightViewportSquareOn1920By1080) {
    RenderFrame frame;
    frame.width = 1920;
    frame.height = 1080;
    CameraView main = Camera({0, 0, 0}, Quat::Identity(), 1920, 1080);
    main.backgroundColor = Color::Black();
    const float w = 0.15f;
    const float h = 0.15f * 1920.0f / 1080.0f;
    const Rect square{1 - w - 0.01f, 1 - h - 0.01f, w, h};
    CameraView map = Camera({0, 100, 0}, Quat::Euler(90, 0, 0), 1920, 1080, 200, square);
    map.backgroundColor = Color::White();
    // The map comes after the main camera, so its clear is drawn over the main picture. The probes
    // show that this clear stays inside the map's own viewport.
    frame.cameras = {main, map};
    const Image image = Draw(frame);
    // Pixels 1613..1900 by 781..1068 are the square: 288 x 288, 19 from the right and 11 from the top.
    const struct {
        // The probes sit on both sides of each edge: columns 1613 and 1900 are the first and last
        // inside, 1612 and 1901 the nearest outside, and rows 780 and 1069 lie just below and
        // above the square.
        int x;
        int y;
        Color want;
    } probes[] = {{1613, 781, Color::White()}, {1900, 1068, Color::White()}, {1756, 924, Color::White()},
                  {1612, 900, Color::Black()}, {1901, 900, Color::Black()},  {1700, 780, Color::Black()},
                  {1700, 1069, Color::Black()}};
    for (const auto& p : probes) {
        EXPECT_TRUE(Near(image.GetPixel(p.x, p.y), p.want)) << p.x << ", " << p.y;
    }
}

TEST_F(OffscreenImages, LabelPixelsStayInsideItsRectangle) {
    std::string error;
    auto font = Font::Default(&error);
    ASSERT_NE(font, nullptr) << error;
    RenderFrame frame;
    frame.width = 320;
    frame.height = 120;
    CameraView cam = Camera({0, 0, 0}, Quat::Identity(), frame.width, frame.height);
    cam.backgroundColor = Color::Black();
    frame.cameras.push_back(cam);
    const float size = 32;
    const Vec2 origin{40, 50};
    font->AppendUiText("Fly Now", size, origin, Color::White(), frame.ui);
    // The origin is on the baseline, so the box starts one descent below it and is ascent plus
    // descent tall.
    const Rect box{origin.x, origin.y - font->Descent(size), font->MeasureWidth("Fly Now", size),
                   font->Ascent(size) + font->Descent(size)};
    const Image image = Draw(frame);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Only pixels at least half bright count as text, so the faint edges of the glyphs do
            // not matter.
            if (image.GetPixel(x, y).r < 0.5f) {
                continue;
            }
            const bool in = x >= box.x - 1 && x <= box.xMax() + 1 && y >= box.y - 1 && y <= box.yMax() + 1;
            (in ? inside : outside)++;
        }
    }
    // Without this lower bound, a label that draws nothing at all would pass.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(OffscreenImages, HalfOpaqueOverlaysBlendHalfWay) {
    RenderFrame frame;
    frame.width = 64;
    frame.height = 64;
    CameraView cam = Camera({0, 0, -5}, Quat::Identity(), frame.width, frame.height);
    cam.backgroundColor = Color::Red();
    frame.cameras.push_back(cam);
    // Left: a world-space transparent quad; right: a UI fade overlay.
    const Mesh quad = Mesh::Quad(2, 20);
    const Material glass("Transparent", Color{1, 1, 1, 0.5f});
    // The quad covers x from -2.5 to -0.5. At distance 5 the view reaches 2.89 to each side, so
    // the quad takes about columns 4 to 26 and stays clear of the overlay, which starts at 32.
    frame.items.push_back({&quad, 0, &glass, Matrix4::TRS({-1.5f, 0, 0}, Quat::Identity(), Vec3::One()), 0});
    frame.ui.push_back(UiQuad::FromRect({32, 0, 32, 64}, Color{0, 0, 1, 0.5f}));
    const Image image = Draw(frame);
    // Half white over red gives (1, 0.5, 0.5); half blue over red, on the other side, gives (0.5,
    // 0, 0.5).
    EXPECT_TRUE(Near(image.GetPixel(16, 32), Color{1, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(image.GetPixel(48, 32), Color{0.5f, 0, 0.5f}));
}

TEST_F(OffscreenImages, ResourcesUploadOnceUntilTheyChange) {
    RenderFrame frame;
    frame.width = 32;
    frame.height = 32;
    frame.cameras.push_back(Camera({0, 0, -5}, Quat::Identity(), 32, 32));
    const Mesh box = Mesh::Box();
    Material m("Unlit");
    m.mainTexture = std::make_shared<Texture>(4, 4, Color::Green());
    frame.items.push_back({&box, 0, &m, Matrix4::Identity(), 0});
    Draw(frame);
    // The renderer is shared, so its count already includes earlier tests. Only the difference
    // from here on says something.
    const int uploads = renderer_->backend().uploadCount();
    Draw(frame);
    EXPECT_EQ(renderer_->backend().uploadCount(), uploads);
    m.mainTexture->SetPixel(0, 0, Color::Red());
    Draw(frame);
    // One changed pixel sends the texture again and leaves the mesh alone, so the count rises by
    // exactly one.
    EXPECT_EQ(renderer_->backend().uploadCount(), uploads + 1);
}

// Draws one mesh with, without and again with texture coordinates. The frame points to the quad
// and the material, so changes made to them between draws show in the next picture.
TEST_F(OffscreenImages, AMeshWithoutTextureCoordinatesDrawsTheTexelAtItsMaterialsOffset) {
    RenderFrame frame;
    frame.width = 64;
    frame.height = 64;
    frame.cameras.push_back(Camera({0, 0, -5}, Quat::Identity(), frame.width, frame.height));
    Material m("Unlit");
    m.mainTexture = std::make_shared<Texture>(2, 2, Color::White());
    // Without filtering between texels, each probe reads one pure colour. The fourth texel stays
    // white, so all four differ.
    m.mainTexture->SetFilterMode(FilterMode::Point);
    m.mainTexture->SetPixel(0, 0, Color::Red());
    m.mainTexture->SetPixel(1, 0, Color::Green());
    m.mainTexture->SetPixel(0, 1, Color::Blue());
    Mesh quad = Mesh::Quad(2, 2);
    // This has to be a copy, as the mesh's own list is cleared further down and put back from
    // here.
    const std::vector<Vec2> mapped = quad.uv();
    frame.items.push_back({&quad, 0, &m, Matrix4::Identity(), 0});
    // One probe in each quarter of the quad, which spans 22 pixels round the centre.
    const int probes[4][2] = {{27, 27}, {37, 27}, {27, 37}, {37, 37}};

    const Image spread = Draw(frame);
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            EXPECT_FALSE(Near(spread.GetPixel(probes[a][0], probes[a][1]),
                              spread.GetPixel(probes[b][0], probes[b][1])))
                << "each quarter shows its own texel: " << a << " and " << b;
        }
    }

    // Drawn again without its coordinates, the same mesh takes a narrower layout and reads (0, 0), moved here
    // onto the green texel.
    m.mainTextureOffset = {0.75f, 0.25f};
    quad.SetUV({});
    const Image bare = Draw(frame);
    for (const auto& p : probes) {
        EXPECT_TRUE(Near(bare.GetPixel(p[0], p[1]), Color::Green())) << p[0] << ", " << p[1];
    }
    quad.SetUV(std::vector<Vec2>(mapped.size()));
    // The pictures are compared byte for byte, without a tolerance: missing coordinates and
    // coordinates of zero have to give the same result.
    EXPECT_EQ(Draw(frame).rgba, bare.rgba) << "as coordinates of zero draw it";

    m.mainTextureOffset = {0, 0};
    quad.SetUV(mapped);
    // An equal picture also shows that the mesh was sent again with its wider layout after having
    // been drawn with the narrow one.
    EXPECT_EQ(Draw(frame).rgba, spread.rgba) << "its coordinates back, the texture spans it again";
}
