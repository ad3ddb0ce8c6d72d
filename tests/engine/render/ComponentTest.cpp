// The scene side of the renderer: cameras, renderers, text, particles, lines, flares, lights and settings,
// gathered by the render system into frames that the null backend counts.

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Offscreen.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SystemInfo.h"
#include "engine/render/TextMesh.h"
#include "engine/support/HoldingBackend.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;

namespace rendertest {

// Switches the scene's fog for its own camera only, through the render hooks.
class RenderTestFogSwitch : public Behaviour {
    ROTOR_COMPONENT(RenderTestFogSwitch, Behaviour)
public:
    bool enableFog = true; // fog while this camera draws
    void OnPreRender() {
        // The scene's value is kept until OnPostRender puts it back, so cameras drawn later see
        // the fog as the scene set it. The two hooks have to run as a pair.
        revert_ = RenderSettings::fog;
        RenderSettings::fog = enableFog;
    }
    void OnPostRender() { RenderSettings::fog = revert_; }

private:
    bool revert_ = false;
};

ROTOR_REFLECT(RenderTestFogSwitch) {
    ROTOR_FIELD(enableFog, "fog while this camera draws");
    ROTOR_METHOD(OnPreRender);
    ROTOR_METHOD(OnPostRender);
}

} // namespace rendertest

namespace {

constexpr float kFrame = 1.0f / 30;

// Gives each test a fresh world on a 1920 x 1080 screen. Screen size, render settings and quality
// settings are static and outlive a world, so the settings are reset on both sides of a test, and
// the screen size is set again at the start because a test may change it.
class RenderScene : public ::testing::Test {
protected:
    RenderScene() {
        Screen::SetSize(1920, 1080);
        RenderSettings::Reset();
        QualitySettings::Reset();
    }
    ~RenderScene() override {
        RenderSettings::Reset();
        QualitySettings::Reset();
    }

    // A camera at position looking along +z.
    Camera* MakeCamera(const std::string& name, const Vec3& position = {0, 0, -10}) {
        Object* o = world.CreateObject(name);
        o->transform().SetPosition(position);
        return o->AddComponent<Camera>();
    }
    // Every box shares the fixture's one mesh, and the lit material too unless another is passed,
    // so a change to either shows on all the boxes that use it.
    MeshRenderer* MakeBox(const Vec3& position, const std::shared_ptr<Material>& material = nullptr) {
        Object* o = world.CreateObject("box");
        o->transform().SetPosition(position);
        o->AddComponent<MeshFilter>()->sharedMesh = box;
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(material ? material : lit);
        return r;
    }
    RenderSystem& system() { return world.GetSystem<RenderSystem>(); }
    // Steps the world once and hands out a reference to the backend's own counts. Read them before
    // the next frame or a change of backend.
    const RenderStats& Frame() {
        world.Frame(kFrame);
        return system().backend().stats();
    }

    World world;
    std::shared_ptr<Mesh> box = std::make_shared<Mesh>(Mesh::Box());
    std::shared_ptr<Material> lit = std::make_shared<Material>("Lit");
};

} // namespace

// The tag alone decides: an untagged camera is not taken even when it is the only one. Of two
// tagged cameras the first made wins, and both a disabled component and an inactive object take a
// camera out of the choice.
TEST_F(RenderScene, MainCameraIsTheEnabledOneTaggedMainCamera) {
    Camera* side = MakeCamera("side");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera("a");
    Camera* b = MakeCamera("b");
    a->gameObject().SetTag("MainCamera");
    b->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    b->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{side});
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

