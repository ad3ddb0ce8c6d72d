/*
 * Draws a RenderFrame with OpenGL 3.3 or OpenGL ES 3.0. Render has a RenderPlan sort the frame
 * into batches, uploads all instance matrices and dynamic vertices at once, then goes through the
 * cameras: shadow map, clear, opaque batches, sky, transparent batches, sprites. The UI comes
 * last, at full size. Meshes and textures are uploaded when first needed and again when their
 * version changes. Camera values are gathered once and reach each shader program when it first
 * draws for that camera. The GL context must be current for all calls except the release notice,
 * which only queues an id.
 */
#include "engine/render/GlBackend.h"

#include "engine/core/Log.h"
#include "engine/render/GlTarget.h"
#include "engine/render/MeshVertex.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SystemInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {
namespace {

// Shader bodies in the common subset of GLSL 3.30 and GLSL ES 3.00; the version line and #defines are
// prepended at compile time. Variants: INSTANCED (per-instance world matrices; otherwise positions are world
// space), LIT (hemisphere ambient and directional light per vertex, exact on flat faces and cheap on a
// software rasteriser), POINT_LIGHTS (added per pixel), TEXTURED (otherwise the texture is white and not
// sampled), ALPHA_TEST (texels under half opacity are discarded) and SHADOWS (with LIT: the sun's part of the
// light is kept apart and taken away per pixel where the shadow map says the sun is hidden).
constexpr const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
#ifdef INSTANCED
layout(location = 4) in vec4 aWorld0;
layout(location = 5) in vec4 aWorld1;
layout(location = 6) in vec4 aWorld2;
layout(location = 7) in vec4 aWorld3;
#endif
uniform mat4 uViewProj;
uniform vec4 uViewDepth;
uniform vec4 uTexST;
uniform vec4 uColor;
uniform vec3 uAmbient;
uniform vec3 uAmbientGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
#ifdef SHADOWS
uniform mat4 uShadowViewProj;
out vec4 vShadow;
out vec3 vSun;
#endif
out vec4 vColor;
out vec2 vUV;
out float vDepth;
#ifdef LIT
out vec3 vLight;
#endif
#ifdef POINT_LIGHTS
out vec3 vWorldPos;
out vec3 vNormal;
#endif
void main() {
#ifdef INSTANCED
    mat4 world = mat4(aWorld0, aWorld1, aWorld2, aWorld3);
    vec4 wp = world * vec4(aPosition, 1.0);
    // Inverse transpose of rotation x scale without an inverse: divide each column by its squared length.
    mat3 m = mat3(world);
    vec3 invScale2 = vec3(1.0 / max(dot(m[0], m[0]), 1e-12), 1.0 / max(dot(m[1], m[1]), 1e-12),
                          1.0 / max(dot(m[2], m[2]), 1e-12));
    vec3 n = normalize(m * (aNormal * invScale2));
#else
    vec4 wp = vec4(aPosition, 1.0);
    vec3 n = aNormal;
#endif
    vColor = aColor * uColor;
#ifdef LIT
    // Sky light from above, light bounced off the ground from below, blended by how far the face looks up.
    vec3 ambient = mix(uAmbientGround, uAmbient, n.y * 0.5 + 0.5);
#ifdef SHADOWS
    vLight = ambient;
    vSun = uSunColor * max(dot(n, uSunDir), 0.0);
    vShadow = uShadowViewProj * wp;
#else
    vLight = ambient + uSunColor * max(dot(n, uSunDir), 0.0);
#endif
#endif
#ifdef POINT_LIGHTS
    vWorldPos = wp.xyz;
    vNormal = n;
#endif
    vDepth = dot(uViewDepth, wp);
    vUV = aUV * uTexST.xy + uTexST.zw;
    gl_Position = uViewProj * wp;
}
)";

// Light is summed first and fog mixed in last. A point light fades with the square of 1 - distance
// / range, so at half its range a quarter is left. Shadow lookups outside the map count as sunlit,
// and the small depth offset keeps surfaces from shadowing themselves. uFog holds start, end,
// on/off and tint: with start 10 and end 50, depth 30 keeps half of the surface colour. The point
// light arrays have 4 elements here while the C++ side goes by kMaxPointLights, so the two must
// change together.
constexpr const char* kSurfaceFragment = R"(
uniform sampler2D uTex;
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec3 uPointColor[4];
uniform vec4 uFog;
uniform vec3 uFogColor;
#ifdef SHADOWS
uniform highp sampler2DShadow uShadowMap;
in vec4 vShadow;
in vec3 vSun;
#endif
in vec4 vColor;
in vec2 vUV;
in float vDepth;
#ifdef LIT
in vec3 vLight;
#endif
#ifdef POINT_LIGHTS
in vec3 vWorldPos;
in vec3 vNormal;
#endif
layout(location = 0) out vec4 oColor;
void main() {
#ifdef TEXTURED
    vec4 c = texture(uTex, vUV) * vColor;
#else
    vec4 c = vColor;
#endif
#ifdef ALPHA_TEST
    if (c.a < 0.5) {
        discard;
    }
#endif
#ifdef LIT
    vec3 light = vLight;
#ifdef SHADOWS
    vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    float sunLit = 1.0;
    if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0) {
        sunLit = texture(uShadowMap, vec3(s.xy, s.z - 0.0015));
    }
    light += vSun * sunLit;
#endif
#ifdef POINT_LIGHTS
    vec3 n = normalize(vNormal);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i].xyz - vWorldPos;
        float dist = length(d);
        float fade = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i] * (fade * fade) * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
#endif
    c.rgb *= light;
#endif
    if (uFog.z > 0.5) {
        float f = clamp((uFog.y - vDepth) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
        c.rgb = mix(uFogColor * uFog.w, c.rgb, f);
    }
    oColor = c;
}
)";

// The shadow map's depth pass: instanced positions only.
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aWorld0;
layout(location = 5) in vec4 aWorld1;
layout(location = 6) in vec4 aWorld2;
layout(location = 7) in vec4 aWorld3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(aWorld0, aWorld1, aWorld2, aWorld3) * vec4(aPosition, 1.0));
}
)";

// Depth is written without any shader output, but OpenGL ES will not link a program that has no
// fragment shader.
constexpr const char* kDepthFragment = R"(
void main() {
}
)";

// The sky: one triangle over the whole viewport at the far plane, drawn after the opaque surfaces so that
// only the pixels they left are shaded. uSkyRay takes a point of the far plane to its direction from the
// camera; that is linear across the screen, so the direction is interpolated and only normalised per pixel.
constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uSkyRay;
out vec3 vRay;
void main() {
    vec4 r = uSkyRay * vec4(aPosition.xy, 1.0, 1.0);
    vRay = r.xyz / r.w;
    gl_Position = vec4(aPosition.xy, 1.0, 1.0);
}
)";

