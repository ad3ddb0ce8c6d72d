/*
 * Describes small scenes as a RenderFrame and checks the plan made from them: what is culled, how
 * items are grouped into batches and in what order these are drawn. Most tests fill the fixture's
 * frame, render it with a NullBackend and then read its plan and stats, which describe the latest
 * render. One test draws real pixels and is skipped where no offscreen renderer can be created.
 * The last covers StaticBatcher, which merges meshes ahead of any frame.
 */
#include "engine/render/CameraMath.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/StaticBatch.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A camera at the origin looking along +z over a 320 x 240 screen.
CameraView ForwardCamera(float farPlane = 100) {
    CameraView v;
    const CameraProjection p =
        CameraProjection::Make({0, 0, 0}, Quat::Identity(), false, 60, 5, 0.3f, farPlane, {0, 0, 320, 240});
    v.view = p.view;
    v.projection = p.projection;
    return v;
}

// The item stores the addresses of the mesh and the material, so both must outlive each render
// that uses it; do not pass temporaries.
DrawItem At(const Mesh& mesh, const Material& material, const Vec3& position, int layer = 0) {
    DrawItem item;
    item.mesh = &mesh;
    item.material = &material;
    item.world = Matrix4::TRS(position, Quat::Identity(), Vec3::One());
    item.layer = layer;
    return item;
}

// The translation is in the last column, so this is row 2, column 3. With the camera at the origin
// looking along +z it equals the item's depth.
float TranslationZ(const Matrix4& m) {
    return m.At(2, 3);
}

// Sets up a frame with one forward camera whose size matches the projection's 320 x 240 rectangle.
// A test that needs a longer view has to replace that camera, since its far plane is at 100 m.
class PlanTest : public ::testing::Test {
protected:
    PlanTest() {
        frame.width = 320;
        frame.height = 240;
        frame.cameras.push_back(ForwardCamera());
    }
    Mesh box = Mesh::Box();
    Material lit{"Lit"};
    // Same shader name as the one above but a separate object, which is enough to keep their items
    // in different batches.
    Material other{"Lit"};
    Material glass{"Transparent"};
    RenderFrame frame;
    NullBackend backend;
};

} // namespace

TEST_F(PlanTest, CullsBehindBeyondFarAndMaskedLayers) {
    // Only the first box survives. The others are behind the camera, past the far plane, on the
    // masked layer 5, and too far aside: at 10 m the view reaches about 10 * 0.577 * 4/3 = 7.7 m
    // to each side, not 200.
    frame.items = {At(box, lit, {0, 0, 10}), At(box, lit, {0, 0, -10}), At(box, lit, {0, 0, 500}),
                   At(box, lit, {0, 0, 20}, 5), At(box, lit, {200, 0, 10})};
    frame.cameras[0].cullingMask = ~(1u << 5);
    backend.Render(frame);
    EXPECT_EQ(backend.stats().instances, 1);
    EXPECT_EQ(backend.stats().culled, 4);
    EXPECT_EQ(backend.stats().drawCalls, 1);
    EXPECT_EQ(backend.stats().triangles, 12);
}

TEST_F(PlanTest, OpaqueItemsShareOneCallPerMaterialAndMeshNearestFirst) {
    for (int i = 0; i < 50; ++i) {
        // Depths run from 60 down to 11, so items arrive farthest first and the plan has to
        // reverse them. Odd and even steps alternate materials, 25 boxes each.
        frame.items.push_back(At(box, (i % 2) != 0 ? lit : other, {0, 0, 60.0f - static_cast<float>(i)}));
    }
    backend.Render(frame);
    const CameraPass& pass = backend.plan().cameras[0];
    ASSERT_EQ(pass.opaque.size(), 2u);
    EXPECT_EQ(pass.opaque[0].count + pass.opaque[1].count, 50u);
    for (const DrawBatch& b : pass.opaque) {
        // Starts at the second instance to compare each with the one before it; the depths are all
        // different, so the order can be strict.
        for (uint32_t k = b.first + 1; k < b.first + b.count; ++k) {
            EXPECT_LT(TranslationZ(backend.plan().instances[k - 1]),
                      TranslationZ(backend.plan().instances[k]));
        }
    }
    // A second camera draws everything again.
    frame.cameras.push_back(ForwardCamera());
    backend.Render(frame);
    // Two batches for each of two cameras.
    EXPECT_EQ(backend.stats().drawCalls, 4);
    EXPECT_EQ(backend.stats().cameras, 2);
}

