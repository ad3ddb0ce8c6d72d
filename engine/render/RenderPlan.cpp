/*
 * Turns a RenderFrame into flat lists of draw batches. Build plans the cameras in frame order and
 * then the UI; each camera culls its items, sorts the survivors and emits batches, and shadow
 * casters come last because they depend on what was found visible. Mesh batches point at ranges of
 * the shared instances list, the others at ranges of the shared vertices list, so a batch may grow
 * only while it is the last one and its range is still at the end. The sorting lists are members
 * refilled for each camera, so their storage is reused.
 */
#include "engine/render/RenderPlan.h"

#include "engine/render/Frustum.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Tells which frame list the item index of a Visible entry refers to: items, particles or lines.
enum : uint8_t { kMeshItem = 0, kParticles = 1, kLine = 2 };

// The layer is reduced to 0..31 before shifting, because shifting a 32-bit mask by 32 or more is
// undefined; layer 33 therefore tests bit 1.
bool LayerVisible(uint32_t mask, int layer) {
    return (mask >> (static_cast<uint32_t>(layer) & 31u)) & 1u;
}

// View depth (metres in front of the camera) of a world point: the third row of the view matrix.
float ViewDepth(const Matrix4& view, const Vec3& p) {
    return view.At(2, 0) * p.x + view.At(2, 1) * p.y + view.At(2, 2) * p.z + view.At(2, 3);
}

// Appends six vertices, all of one colour. Corners and uvs must both run bottom-left, top-left,
// top-right, bottom-right. EmitLine recolours some of the six by their position, so a change to
// the index order must be matched there.
void PushQuad(std::vector<DynamicVertex>& out, const Vec3 corners[4], const Vec2 uvs[4], uint32_t color) {
    // Two triangles: bottom-left, top-left, bottom-right and top-left, top-right, bottom-right.
    const int order[6] = {0, 1, 3, 1, 2, 3};
    for (int i : order) {
        out.push_back({corners[i], uvs[i], color});
    }
}

// The whole texture, in the corner order PushQuad expects.
const Vec2 kUnitUv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// Whether world bounds reach into the range of one of the point lights a backend applies.
bool WithinPointLight(const RenderFrame& frame, const Bounds& b) {
    // Lights past the limit are ignored, so an item near only the fifth light counts as unlit by
    // point lights.
    const size_t count = std::min(frame.pointLights.size(), static_cast<size_t>(kMaxPointLights));
    for (size_t i = 0; i < count; ++i) {
        const PointLight& l = frame.pointLights[i];
        // Clamping the light's position to the box gives the box's nearest point, or the light
        // itself when it is inside. With a box from x = 2 to 5 and a light at x = 0, level with it
        // on the other axes, the distance is 2, so a range of 3 reaches it.
        const Vec3 nearest = Vec3::Min(Vec3::Max(l.position, b.min()), b.max());
        const Vec3 d = nearest - l.position;
        if (Vec3::Dot(d, d) <= l.range * l.range) {
            return true;
        }
    }
    return false;
}

// How many of its sub-mesh's first indices an item shows a camera: its far range when the camera is a
// perspective one farther than the item's far distance from its world bounds, else the whole sub-mesh.
int IndicesFor(const DrawItem& item, const Bounds& world, const CameraProjection& camera) {
    const int all = item.mesh->indexCount(item.subMesh);
    // A projection whose last element is 1 is orthographic: distance does not change the size on
    // screen there, so the whole sub-mesh is kept.
    if (item.farIndexCount < 0 || item.farIndexCount >= all || camera.projection.At(3, 3) == 1.0f) {
        return all;
    }
    const Vec3 eye = camera.position();
    // Measured to the nearest point of the bounds, so a camera inside them is at distance 0 and
    // gets the full sub-mesh.
    const Vec3 d = Vec3::Min(Vec3::Max(eye, world.min()), world.max()) - eye;
    // Squared lengths avoid a root. The far count is rounded down to whole triangles: 100 becomes
    // 99, and 2 becomes 0, which callers treat as nothing to draw.
    return Vec3::Dot(d, d) > item.farDistance * item.farDistance ? item.farIndexCount / 3 * 3 : all;
}

} // namespace