// The square root makes the colour change fastest near the horizon: a ray with d.y 0.25 is already
// halfway to the zenith colour. The glow's exponent is 0 straight towards the sun and falls from
// there, at the rate DrawSky works out from the glow size.
constexpr const char* kSkyFragment = R"(
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec4 uSunGlow;
uniform vec3 uSunDir;
in vec3 vRay;
layout(location = 0) out vec4 oColor;
void main() {
    vec3 d = normalize(vRay);
    // Pale near the horizon, deepening quickly over the first tens of degrees. Below the horizon lies only
    // ground beyond the fog's end, which would be fog colour anyway.
    vec3 c = mix(uSkyHorizon, uSkyZenith, sqrt(max(d.y, 0.0)));
    c += uSunGlow.rgb * exp((dot(d, uSunDir) - 1.0) * uSunGlow.w);
    oColor = vec4(c, 1.0);
}
)";

// Screen passes (sprites, UI): positions in pixels from the bottom-left.
constexpr const char* kScreenVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vUV;
void main() {
    vColor = aColor;
    vUV = aUV;
    gl_Position = vec4(aPosition.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Samples in every case; a batch without a texture gets the white texel from EnsureTexture, which
// leaves the vertex colour as it is.
constexpr const char* kScreenFragment = R"(
uniform sampler2D uTex;
in vec4 vColor;
in vec2 vUV;
layout(location = 0) out vec4 oColor;
void main() {
    oColor = texture(uTex, vUV) * vColor;
}
)";

// 12 bytes of position, 8 of texture coordinates and 4 of colour, without padding, as the
// attribute setup in Init describes them to GL.
static_assert(sizeof(DynamicVertex) == 24);

// A linked program with the places of its uniforms. A uniform the program lacks stays at -1, and
// GL ignores uploads to -1, so the same upload code serves all variants without checks.
struct Program {
    GLuint id = 0;
    GLint viewProj = -1;
    GLint viewDepth = -1;
    GLint texST = -1;
    GLint color = -1;
    GLint tex = -1;
    GLint ambient = -1;
    GLint ambientGround = -1;
    GLint sunDir = -1;
    GLint sunColor = -1;
    GLint pointCount = -1;
    GLint pointPos = -1;
    GLint pointColor = -1;
    GLint fog = -1;
    GLint fogColor = -1;
    GLint screen = -1;
    GLint shadowViewProj = -1;
    GLint shadowMap = -1;
    GLint skyRay = -1;
    GLint skyZenith = -1;
    GLint skyHorizon = -1;
    GLint sunGlow = -1;
    // 0 matches no camera, because the serial is raised before the first camera is used.
    uint32_t cameraSerial = 0; // camera whose uniforms the program holds
};

// Bits of a surface program variant.
enum SurfaceFlag : unsigned {
    kInstanced = 1,
    kLit = 2,
    kPointLights = 4,
    kTextured = 8,
    kAlphaTest = 16,
    kShadows = 32,
    // Two to the power of the six flags above; it sizes the arrays that are indexed directly by a
    // flag combination, so a seventh flag must double it.
    kVariantCount = 64,
};

// The GL copy of one mesh. The objects are made at the first good upload and then reused, while
// version tells which state of the mesh was last looked at, whether or not it could be uploaded.
struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    uint32_t version = 0;
    bool valid = false;
    GLenum indexType = GL_UNSIGNED_SHORT;
    std::vector<std::pair<size_t, GLsizei>> subMeshes; // byte offset and index count
};

struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    Color average = Color::White(); // mean of the texels, for surfaces drawn without the texture
};

// Adds up each channel separately and scales to 0..1: two texels with red 255 and 0 give 255 / 510
// = 0.5. An image without texels gives white, which leaves a material's colour unchanged when
// multiplied in.
Color AverageColor(const Image& image) {
    double sum[4] = {0, 0, 0, 0};
    const size_t texels = image.rgba.size() / 4;
    for (size_t i = 0; i < texels * 4; ++i) {
        sum[i % 4] += image.rgba[i];
    }
    const double scale = texels > 0 ? 1.0 / (255.0 * static_cast<double>(texels)) : 0.0;
    return texels > 0 ? Color{static_cast<float>(sum[0] * scale), static_cast<float>(sum[1] * scale),
                              static_cast<float>(sum[2] * scale), static_cast<float>(sum[3] * scale)}
                      : Color::White();
}

// Returns 0 with the driver's log in error when the source does not compile; the failed shader is
// already deleted then.
GLuint Compile(GLenum type, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from two sources, looks up its uniforms and leaves it as the current program,
// bypassing the cache in Impl::Use. On failure p.id is 0, error holds the reason and no GL object
// is left behind.
bool Link(const std::string& vs, const std::string& fs, Program& p, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (v == 0) {
        return false;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (f == 0) {
        glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // GL keeps an attached shader until its program is deleted, so from here the program alone
    // decides how long both live.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof(log), nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p.id);
        p.id = 0;
        return false;
    }
    auto at = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.viewProj = at("uViewProj");
    p.viewDepth = at("uViewDepth");
    p.texST = at("uTexST");
    p.color = at("uColor");
    p.tex = at("uTex");
    p.ambient = at("uAmbient");
    p.ambientGround = at("uAmbientGround");
    p.sunDir = at("uSunDir");
    p.sunColor = at("uSunColor");
    p.pointCount = at("uPointCount");
    p.pointPos = at("uPointPos");
    p.pointColor = at("uPointColor");
    p.fog = at("uFog");
    p.fogColor = at("uFogColor");
    p.screen = at("uScreen");
    p.shadowViewProj = at("uShadowViewProj");
    p.shadowMap = at("uShadowMap");
    p.skyRay = at("uSkyRay");
    p.skyZenith = at("uSkyZenith");
    p.skyHorizon = at("uSkyHorizon");
    p.sunGlow = at("uSunGlow");
    glUseProgram(p.id);
    // Sampler units are part of the program and set just this once: unit 0 for the material's
    // texture, unit 1 for the shadow map. They must differ, since GL refuses to draw when two
    // sampler types share a unit.
    glUniform1i(p.tex, 0);
    glUniform1i(p.shadowMap, 1);
    return true;
}

void SetBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        break;
    case BlendMode::AlphaBlend:
        glEnable(GL_BLEND);
        // Alpha gets factors of its own so that coverage adds up: 0.5 drawn over an opaque 1 gives
        // 0.5 + 1 x 0.5 = 1, so the target stays opaque.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        // Adds colour weighted by its alpha and leaves the target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    }
}

// Cuts fractions off rather than rounding, and counts from the bottom-left as GL does.
void Scissor(const Rect& r) {
    glScissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width),
              static_cast<GLsizei>(r.height));
}

} // namespace