TEST_F(PlanTest, OnlySurfacesWithinAPointLightsRangeAreLitPerPixel) {
    // The light at z 10 reaches 3 m: the box at 12 (its near face at 11.5) is inside, the one at 20 is not.
    frame.pointLights.push_back({{0, 0, 10}, 3, Color::White(), 1});
    // Different materials give each box a batch of its own, and so a flag of its own to check.
    frame.items = {At(box, lit, {0, 0, 12}), At(box, other, {0, 0, 20})};
    backend.Render(frame);
    const CameraPass& pass = backend.plan().cameras[0];
    ASSERT_EQ(pass.opaque.size(), 2u);
    EXPECT_EQ(pass.opaque[0].material, &lit);
    EXPECT_TRUE(pass.opaque[0].pointLit);
    EXPECT_FALSE(pass.opaque[1].pointLit);
}

TEST_F(PlanTest, SurfacesWhollyDeepInTheFogAreDrawnWithoutTextureDetail) {
    // The fixture's far plane of 100 m would cull the box at 400 m.
    frame.cameras[0] = ForwardCamera(1000);
    frame.cameras[0].fog = {true, 100, 300, Color::White()}; // detail fades out from 150 m
    // The glass box's centre is already past 150 m, so judging by the centre alone would wrongly
    // call it hazy; the whole surface has to be beyond that depth.
    frame.items = {At(box, lit, {0, 0, 20}), At(box, other, {0, 0, 400}), At(box, glass, {0, 0, 150.5f})};
    backend.Render(frame);
    const CameraPass& pass = backend.plan().cameras[0];
    ASSERT_EQ(pass.opaque.size(), 2u);
    EXPECT_FALSE(pass.opaque[0].hazy) << "20 m away";
    EXPECT_TRUE(pass.opaque[1].hazy) << "400 m away";
    ASSERT_EQ(pass.transparent.size(), 1u);
    EXPECT_FALSE(pass.transparent[0].hazy) << "its near side is still short of 150 m";

    frame.cameras[0].fog.enabled = false;
    backend.Render(frame);
    // Looked up again from the plan, because the earlier reference was taken before this second
    // render.
    EXPECT_FALSE(backend.plan().cameras[0].opaque[1].hazy) << "no fog, full detail at any depth";
}

TEST_F(PlanTest, ItemsUnderHalfAPixelAcrossInTheDrawnPictureAreSkipped) {
    // A unit box is 0.5 px across at 720 m on this 240 px high view.
    frame.cameras[0] = ForwardCamera(2000);
    DrawItem tower = At(box, lit, {0, 0, 900});
    tower.world = Matrix4::TRS({0, 0, 900}, Quat::Identity(), {10, 10, 10});
    frame.items = {At(box, lit, {0, 0, 20}), At(box, lit, {0, 0, 900}), tower, At(box, lit, {0, 0, 200})};
    backend.Render(frame);
    EXPECT_EQ(backend.stats().instances, 3);
    EXPECT_EQ(backend.stats().tooSmall, 1);
    // Items skipped for their size have a counter of their own and are not added to the culled
    // ones.
    EXPECT_EQ(backend.stats().culled, 0);

    // Drawn at a quarter of the size, the box at 200 m is under half a pixel too.
    RenderPlan quarter;
    // A plan can be built without a backend; the second argument scales the drawn height, 240 *
    // 0.25 = 60. The box at 200 m shrinks from 1.8 px to 0.45 px, while the tower keeps about 1
    // px.
    quarter.Build(frame, 0.25f);
    EXPECT_EQ(quarter.sceneHeight, 60);
    EXPECT_EQ(quarter.stats.instances, 2);
    EXPECT_EQ(quarter.stats.tooSmall, 2);
}