// Builds the sun's orthographic view over a square that encloses the sphere. For a distance of 50
// the radius is 30 and the centre lies 25 ahead, so along the view axis it covers from 5 behind
// the camera to 55 ahead. The distance must be above zero, since the texel size derived from it is
// a divisor; PlanCamera checks this before calling.
Matrix4 ShadowViewProjection(const CameraProjection& camera, const Vec3& sunDirection, float distance) {
    // A sphere around the near part of the view: centred half the distance ahead, a little wider than half.
    const float radius = distance * 0.6f;
    const Vec3 centre = camera.position() + camera.forward() * (distance * 0.5f);
    Vec3 along = sunDirection.Normalized();
    // A zero direction gives no axis to look along, so the light shines straight down instead.
    if (along.SqrLength() == 0) {
        along = Vec3::Down();
    }
    // Within about 8 degrees of vertical the light is nearly parallel to the up vector, which
    // would leave the roll ill-defined, so forward serves as the up hint.
    const Quat facing = Quat::LookRotation(along, std::abs(along.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
    // The eye sits this far back towards the sun, so that casters standing outside the sphere, up
    // to the reach, still fall inside the depth range.
    const float back = radius + kShadowCasterReach;
    // Whole texels only, so that the shadows do not crawl as the camera moves.
    const float texel = 2 * radius / static_cast<float>(kShadowMapSize);
    // Snapping is done in the light's own axes, where x and y run along the map's texels. With a
    // texel of 0.05, an x of 1.23 becomes 1.20. Depth is left alone, as it does not shift the
    // image sideways.
    Vec3 local = facing.Inverse() * centre;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    const Vec3 eye = facing * local - along * back;
    return Matrix4::Orthographic(radius, 1, 0, back + radius) * ViewMatrix(eye, facing);
}

// Fills the pass's casters and appends their transforms to instances. PlanCamera must already have
// set the pass's projection and shadow matrix. Items are tested against the sun's volume rather
// than the camera's frustum, because something off screen can still throw a shadow into view.
void RenderPlan::PlanShadows(const RenderFrame& frame, const CameraView& view, CameraPass& pass) {
    const Frustum volume = Frustum::FromMatrix(pass.shadowViewProjection);
    casters_.clear();
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& item = frame.items[i];
        if (item.mesh == nullptr || item.material == nullptr || item.material->transparent() ||
            item.mesh->indexCount(item.subMesh) == 0 || !LayerVisible(view.cullingMask, item.layer)) {
            continue;
        }
        const Bounds wb = item.mesh->bounds().Transformed(item.world);
        if (!volume.Intersects(wb)) {
            continue;
        }
        // The index count is chosen from the camera's distance, not the sun's, so the shadow comes
        // from the same triangles the camera would draw.
        if (const int indices = IndicesFor(item, wb, pass.projection); indices > 0) {
            casters_.push_back({static_cast<uint32_t>(i), indices});
        }
    }
    // Depth only: grouped by mesh and sub-mesh, whatever the material.
    std::sort(casters_.begin(), casters_.end(), [&](const Caster& a, const Caster& b) {
        const DrawItem& x = frame.items[a.item];
        const DrawItem& y = frame.items[b.item];
        if (x.mesh != y.mesh) {
            return x.mesh->id() < y.mesh->id();
        }
        if (x.subMesh != y.subMesh) {
            return x.subMesh < y.subMesh;
        }
        // The item index settles ties, because std::sort does not keep the order of equal
        // elements.
        return a.indexCount != b.indexCount ? a.indexCount < b.indexCount : a.item < b.item;
    });
    for (const Caster& c : casters_) {
        const DrawItem& item = frame.items[c.item];
        // After sorting, equal mesh, sub-mesh and index count are adjacent, so comparing with the
        // last batch is enough to find every group.
        if (pass.casters.empty() || pass.casters.back().mesh != item.mesh ||
            pass.casters.back().subMesh != item.subMesh || pass.casters.back().indexCount != c.indexCount) {
            DrawBatch batch;
            batch.kind = BatchKind::Mesh;
            batch.material = item.material;
            batch.mesh = item.mesh;
            batch.subMesh = item.subMesh;
            batch.indexCount = c.indexCount;
            batch.first = static_cast<uint32_t>(instances.size());
            pass.casters.push_back(batch);
        }
        instances.push_back(item.world);
        ++pass.casters.back().count;
        ++stats.shadowCasters;
        stats.triangles += c.indexCount / 3;
    }
}

// Packs red into the lowest byte and alpha into the highest. Channels are clamped first, so an
// over-bright value saturates instead of spilling into its neighbour. Red 1, green 0.5, blue 0,
// alpha 1 gives 0xFF0080FF, as 127.5 rounds to 128.
uint32_t PackColor(const Color& c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// Rounds to the nearest pixel but never below one: 1080 at 0.75 gives 810, while 1 at 0.3 would
// round to 0 and gives 1.
int ScaledSize(int pixels, float renderScale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * renderScale)));
}