// Per-camera shader inputs, uploaded to each program the first time it draws for that camera.
struct CameraUniforms {
    // Raised for each camera pass; a program holding another number still has an earlier camera's
    // values.
    uint32_t serial = 0;
    Matrix4 viewProjection;
    float viewDepth[4] = {};
    float ambient[3] = {};
    float ambientGround[3] = {};
    float sunDir[3] = {};
    float sunColor[3] = {};
    float fogColor[3] = {};
    int pointCount = 0;
    // Four floats for each light: position, then range.
    float pointPos[4 * kMaxPointLights] = {};
    float pointColor[3 * kMaxPointLights] = {};
    bool shadowed = false;  // the camera reads a shadow map
    Matrix4 shadowViewProj; // world to the shadow map's clip space
};

// All GL objects and caches of one context. Programs and the shadow and sky objects are made on
// first use, and a failure is remembered in a flag, so that it is logged once and not tried again
// every frame.
struct GlBackend::Impl {
    // Indexed by the combination of SurfaceFlag bits: a lit, textured, instanced mesh in shadow
    // uses 1 + 2 + 8 + 32 = 43.
    Program surface[kVariantCount];
    bool surfaceFailed[kVariantCount] = {};
    std::string header; // version line for this context's GLSL
    CameraUniforms camera;
    Program screen;
    Program sky;              // the sky gradient, made on first use
    bool skyFailed = false;   // it did not build; cameras clear to the horizon colour instead
    Program depth;            // the shadow map's depth pass, made on first use
    bool depthFailed = false; // it did not build; shadows stay off
    GLuint shadowTexture = 0; // depth texture of the shadow map
    GLuint shadowFbo = 0;     // framebuffer drawing into it
    GLuint skyVao = 0;        // the sky's triangle
    GLuint skyVbo = 0;
    GLuint dynamicVao = 0;
    GLuint dynamicVbo = 0;
    GLuint instanceVbo = 0;
    GLuint white = 0;
    // The cameras' own colour and depth target while they draw below the screen's size (render scale under
    // 1), stretched onto the frame's target before the UI is drawn over it at full size.
    render_detail::GlTarget scene;
    bool sceneFailed = false; // it cannot be made here; cameras draw at full size
    // Keyed by resource id, not by pointer, so entries can be found and freed after the resource
    // itself is gone.
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::unordered_set<uint64_t> reported; // meshes whose current version was reported invalid
    // Guards released alone; the rest of the state belongs to the thread that renders.
    std::mutex releasedMutex;
    std::vector<uint64_t> released;
    RenderPlan plan;
    int uploads = 0;
    // Size of the last frame rendered, at least 1 x 1 after the first Render; ReadPixels and the
    // unclipped scissor rely on it.
    int width = 0;
    int height = 0;
    std::string renderer;
    // The program GL is believed to have current; code that calls glUseProgram elsewhere has to
    // update it or reset it to 0.
    GLuint boundProgram = 0;

    bool Init(std::string& error);
    // Makes the cameras' scaled target width x height pixels; false (logged once) when it cannot be made.
    // Leaves target bound.
    bool EnsureSceneTarget(int width, int height, GLint target);
    void FreeReleased();
    const GpuMesh* EnsureMesh(const Mesh& mesh);
    GLuint EnsureTexture(const Texture* texture);
    void Use(const Program& p);
    Program* Surface(unsigned flags);
    // shadowed: the batch reaches into the camera's shadow volume.
    unsigned FlagsFor(const Material* m, bool instanced, bool pointLit = false, bool hazy = false,
                      bool shadowed = false) const;
    void SetCameraUniforms(const RenderFrame& frame, const CameraPass& pass);
    void UseSurface(Program& p);
    // hazy: drawn in the texture's average colour instead of sampling it.
    void SetMaterialUniforms(const Program& p, const Material* material, const FogSettings& fog,
                             bool hazy = false);
    void Draw(const CameraPass& pass, const engine::DrawBatch& b);
    // One instanced call of a mesh batch: its instance matrices from the frame's instance buffer.
    void DrawInstances(const GpuMesh& gm, const engine::DrawBatch& b);
    void DrawScreenBatch(const engine::DrawBatch& b);
    // Fills the pixels of the pass that no opaque surface covered with its sky.
    void DrawSky(const CameraPass& pass);
    // Draws the pass's shadow casters into the shadow map; false when shadows cannot be drawn here.
    bool DrawShadowMap(const CameraPass& pass, GLint target);
};