// Points and rays asked of the component have to agree with what is drawn, so the test compares
// its projection with the matrices gathered into the frame.
TEST_F(RenderScene, CameraQueriesMatchTheDrawnProjection) {
    Camera* cam = MakeCamera("cam", {5, 20, -40});
    cam->transform().SetRotation(Quat::Euler(20, 10, 0));
    cam->farClipPlane = 2100;
    // The minimap square of a 1920 x 1080 screen, placed as a fraction of the screen.
    cam->rect = {1 - 0.15f - 0.01f, 1 - 0.15f * 1920 / 1080.0f - 0.01f, 0.15f, 0.15f * 1920 / 1080.0f};
    EXPECT_EQ(cam->pixelRect(), (Rect{1613, 781, 288, 288}));
    EXPECT_FLOAT_EQ(cam->aspect(), 1);

    const Vec3 target{8, 12, 30};
    const Vec3 s = cam->WorldToScreenPoint(target);
    EXPECT_TRUE(cam->pixelRect().Contains({s.x, s.y}));
    const Ray ray = cam->ScreenPointToRay(s);
    const Vec3 toTarget = target - ray.origin;
    // The target is about 70 units from the camera, so a miss of 0.01 is a very small angle.
    EXPECT_LT((toTarget - ray.direction * Vec3::Dot(toTarget, ray.direction)).Length(), 1e-2f);

    // The frame holds exactly these matrices and viewport.
    Frame();
    ASSERT_EQ(system().frame().cameras.size(), 1u);
    const CameraView& v = system().frame().cameras[0];
    const CameraProjection p = cam->projection();
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(v.view.m[i], p.view.m[i]);
        EXPECT_FLOAT_EQ(v.projection.m[i], p.projection.m[i]);
    }
    // The frame carries the viewport as fractions of the screen, not as the pixel rectangle
    // checked above.
    EXPECT_EQ(v.viewport, cam->rect);
}

TEST_F(RenderScene, CamerasDrawInDepthOrderWithFogSwitchedByTheirHooks) {
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 1000;
    RenderSettings::fogEndDistance = 2000;
    // The map is made first but has the greater depth, so an order by creation instead of depth
    // would fail here.
    Camera* map = MakeCamera("map");
    map->depth = 5;
    map->gameObject().AddComponent<rendertest::RenderTestFogSwitch>()->enableFog = false;
    Camera* main = MakeCamera("main");
    main->depth = -1;
    Frame();
    const auto& cams = system().frame().cameras;
    ASSERT_EQ(cams.size(), 2u);
    EXPECT_TRUE(cams[0].fog.enabled); // main, depth -1, first
    EXPECT_FLOAT_EQ(cams[0].fog.end, 2000);
    EXPECT_FALSE(cams[1].fog.enabled); // the map's hook turned fog off for it alone
    // The map's camera draws last, so this holds only if its post-render hook has put the scene's
    // fog back.
    EXPECT_TRUE(RenderSettings::fog);
}

TEST_F(RenderScene, OnlyLiveRenderersOnVisibleLayersAreDrawn) {
    // The mask has every bit set but bit 8, so the camera sees all layers except layer 8.
    MakeCamera("cam")->cullingMask = ~(1 << 8);
    MakeBox({0, 0, 0});
    MakeBox({1, 0, 0})->SetEnabled(false);
    MakeBox({2, 0, 0})->gameObject().SetActive(false);
    MakeBox({3, 0, 0})->gameObject().SetLayer(8);
    MakeBox({0, 0, -50});                         // behind the camera
    MakeBox({-1, 0, 0})->sharedMaterials.clear(); // nothing to draw with
    const RenderStats& stats = Frame();
    // Six boxes are made and one is drawn. Two of the other five count as culled, and the
    // remaining three show up in neither count.
    EXPECT_EQ(stats.instances, 1);
    EXPECT_EQ(stats.culled, 2);
    EXPECT_EQ(stats.drawCalls, 1);
}

TEST_F(RenderScene, ARendererDrawsWhatItsObjectHoldsAfterItsComponentsComeAndGo) {
    MakeCamera("cam");
    MeshRenderer* r = MakeBox({0, 0, 0});
    EXPECT_EQ(Frame().instances, 1);
    // Destroy only marks the filter. It goes at the end of the next frame, after the renderers
    // were gathered, so that frame still draws the box and the one after it does not.
    world.Destroy(r->GetComponent<MeshFilter>());
    EXPECT_EQ(r->drawnMesh(), box.get()) << "still there until the end of the frame";
    EXPECT_EQ(Frame().instances, 1);
    EXPECT_EQ(r->drawnMesh(), nullptr) << "a destroyed filter is never drawn";
    EXPECT_EQ(Frame().instances, 0);
    auto other = std::make_shared<Mesh>(Mesh::Box());
    // The renderer looks up the filter its object holds now, so a new filter is drawn without any
    // call on the renderer.
    r->gameObject().AddComponent<MeshFilter>()->sharedMesh = other;
    EXPECT_EQ(r->drawnMesh(), other.get());
    EXPECT_EQ(Frame().instances, 1);
}