// Rebuilds the whole plan from the frame. The passes keep pointers into the frame's cameras, and
// batches keep its mesh, material and texture pointers, so the frame's camera list must stay
// unchanged while the plan is in use.
void RenderPlan::Build(const RenderFrame& frame, float renderScale) {
    // Scales of 1 and above leave the full size. Camera viewports are laid out in this scaled
    // size, while UI quads keep the frame's own pixels.
    sceneWidth = renderScale < 1 ? ScaledSize(frame.width, renderScale) : frame.width;
    sceneHeight = renderScale < 1 ? ScaledSize(frame.height, renderScale) : frame.height;
    // Passes that survive the resize still hold the previous build's batches; PlanCamera clears
    // them, which keeps their storage.
    cameras.resize(frame.cameras.size());
    ui.clear();
    instances.clear();
    vertices.clear();
    stats = {};
    for (size_t i = 0; i < frame.cameras.size(); ++i) {
        PlanCamera(frame, frame.cameras[i], cameras[i]);
    }
    EmitUi(frame);

    stats.cameras = static_cast<int>(cameras.size());
    // One draw call is counted for each batch in any list, so merging batches is what lowers this
    // number.
    size_t calls = ui.size();
    for (const CameraPass& pass : cameras) {
        calls += pass.opaque.size() + pass.transparent.size() + pass.sprites.size() + pass.casters.size();
    }
    stats.drawCalls = static_cast<int>(calls);
}