TEST_F(PlanTest, FarIndexRangesStandInBeyondTheirDistanceFromPerspectiveCamerasOnly) {
    frame.cameras[0] = ForwardCamera(1000);
    // Makes a box that may switch to its first few indices once it is more than 50 m away.
    auto withFar = [&](float z, int indices) {
        DrawItem item = At(box, lit, {0, 0, z});
        item.farIndexCount = indices;
        item.farDistance = 50;
        return item;
    };
    // Distances run from the camera to the nearest face of each box: 49.5 m short of the far distance, the
    // rest beyond. A count not in threes draws whole triangles; one past the sub-mesh draws all of it.
    frame.items = {withFar(50, 6), withFar(60, 6), At(box, lit, {0, 0, 70}),
                   withFar(80, 0), withFar(90, 8), withFar(100, 99)};
    backend.Render(frame);
    const CameraPass& pass = backend.plan().cameras[0];
    ASSERT_EQ(pass.opaque.size(), 2u);
    // Which of the two batches comes first is not part of the test, so they are told apart by a
    // box's full 36 indices.
    const bool fullFirst = pass.opaque[0].indexCount == 36;
    const DrawBatch& full = pass.opaque[fullFirst ? 0 : 1];
    const DrawBatch& far = pass.opaque[fullFirst ? 1 : 0];
    EXPECT_EQ(full.indexCount, 36);
    EXPECT_EQ(full.count, 3u) << "the box short of its distance, the one without a range, the one past it";
    EXPECT_EQ(far.indexCount, 6);
    EXPECT_EQ(far.count, 2u);
    // The count of 8 is cut to 6 and the count of 99 to the whole 36, so three boxes draw 12
    // triangles and two draw 2, 40 in all.
    EXPECT_EQ(backend.stats().triangles, 3 * 12 + 2 * 2) << "an empty range draws nothing";

    // An orthographic camera (a map, an instrument) always shows the full meshes.
    const CameraProjection map =
        CameraProjection::Make({0, 0, 0}, Quat::Identity(), true, 60, 100, 0.3f, 1000, {0, 0, 320, 240});
    frame.cameras[0].view = map.view;
    frame.cameras[0].projection = map.projection;
    backend.Render(frame);
    ASSERT_EQ(backend.plan().cameras[0].opaque.size(), 1u);
    EXPECT_EQ(backend.plan().cameras[0].opaque[0].indexCount, 36);
    // All six count here, even the box whose far range is empty, because the ranges are ignored.
    EXPECT_EQ(backend.stats().instances, 6);
}

TEST(FarIndexRangePicture, AFarRendererDrawsOnlyTheLeadingTrianglesOfItsSubMesh) {
    constexpr int kSize = 64;
    std::string error;
    const auto renderer = OffscreenRenderer::Create(kSize, kSize, error);
    if (!renderer) {
        GTEST_SKIP() << "no offscreen OpenGL: " << error;
    }
    // Two white squares side by side, the left one's triangles listed first.
    const Mesh square = Mesh::Quad(1.5f, 1.5f);
    Mesh pair;
    // Append order decides index order: the left square's two triangles become the first 6
    // indices, which are exactly the far range set below.
    pair.Append(square, Matrix4::TRS({-1, 0, 0}, Quat::Identity(), Vec3::One()));
    pair.Append(square, Matrix4::TRS({1, 0, 0}, Quat::Identity(), Vec3::One()));
    const Material white{"Unlit"};
    RenderFrame frame;
    frame.width = kSize;
    frame.height = kSize;
    CameraView view;
    const CameraProjection p = CameraProjection::Make({0, 0, -5}, Quat::Identity(), false, 60, 5, 0.3f, 100,
                                                      ViewportPixelRect(view.viewport, kSize, kSize));
    view.view = p.view;
    view.projection = p.projection;
    view.backgroundColor = Color::Black();
    frame.cameras.push_back(view);
    DrawItem item = At(pair, white, {0, 0, 0});
    item.farIndexCount = 6;
    // The camera is 5 m from the squares, so a far distance of 10 leaves the mesh whole and one of
    // 2 cuts it to the left square.
    for (const float farDistance : {10.0f, 2.0f}) {
        SCOPED_TRACE(farDistance);
        item.farDistance = farDistance;
        frame.items = {item};
        renderer->Render(frame);
        const Image image = renderer->ReadPixels();
        // Samples the pixel under a world point: white squares on black make the red channel
        // enough. The points used are the centres of the squares, which lie 0.5 m apart at their
        // edges, so neither sample can hit the wrong one.
        auto shows = [&](const Vec3& at) {
            const Vec3 px = p.WorldToScreenPoint(at);
            return image.GetPixel(static_cast<int>(px.x), static_cast<int>(px.y)).r > 0.5f;
        };
        EXPECT_TRUE(shows({-1, 0, 0}));
        EXPECT_EQ(shows({1, 0, 0}), farDistance > 5) << "the right square is drawn only within reach";
    }
}