// A mesh marked as no longer readable may drop its vertex lists only when the backend has a copy
// to draw from. The test runs the same scene on a backend that keeps nothing and then on one that
// holds meshes.
TEST_F(RenderScene, AMeshNoLongerReadableIsFreedOnceHeldAndStillDrawnWithItsCounts) {
    MakeCamera("cam");
    box->MarkNoLongerReadable();
    MakeBox({0, 0, 0});
    auto readable = std::make_shared<Mesh>(Mesh::Box());
    MakeBox({1, 0, 0})->GetComponent<MeshFilter>()->sharedMesh = readable;
    // Each box has 36 indices, which is 12 triangles, so the two boxes make 24.
    EXPECT_EQ(Frame().triangles, 24) << "the null backend holds nothing";
    EXPECT_FALSE(box->released());

    system().SetBackend(std::make_unique<HoldingBackend>());
    // Two frames are run so that the counts come from a frame drawn after the backend has already
    // met both meshes.
    Frame();
    const RenderStats& stats = Frame();
    EXPECT_TRUE(box->released());
    EXPECT_TRUE(box->vertices().empty());
    // The counts and the bounds have to outlast the lists, since culling and statistics still ask
    // for them when the vertices are gone.
    EXPECT_EQ(box->vertexCount(), 24);
    EXPECT_EQ(box->indexCount(0), 36);
    EXPECT_NEAR(box->bounds().size().x, 1, 1e-6f);
    EXPECT_EQ(stats.instances, 2);
    EXPECT_EQ(stats.triangles, 24);
    EXPECT_FALSE(readable->released());
    EXPECT_EQ(readable->vertices().size(), 24u);

    box->SetVertices(Mesh::Box().vertices());
    EXPECT_FALSE(box->released()) << "filled anew";
}

// Preload returns true when it has freed the mesh's lists. That takes both a mesh marked as no
// longer readable and a backend that holds it; each of the first two calls lacks one of the two.
TEST_F(RenderScene, PreloadFreesAMeshNotReadableOnlyWhereTheBackendHoldsIt) {
    auto city = std::make_shared<Mesh>(Mesh::Box());
    city->MarkNoLongerReadable();
    EXPECT_FALSE(system().Preload(*city)) << "the null backend keeps no copies";
    EXPECT_EQ(city->vertices().size(), 24u);

    system().SetBackend(std::make_unique<HoldingBackend>());
    EXPECT_FALSE(system().Preload(*box)) << "readable meshes keep their lists";
    EXPECT_FALSE(box->released());
    EXPECT_TRUE(system().Preload(*city));
    EXPECT_TRUE(city->released());
    EXPECT_EQ(city->indexCount(), 36);
}

TEST_F(RenderScene, DrawnTexturesThatCanBuildTheirPixelsAgainFreeThemOnceHeld) {
    MakeCamera("cam");
    // Makes a texture with a source that can build the same pixels again. The colour is captured
    // by value, because the source outlives this call.
    auto sourced = [](Color c) {
        auto t = std::make_shared<Texture>(Image(4, 4, c));
        t->SetSource([c] { return Image(4, 4, c); });
        return t;
    };
    std::shared_ptr<Texture> onBox = sourced(Color::Red());
    std::shared_ptr<Texture> onUi = sourced(Color::Green());
    // This texture has no source, so freeing its pixels would lose them for good.
    auto only = std::make_shared<Texture>(Image(4, 4, Color::Blue()));
    for (const auto& [texture, x] : {std::pair{onBox, 0.0f}, std::pair{only, 1.0f}}) {
        auto m = std::make_shared<Material>("Unlit");
        m->mainTexture = texture;
        MakeBox({x, 0, 0}, m);
    }
    // The quad is added again for each frame because the list is emptied once drawn. It holds a
    // plain pointer, so onUi has to stay alive until the frame is over.
    auto frameWithUi = [&] {
        system().ui().push_back(UiQuad::FromRect({0, 0, 10, 10}, Color::White(), onUi.get()));
        Frame();
    };
    frameWithUi();
    EXPECT_FALSE(onBox->released() || onUi->released()) << "the null backend holds nothing";

    system().SetBackend(std::make_unique<HoldingBackend>());
    frameWithUi();
    EXPECT_TRUE(onBox->released());
    EXPECT_TRUE(onUi->released());
    EXPECT_FALSE(only->released()) << "its pixels are the only copy";
    EXPECT_EQ(only->GetPixel(0, 0), Color::Blue());
}