// Plans one camera: culls and collects items, particles and lines, orders them, emits their
// batches, then adds sprites and, if needed, shadow casters.
void RenderPlan::PlanCamera(const RenderFrame& frame, const CameraView& view, CameraPass& pass) {
    pass.view = &view;
    pass.opaque.clear();
    pass.transparent.clear();
    pass.sprites.clear();
    pass.casters.clear();
    pass.shadowed = false;
    pass.projection.view = view.view;
    pass.projection.projection = view.projection;
    pass.projection.pixelRect = ViewportPixelRect(view.viewport, sceneWidth, sceneHeight);
    // An empty viewport leaves the pass with no batches; the lists were cleared above, so nothing
    // stale is drawn.
    if (pass.projection.pixelRect.width <= 0 || pass.projection.pixelRect.height <= 0) {
        return;
    }
    // Shadows are planned after the visible surfaces, and only when a lit one lies inside the shadow volume:
    // a camera seeing none (a HUD camera, one looking at the sky) skips the shadow map and its casters.
    const bool wantsShadows = view.shadowDistance > 0 && view.sun.enabled && view.sun.shadows;
    if (wantsShadows) {
        pass.shadowViewProjection =
            ShadowViewProjection(pass.projection, view.sun.direction, view.shadowDistance);
    }
    // When no shadows are wanted the matrix may be left over from an earlier build; that is
    // harmless because the volume is consulted only after wantsShadows.
    const Frustum shadowVolume = Frustum::FromMatrix(pass.shadowViewProjection);
    bool receivers = false;
    // Pixels of the target per metre at one metre's depth (perspective) or at any depth (orthographic).
    const bool orthographic = view.projection.At(3, 3) == 1.0f;
    // With a vertical scale of 1 (a 90 degree view) and a viewport 1000 pixels high, one metre at
    // one metre's depth covers 500 pixels.
    const float pixelsPerMetre = view.projection.At(1, 1) * 0.5f * pass.projection.pixelRect.height;
    const Frustum frustum = Frustum::FromMatrix(pass.projection.viewProjection());
    const uint32_t mask = view.cullingMask;
    // A quarter of the way into the fog, texture detail is already too faint to see: surfaces wholly beyond
    // that depth are drawn without sampling their texture, which is most of a software renderer's work.
    const float detailDepth = view.fog.enabled ? view.fog.start + 0.25f * (view.fog.end - view.fog.start)
                                               : std::numeric_limits<float>::infinity();

    opaque_.clear();
    transparent_.clear();
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& item = frame.items[i];
        // Items with nothing to draw are skipped before the counters, so they do not show up as
        // culled.
        if (item.mesh == nullptr || item.material == nullptr || item.mesh->indexCount(item.subMesh) == 0) {
            continue;
        }
        const Bounds wb = item.mesh->bounds().Transformed(item.world);
        if (!LayerVisible(mask, item.layer) || !frustum.Intersects(wb)) {
            ++stats.culled;
            continue;
        }
        const float depth = ViewDepth(view.view, wb.center);
        const float radius = wb.extents.Length();
        // Compares the projected diameter of the bounding sphere, at its nearest depth, with the
        // pixel limit, multiplied through to avoid a division. A radius of 0.1 at 500 pixels per
        // metre and a nearest depth of 100 spans 0.2 * 500 / 100 = 1 pixel. If the sphere reaches
        // the camera, the nearest depth is zero or negative and the item is kept.
        if (radius * pixelsPerMetre < kSmallFeaturePixels * 0.5f * (orthographic ? 1 : depth - radius)) {
            ++stats.tooSmall;
            continue;
        }
        const int indices = IndicesFor(item, wb, pass.projection);
        if (indices == 0) {
            continue;
        }
        const bool shadowed = wantsShadows && item.material->lit() && shadowVolume.Intersects(wb);
        receivers = receivers || shadowed;
        // The item counts as hazy only when even its nearest depth lies past detailDepth, so a
        // large surface that starts in clear view keeps its texture.
        const Visible v{static_cast<uint32_t>(i),
                        kMeshItem,
                        item.material->renderQueue(),
                        depth,
                        WithinPointLight(frame, wb),
                        depth - radius > detailDepth,
                        shadowed,
                        indices};
        (item.material->transparent() ? transparent_ : opaque_).push_back(v);
    }
    // Particles and lines are always blended, so they join the sorted pass.
    for (size_t i = 0; i < frame.particles.size(); ++i) {
        const ParticleBatch& p = frame.particles[i];
        // The sum is made in size_t, so with 64-bit sizes a large first plus count cannot wrap
        // round and pass as a valid range. EmitParticles relies on this check.
        if (p.count == 0 || p.first + static_cast<size_t>(p.count) > frame.billboards.size()) {
            continue;
        }
        // Starts as a point at the first particle; starting from a default box could pull in a
        // place where no particle is.
        Bounds b(frame.billboards[p.first].position, Vec3::Zero());
        for (uint32_t k = p.first; k < p.first + p.count; ++k) {
            const Billboard& bb = frame.billboards[k];
            const Vec3 r = Vec3::One() * (bb.size * 0.5f);
            b.Encapsulate(Bounds::FromMinMax(bb.position - r, bb.position + r));
        }
        if (!LayerVisible(mask, p.layer) || !frustum.Intersects(b)) {
            ++stats.culled;
            continue;
        }
        const int queue = p.material != nullptr ? p.material->renderQueue() : kQueueTransparent;
        // The group is sorted as a whole by the depth of its bounds' centre; its particles are
        // ordered only among themselves, in EmitParticles.
        transparent_.push_back({static_cast<uint32_t>(i), kParticles, queue, ViewDepth(view.view, b.center),
                                false, false, false});
    }
    for (size_t i = 0; i < frame.lines.size(); ++i) {
        const LineStrip& l = frame.lines[i];
        // A ribbon needs two points. EmitLine indexes linePoints without checking, so the range is
        // verified here.
        if (l.count < 2 || l.first + static_cast<size_t>(l.count) > frame.linePoints.size()) {
            continue;
        }
        Bounds b(frame.linePoints[l.first].position, Vec3::Zero());
        for (uint32_t k = l.first; k < l.first + l.count; ++k) {
            const LinePoint& lp = frame.linePoints[k];
            const Vec3 r = Vec3::One() * (lp.width * 0.5f);
            b.Encapsulate(Bounds::FromMinMax(lp.position - r, lp.position + r));
        }
        if (!LayerVisible(mask, l.layer) || !frustum.Intersects(b)) {
            ++stats.culled;
            continue;
        }
        const int queue = l.material != nullptr ? l.material->renderQueue() : kQueueTransparent;
        transparent_.push_back(
            {static_cast<uint32_t>(i), kLine, queue, ViewDepth(view.view, b.center), false, false, false});
    }

    // Opaque: grouped by queue, material, mesh and sub-mesh (by their ids, so the order repeats from run to
    // run); near to far inside a group so the depth test rejects hidden pixels before they are shaded.
    std::sort(opaque_.begin(), opaque_.end(), [&](const Visible& a, const Visible& b) {
        const DrawItem& x = frame.items[a.item];
        const DrawItem& y = frame.items[b.item];
        if (a.queue != b.queue) {
            return a.queue < b.queue;
        }
        if (x.material != y.material) {
            return x.material->id() < y.material->id();
        }
        if (x.mesh != y.mesh) {
            return x.mesh->id() < y.mesh->id();
        }
        if (x.subMesh != y.subMesh) {
            return x.subMesh < y.subMesh;
        }
        // A batch has a single index count, so near and far versions of the same sub-mesh must
        // form separate groups.
        if (a.indexCount != b.indexCount) {
            return a.indexCount < b.indexCount;
        }
        return a.depth != b.depth ? a.depth < b.depth : a.item < b.item;
    });
    // Adds one instance, extending the last batch when material, mesh, sub-mesh and index count
    // all match and opening a new one otherwise. Only the last batch is considered, which keeps
    // its instances contiguous and leaves the order of transparent surfaces untouched.
    auto emitMesh = [&](std::vector<DrawBatch>& out, const DrawItem& item, const Visible& v) {
        const bool same = !out.empty() && out.back().kind == BatchKind::Mesh &&
                          out.back().material == item.material && out.back().mesh == item.mesh &&
                          out.back().subMesh == item.subMesh && out.back().indexCount == v.indexCount;
        if (!same) {
            DrawBatch batch;
            batch.kind = BatchKind::Mesh;
            batch.material = item.material;
            batch.mesh = item.mesh;
            batch.subMesh = item.subMesh;
            batch.indexCount = v.indexCount;
            batch.blend = item.material->blend();
            batch.first = static_cast<uint32_t>(instances.size());
            // Taken from the first instance, because the step below can only clear this flag,
            // never set it.
            batch.hazy = v.hazy;
            out.push_back(batch);
        }
        instances.push_back(item.world);
        // One instance that needs point lights or shadows turns them on for the whole batch, while
        // one instance near enough to need its texture turns haziness off for all.
        out.back().pointLit = out.back().pointLit || v.pointLit;
        out.back().shadowed = out.back().shadowed || v.shadowed;
        out.back().hazy = out.back().hazy && v.hazy;
        ++out.back().count;
        ++stats.instances;
        stats.triangles += v.indexCount / 3;
    };
    groupDepth_.clear();
    for (const Visible& v : opaque_) {
        const size_t before = pass.opaque.size();
        emitMesh(pass.opaque, frame.items[v.item], v);
        // A longer list means a new batch was opened at index before, and v is its first instance.
        if (pass.opaque.size() != before) {
            groupDepth_.push_back({v.queue, v.depth, static_cast<uint32_t>(before)});
        }
    }
    // Groups go nearest first (each group's first instance is its nearest), so that near surfaces fill the
    // depth buffer before far ones are shaded.
    std::stable_sort(groupDepth_.begin(), groupDepth_.end(), [](const GroupOrder& a, const GroupOrder& b) {
        return a.queue != b.queue ? a.queue < b.queue : a.depth < b.depth;
    });
    sorted_.clear();
    // Only the batches move. Each carries its own first index, so the instances can stay where
    // they were written.
    for (const GroupOrder& g : groupDepth_) {
        sorted_.push_back(pass.opaque[g.batch]);
    }
    // Swapping hands the old storage to sorted_ for the next camera instead of freeing it.
    pass.opaque.swap(sorted_);

    // Transparent: by queue, then far to near; equal keys keep the order they were given in.
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const Visible& a, const Visible& b) {
        if (a.queue != b.queue) {
            return a.queue < b.queue;
        }
        return a.depth > b.depth;
    });
    for (const Visible& v : transparent_) {
        switch (v.kind) {
        case kMeshItem:
            emitMesh(pass.transparent, frame.items[v.item], v);
            break;
        case kParticles:
            EmitParticles(frame, frame.particles[v.item], pass);
            break;
        default:
            EmitLine(frame, frame.lines[v.item], pass);
            break;
        }
    }
    EmitSprites(frame, pass);
    // Casters are worth planning only if some visible lit item can receive a shadow.
    if (receivers) {
        pass.shadowed = true;
        PlanShadows(frame, view, pass);
    }
}