// Checks the context's version, then builds what each frame needs. The header must be set before
// the first shader is built, since Surface puts it in front of the source.
bool GlBackend::Impl::Init(std::string& error) {
    const bool desktop = epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    // epoxy gives the version as major times ten plus minor, so 33 is 3.3.
    if ((desktop && version < 33) || (!desktop && version < 30)) {
        error = std::string("OpenGL 3.3 or OpenGL ES 3.0 needed, the context offers ") +
                reinterpret_cast<const char*>(glGetString(GL_VERSION));
        return false;
    }
    renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    SystemInfo::SetGraphicsDevice(renderer, 0);
    header =
        desktop ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    // The richest surface variant is built now so that a context that cannot compile it fails here, not
    // mid-frame; the others are built on first use.
    const unsigned richest = kInstanced | kLit | kPointLights | kTextured | kAlphaTest;
    if (Surface(richest) == nullptr) {
        error = "the surface shader does not compile on " + renderer;
        return false;
    }
    if (!Link(header + kScreenVertex, header + kScreenFragment, screen, error)) {
        return false;
    }

    glGenBuffers(1, &instanceVbo);
    glGenBuffers(1, &dynamicVbo);
    glGenVertexArrays(1, &dynamicVao);
    glBindVertexArray(dynamicVao);
    // A vertex array records the buffer bound at the moment of each glVertexAttribPointer call, so
    // the buffer has to be bound before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                          reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                          reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
    glEnableVertexAttribArray(2);
    // The normalised flag turns bytes 0..255 into 0..1 in the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DynamicVertex),
                          reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
    // Dynamic geometry has no normals; lit variants never draw it, the constant keeps the attribute defined.
    glVertexAttrib3f(1, 0, 1, 0);
    // Meshes uploaded without texture coordinates read this constant instead.
    glVertexAttrib2f(3, 0, 0);
    glBindVertexArray(0);

    // One opaque white texel that stands in wherever there is no usable texture; multiplying by it
    // changes nothing.
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // GL's default minifying filter expects mipmaps, and without them this texture would count as
    // incomplete and not read as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

bool GlBackend::Impl::EnsureSceneTarget(int w, int h, GLint target) {
    if (sceneFailed) {
        return false;
    }
    // The target is kept while the size stays the same, so a steady render scale costs nothing
    // here.
    if (scene.framebuffer() != 0 && scene.width() == w && scene.height() == h) {
        return true;
    }
    unsigned status = 0;
    const bool complete = scene.Resize(w, h, status);
    if (complete) {
        // Pixels no camera covers stay black, as on a fresh screen.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    if (!complete) {
        // One failure rules the scaled target out for the life of this backend; Render then uses a
        // scale of 1.
        sceneFailed = true;
        Log::Error("render: a " + std::to_string(w) + " x " + std::to_string(h) +
                   " target for the render scale is incomplete on " + renderer +
                   ", so cameras draw at full size");
    }
    return complete;
}

// Deletes the GL copies of resources that are gone. It runs at the start of Render, where the
// context is current and no batch of the new frame has looked up a mesh yet.
void GlBackend::Impl::FreeReleased() {
    std::vector<uint64_t> ids;
    {
        std::lock_guard lock(releasedMutex);
        // Takes the whole list at once, so the lock is not held during the GL calls and other
        // threads can go on releasing.
        ids.swap(released);
    }
    for (uint64_t id : ids) {
        // An id may belong to a mesh or a texture, or to neither if the resource was not uploaded,
        // so both maps are searched and a miss is fine.
        if (auto it = meshes.find(id); it != meshes.end()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            meshes.erase(it);
        }
        if (auto it = textures.find(id); it != textures.end()) {
            glDeleteTextures(1, &it->second.id);
            textures.erase(it);
        }
        reported.erase(id);
    }
}

// Gives the GL copy of a mesh, uploading it when its version has changed, or null when the mesh is
// invalid. The pointer is into the map and lasts until the entry is erased by FreeReleased.
const GpuMesh* GlBackend::Impl::EnsureMesh(const Mesh& mesh) {
    GpuMesh& gm = meshes[mesh.id()];
    // Covers failures too: an invalid mesh is not validated again until its version changes.
    if (gm.version == mesh.version()) {
        return gm.valid ? &gm : nullptr;
    }
    gm.version = mesh.version();
    gm.valid = false;
    const std::string problem = mesh.Validate();
    if (!problem.empty()) {
        // The insert succeeds only the first time, so a mesh that changes and stays broken is
        // logged once. A good upload takes the id out again, and a later fault is then reported
        // anew.
        if (reported.insert(mesh.id()).second) {
            Log::Error("render: " + problem + "; not drawn");
        }
        return nullptr;
    }
    reported.erase(mesh.id());

    const std::vector<uint8_t> verts = PackVertices(mesh);
    const auto stride = static_cast<GLsizei>(VertexStride(mesh));
    const bool narrow = mesh.indexFormat() == IndexFormat::UInt16;
    const size_t indexSize = narrow ? 2 : 4;
    std::vector<uint8_t> indices(static_cast<size_t>(mesh.indexCount()) * indexSize);
    gm.subMeshes.clear();
    // Counts indices across all submeshes, since they share one buffer. With 16-bit indices and
    // submeshes of 6 and 9 indices, the byte offsets are 0 and 12.
    size_t at = 0;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tris = mesh.triangles(s);
        gm.subMeshes.emplace_back(at * indexSize, static_cast<GLsizei>(tris.size()));
        for (uint32_t i : tris) {
            if (narrow) {
                const auto i16 = static_cast<uint16_t>(i);
                // Copied as bytes because the target is a plain byte buffer holding either index
                // width.
                std::memcpy(&indices[at * 2], &i16, 2);
            } else {
                std::memcpy(&indices[at * 4], &i, 4);
            }
            ++at;
        }
    }
    gm.indexType = narrow ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

    if (gm.vao == 0) {
        glGenVertexArrays(1, &gm.vao);
        glGenBuffers(1, &gm.vbo);
        glGenBuffers(1, &gm.ibo);
        glBindVertexArray(gm.vao);
        // Attributes 4 to 7 are the four columns of the world matrix. A divisor of 1 steps them
        // once per instance instead of once per vertex; their pointers are set by DrawInstances.
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(4 + c);
            glVertexAttribDivisor(4 + c, 1);
        }
        // The index buffer binding is stored in the vertex array, so binding the array is enough
        // from now on, for the upload below as well as for drawing.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
    } else {
        glBindVertexArray(gm.vao);
    }
    // The layout follows the mesh's lists, which may have changed since the last upload.
    glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    // Packed normals must be described with four components although the shader reads three;
    // normalising brings them back to -1..1.
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    if (mesh.hasUV()) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    } else {
        // A switched-off attribute reads the constant (0, 0) set in Init instead of the buffer.
        glDisableVertexAttribArray(3);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size()), verts.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size()), indices.data(),
                 GL_STATIC_DRAW);
    // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
    glBindVertexArray(0);
    ++uploads;
    gm.valid = true;
    return &gm;
}

// Gives the GL name for a texture, uploading it when it is new or its version has changed; null or
// empty textures give the white texel. An upload binds to whichever texture unit is active, so
// callers must have unit 0 active or they displace the shadow map on unit 1.
GLuint GlBackend::Impl::EnsureTexture(const Texture* texture) {
    if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0) {
        return white;
    }
    GpuTexture& gt = textures[texture->id()];
    if (gt.id != 0 && gt.version == texture->version()) {
        return gt.id;
    }
    if (gt.id == 0) {
        glGenTextures(1, &gt.id);
    }
    gt.version = texture->version();
    glBindTexture(GL_TEXTURE_2D, gt.id);
    // GL assumes rows padded to 4 bytes by default; one-channel rows can have any length, and a
    // row of 6 bytes would be read as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Image rows are stored bottom first, which is the order GL expects. White images that vary only in
    // opacity (font atlases) go up as that one channel, read back as white: a quarter of the memory, which a
    // software renderer takes from the system.
    const Image& image = texture->image();
    std::vector<uint8_t> opacity;
    const bool coverage = WhiteOpacities(image, opacity);
    const GLint one = GL_ONE;
    // For the one-channel case the shader reads (1, 1, 1, red), so white with its opacity comes
    // back and no shader needs to know the difference.
    const GLint swizzle[4] = {coverage ? one : GL_RED, coverage ? one : GL_GREEN, coverage ? one : GL_BLUE,
                              coverage ? GL_RED : GL_ALPHA};
    const GLenum channels[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,
                                GL_TEXTURE_SWIZZLE_A};
    // Set at every upload, because a new version of the same texture may switch between one
    // channel and four.
    for (int c = 0; c < 4; ++c) {
        glTexParameteri(GL_TEXTURE_2D, channels[c], swizzle[c]);
    }
    if (coverage) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image.width, image.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     opacity.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.rgba.data());
    }
    // Kept because the pixels may not be at hand later; SetMaterialUniforms uses it for hazy
    // batches.
    gt.average = AverageColor(image);
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    switch (texture->filterMode()) {
    case FilterMode::Point:
        minFilter = magFilter = GL_NEAREST;
        break;
    case FilterMode::Bilinear:
        break;
    case FilterMode::Trilinear:
        minFilter = GL_LINEAR_MIPMAP_LINEAR;
        // Has to follow the upload of the base level, from which the smaller ones are computed.
        glGenerateMipmap(GL_TEXTURE_2D);
        break;
    }
    const GLint wrap = texture->wrapMode() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    ++uploads;
    return gt.id;
}