// The first call of material() copies the shared material into the renderer's slot, and later
// calls return that same copy. Changes to it reach neither the shared material nor the other
// renderers that use it.
TEST_F(RenderScene, MaterialGivesARendererItsOwnCopy) {
    MeshRenderer* a = MakeBox({0, 0, 0});
    MeshRenderer* b = MakeBox({1, 0, 0});
    lit->name = "brick";
    Material* own = a->material();
    own->color = Color::Red();
    EXPECT_EQ(own->name, "brick (Instance)");
    EXPECT_NE(own->id(), lit->id());
    EXPECT_EQ(a->material(), own);
    EXPECT_EQ(b->sharedMaterial(), lit.get());
    EXPECT_EQ(lit->color, Color::White());
    // Giving the slot a material again starts sharing it.
    a->SetSharedMaterial(lit);
    // The slot was shared again, so this call makes a new copy. The pointer in own belongs to the
    // earlier copy and is not used past this point.
    EXPECT_NE(a->material(), lit.get());
}

TEST_F(RenderScene, StaticRenderersAreMergedAndRebuiltWhenOneMoves) {
    MakeCamera("cam", {0, 50, -200});
    std::vector<MeshRenderer*> city;
    for (int i = 0; i < 100; ++i) {
        // The boxes stand in a 10 by 10 grid with steps of 5. The division is between integers:
        // box 37 lands at x = 35, z = 15.
        city.push_back(MakeBox({static_cast<float>(i % 10) * 5, 0, static_cast<float>(i / 10) * 5}));
        city.back()->batchStatic = true;
    }
    MakeBox({0, 10, 0}); // a moving one, drawn on its own
    const RenderStats& stats = Frame();
    ASSERT_EQ(system().staticBatches().size(), 1u);
    // All hundred boxes become one mesh of 100 * 24 = 2400 vertices, so the frame has two
    // instances: the batch and the moving box.
    EXPECT_EQ(system().staticBatches()[0].mesh->vertexCount(), 100 * box->vertexCount());
    EXPECT_EQ(stats.instances, 2);
    const auto merged = system().staticBatches()[0].mesh;

    Frame();
    EXPECT_EQ(system().staticBatches()[0].mesh, merged); // nothing changed: kept

    city[0]->transform().SetPosition({0, 30, 0});
    Frame();
    EXPECT_NE(system().staticBatches()[0].mesh, merged);
    // The box was moved to a height of 30 and reaches half a unit above its centre, so the rebuilt
    // batch ends at 30.5.
    EXPECT_NEAR(system().staticBatches()[0].mesh->bounds().max().y, 30.5f, 1e-4f);

    city[1]->gameObject().SetActive(false);
    Frame();
    // An inactive object leaves the batch, which is built again with 99 * 24 = 2376 vertices.
    EXPECT_EQ(system().staticBatches()[0].mesh->vertexCount(), 99 * box->vertexCount());
}