// Expands one particle group into camera-facing quads and always adds a batch of its own. The
// caller has already checked that the group is not empty and its range is valid.
void RenderPlan::EmitParticles(const RenderFrame& frame, const ParticleBatch& p, CameraPass& pass) {
    const Matrix4& view = pass.projection.view;
    // The first two rows of the view matrix are the camera's right and up axes in world space.
    const Vec3 right{view.At(0, 0), view.At(0, 1), view.At(0, 2)};
    const Vec3 up{view.At(1, 0), view.At(1, 1), view.At(1, 2)};
    const uint32_t firstVertex = static_cast<uint32_t>(vertices.size());
    // Without a material the group is alpha blended, matching the blend mode given to its batch
    // below.
    const bool blended = p.material == nullptr || p.material->blend() == BlendMode::AlphaBlend;
    // Blended particles are drawn far to near; additive ones in any order.
    order_.clear();
    for (uint32_t k = p.first; k < p.first + p.count; ++k) {
        order_.push_back(k);
    }
    if (blended) {
        std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
            return ViewDepth(view, frame.billboards[a].position) >
                   ViewDepth(view, frame.billboards[b].position);
        });
    }
    for (uint32_t k : order_) {
        const Billboard& bb = frame.billboards[k];
        const float h = bb.size * 0.5f;
        const float c = std::cos(bb.rotation * kDeg2Rad);
        const float s = std::sin(bb.rotation * kDeg2Rad);
        // Turns the two axes within the view plane. At 0 degrees they are right and up; at 90 the
        // right edge points up and the top edge points left, a quarter turn anticlockwise.
        const Vec3 r = (right * c + up * s) * h;
        const Vec3 u = (up * c - right * s) * h;
        const Vec3 corners[4] = {bb.position - r - u, bb.position - r + u, bb.position + r + u,
                                 bb.position + r - u};
        PushQuad(vertices, corners, kUnitUv, PackColor(bb.color));
    }
    DrawBatch batch;
    batch.kind = BatchKind::World;
    batch.material = p.material;
    batch.blend = p.material != nullptr ? p.material->blend() : BlendMode::AlphaBlend;
    batch.first = firstVertex;
    // Counts vertices, not particles: 10 particles give 60 vertices and 20 triangles.
    batch.count = static_cast<uint32_t>(vertices.size()) - firstVertex;
    pass.transparent.push_back(batch);
    stats.triangles += static_cast<int>(batch.count / 3);
}