// Skips the GL call when the program is already current, as many batches in a row often share one.
void GlBackend::Impl::Use(const Program& p) {
    if (boundProgram != p.id) {
        glUseProgram(p.id);
        boundProgram = p.id;
    }
}

// Returns the program for a flag combination, compiling it on first use. Null means that this
// variant does not build here, and the caller then leaves the batch out.
Program* GlBackend::Impl::Surface(unsigned flags) {
    Program& p = surface[flags];
    if (p.id != 0) {
        return &p;
    }
    if (surfaceFailed[flags]) {
        return nullptr;
    }
    std::string defines;
    const std::pair<unsigned, const char*> names[] = {{kInstanced, "INSTANCED"},      {kLit, "LIT"},
                                                      {kPointLights, "POINT_LIGHTS"}, {kTextured, "TEXTURED"},
                                                      {kAlphaTest, "ALPHA_TEST"},     {kShadows, "SHADOWS"}};
    for (const auto& [bit, name] : names) {
        if ((flags & bit) != 0) {
            defines += std::string("#define ") + name + "\n";
        }
    }
    std::string error;
    // The header goes first because the version line must precede everything else in GLSL, and the
    // defines have to come before the code that tests them. Both stages get the same defines, so
    // their inputs and outputs match.
    if (!Link(header + defines + kSurfaceVertex, header + defines + kSurfaceFragment, p, error)) {
        surfaceFailed[flags] = true;
        Log::Error("render: surface shader variant " + std::to_string(flags) + ": " + error);
        return nullptr;
    }
    // Link has made the new program current, so the cache has to follow.
    boundProgram = p.id;
    return &p;
}

// Only gathers the values; UseSurface uploads them later to those programs that really draw.
// Render fills in the two shadow fields afterwards, and they must be set before the camera's first
// batch.
void GlBackend::Impl::SetCameraUniforms(const RenderFrame& frame, const CameraPass& pass) {
    const CameraView& v = *pass.view;
    CameraUniforms& c = camera;
    // Makes the values held by every surface program out of date at once.
    ++c.serial;
    c.viewProjection = pass.projection.viewProjection();
    for (int i = 0; i < 4; ++i) {
        // The third row of the view matrix: its product with a world position is the depth along
        // the view, which the shader uses for fog.
        c.viewDepth[i] = v.view.At(2, i);
    }
    // The light's direction says where it travels, while the shader wants the way back to the sun,
    // hence the minus.
    const Vec3 toSun = -v.sun.direction.Normalized();
    // A sun that is switched off becomes black light, so no shader variant without a sun is
    // needed.
    const float sunScale = v.sun.enabled ? v.sun.intensity : 0.0f;
    const float ambient[3] = {v.ambient.r, v.ambient.g, v.ambient.b};
    const float ambientGround[3] = {v.ambientGround.r, v.ambientGround.g, v.ambientGround.b};
    const float sunDir[3] = {toSun.x, toSun.y, toSun.z};
    const float sunColor[3] = {v.sun.color.r * sunScale, v.sun.color.g * sunScale, v.sun.color.b * sunScale};
    const float fogColor[3] = {v.fog.color.r, v.fog.color.g, v.fog.color.b};
    std::memcpy(c.ambient, ambient, sizeof(ambient));
    std::memcpy(c.ambientGround, ambientGround, sizeof(ambientGround));
    std::memcpy(c.sunDir, sunDir, sizeof(sunDir));
    std::memcpy(c.sunColor, sunColor, sizeof(sunColor));
    std::memcpy(c.fogColor, fogColor, sizeof(fogColor));
    // Lights beyond the limit are left out; those first in the frame's list win.
    c.pointCount = std::min(static_cast<int>(frame.pointLights.size()), kMaxPointLights);
    for (int i = 0; i < c.pointCount; ++i) {
        const PointLight& l = frame.pointLights[static_cast<size_t>(i)];
        c.pointPos[i * 4 + 0] = l.position.x;
        c.pointPos[i * 4 + 1] = l.position.y;
        c.pointPos[i * 4 + 2] = l.position.z;
        // The shader divides by the range, so it is kept above zero.
        c.pointPos[i * 4 + 3] = std::max(l.range, 1e-3f);
        c.pointColor[i * 3 + 0] = l.color.r * l.intensity;
        c.pointColor[i * 3 + 1] = l.color.g * l.intensity;
        c.pointColor[i * 3 + 2] = l.color.b * l.intensity;
    }
}

// Picks the cheapest variant that still shows the batch correctly. It reads the camera's point
// light count and shadow flag, so both must be up to date. Without a material the result is a
// plain white, unlit surface.
unsigned GlBackend::Impl::FlagsFor(const Material* m, bool instanced, bool pointLit, bool hazy,
                                   bool shadowed) const {
    unsigned flags = instanced ? kInstanced : 0u;
    if (m == nullptr) {
        return flags;
    }
    // Particles and lines (not instanced) are never lit.
    if (instanced && m->lit()) {
        flags |= kLit | (pointLit && camera.pointCount > 0 ? kPointLights : 0u);
    }
    // A hazy batch drops the texture lookup; SetMaterialUniforms puts the average colour in its
    // place.
    if (m->mainTexture && m->mainTexture->width() > 0 && m->mainTexture->height() > 0 && !hazy) {
        flags |= kTextured;
    }
    if (m->alphaTest()) {
        flags |= kAlphaTest;
    }
    // Shadows only take away sunlight, so the variant makes sense only together with lighting.
    if ((flags & kLit) != 0 && camera.shadowed && shadowed) {
        flags |= kShadows;
    }
    return flags;
}