TEST_F(RenderScene, TextMeshBoundsFollowTheFontsMetrics) {
    Object* o = world.CreateObject("ticker");
    auto* text = o->AddComponent<TextMesh>();
    auto* r = o->AddComponent<MeshRenderer>();
    // Sets the text and asks for the bounds at once, with no frame between, so the renderer has to
    // work them out from the current text.
    auto width = [&](const std::string& s) {
        text->text = s;
        return r->bounds().size().x;
    };
    const float a = width("a");
    const float aa = width("a a");
    EXPECT_GT(a, 0);
    EXPECT_GT(aa - 2 * a, 0); // the space has a width of its own
    EXPECT_GT(width("WWW"), width("iii"));
    text->characterSize = 2;
    EXPECT_NEAR(width("a"), 2 * a, 1e-4f);
    // Anchored in the middle, the text is centred on its object.
    text->anchor = TextAnchor::MiddleCenter;
    text->text = "Rotor";
    // Centring uses advance widths, so only the glyphs' side bearings may shift the ink a little.
    const Bounds b = r->bounds();
    EXPECT_LT(std::fabs(b.center.x), 0.05f * b.size().x);
    EXPECT_LT(std::fabs(b.center.y), 0.25f * b.size().y);

    MakeCamera("cam", {0, 0, -30});
    Frame();
    // No material was given to the renderer, yet the text arrives as one blended item with a
    // texture on its material.
    ASSERT_EQ(system().frame().items.size(), 1u);
    EXPECT_EQ(system().frame().items[0].material->blend(), BlendMode::AlphaBlend);
    EXPECT_NE(system().frame().items[0].material->mainTexture, nullptr);
}

TEST_F(RenderScene, ParticlesEmitAtTheirRateAndPlayOnceEmittersRemoveThemselves) {
    MakeCamera("cam");
    Object* smoke = world.CreateObject("smoke");
    auto* ps = smoke->AddComponent<ParticleSystem>();
    ps->rate = 30;
    // Particles live for 10 seconds and the loop below runs for one, so none die and the count
    // shows the rate alone: 30 per second over 30 frames of 1/30 s.
    ps->minLifetime = ps->maxLifetime = 10;
    for (int i = 0; i < 30; ++i) {
        world.Frame(kFrame);
    }
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    ps->emit = false;
    world.Frame(kFrame);
    // The count is taken after a frame with emission off, so one more frame must leave it as it
    // is.
    const int count = ps->particleCount();
    world.Frame(kFrame);
    EXPECT_EQ(ps->particleCount(), count);
    EXPECT_EQ(system().frame().particles.size(), 1u);
    EXPECT_EQ(system().frame().billboards.size(), static_cast<size_t>(count));
    // Colour over life: white fading to clear, half-way after half the life.
    EXPECT_NEAR(ps->ColorAt(0.5f).a, 0.5f, 1e-5f);

    Object* puff = world.CreateObject("puff");
    auto* once = puff->AddComponent<ParticleSystem>();
    once->rate = 0;
    once->burst = 12;
    once->minLifetime = once->maxLifetime = 0.5f;
    once->autoDestruct = true;
    world.Frame(kFrame);
    EXPECT_EQ(once->particleCount(), 12);
    // The reference turns false once the object is destroyed, while the plain pointers puff and
    // once must not be used after that.
    Ref<Object> alive(puff);
    // A life of 0.5 s is 15 frames. The limit of 20 leaves some room and ends the loop if the
    // object never goes.
    for (int i = 0; i < 20 && alive; ++i) {
        world.Frame(kFrame);
    }
    EXPECT_FALSE(alive);
}

