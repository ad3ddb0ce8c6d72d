/*
 * Turns a shader name into a ShaderKind and derives queue and blend mode from it. SetShader looks
 * the name up in a fixed table and stores the kind; renderQueue and blend work from that on each
 * call, so a shader change needs no refresh. A queue set by hand moves the draw order but leaves
 * the blend mode alone.
 */
#include "engine/render/Material.h"

#include <array>
#include <atomic>
#include <utility>

namespace engine {
namespace {

// Names match exactly, case included. The array size must equal the number of rows: a larger one
// would add empty names that map to Unlit, the enum's first value.
constexpr std::array<std::pair<std::string_view, ShaderKind>, 18> kShaderNames{{
    {"Unlit", ShaderKind::Unlit},
    {"Unlit/Texture", ShaderKind::Unlit},
    {"Unlit/Color", ShaderKind::Unlit},
    {"Lit", ShaderKind::Lit},
    {"Diffuse", ShaderKind::Lit},
    {"Standard", ShaderKind::Lit},
    {"Legacy Shaders/Diffuse", ShaderKind::Lit},
    {"Cutout", ShaderKind::Cutout},
    {"Transparent/Cutout/Diffuse", ShaderKind::Cutout},
    {"Transparent", ShaderKind::Transparent},
    {"Unlit/Transparent", ShaderKind::Transparent},
    {"Sprites/Default", ShaderKind::Transparent},
    {"TransparentLit", ShaderKind::TransparentLit},
    {"Transparent/Diffuse", ShaderKind::TransparentLit},
    {"Additive", ShaderKind::Additive},
    {"Particles/Additive", ShaderKind::Additive},
    {"Legacy Shaders/Particles/Additive", ShaderKind::Additive},
    {"Particles/Alpha Blended", ShaderKind::Transparent},
}};

} // namespace

// The atomic counter gives materials made on different threads different ids; it starts at 1.
Material::UniqueId::UniqueId() {
    static std::atomic<uint64_t> next{1};
    value = next++;
}

Material::Material() = default;

Material::Material(std::string_view shaderName, Color color_) : color(color_) {
    SetShader(shaderName);
}

bool Material::FindShader(std::string_view shaderName, ShaderKind& kind) {
    for (const auto& [n, k] : kShaderNames) {
        if (n == shaderName) {
            kind = k;
            return true;
        }
    }
    return false;
}

bool Material::SetShader(std::string_view shaderName) {
    shaderName_ = std::string(shaderName);
    if (FindShader(shaderName, kind_)) {
        return true;
    }
    // A failed lookup leaves kind_ unchanged, so without this line the previous shader would go on
    // drawing.
    kind_ = ShaderKind::Lit;
    return false;
}

int Material::renderQueue() const {
    // Zero counts as a set queue; only negative values fall through to the shader's own.
    if (renderQueue_ >= 0) {
        return renderQueue_;
    }
    switch (kind_) {
    case ShaderKind::Cutout:
        return kQueueAlphaTest;
    case ShaderKind::Transparent:
    case ShaderKind::TransparentLit:
    case ShaderKind::Additive:
        return kQueueTransparent;
    case ShaderKind::Unlit:
    case ShaderKind::Lit:
        break;
    }
    return kQueueGeometry;
}

BlendMode Material::blend() const {
    switch (kind_) {
    case ShaderKind::Transparent:
    case ShaderKind::TransparentLit:
        return BlendMode::AlphaBlend;
    case ShaderKind::Additive:
        return BlendMode::Additive;
    case ShaderKind::Unlit:
    case ShaderKind::Lit:
    case ShaderKind::Cutout:
        break;
    }
    return BlendMode::Opaque;
}

} // namespace engine
