#pragma once
// What one frame draws, filled by the scene layer each frame and read by a backend. Plain values and pointers
// into resources the caller keeps alive until Render returns; bulk data (particles, line points) sits in flat
// lists that batches index into, so a reused frame allocates nothing once warm.

#include "engine/math/MathUtil.h"
#include "engine/math/Matrix4.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <vector>

namespace engine {

// What a camera clears before drawing. Skybox draws the scene's sky behind everything (the background colour
// when the scene has none).
enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

// Linear distance fog: full colour before start, fog colour from end on, by view depth.
struct FogSettings {
    bool enabled = false;             // fog on or off for this camera
    float start = 0;                  // view depth where fog begins, metres
    float end = 300;                  // view depth where fog is complete, metres
    Color color{0.5f, 0.5f, 0.5f, 1}; // fog colour
};

struct DirectionalLight {
    bool enabled = false;         // off leaves only ambient and point lights
    Vec3 direction{0, -1, 0};     // unit direction the light travels, world
    Color color = Color::White(); // light colour
    float intensity = 1;          // multiplies the colour
    bool shadows = false;         // casts real-time shadows
};

// A gradient sky drawn where nothing else was: the horizon colour at and below the horizon, deepening to the
// zenith colour overhead, with the sun's glow added round the sun.
struct SkyGradient {
    bool enabled = false;                  // off clears to the background colour
    Color zenith{0.24f, 0.42f, 0.72f, 1};  // straight up
    Color horizon{0.68f, 0.76f, 0.84f, 1}; // at the horizon
    Color sunGlow = Color::Black();        // added towards the sun
    float sunGlowSize = 12;                // angle where the glow has fallen to a third, degrees
};

struct PointLight {
    Vec3 position;                // world, metres
    float range = 10;             // distance where the light fades out, metres
    Color color = Color::White(); // light colour
    float intensity = 1;          // multiplies the colour
};

inline constexpr int kMaxPointLights = 4;

struct CameraView {
    Matrix4 view;              // world to view space (see CameraMath.h)
    Matrix4 projection;        // view to clip space
    Rect viewport{0, 0, 1, 1}; // fractions of the screen
    // What is cleared before drawing.
    ClearFlags clearFlags = ClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1}; // clear colour
    uint32_t cullingMask = 0xFFFFFFFFu;           // bit n set draws layer n
    FogSettings fog;                              // this camera's fog
    Color ambient{0.2f, 0.2f, 0.2f, 1};           // ambient light on surfaces facing up
    Color ambientGround{0.2f, 0.2f, 0.2f, 1};     // ambient light on surfaces facing down (blended between)
    SkyGradient sky;                              // drawn behind everything when enabled
    DirectionalLight sun;                         // the one directional light
    float shadowDistance = 0;                     // sun shadows within this of the camera, metres; 0 for none
};

// One mesh (or one of its sub-meshes) drawn with a material at a placement.
struct DrawItem {
    const Mesh* mesh = nullptr;         // geometry
    int subMesh = 0;                    // which index list
    const Material* material = nullptr; // surface
    Matrix4 world;                      // mesh space to world
    int layer = 0;                      // 0..31, tested against camera culling masks
    int farIndexCount = -1;             // leading indices of the sub-mesh drawn beyond farDistance; -1 all
    float farDistance = 0;              // metres from a perspective camera to the item's bounds
};

// A camera-facing square particle.
struct Billboard {
    Vec3 position;                // centre, world metres
    float size = 1;               // edge length, metres
    Color color = Color::White(); // multiplies the material
    float rotation = 0;           // turn in the view plane, degrees anticlockwise
};

// Particles drawn with one material; they are billboards[first .. first + count).
struct ParticleBatch {
    const Material* material = nullptr; // blend and texture
    int layer = 0;                      // 0..31
    uint32_t first = 0;                 // index into RenderFrame::billboards
    uint32_t count = 0;                 // number of particles
};

struct LinePoint {
    Vec3 position;                // world, metres
    float width = 0.1f;           // ribbon width here, metres
    Color color = Color::White(); // colour here, blended along the line
};

// A camera-facing ribbon through linePoints[first .. first + count).
struct LineStrip {
    const Material* material = nullptr; // surface; null draws vertex colours only
    int layer = 0;                      // 0..31
    uint32_t first = 0;                 // index into RenderFrame::linePoints
    uint32_t count = 0;                 // number of points (two or more draw)
    bool loop = false;                  // joins the last point back to the first
};

// A flat additive sprite placed where a world point shows on screen (lens flares). axisPosition slides it
// along the line from that point through the viewport centre: 0 at the point, 1 at the centre, 2 mirrored
// across it.
struct ScreenSprite {
    Vec3 worldPosition;               // the light's position, world metres
    float axisPosition = 0;           // along the flare axis (see above)
    float size = 0.1f;                // edge length, fraction of the viewport height
    float brightness = 1;             // multiplies the colour
    Color color = Color::White();     // tint
    const Texture* texture = nullptr; // null draws a white square
    int layer = 0;                    // 0..31
    bool directional = false;         // worldPosition is a unit direction towards a light at infinity
};

// A textured, coloured quad of the UI pass, in screen pixels from the bottom-left. Corners may form any
// convex quadrilateral (rotated widgets, fill slices).
struct UiQuad {
    Vec2 corners[4];                  // bottom-left, top-left, top-right, bottom-right, pixels
    Rect uv{0, 0, 1, 1};              // texture area mapped onto the corners
    Color color = Color::White();     // multiplies the texture
    const Texture* texture = nullptr; // null draws plain colour
    bool clipped = false;             // true limits drawing to clip
    Rect clip;                        // scissor rectangle, pixels

    // An upright rectangle.
    static UiQuad FromRect(const Rect& r, Color color = Color::White(), const Texture* texture = nullptr,
                           const Rect& uv = {0, 0, 1, 1}) {
        UiQuad q;
        q.corners[0] = {r.x, r.y};
        q.corners[1] = {r.x, r.yMax()};
        q.corners[2] = {r.xMax(), r.yMax()};
        q.corners[3] = {r.xMax(), r.y};
        q.uv = uv;
        q.color = color;
        q.texture = texture;
        return q;
    }
};

struct RenderFrame {
    int width = 0;                        // screen width, pixels
    int height = 0;                       // screen height, pixels
    std::vector<CameraView> cameras;      // drawn in this order (the scene layer sorts by depth)
    std::vector<DrawItem> items;          // meshes
    std::vector<PointLight> pointLights;  // the first kMaxPointLights light every lit surface
    std::vector<Billboard> billboards;    // storage for particles
    std::vector<ParticleBatch> particles; // particle groups
    std::vector<LinePoint> linePoints;    // storage for lines
    std::vector<LineStrip> lines;         // line renderers
    std::vector<ScreenSprite> sprites;    // lens flares
    std::vector<UiQuad> ui;               // the UI pass over every camera, drawn in order

    // Empties every list, keeping their storage.
    void Clear() {
        cameras.clear();
        items.clear();
        pointLights.clear();
        billboards.clear();
        particles.clear();
        linePoints.clear();
        lines.clear();
        sprites.clear();
        ui.clear();
    }
};

} // namespace engine
