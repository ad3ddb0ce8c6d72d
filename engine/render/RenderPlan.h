#pragma once
// Turns a frame description into the exact list of draw calls a backend issues: per camera, layer masks and
// frustum culling, opaque surfaces grouped by material and mesh (one instanced call per group, near to far
// inside it), then transparent surfaces, particles and lines back to front, then screen sprites; finally the
// UI pass. Every backend executes (or just counts) the same plan, so the null backend's numbers are the GL
// backend's numbers.

#include "engine/render/CameraMath.h"
#include "engine/render/RenderFrame.h"

#include <cstdint>
#include <vector>

namespace engine {

// Vertex of CPU-built geometry (particles, lines, sprites, UI).
struct DynamicVertex {
    Vec3 position;  // world metres, or pixels for screen passes
    Vec2 uv;        // texture coordinates
    uint32_t color; // RGBA8, red in the lowest byte
};

enum class BatchKind {
    Mesh,   // instances of a mesh: instances[first .. first + count)
    World,  // world-space triangles: vertices[first .. first + count)
    Screen, // pixel-space triangles: vertices[first .. first + count)
};

// One draw call.
struct DrawBatch {
    // What the call draws.
    BatchKind kind = BatchKind::Mesh;
    const Material* material = nullptr; // Mesh and World batches; null World batches draw vertex colours
    const Mesh* mesh = nullptr;         // Mesh batches
    int subMesh = 0;                    // Mesh batches
    int indexCount = -1;                // Mesh batches: how many of the sub-mesh's first indices; -1 all
    const Texture* texture = nullptr;   // Screen batches; null is white
    // How it combines with the target.
    BlendMode blend = BlendMode::Opaque;
    uint32_t first = 0; // first instance or vertex
    uint32_t count = 0; // instances or vertices
    // Mesh batches: an instance lies within a point light's range (the lights are added per pixel).
    bool pointLit = false;
    // Mesh batches: every instance lies deep in the fog, where texture detail cannot be seen: drawn in the
    // texture's average colour.
    bool hazy = false;
    // Mesh batches: an instance reaches into the camera's shadow volume, so the shadow map is read; the
    // others are lit by the sun unshadowed, as they would be outside the map.
    bool shadowed = false;
    bool clipped = false; // Screen batches: scissor to clip
    Rect clip;            // pixels
};

struct CameraPass {
    // The camera as the frame gave it.
    const CameraView* view = nullptr;
    CameraProjection projection;        // the camera's matrices and pixel rectangle
    std::vector<DrawBatch> opaque;      // by material and mesh
    std::vector<DrawBatch> transparent; // back to front
    std::vector<DrawBatch> sprites;     // screen sprites over the camera's rectangle
    // The sun's shadow map, drawn before the camera's surfaces when the view asks for shadows and a lit
    // surface in view lies inside the shadow volume.
    bool shadowed = false;          // a shadow map is drawn and read for this camera
    Matrix4 shadowViewProjection;   // world to the shadow map's clip space
    std::vector<DrawBatch> casters; // opaque meshes inside the shadow volume, by mesh; depth only
};

// Mesh items whose bounding sphere is less than this many pixels across (of the cameras' target) are not
// drawn: they would cover a pixel's centre by chance at most, and cost a software rasteriser their triangles'
// setup and whole blocks of shading.
inline constexpr float kSmallFeaturePixels = 0.5f;

// Edge of the square shadow map, texels.
inline constexpr int kShadowMapSize = 1024;
// How far beyond the shadowed area, towards the sun, surfaces still cast into it, metres.
inline constexpr float kShadowCasterReach = 300;

// The sun's shadow volume for a camera: an orthographic box along the light covering the part of the view
// within distance metres of the camera (and kShadowCasterReach further towards the sun), world to clip space.
Matrix4 ShadowViewProjection(const CameraProjection& camera, const Vec3& sunDirection, float distance);

struct RenderStats {
    int cameras = 0;       // cameras drawn
    int drawCalls = 0;     // draw calls issued
    int instances = 0;     // mesh instances drawn (visible items)
    int culled = 0;        // items skipped by masks or frustum, summed over cameras
    int triangles = 0;     // triangles submitted
    int uiQuads = 0;       // UI quads drawn
    int shadowCasters = 0; // mesh instances drawn into shadow maps
    int tooSmall = 0; // mesh items in view skipped as smaller than kSmallFeaturePixels, summed over cameras
};

// Pixels along one edge of the cameras' target for a screen edge of the given pixels drawn at a render scale
// (at least one).
int ScaledSize(int pixels, float renderScale);

class RenderPlan {
public:
    // Rebuilds the plan for a frame, keeping storage from earlier frames. The cameras draw into a target of
    // the frame's size times renderScale (0 to 1; their pixel rectangles are in its pixels), the UI at the
    // frame's size.
    void Build(const RenderFrame& frame, float renderScale = 1);

    int sceneWidth = 0;                  // width of the cameras' target, pixels
    int sceneHeight = 0;                 // height of the cameras' target, pixels
    std::vector<CameraPass> cameras;     // in the frame's camera order
    std::vector<DrawBatch> ui;           // the UI pass, in order
    std::vector<Matrix4> instances;      // mesh-to-world matrices of every mesh batch
    std::vector<DynamicVertex> vertices; // CPU-built triangles of every World and Screen batch
    // Figures of this plan.
    RenderStats stats;

private:
    struct Visible {
        uint32_t item;      // index into the frame's list of its kind
        uint8_t kind;       // 0 mesh item, 1 particle batch, 2 line strip
        int queue;          // render queue
        float depth;        // view depth of the centre, metres
        bool pointLit;      // within the range of one of the frame's point lights
        bool hazy;          // all of it deeper in the fog than the camera's detail depth
        bool shadowed;      // lit, and inside the camera's shadow volume
        int indexCount = 0; // mesh items: indices drawn for this camera, the first of the sub-mesh
    };
    void PlanCamera(const RenderFrame& frame, const CameraView& view, CameraPass& pass);
    void EmitParticles(const RenderFrame& frame, const ParticleBatch& p, CameraPass& pass);
    void EmitLine(const RenderFrame& frame, const LineStrip& line, CameraPass& pass);
    void EmitSprites(const RenderFrame& frame, CameraPass& pass);
    void EmitUi(const RenderFrame& frame);

    std::vector<Visible> opaque_;
    std::vector<Visible> transparent_;
    struct GroupOrder {
        int queue;      // render queue of the group
        float depth;    // view depth of its nearest item, metres
        uint32_t batch; // index into the pass's opaque batches
    };
    std::vector<uint32_t> order_;        // particle drawing order
    std::vector<GroupOrder> groupDepth_; // opaque group ordering
    std::vector<DrawBatch> sorted_;      // opaque batches being reordered
    struct Caster {
        uint32_t item;  // index into the frame's items
        int indexCount; // indices drawn into this shadow map, the first of the sub-mesh
    };
    std::vector<Caster> casters_; // frame items casting into the current shadow map
    void PlanShadows(const RenderFrame& frame, const CameraView& view, CameraPass& pass);
};

// Packs a colour into a DynamicVertex colour.
uint32_t PackColor(const Color& c);

} // namespace engine