// Makes p current and brings its camera values up to date, at most once per program and camera.
// Uniforms stay with their program, so later batches of the same camera need nothing more.
void GlBackend::Impl::UseSurface(Program& p) {
    Use(p);
    if (p.cameraSerial == camera.serial) {
        return;
    }
    p.cameraSerial = camera.serial;
    const CameraUniforms& c = camera;
    // GL_FALSE means the matrix is handed over column by column, as it is stored.
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, c.viewProjection.m);
    glUniform4fv(p.viewDepth, 1, c.viewDepth);
    glUniform3fv(p.ambient, 1, c.ambient);
    glUniform3fv(p.ambientGround, 1, c.ambientGround);
    glUniform3fv(p.sunDir, 1, c.sunDir);
    glUniform3fv(p.sunColor, 1, c.sunColor);
    glUniform3fv(p.fogColor, 1, c.fogColor);
    glUniform1i(p.pointCount, c.pointCount);
    glUniform4fv(p.pointPos, kMaxPointLights, c.pointPos);
    glUniform3fv(p.pointColor, kMaxPointLights, c.pointColor);
    // Without a shadow map no variant that reads this matrix is chosen, so it can keep its old
    // value.
    if (c.shadowed) {
        glUniformMatrix4fv(p.shadowViewProj, 1, GL_FALSE, c.shadowViewProj.m);
    }
}

// Uploads colour, texture placement and fog for each batch and binds the texture. The program must
// be current already, because glUniform writes to the current one.
void GlBackend::Impl::SetMaterialUniforms(const Program& p, const Material* m, const FogSettings& fog,
                                          bool hazy) {
    Color c = m != nullptr ? m->color : Color::White();
    // Comes before the lookup below, as the upload is what fills in the average. A hazy batch
    // therefore still uploads its texture, though it is not sampled.
    const GLuint texture = EnsureTexture(m != nullptr ? m->mainTexture.get() : nullptr);
    if (hazy && m != nullptr && m->mainTexture) {
        if (const auto it = textures.find(m->mainTexture->id()); it != textures.end()) {
            const Color& a = it->second.average;
            // A colour of (1, 0.5, 1) with an average of (0.5, 0.5, 0.5) gives (0.5, 0.25, 0.5).
            c = Color{c.r * a.r, c.g * a.g, c.b * a.b, c.a * a.a};
        }
    }
    const Vec2 scale = m != nullptr ? m->mainTextureScale : Vec2{1, 1};
    const Vec2 offset = m != nullptr ? m->mainTextureOffset : Vec2{0, 0};
    // Added light fades to black in fog rather than to the fog colour, so distant glows vanish.
    const float fogTint = m != nullptr && m->blend() == BlendMode::Additive ? 0.0f : 1.0f;
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    glUniform4f(p.texST, scale.x, scale.y, offset.x, offset.y);
    glUniform4f(p.fog, fog.start, fog.end, fog.enabled ? 1.0f : 0.0f, fogTint);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Expects a valid mesh and a submesh index within range, which the callers check, and the matrices
// already in instanceVbo.
void GlBackend::Impl::DrawInstances(const GpuMesh& gm, const engine::DrawBatch& b) {
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint c = 0; c < 4; ++c) {
        // These GL versions cannot start at a given instance, so the attribute pointers are moved
        // instead. With first 3 and column 2 the offset is 3 x 64 + 2 x 16 = 224 bytes.
        const size_t offset = static_cast<size_t>(b.first) * sizeof(Matrix4) + c * 4 * sizeof(float);
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4), reinterpret_cast<void*>(offset));
    }
    const auto& [offset, all] = gm.subMeshes[static_cast<size_t>(b.subMesh)];
    // A negative indexCount means the whole submesh; a larger one than the submesh has is cut to
    // fit, so the draw stays inside its indices.
    const GLsizei count = b.indexCount < 0 ? all : std::min(all, static_cast<GLsizei>(b.indexCount));
    glDrawElementsInstanced(GL_TRIANGLES, count, gm.indexType, reinterpret_cast<void*>(offset),
                            static_cast<GLsizei>(b.count));
}

// Draws one world-space batch, either instances of a mesh or triangles from the dynamic buffer.
// Blending and depth state are the caller's; culling is set here because the two kinds differ.
void GlBackend::Impl::Draw(const CameraPass& pass, const engine::DrawBatch& b) {
    if (b.kind == BatchKind::Mesh) {
        const GpuMesh* gm = EnsureMesh(*b.mesh);
        // A mesh that is invalid, or has fewer submeshes than the batch expects, is left out
        // without ending the pass.
        if (gm == nullptr || b.subMesh >= static_cast<int>(gm->subMeshes.size())) {
            return;
        }
        Program* p = Surface(FlagsFor(b.material, true, b.pointLit, b.hazy, b.shadowed));
        if (p == nullptr) {
            return;
        }
        // The program has to be current before the material's uniforms are sent, so these two
        // calls keep their order.
        UseSurface(*p);
        SetMaterialUniforms(*p, b.material, pass.view->fog, b.hazy);
        glEnable(GL_CULL_FACE);
        DrawInstances(*gm, b);
        return;
    }
    // World-space triangles (particles, lines) show from both sides.
    Program* p = Surface(FlagsFor(b.material, false));
    if (p == nullptr) {
        return;
    }
    UseSurface(*p);
    SetMaterialUniforms(*p, b.material, pass.view->fog);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(dynamicVao);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
}