// Builds a ribbon of one quad per segment, each sharing its edge with the one before. Texture u
// runs from 0 to 1 over the length of the line, and v runs across it.
void RenderPlan::EmitLine(const RenderFrame& frame, const LineStrip& line, CameraPass& pass) {
    const bool orthographic = pass.projection.projection.At(3, 3) == 1.0f;
    const Vec3 camPos = pass.projection.position();
    const Vec3 camForward = pass.projection.forward();
    const Matrix4& view = pass.projection.view;
    const Vec3 camRight{view.At(0, 0), view.At(0, 1), view.At(0, 2)};

    // A loop visits its first point again at the end, through the modulo in point: 4 looped points
    // give 5 visits and 4 quads.
    const uint32_t n = line.count + (line.loop ? 1u : 0u);
    auto point = [&](uint32_t i) -> const LinePoint& {
        return frame.linePoints[line.first + i % line.count];
    };
    float total = 0;
    for (uint32_t i = 1; i < n; ++i) {
        total += Vec3::Distance(point(i - 1).position, point(i).position);
    }
    const uint32_t firstVertex = static_cast<uint32_t>(vertices.size());
    float along = 0;
    Vec3 prevA;
    Vec3 prevB;
    uint32_t prevColor = 0;
    float prevT = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const LinePoint& lp = point(i);
        if (i > 0) {
            along += Vec3::Distance(point(i - 1).position, lp.position);
        }
        // The ribbon widens across the line and across the view direction, so it always faces the camera.
        const Vec3 ahead = point(std::min(i + 1, n - 1)).position;
        // Inside the line the tangent spans both neighbours, which mitres the joint; at either end
        // it uses the one adjoining segment.
        const Vec3 behind = point(i > 0 ? i - 1 : 0).position;
        const Vec3 tangent = ahead - behind;
        const Vec3 toCamera = orthographic ? -camForward : camPos - lp.position;
        Vec3 side = Vec3::Cross(tangent, toCamera).Normalized();
        // The cross product vanishes when the line runs straight at the camera or the points
        // coincide; the camera's right axis then keeps the ribbon's width.
        if (side == Vec3::Zero()) {
            side = camRight;
        }
        side *= lp.width * 0.5f;
        const Vec3 a = lp.position - side;
        const Vec3 b = lp.position + side;
        const uint32_t color = PackColor(lp.color);
        // Points at 0, 1 and 4 metres along get 0, 0.25 and 1. A line of zero length would divide
        // by zero, so it uses 0 throughout.
        const float t = total > 0 ? along / total : 0.0f;
        if (i > 0) {
            const Vec3 corners[4] = {prevA, prevB, b, a};
            const Vec2 uvs[4] = {{prevT, 0}, {prevT, 1}, {t, 1}, {t, 0}};
            // Colours blend along the line: the first two corners carry the previous point's colour.
            const size_t at = vertices.size();
            PushQuad(vertices, corners, uvs, color);
            // In PushQuad's order, vertices 0, 1 and 3 come from corners 0, 1 and 1, the previous
            // point's edge; the other three keep the current colour.
            for (size_t k : {at, at + 1, at + 3}) {
                vertices[k].color = prevColor;
            }
        }
        prevA = a;
        prevB = b;
        prevColor = color;
        prevT = t;
    }
    DrawBatch batch;
    batch.kind = BatchKind::World;
    batch.material = line.material;
    batch.blend = line.material != nullptr ? line.material->blend() : BlendMode::AlphaBlend;
    batch.first = firstVertex;
    batch.count = static_cast<uint32_t>(vertices.size()) - firstVertex;
    pass.transparent.push_back(batch);
    stats.triangles += static_cast<int>(batch.count / 3);
}