TEST_F(PlanTest, TransparentSurfacesFollowOpaqueOnesFarthestFirst) {
    // Glass is added in the order 5, 15, 10 m with an opaque box between, so neither the split nor
    // the sorting can come from the input order.
    frame.items = {At(box, glass, {0, 0, 5}), At(box, lit, {0, 0, 30}), At(box, glass, {0, 0, 15}),
                   At(box, glass, {0, 0, 10})};
    backend.Render(frame);
    const CameraPass& pass = backend.plan().cameras[0];
    ASSERT_EQ(pass.opaque.size(), 1u);
    // The three glass boxes share mesh and material and nothing sorts between them, so they still
    // fit in one batch.
    ASSERT_EQ(pass.transparent.size(), 1u);
    const DrawBatch& t = pass.transparent[0];
    ASSERT_EQ(t.count, 3u);
    EXPECT_EQ(t.blend, BlendMode::AlphaBlend);
    const float z[] = {15, 10, 5};
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(TranslationZ(backend.plan().instances[t.first + k]), z[k]);
    }
}

TEST_F(PlanTest, ParticlesAndLinesJoinTheSortedPass) {
    Material smoke("Particles/Alpha Blended");
    frame.billboards = {{{0, 0, 40}, 1, Color::White(), 0}, {{0, 0, 45}, 1, Color::White(), 0}};
    frame.particles.push_back({&smoke, 0, 0, 2});
    frame.linePoints = {{{-1, 0, 20}, 0.1f, Color::Red()},
                        {{1, 0, 20}, 0.1f, Color::Red()},
                        {{1, 1, 20}, 0.1f, Color::Red()}};
    // The line has no material, yet it must still get a batch.
    frame.lines.push_back({nullptr, 0, 0, 3, false});
    frame.items = {At(box, glass, {0, 0, 30})};
    backend.Render(frame);
    const CameraPass& pass = backend.plan().cameras[0];
    ASSERT_EQ(pass.transparent.size(), 3u);
    EXPECT_EQ(pass.transparent[0].kind, BatchKind::World); // particles, 40 to 45 m
    // Each of the two particles is a quad of two triangles, 6 vertices, which makes 12.
    EXPECT_EQ(pass.transparent[0].count, 12u);
    EXPECT_EQ(pass.transparent[1].kind, BatchKind::Mesh);  // the glass box, 30 m
    EXPECT_EQ(pass.transparent[2].kind, BatchKind::World); // the line, 20 m: two segments
    EXPECT_EQ(pass.transparent[2].count, 12u);
    // The farther particle is drawn first.
    EXPECT_GT(backend.plan().vertices[pass.transparent[0].first].position.z, 44);
}

TEST_F(PlanTest, UiQuadsBatchUntilTextureOrClipChanges) {
    Texture a(2, 2);
    Texture b(2, 2);
    auto quad = [](const Texture* t) { return UiQuad::FromRect({0, 0, 10, 10}, Color::White(), t); };
    // The last quad uses the first texture again but cannot join the first batch, since it would
    // then be painted before the quad between them. This gives three batches: two quads, one and
    // one.
    frame.ui = {quad(&a), quad(&a), quad(&b), quad(&a)};
    UiQuad clipped = quad(&a);
    clipped.clipped = true;
    clipped.clip = {0, 0, 5, 5};
    frame.ui.push_back(clipped);
    frame.ui.push_back(clipped);
    clipped.clip = {0, 0, 0, 5}; // empty clip: nothing shows
    frame.ui.push_back(clipped);
    backend.Render(frame);
    EXPECT_EQ(backend.plan().ui.size(), 4u);
    // The four plain quads and the two clipped ones; the quad with a clip of zero width is dropped
    // before it is counted.
    EXPECT_EQ(backend.stats().uiQuads, 6);
    EXPECT_EQ(backend.stats().drawCalls, 4);
}