// Renders the casters' depth as seen from the sun. On success it leaves target bound and
// scissoring on, but the viewport is still the map's, so Render sets it afterwards. The first call
// also builds the program, texture and framebuffer, which later cameras and frames share.
bool GlBackend::Impl::DrawShadowMap(const CameraPass& pass, GLint target) {
    if (depthFailed) {
        return false;
    }
    if (depth.id == 0) {
        std::string error;
        if (!Link(header + kDepthVertex, header + kDepthFragment, depth, error)) {
            depthFailed = true;
            Log::Error("render: the shadow map's shader does not build, so no shadows are drawn: " + error);
            return false;
        }
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A shadow sampler needs comparison mode: a lookup gives 1 where the tested depth is less
        // than or equal to the stored one, otherwise 0, and linear filtering may blend
        // neighbouring results.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        // The framebuffer has no colour attachment, and desktop GL calls it incomplete unless
        // drawing and reading of colour are switched off.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Put back before the result is looked at, so a failure also returns with the caller's
        // framebuffer bound.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        if (!complete) {
            depthFailed = true;
            Log::Error("render: the shadow map's framebuffer is incomplete on " + renderer +
                       ", so no shadows are drawn");
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    // glClear obeys both the scissor and the depth mask, and an earlier camera leaves the mask
    // off; without these two lines old depths could survive in the map.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Both faces cast, pushed back a little so that lit surfaces do not shadow themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2, 4);
    Use(depth);
    glUniformMatrix4fv(depth.viewProj, 1, GL_FALSE, pass.shadowViewProjection.m);
    for (const engine::DrawBatch& b : pass.casters) {
        // Casters may lie outside the camera's view and so have no other batch, which is why they
        // are uploaded here too.
        const GpuMesh* gm = EnsureMesh(*b.mesh);
        if (gm == nullptr || b.subMesh >= static_cast<int>(gm->subMeshes.size())) {
            continue;
        }
        DrawInstances(*gm, b);
    }
    // The offset is meant for the shadow map alone and would shift the scene's own depths.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glEnable(GL_SCISSOR_TEST);
    return true;
}

// Draws a triangle at depth 1, so with the depth test on it colours just the pixels whose depth is
// still the cleared value. It runs after the opaque batches and before the transparent ones, which
// must blend over the sky.
void GlBackend::Impl::DrawSky(const CameraPass& pass) {
    if (skyFailed) {
        return;
    }
    if (sky.id == 0) {
        std::string error;
        if (!Link(header + kSkyVertex, header + kSkyFragment, sky, error)) {
            skyFailed = true;
            Log::Error("render: the sky's shader does not build, so cameras clear to the horizon colour: " +
                       error);
            return;
        }
        // Clip-space corners of one triangle that covers the viewport.
        const float corners[9] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
        glGenVertexArrays(1, &skyVao);
        glGenBuffers(1, &skyVbo);
        glBindVertexArray(skyVao);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // A null pointer is offset 0 in the bound buffer.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    }
    const SkyGradient& s = pass.view->sky;
    // The view without its translation puts the camera at the origin, so far-plane points are directions.
    Matrix4 rotation = pass.projection.view;
    rotation.At(0, 3) = rotation.At(1, 3) = rotation.At(2, 3) = 0;
    // The inverse leads from clip space back to world directions; the shader applies it at the
    // triangle's corners.
    const Matrix4 ray = (pass.projection.projection * rotation).Inverse();
    // The glow falls off as exp(k (cos a - 1)), down to a third at the set angle.
    const float glowCos = std::cos(std::clamp(s.sunGlowSize, 0.5f, 90.0f) * kDeg2Rad);
    // Solves exp(k (cos a - 1)) = 1/3 for k. At 60 degrees the cosine is 0.5, so k = ln 3 / 0.5,
    // about 2.2. The lower bound guards against dividing by zero for tiny angles.
    const float sharpness = std::log(3.0f) / std::max(1 - glowCos, 1e-5f);
    Use(sky);
    glUniformMatrix4fv(sky.skyRay, 1, GL_FALSE, ray.m);
    glUniform3f(sky.skyZenith, s.zenith.r, s.zenith.g, s.zenith.b);
    glUniform3f(sky.skyHorizon, s.horizon.r, s.horizon.g, s.horizon.b);
    glUniform4f(sky.sunGlow, s.sunGlow.r, s.sunGlow.g, s.sunGlow.b, sharpness);
    // Taken from the gathered camera values, so SetCameraUniforms must have run for this pass.
    glUniform3fv(sky.sunDir, 1, camera.sunDir);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Draws sprites or UI from the dynamic buffer. The caller sets the viewport and the screen size
// uniform first, as both depend on which of the two is drawn.
void GlBackend::Impl::DrawScreenBatch(const engine::DrawBatch& b) {
    Use(screen);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, EnsureTexture(b.texture));
    if (b.clipped) {
        Scissor(b.clip);
    } else {
        // The batch before may have narrowed the scissor, so an unclipped one opens it again.
        glScissor(0, 0, width, height);
    }
    SetBlend(b.blend);
    glBindVertexArray(dynamicVao);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
}

std::unique_ptr<GlBackend> GlBackend::Create(std::string& error) {
    auto impl = std::make_unique<Impl>();
    if (!impl->Init(error)) {
        return nullptr;
    }
    return std::unique_ptr<GlBackend>(new GlBackend(std::move(impl)));
}

// From here on the listener may be called at any time until the destructor takes it off, and by
// then impl_ is already in place.
GlBackend::GlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    RenderResource::AddReleaseListener(this);
}

// Needs the context current, as it deletes GL objects. Leaving the listener list comes first, so
// that no release arrives while the state goes away.
GlBackend::~GlBackend() {
    RenderResource::RemoveReleaseListener(this);
    for (auto& [id, gm] : impl_->meshes) {
        glDeleteVertexArrays(1, &gm.vao);
        glDeleteBuffers(1, &gm.vbo);
        glDeleteBuffers(1, &gm.ibo);
    }
    for (auto& [id, gt] : impl_->textures) {
        glDeleteTextures(1, &gt.id);
    }
    // Variants that were not built have id 0, which GL ignores when deleting; the same holds for
    // the sky and shadow objects.
    for (const Program& p : impl_->surface) {
        glDeleteProgram(p.id);
    }
    glDeleteProgram(impl_->screen.id);
    glDeleteProgram(impl_->depth.id);
    glDeleteProgram(impl_->sky.id);
    glDeleteVertexArrays(1, &impl_->skyVao);
    glDeleteBuffers(1, &impl_->skyVbo);
    glDeleteFramebuffers(1, &impl_->shadowFbo);
    impl_->scene.Free();
    glDeleteTextures(1, &impl_->shadowTexture);
    glDeleteVertexArrays(1, &impl_->dynamicVao);
    glDeleteBuffers(1, &impl_->dynamicVbo);
    glDeleteBuffers(1, &impl_->instanceVbo);
    glDeleteTextures(1, &impl_->white);
}

// Just queues the id: the caller may be on a thread without the context, where GL calls have no
// effect on it. FreeReleased does the deleting in the next Render.
void GlBackend::OnResourceReleased(uint64_t id) {
    std::lock_guard lock(impl_->releasedMutex);
    impl_->released.push_back(id);
}

const RenderStats& GlBackend::stats() const {
    return impl_->plan.stats;
}

int GlBackend::uploadCount() const {
    return impl_->uploads;
}

const std::string& GlBackend::rendererName() const {
    return impl_->renderer;
}

// Draws the frame into the framebuffer bound on entry and leaves that one bound. The order
// matters: freeing old resources, choosing the scale, building the plan for that scale, uploading
// its data, then cameras, stretching and UI.
void GlBackend::Render(const RenderFrame& frame) {
    Impl& g = *impl_;
    g.FreeReleased();
    // The frame's own target (the window's or the offscreen one), to come back to after shadow maps and the
    // scaled target.
    GLint target = 0;
    // Asked for rather than assumed to be 0, since an offscreen target has a name of its own.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    float scale = QualitySettings::renderScale();
    // Without cameras only the UI is left, which is drawn at full size anyway, so the scaled
    // target is not needed.
    if (scale < 1 &&
        (frame.cameras.empty() ||
         !g.EnsureSceneTarget(ScaledSize(frame.width, scale), ScaledSize(frame.height, scale), target))) {
        scale = 1;
    }
    const bool scaled = scale < 1;
    const GLint cameraTarget = scaled ? static_cast<GLint>(g.scene.framebuffer()) : target;
    // Built after the scale is settled, because the cameras' pixel rectangles depend on it.
    g.plan.Build(frame, scale);
    g.width = std::max(frame.width, 1);
    g.height = std::max(frame.height, 1);
    // Code outside the backend may have changed the program since the last frame, so the first Use
    // must really bind.
    g.boundProgram = 0;

    // All CPU-built geometry and instance matrices go up once per frame.
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    // Replacing the whole store each frame lets the driver hand out fresh memory instead of
    // waiting for draws that still read the old data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.plan.instances.size() * sizeof(Matrix4)),
                 g.plan.instances.empty() ? nullptr : g.plan.instances.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, g.dynamicVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.plan.vertices.size() * sizeof(DynamicVertex)),
                 g.plan.vertices.empty() ? nullptr : g.plan.vertices.data(), GL_STREAM_DRAW);

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(cameraTarget));
    glEnable(GL_SCISSOR_TEST);
    // Front faces are clockwise on screen, the opposite of GL's default.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Less or equal instead of less, because the sky lies exactly at the cleared depth of 1 and
    // would otherwise fail the test everywhere.
    glDepthFunc(GL_LEQUAL);
    for (const CameraPass& pass : g.plan.cameras) {
        const Rect& px = pass.projection.pixelRect;
        // A camera without any area draws nothing, not even its shadow map.
        if (px.width <= 0 || px.height <= 0) {
            continue;
        }
        // Done before the viewport is set, since it sets one of its own. If it fails, the camera
        // is drawn without shadows.
        const bool shadows = pass.shadowed && g.DrawShadowMap(pass, cameraTarget);
        const CameraView& v = *pass.view;
        glViewport(static_cast<GLint>(px.x), static_cast<GLint>(px.y), static_cast<GLsizei>(px.width),
                   static_cast<GLsizei>(px.height));
        // glClear pays no attention to the viewport, so the scissor is what keeps one camera from
        // wiping another's part of the screen.
        Scissor(px);
        // The camera before has switched depth writes off, and a depth clear would then do
        // nothing.
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        switch (v.clearFlags) {
        case ClearFlags::Skybox:
        case ClearFlags::SolidColor: {
            // With a sky, the horizon colour is what remains visible if the sky's shader cannot be
            // built.
            const Color& clear = v.sky.enabled ? v.sky.horizon : v.backgroundColor;
            glClearColor(clear.r, clear.g, clear.b, v.sky.enabled ? 1.0f : clear.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case ClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::Nothing:
            break;
        }
        g.SetCameraUniforms(frame, pass);
        // Uses what DrawShadowMap returned, not what the plan asked for, so that no variant reads
        // a map that was not drawn.
        g.camera.shadowed = shadows;
        g.camera.shadowViewProj = pass.shadowViewProjection;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? g.shadowTexture : 0);
        // Unit 0 must be active again before any batch, because EnsureTexture binds to the active
        // unit.
        glActiveTexture(GL_TEXTURE0);

        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        for (const engine::DrawBatch& b : pass.opaque) {
            g.Draw(pass, b);
        }
        // Transparent surfaces are still hidden by opaque ones, but must not hide each other
        // through the depth buffer.
        glDepthMask(GL_FALSE);
        if (v.sky.enabled) {
            g.DrawSky(pass);
        }
        for (const engine::DrawBatch& b : pass.transparent) {
            SetBlend(b.blend);
            g.Draw(pass, b);
        }
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        if (!pass.sprites.empty()) {
            const int w = std::max(g.plan.sceneWidth, 1);
            const int h = std::max(g.plan.sceneHeight, 1);
            // Sprite positions count from the corner of the whole scene, not of the camera, so the
            // viewport is opened up; the scissor is set for each batch.
            glViewport(0, 0, w, h);
            g.Use(g.screen);
            // Sent again each time, because the UI uses the same program with the full size.
            glUniform2f(g.screen.screen, static_cast<float>(w), static_cast<float>(h));
            for (const engine::DrawBatch& b : pass.sprites) {
                g.DrawScreenBatch(b);
            }
        }
    }

    if (scaled) {
        // Stretched with linear filtering; the UI then goes over it at the full size, so text stays sharp.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.scene.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
        // Blits obey the scissor, which is why it is off here. Only colour is copied: the UI needs
        // no depth, and GL does not allow linear filtering for it.
        glBlitFramebuffer(0, 0, g.scene.width(), g.scene.height(), 0, 0, g.width, g.height,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // Binds target for both reading and drawing, so that a ReadPixels right after this sees
        // the finished frame.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glEnable(GL_SCISSOR_TEST);
    }
    glViewport(0, 0, g.width, g.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (!g.plan.ui.empty()) {
        g.Use(g.screen);
        glUniform2f(g.screen.screen, static_cast<float>(g.width), static_cast<float>(g.height));
        for (const engine::DrawBatch& b : g.plan.ui) {
            g.DrawScreenBatch(b);
        }
    }
    // Leaves GL close to its defaults. Depth writes matter most, since a depth clear by other code
    // would otherwise have no effect.
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// True only for the mesh's present version; one that was changed or found invalid since the upload
// does not count.
bool GlBackend::Holds(const Mesh& mesh) const {
    const auto it = impl_->meshes.find(mesh.id());
    return it != impl_->meshes.end() && it->second.valid && it->second.version == mesh.version();
}

bool GlBackend::Holds(const Texture& texture) const {
    const auto it = impl_->textures.find(texture.id());
    return it != impl_->textures.end() && it->second.id != 0 && it->second.version == texture.version();
}

// Lets a mesh be uploaded ahead of its first draw; false means it did not pass validation.
bool GlBackend::Upload(const Mesh& mesh) {
    return impl_->EnsureMesh(mesh) != nullptr;
}

// Reads whichever framebuffer is bound for reading, at the size of the last Render, so it belongs
// right after one. Rows come bottom first, the order Image uses.
Image GlBackend::ReadPixels() {
    Image image(impl_->width, impl_->height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // Blending leaves partial alpha in the target; pictures of the screen are opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    return image;
}

} // namespace engine