// Places flare sprites for one camera as additive screen quads, merging neighbours that share a
// texture.
void RenderPlan::EmitSprites(const RenderFrame& frame, CameraPass& pass) {
    const Rect& px = pass.projection.pixelRect;
    const Vec2 centre = px.Center();
    if (frame.sprites.empty()) {
        return;
    }
    const Vec3 camPos = pass.projection.position();
    // Distance to the far plane along the view axis, from the projection's depth row.
    const Matrix4& proj = pass.projection.projection;
    const bool orthographic = proj.At(3, 3) == 1.0f;
    // Solves for the depth that projects to 1. In perspective that is m22 * far + m23 = far; m22 =
    // 1.01 and m23 = -1.01 give 101.
    const float farDistance =
        orthographic ? (1 - proj.At(2, 3)) / proj.At(2, 2) : proj.At(2, 3) / (1 - proj.At(2, 2));
    for (const ScreenSprite& s : frame.sprites) {
        if (!LayerVisible(pass.view->cullingMask, s.layer)) {
            continue;
        }
        // A light at infinity shows where its direction meets the far plane.
        const Vec3 target =
            s.directional ? camPos + s.worldPosition.Normalized() * (farDistance * 0.99f) : s.worldPosition;
        const Vec3 p = pass.projection.WorldToScreenPoint(target);
        // The light's own point decides visibility: once it is behind the camera or outside the
        // viewport, its sprites vanish wherever the axis would have put them.
        if (p.z <= 0 || !px.Contains({p.x, p.y})) {
            continue;
        }
        // From a point at (100, 200) with the centre at (400, 300), an axis position of 2 lands at
        // (700, 400).
        const Vec2 at = Vec2{p.x, p.y} + (centre - Vec2{p.x, p.y}) * s.axisPosition;
        const float h = s.size * px.height * 0.5f;
        const Vec3 corners[4] = {{at.x - h, at.y - h, 0},
                                 {at.x - h, at.y + h, 0},
                                 {at.x + h, at.y + h, 0},
                                 {at.x + h, at.y - h, 0}};
        const Color c{s.color.r * s.brightness, s.color.g * s.brightness, s.color.b * s.brightness,
                      s.color.a};
        // Texture is the only thing compared, because blend mode and clip are the same for all
        // sprites of a pass.
        const bool extend = !pass.sprites.empty() && pass.sprites.back().texture == s.texture;
        if (!extend) {
            DrawBatch batch;
            batch.kind = BatchKind::Screen;
            batch.texture = s.texture;
            batch.blend = BlendMode::Additive;
            batch.first = static_cast<uint32_t>(vertices.size());
            // A sprite near the edge would otherwise spill into another camera's part of the
            // screen.
            batch.clipped = true;
            batch.clip = px;
            pass.sprites.push_back(batch);
        }
        PushQuad(vertices, corners, kUnitUv, PackColor(c));
        pass.sprites.back().count += 6;
        stats.triangles += 2;
    }
}