TEST_F(RenderScene, LinesFlaresAndLightsReachTheFrame) {
    Camera* cam = MakeCamera("cam", {0, 0, -10});
    // Point lights are sorted by distance from the main camera, so one camera has to carry the
    // tag.
    cam->gameObject().SetTag("MainCamera");
    Object* line = world.CreateObject("line");
    auto* lr = line->AddComponent<LineRenderer>();
    lr->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    lr->SetWidth(0.1125f, 0.1125f);
    lr->SetColors(Color::Red(), Color::Blue());

    Object* lamp = world.CreateObject("lamp");
    auto* flare = lamp->AddComponent<LensFlare>();
    flare->flare = std::make_shared<Flare>();
    flare->flare->elements = {{0, 0.1f, Color::White()}, {1, 0.05f, Color::White()}};
    flare->brightness = 0.5f;

    Object* sun = world.CreateObject("sun");
    sun->AddComponent<Light>()->intensity = 0.8f;
    sun->transform().SetRotation(Quat::Euler(90, 0, 0));
    // The lights stand at x = 0, 10 and so on up to 50, more than the frame needs to fill its
    // limit, and the camera is at x = 0, so the first one is the nearest.
    for (int i = 0; i < 6; ++i) {
        Object* p = world.CreateObject("point");
        p->transform().SetPosition({static_cast<float>(i) * 10, 0, 0});
        p->AddComponent<Light>()->type = LightType::Point;
    }
    Frame();
    const RenderFrame& f = system().frame();
    ASSERT_EQ(f.lines.size(), 1u);
    ASSERT_EQ(f.linePoints.size(), 3u);
    EXPECT_FLOAT_EQ(f.linePoints[1].width, 0.1125f);
    // The middle one of three points lies half-way along the line, so it gets the even mix of both
    // end colours.
    EXPECT_EQ(f.linePoints[1].color, Color::Lerp(Color::Red(), Color::Blue(), 0.5f));
    ASSERT_EQ(f.sprites.size(), 2u);
    // The flare's brightness scales its elements: 0.1 * 0.5 = 0.05.
    EXPECT_FLOAT_EQ(f.sprites[0].size, 0.05f);
    EXPECT_EQ(f.pointLights.size(), static_cast<size_t>(kMaxPointLights));
    EXPECT_FLOAT_EQ(f.pointLights[0].position.x, 0); // nearest the main camera first
    ASSERT_EQ(f.cameras.size(), 1u);
    EXPECT_TRUE(f.cameras[0].sun.enabled);
    // A turn of 90 degrees about x swings the light's forward axis from +z to straight down.
    EXPECT_NEAR(f.cameras[0].sun.direction.y, -1, 1e-5f);
    EXPECT_EQ(system().backend().stats().drawCalls, 2); // the line and the flares
    // No flare asset: nothing shows.
    flare->flare.reset();
    Frame();
    EXPECT_TRUE(system().frame().sprites.empty());
}