TEST_F(PlanTest, ScreenSpritesShowOnlyForVisiblePoints) {
    frame.sprites = {{{0, 0, 50}, 0, 0.1f, 1, Color::White(), nullptr, 0},
                     {{0, 0, 50}, 2, 0.1f, 1, Color::White(), nullptr, 0},
                     {{0, 0, -50}, 0, 0.1f, 1, Color::White(), nullptr, 0},
                     {{500, 0, 50}, 0, 0.1f, 1, Color::White(), nullptr, 0}};
    backend.Render(frame);
    const CameraPass& pass = backend.plan().cameras[0];
    ASSERT_EQ(pass.sprites.size(), 1u);
    // Two sprites of 6 vertices remain. The third is behind the camera, and the fourth, at x 500,
    // is far outside the roughly 38 m the view reaches to each side at 50 m.
    EXPECT_EQ(pass.sprites[0].count, 12u);
    // 0.1 of a 240-pixel viewport: 24 pixels across, centred on the screen point.
    const DynamicVertex& v0 = backend.plan().vertices[pass.sprites[0].first];
    // The sprite's first corner is half its 24 pixels from the screen centre (160, 120) on both
    // axes.
    EXPECT_NEAR(v0.position.x, 160 - 12, 1e-3f);
    EXPECT_NEAR(v0.position.y, 120 - 12, 1e-3f);
}

TEST(StaticBatching, MergesByMaterialAndCellUnderTheVertexLimit) {
    const Mesh box = Mesh::Box();
    const Material brick("Lit");
    const Material glass("Lit");
    StaticBatcher batcher(100);
    // 4 cells of 25 boxes in brick, one cell of 10 in glass.
    for (int i = 0; i < 100; ++i) {
        // Steps of 100 on x and z choose the cell and the smaller offsets stay inside it: i = 7
        // gives x = 100 + 20 + 5 = 125 and z = 100 + 5 = 105. Each of the four cells gets every
        // fourth box, 25 in all.
        const float x = (i % 2) * 100.0f + static_cast<float>(i % 5) * 10 + 5;
        const float z = ((i / 2) % 2) * 100.0f + 5;
        batcher.Add(box, 0, &brick, Matrix4::TRS({x, 0, z}, Quat::Identity(), Vec3::One()), 0);
    }
    for (int i = 0; i < 10; ++i) {
        batcher.Add(box, 0, &glass, Matrix4::TRS({5, 0, 5}, Quat::Identity(), Vec3::One()), 0);
    }
    std::vector<StaticBatcher::Batch> batches = batcher.Build();
    ASSERT_EQ(batches.size(), 5u);
    // Glass shares brick's shader name and lies in one of its cells, so only the material object
    // keeps it apart.
    EXPECT_EQ(batches[4].material, &glass);
    int vertices = 0;
    for (const auto& b : batches) {
        vertices += b.mesh->vertexCount();
        EXPECT_TRUE(b.mesh->Validate().empty());
    }
    EXPECT_EQ(vertices, 110 * box.vertexCount());
    // Build hands over what was added and leaves the batcher empty, so it can be filled again
    // below.
    EXPECT_TRUE(batcher.Build().empty());

    // 3000 boxes of 24 vertices in one cell split before passing 65536 vertices.
    for (int i = 0; i < 3000; ++i) {
        batcher.Add(box, 0, &brick, Matrix4::Identity(), 0);
    }
    batches = batcher.Build();
    ASSERT_EQ(batches.size(), 2u);
    // 65536 / 24 is 2730.7, so 2730 whole boxes fit, with 65520 vertices that 16-bit indices can
    // reach; the other 270 boxes go to the second batch.
    EXPECT_EQ(batches[0].mesh->vertexCount(), 2730 * 24);
    EXPECT_EQ(batches[0].mesh->indexFormat(), IndexFormat::UInt16);
}