// Turns UI quads into screen batches, merging only consecutive ones so that overlapping widgets
// keep their drawing order.
void RenderPlan::EmitUi(const RenderFrame& frame) {
    for (const UiQuad& q : frame.ui) {
        // Blending adds nothing of a wholly transparent quad (an invisible panel that only catches touches).
        if ((q.clipped && (q.clip.width <= 0 || q.clip.height <= 0)) || q.color.a <= 0) {
            continue;
        }
        // The clip rectangles matter only when clipping is on; two unclipped quads merge whatever
        // their clip fields hold.
        const bool extend = !ui.empty() && ui.back().texture == q.texture && ui.back().clipped == q.clipped &&
                            (!q.clipped || ui.back().clip == q.clip);
        if (!extend) {
            DrawBatch batch;
            batch.kind = BatchKind::Screen;
            batch.texture = q.texture;
            batch.blend = BlendMode::AlphaBlend;
            batch.first = static_cast<uint32_t>(vertices.size());
            batch.clipped = q.clipped;
            batch.clip = q.clip;
            ui.push_back(batch);
        }
        const Vec3 corners[4] = {{q.corners[0].x, q.corners[0].y, 0},
                                 {q.corners[1].x, q.corners[1].y, 0},
                                 {q.corners[2].x, q.corners[2].y, 0},
                                 {q.corners[3].x, q.corners[3].y, 0}};
        // Listed in the same order as the corners, so the texture follows a rotated or sliced
        // quad.
        const Vec2 uvs[4] = {
            {q.uv.x, q.uv.y}, {q.uv.x, q.uv.yMax()}, {q.uv.xMax(), q.uv.yMax()}, {q.uv.xMax(), q.uv.y}};
        PushQuad(vertices, corners, uvs, PackColor(q.color));
        ui.back().count += 6;
        ++stats.uiQuads;
        stats.triangles += 2;
    }
}

} // namespace engine