// Quads pushed straight into the list last for one frame, while a registered source is asked again
// for each frame. Both kinds add up in the count.
TEST_F(RenderScene, UiQuadsAddedDuringTheFrameAreDrawnOnce) {
    MakeCamera("cam");
    world.Frame(kFrame);
    system().ui().push_back(UiQuad::FromRect({0, 0, 100, 100}, Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(Frame().uiQuads, 1);
    EXPECT_EQ(Frame().uiQuads, 0);
    // A registered source adds its quads over them every frame until removed.
    const int id = system().AddUiSource([](std::vector<UiQuad>& out) {
        out.push_back(UiQuad::FromRect({0, 0, 10, 10}));
        out.push_back(UiQuad::FromRect({20, 0, 10, 10}));
    });
    system().ui().push_back(UiQuad::FromRect({0, 0, 1920, 1080}, Color::Black()));
    EXPECT_EQ(Frame().uiQuads, 3);
    // The pushed quad comes first in the list, so the source's quads are drawn over it.
    EXPECT_EQ(system().frame().ui.front().color, Color::Black());
    EXPECT_EQ(Frame().uiQuads, 2);
    system().RemoveUiSource(id);
    EXPECT_EQ(Frame().uiQuads, 0);
}

// With gathering off, the world still steps, but the render system keeps its last frame and sends
// nothing to the backend. Sources get their second callback instead of the first, so they can keep
// their state up to date without building quads.
TEST_F(RenderScene, FramesThatAreNotGatheredLeaveTheLastFrameAndOnlyRefreshTheUiSources) {
    Camera* cam = MakeCamera("cam");
    int built = 0;
    int refreshed = 0;
    system().AddUiSource(
        [&](std::vector<UiQuad>& out) {
            ++built;
            out.push_back(UiQuad::FromRect({0, 0, 10, 10}));
        },
        [&] { ++refreshed; });
    EXPECT_EQ(Frame().uiQuads, 1);
    ASSERT_EQ(system().frame().cameras.size(), 1u);
    // Copies the matrix out, because the frame it belongs to is filled anew by the next gathering.
    auto view = [&] {
        const Matrix4& v = system().frame().cameras[0].view;
        return std::vector<float>(v.m, v.m + 16);
    };
    const std::vector<float> gathered = view();
    EXPECT_EQ(std::make_pair(built, refreshed), std::make_pair(1, 0));

    system().SetGathersFrames(false);
    // The camera moves a long way, so a frame gathered by mistake would show up as a changed
    // matrix.
    cam->transform().SetPosition({0, 5, -99});
    system().ui().push_back(UiQuad::FromRect({0, 0, 100, 100}));
    EXPECT_EQ(Frame().uiQuads, 1); // nothing new reached the backend
    EXPECT_EQ(std::make_pair(built, refreshed), std::make_pair(1, 1));
    EXPECT_TRUE(system().ui().empty());
    EXPECT_EQ(view(), gathered);

    system().SetGathersFrames(true);
    // Only the source's quad is counted: the one pushed while gathering was off was dropped, not
    // kept for later.
    EXPECT_EQ(Frame().uiQuads, 1);
    EXPECT_EQ(std::make_pair(built, refreshed), std::make_pair(2, 1));
    EXPECT_NE(view(), gathered);
}

// This test runs without the scene fixture, so it resets the static quality settings itself,
// before and after.
TEST(QualityAndSystem, SevenLevelsWithTheNamesTheGameReads) {
    QualitySettings::Reset();
    const auto names = QualitySettings::names();
    ASSERT_GE(names.size(), 7u);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 6); // the automatic marker until a level is chosen
    EXPECT_NE(std::find(names.begin(), names.end(), "MobileHigh"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Desktop"), names.end());
    QualitySettings::SetQualityLevel(5);
    EXPECT_EQ(QualitySettings::currentName(), "Desktop");
    EXPECT_EQ(QualitySettings::antiAliasing(), 4);
    QualitySettings::SetAntiAliasing(0);
    EXPECT_EQ(QualitySettings::antiAliasing(), 0);
    {
        LogCapture log;
        // The error is expected, so it is kept off the console while the capture still records it.
        // Echo has to be switched on again for the tests that follow.
        Log::SetEchoToStderr(false);
        QualitySettings::SetQualityLevel(9);
        Log::SetEchoToStderr(true);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "quality level 9"));
    }
    // A level out of range is refused and leaves the current one in place. Setting the
    // anti-aliasing directly did not change the level either.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    QualitySettings::Reset();

    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_GE(SystemInfo::processorCount(), 1);
    EXPECT_EQ(SystemInfo::graphicsMemorySize(), 0);
}

TEST_F(RenderScene, HeadlessDrawsWithTheNullBackendAndScreenshotsRenderOffscreen) {
    EXPECT_STREQ(system().backend().name(), "null");
    Screen::SetSize(160, 120);
    Camera* cam = MakeCamera("cam", {0, 0, -4});
    cam->clearFlags = ClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    MakeBox({0, 0, 0}, std::make_shared<Material>("Unlit", Color::Red()));
    world.Frame(kFrame);

    std::string error;
    // This small renderer is thrown away at once and only shows whether GL works here. Without it
    // the test stops as skipped, after the null backend has already been checked.
    if (!OffscreenRenderer::Create(16, 16, error)) {
        GTEST_SKIP() << "no offscreen OpenGL, screenshot not checked: " << error;
    }
    // The process id keeps test runs that go on at the same time from writing to the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("rotor_screenshot_test-" + std::to_string(getpid()) + ".png"))
                                 .string();
    ASSERT_TRUE(system().Screenshot(path));
    Image shot;
    ASSERT_TRUE(LoadImageFile(path, shot, error)) << error;
    std::remove(path.c_str());
    EXPECT_EQ(shot.width, 160);
    EXPECT_EQ(shot.height, 120);
    const Color centre = shot.GetPixel(80, 60);
    EXPECT_GT(centre.r, 0.9f);
    EXPECT_LT(centre.g, 0.1f);
    EXPECT_LT(shot.GetPixel(2, 2).r, 0.1f);
}
