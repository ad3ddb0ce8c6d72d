/*
 * Each frame, the active cameras, lights, renderers and effects of the world are flattened into
 * one frame description, which the backend draws at the end of the frame together with the UI.
 * OnRender gathers the scene; OnEndOfFrame adds the UI, renders, frees CPU copies the backend no
 * longer needs and writes queued screenshots, so it relies on OnRender having run first. Static
 * renderers are merged into batches that are rebuilt only when their keys change. With frame
 * gathering off, UI sources are merely refreshed, and a screenshot gathers and draws a frame on
 * demand through an offscreen renderer.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Offscreen.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Sky.h"
#include "engine/render/TextMesh.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cmath>

namespace engine {
namespace {

// The material a renderer draws sub-mesh i with: its own slot, or a text mesh's font material when the
// renderer has no textured material of its own.
const Material* MaterialFor(MeshRenderer& r, size_t i) {
    // A missing or empty slot gives null, and callers then leave that sub-mesh out.
    const Material* m = i < r.sharedMaterials.size() ? r.sharedMaterials[i].get() : nullptr;
    if (TextMesh* text = r.textMesh(); text != nullptr && (m == nullptr || !m->mainTexture)) {
        return text->fontMaterial().get();
    }
    return m;
}

// Scales the strongest channel, so a saturated colour is not ranked down: intensity 2 with colour
// (0.5, 0.8, 0.2) gives 1.6.
float Brightness(const Light& l) {
    return l.intensity * std::max({l.color.r, l.color.g, l.color.b});
}

// A white disc whose opacity falls off smoothly from the centre to the edge.
std::shared_ptr<Texture> MakeSoftDot() {
    constexpr int kSize = 64;
    Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Samples at pixel centres, mapped to -1..1, keep the dot symmetric: x = 0 gives about
            // -0.984 and x = 63 about 0.984.
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            const float falloff = Clamp01(1 - std::sqrt(dx * dx + dy * dy));
            // The smoothstep curve flattens at both ends, so neither the centre nor the rim shows
            // a crease; a falloff of 0.5 stays 0.5 and 0.25 becomes about 0.16. Corners lie
            // further than 1 from the centre and are clamped to fully transparent.
            image.SetPixel(x, y, {1, 1, 1, falloff * falloff * (3 - 2 * falloff)});
        }
    }
    auto texture = std::make_shared<Texture>(std::move(image));
    texture->name = "soft dot";
    texture->SetWrapMode(WrapMode::Clamp);
    return texture;
}

} // namespace

RenderSystem::RenderSystem(World& world)
    : world_(world), backend_(std::make_unique<NullBackend>()), softDot_(MakeSoftDot()),
      defaultParticleMaterial_(std::make_shared<Material>("Transparent")) {
    defaultParticleMaterial_->name = "Default Particle";
    defaultParticleMaterial_->mainTexture = softDot_;
}

// Renderers still registered lose their pointer back to this system, so none is left pointing at a
// destroyed object.
RenderSystem::~RenderSystem() {
    for (MeshRenderer* r : renderers_) {
        r->system_ = nullptr;
    }
}

// A null argument installs the null backend, because the rest of the class uses backend_ without
// checking it.
void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

void RenderSystem::AddCamera(Camera* camera) {
    cameras_.push_back(camera);
}

void RenderSystem::RemoveCamera(Camera* camera) {
    std::erase(cameras_, camera);
}

void RenderSystem::AddRenderer(MeshRenderer* renderer) {
    renderers_.push_back(renderer);
}

void RenderSystem::RemoveRenderer(MeshRenderer* renderer) {
    std::erase(renderers_, renderer);
}

void RenderSystem::OnRender(World&) {
    if (gathersFrames_) {
        Collect();
    }
}

void RenderSystem::OnEndOfFrame(World&) {
    if (!gathersFrames_) {
        // Nothing will draw these quads, so they are dropped each frame instead of piling up.
        ui_.clear();
        for (const UiSource& source : uiSources_) {
            if (source.refresh) {
                source.refresh();
            }
        }
        return;
    }
    // Quads gathered during the frame come first and the sources append theirs after them.
    // Swapping also hands the previous frame's storage back to ui_ for reuse. The finished list
    // stays in frame_ so that a later Screenshot can take it over.
    frame_.ui.swap(ui_);
    ui_.clear();
    BuildUiSources();
    backend_->Render(frame_);
    // This must follow Render: a texture's pixels may go only once the backend holds them, and
    // drawing is what gives it the chance to upload.
    FreeUploadedPixels();
    // The pixels are read after Render, so a queued screenshot shows the frame just drawn, UI
    // included. A failed write is logged and not retried, since the queue is emptied either way.
    for (const std::string& path : pendingShots_) {
        std::string error;
        if (WritePng(path, backend_->ReadPixels(), error)) {
            Log::Info("render: screenshot written to " + path);
        } else {
            Log::Error("render: screenshot not written: " + error);
        }
    }
    pendingShots_.clear();
}

// The returned id is what RemoveUiSource takes. Ids only count up, so an old id does not come to
// mean a newer source.
int RenderSystem::AddUiSource(std::function<void(std::vector<UiQuad>&)> source,
                              std::function<void()> refresh) {
    uiSources_.push_back({nextUiSource_, std::move(source), std::move(refresh)});
    return nextUiSource_++;
}

void RenderSystem::BuildUiSources() {
    // Sources append in the order they were added, which decides the order of their quads in the
    // UI pass.
    for (const UiSource& source : uiSources_) {
        source.build(frame_.ui);
    }
}

void RenderSystem::RemoveUiSource(int id) {
    std::erase_if(uiSources_, [id](const UiSource& s) { return s.id == id; });
}

// Refills frame_ from scratch, including its UI list, so UI quads must be put in afterwards.
// Lights are collected before the cameras because each view stores a copy of the sun.
void RenderSystem::Collect() {
    frame_.Clear();
    frame_.width = Screen::width();
    frame_.height = Screen::height();

    std::vector<Camera*> order;
    for (Camera* c : cameras_) {
        if (c->isActiveAndEnabled()) {
            order.push_back(c);
        }
    }
    // Lower depth goes first; the stable sort keeps cameras of equal depth in the order they were
    // added.
    std::stable_sort(order.begin(), order.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // Point lights are ranked by distance from this one position for all cameras: the main camera,
    // else the first in drawing order, else the origin.
    const Camera* main = Camera::main();
    const Vec3 reference = main != nullptr
                               ? main->transform().position()
                               : (order.empty() ? Vec3::Zero() : order[0]->transform().position());
    DirectionalLight sun;
    CollectLights(reference, sun);
    const Sky* sky = nullptr;
    for (const Sky* s : world_.FindObjectsOfType<Sky>()) {
        if (s->isActiveAndEnabled()) {
            sky = s;
            break;
        }
    }

    for (Camera* c : order) {
        Object& o = c->gameObject();
        // The hook runs before the projection, fog and ambient settings are read, so what it
        // changes takes effect in this camera's view. The matching OnPostRender is sent even if
        // the hook switched the camera off, letting game code undo its changes.
        o.SendMessage("OnPreRender", {}, false);
        // A hook may have switched its camera off.
        if (c->isActiveAndEnabled()) {
            CameraView v;
            const CameraProjection p = c->projection();
            v.view = p.view;
            v.projection = p.projection;
            v.viewport = c->rect;
            v.clearFlags = c->clearFlags;
            v.backgroundColor = c->backgroundColor;
            v.cullingMask = static_cast<uint32_t>(c->cullingMask);
            v.fog = {RenderSettings::fog, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                     RenderSettings::fogColor};
            // Without a Sky, both ambient colours are the same, which makes the ambient light
            // uniform.
            v.ambient = sky != nullptr ? sky->ambientSkyColor : RenderSettings::ambientLight;
            v.ambientGround = sky != nullptr ? sky->ambientGroundColor : RenderSettings::ambientLight;
            if (sky != nullptr && c->clearFlags == ClearFlags::Skybox) {
                // The fog melts distant geometry into the horizon, so the two share one colour.
                v.sky = {true, sky->zenithColor, sky->horizonColor,
                         sun.enabled ? sky->sunGlowColor : Color::Black(), sky->sunGlowSize};
                v.fog.color = sky->horizonColor;
            }
            v.sun = sun;
            // Both the sun and the current quality level must allow shadows; otherwise the
            // distance is 0.
            v.shadowDistance = sun.shadows && QualitySettings::shadows() ? RenderSettings::shadowDistance : 0;
            frame_.cameras.push_back(v);
        }
        o.SendMessage("OnPostRender", {}, false);
    }
    // Renderers and effects are gathered once, after all camera hooks have run, and shared by
    // every view. A hook that moves or hides an object therefore affects all cameras, not just its
    // own.
    CollectRenderers();
    CollectEffects();
}

void RenderSystem::CollectLights(Vec3 reference, DirectionalLight& sun) {
    const Light* brightest = nullptr;
    std::vector<const Light*> points;
    for (Light* l : world_.FindObjectsOfType<Light>()) {
        if (!l->isActiveAndEnabled()) {
            continue;
        }
        if (l->type == LightType::Directional) {
            // The strict comparison keeps the first light found when two are equally bright. If
            // there is no active directional light, sun stays as the caller passed it.
            if (brightest == nullptr || Brightness(*l) > Brightness(*brightest)) {
                brightest = l;
            }
        } else {
            points.push_back(l);
        }
    }
    if (brightest != nullptr) {
        sun = {true, brightest->transform().forward(), brightest->color, brightest->intensity,
               brightest->shadows != LightShadows::None};
    }
    std::stable_sort(points.begin(), points.end(), [&](const Light* a, const Light* b) {
        return Vec3::Distance(a->transform().position(), reference) <
               Vec3::Distance(b->transform().position(), reference);
    });
    // Only the nearest lights up to kMaxPointLights enter the frame; the rest are dropped for
    // every camera.
    for (size_t i = 0; i < points.size() && i < static_cast<size_t>(kMaxPointLights); ++i) {
        const Light& l = *points[i];
        frame_.pointLights.push_back({l.transform().position(), l.range, l.color, l.intensity});
    }
}

// Describes each active static renderer by a key and compares the whole list with the one behind
// the current batches. Equal lists end the work here, so an unchanged scene pays only for building
// keys; any difference rebuilds all batches.
void RenderSystem::UpdateStaticBatches() {
    scratchKeys_.clear();
    for (MeshRenderer* r : renderers_) {
        if (!r->batchStatic || !r->isActiveAndEnabled()) {
            continue;
        }
        const Mesh* mesh = r->drawnMesh();
        if (mesh == nullptr) {
            continue;
        }
        // The world and mesh versions reveal a moved object or edited geometry without comparing
        // matrices or vertices.
        scratchKeys_.push_back({r, r->transform().worldVersion(), mesh, mesh->version(), MaterialFor(*r, 0),
                                r->sharedMaterials.size(), r->gameObject().layer()});
    }
    if (scratchKeys_ == staticKeys_) {
        return;
    }
    // Swapping keeps the old key storage as scratch space for the next comparison.
    staticKeys_.swap(scratchKeys_);
    StaticBatcher batcher;
    for (const StaticKey& k : staticKeys_) {
        MeshRenderer& r = const_cast<MeshRenderer&>(*k.renderer);
        const Matrix4& world = r.transform().localToWorldMatrix();
        for (int s = 0; s < k.mesh->subMeshCount(); ++s) {
            // The world matrix goes in with the geometry, which is why CollectRenderers later
            // draws the finished batches with an identity matrix.
            if (const Material* m = MaterialFor(r, static_cast<size_t>(s)); m != nullptr) {
                batcher.Add(*k.mesh, s, m, world, k.layer);
            }
        }
    }
    staticBatches_ = batcher.Build();
}

void RenderSystem::ReturnFreedMemory() {
#if defined(__GLIBC__)
    // Freed mesh lists are many mid-sized blocks the allocator would otherwise keep for later use.
    malloc_trim(0);
#endif
}

// Returns true only when the CPU lists were actually freed. Holds is asked first to avoid a second
// upload, and a failed upload keeps the lists, since they are then the only copy of the geometry.
bool RenderSystem::Preload(Mesh& mesh) {
    // Pictures taken offscreen need the lists to upload into their own context.
    if (mesh.isReadable() || mesh.released() || offscreen_ ||
        !(backend_->Holds(mesh) || backend_->Upload(mesh))) {
        return false;
    }
    mesh.ReleaseCpuCopy();
    return true;
}

// Covers the textures of the frame's mesh items and UI quads. Memory is handed back at most once,
// after both loops, however many textures were freed.
void RenderSystem::FreeUploadedPixels() {
    bool freed = false;
    const Texture* last = nullptr;
    auto release = [&](const Texture* t) {
        // Runs of quads share one texture (a label's glyphs): each run is looked at once.
        if (t != nullptr && t != last && t->hasSource() && !t->released() && backend_->Holds(*t)) {
            t->ReleaseCpuCopy();
            freed = true;
        }
        last = t;
    };
    for (const DrawItem& item : frame_.items) {
        release(item.material != nullptr ? item.material->mainTexture.get() : nullptr);
    }
    for (const UiQuad& q : frame_.ui) {
        release(q.texture);
    }
    if (freed) {
        ReturnFreedMemory();
    }
}

void RenderSystem::FreeUploadedCopy(MeshRenderer& renderer) {
    // Meshes out of view are uploaded now too, so that their lists go and no later frame pays for the upload.
    if (MeshFilter* filter = renderer.meshFilter(); filter && filter->sharedMesh) {
        // Preload stands on the left of the || so that it runs for every renderer; the other way
        // round, the first freed mesh would stop all further ones in this frame.
        freedThisFrame_ = Preload(*filter->sharedMesh) || freedThisFrame_;
    }
}

void RenderSystem::CollectRenderers() {
    freedThisFrame_ = false;
    UpdateStaticBatches();
    for (const StaticBatcher::Batch& b : staticBatches_) {
        // Batch vertices are already in world space, so the item needs no transform of its own.
        frame_.items.push_back({b.mesh.get(), 0, b.material, Matrix4::Identity(), b.layer});
    }
    for (MeshRenderer* r : renderers_) {
        // Static renderers are already in the frame through their batches; adding them here would
        // draw them twice.
        if (r->batchStatic || !r->isActiveAndEnabled()) {
            continue;
        }
        const Mesh* mesh = r->drawnMesh();
        if (mesh == nullptr) {
            continue;
        }
        // Once the lists are released this test fails, so a mesh is handled once and not every
        // frame.
        if (!mesh->isReadable() && !mesh->released()) {
            FreeUploadedCopy(*r);
        }
        const Matrix4& world = r->transform().localToWorldMatrix();
        const int layer = r->gameObject().layer();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            if (const Material* m = MaterialFor(*r, static_cast<size_t>(s)); m != nullptr) {
                const size_t k = static_cast<size_t>(s);
                // -1 marks a sub-mesh with no far count, while a negative stored count becomes 0.
                // With counts {300, -5}, sub-meshes 0, 1 and 2 get 300, 0 and -1.
                const int far = k < r->farIndexCounts.size() ? std::max(r->farIndexCounts[k], 0) : -1;
                frame_.items.push_back({mesh, s, m, world, layer, far, r->farDistance});
            }
        }
    }
    if (freedThisFrame_) {
        ReturnFreedMemory();
    }
}

void RenderSystem::CollectEffects() {
    for (ParticleSystem* ps : world_.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) {
            continue;
        }
        // All systems share one billboard list, and each batch records its start and length in it:
        // after a system of 40 particles, the next one starts at 40.
        const auto first = static_cast<uint32_t>(frame_.billboards.size());
        for (const Particle& p : ps->particles()) {
            frame_.billboards.push_back({ps->WorldPosition(p), p.size, p.color, p.rotation});
        }
        const Material* material = ps->material ? ps->material.get() : defaultParticleMaterial_.get();
        frame_.particles.push_back(
            {material, ps->gameObject().layer(), first, static_cast<uint32_t>(ps->particleCount())});
    }
    for (LineRenderer* lr : world_.FindObjectsOfType<LineRenderer>()) {
        const int n = lr->positionCount();
        if (!lr->isActiveAndEnabled() || n < 2) {
            continue;
        }
        const auto first = static_cast<uint32_t>(frame_.linePoints.size());
        for (int i = 0; i < n; ++i) {
            // Runs from 0 at the first point to 1 at the last; the check for at least two points
            // keeps the divisor above zero. With 5 points, point 1 has t = 0.25, so widths 1 to 3
            // give 1.5 there.
            const float t = static_cast<float>(i) / static_cast<float>(n - 1);
            frame_.linePoints.push_back({lr->WorldPoint(i),
                                         lr->startWidth + (lr->endWidth - lr->startWidth) * t,
                                         Color::Lerp(lr->startColor, lr->endColor, t)});
        }
        frame_.lines.push_back(
            {lr->material.get(), lr->gameObject().layer(), first, static_cast<uint32_t>(n), lr->loop});
    }
    if (const DebugDraw* debug = world_.FindSystem<DebugDraw>()) {
        debug->Emit(frame_);
    }
    for (LensFlare* lf : world_.FindObjectsOfType<LensFlare>()) {
        if (!lf->isActiveAndEnabled() || !lf->flare || lf->brightness <= 0) {
            continue;
        }
        const Transform& t = lf->transform();
        for (const FlareElement& e : lf->flare->elements) {
            ScreenSprite s;
            s.directional = lf->directional;
            // A directional flare has no position, so it stores the direction towards its source,
            // opposite to the way the light travels.
            s.worldPosition = lf->directional ? -t.forward() : t.position();
            s.axisPosition = e.axisPosition;
            // Brightness enlarges the element as well as being passed on: size 0.1 at brightness 2
            // becomes 0.2.
            s.size = e.size * lf->brightness;
            s.brightness = lf->brightness;
            s.color = e.color * lf->color;
            s.texture = lf->flare->texture ? lf->flare->texture.get() : softDot_.get();
            s.layer = lf->gameObject().layer();
            frame_.sprites.push_back(s);
        }
    }
}

// A backend that draws pixels only queues the path, so true means accepted and the outcome is
// logged at the end of the frame. Otherwise the picture is drawn and saved before returning, and
// the result tells whether that worked.
bool RenderSystem::Screenshot(const std::string& path) {
    if (backend_->drawsPixels()) {
        pendingShots_.push_back(path);
        return true;
    }
    // Collect clears the frame, so the UI of the last finished frame is set aside and put back
    // afterwards.
    std::vector<UiQuad> lastUi = frame_.ui;
    Collect();
    frame_.ui = std::move(lastUi);
    if (!gathersFrames_) {
        // No frame kept its UI pass: the picture gets the UI as it is now.
        frame_.ui.clear();
        BuildUiSources();
    }
    std::string error;
    // The offscreen renderer is created at the first such screenshot and kept for later ones. From
    // then on Preload frees no more mesh lists.
    if (!offscreen_) {
        offscreen_ = OffscreenRenderer::Create(frame_.width, frame_.height, error);
        if (!offscreen_) {
            Log::Error("render: screenshot \"" + path + "\" not written: " + error);
            return false;
        }
    }
    offscreen_->Render(frame_);
    if (!offscreen_->SavePng(path, error)) {
        Log::Error("render: screenshot not written: " + error);
        return false;
    }
    Log::Info("render: screenshot written to " + path);
    return true;
}

} // namespace engine
