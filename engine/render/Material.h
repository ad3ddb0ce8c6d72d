#pragma once
// Surface descriptions: which shader draws a mesh, its colour, main texture and texture placement, and when
// it is drawn (render queue). Materials are plain values read by the backends each frame; nothing about them
// is uploaded.

#include "engine/core/Asset.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The shaders the engine provides.
enum class ShaderKind {
    Unlit,          // vertex colour x colour x texture, no lighting
    Lit,            // as Unlit, shaded by the directional light, point lights and ambient
    Cutout,         // as Lit, with texels under half opacity discarded
    Transparent,    // as Unlit, alpha blended over what is behind
    TransparentLit, // as Lit, alpha blended
    Additive,       // as Unlit, added onto what is behind (glows, flares, sparks)
};

// How a shader's output combines with the target.
enum class BlendMode { Opaque, AlphaBlend, Additive };

// Render queues: lower draws first; from kQueueTransparent up, surfaces are sorted back to front.
inline constexpr int kQueueGeometry = 2000;
inline constexpr int kQueueAlphaTest = 2450;
inline constexpr int kQueueTransparent = 3000;
inline constexpr int kQueueFirstSorted = 2501;

class Material : public Asset {
public:
    std::string name;                     // for logs and inspection
    Color color = Color::White();         // multiplies the texture and vertex colours
    std::shared_ptr<Texture> mainTexture; // null draws as white
    Vec2 mainTextureScale{1, 1};          // texture tiling: uv is multiplied by this...
    Vec2 mainTextureOffset{0, 0};         // ...and then moved by this (texture widths)

    // A Lit material.
    Material();
    // A material with the named shader (see SetShader).
    explicit Material(std::string_view shaderName, Color color = Color::White());
    // Process-unique identity in creation order (a copy gets a new one); the renderer orders draws by it so
    // that runs repeat exactly.
    uint64_t id() const { return id_.value; }

    // Picks a shader by name: "Unlit", "Lit", "Cutout", "Transparent", "TransparentLit", "Additive" and the
    // common aliases ("Diffuse", "Standard", "Unlit/Texture", "Unlit/Transparent", "Particles/Additive"...).
    // An unknown name is kept as the shader name, draws as Lit and returns false.
    bool SetShader(std::string_view shaderName);
    // The shader name as given (unknown names included).
    const std::string& shaderName() const { return shaderName_; }
    // The shader that draws.
    ShaderKind shader() const { return kind_; }

    // Draw order; the shader's own queue unless set.
    int renderQueue() const;
    // Overrides the draw order; a negative value returns to the shader's queue.
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    // True when drawn in the sorted, blended pass.
    bool transparent() const { return renderQueue() >= kQueueFirstSorted; }
    // How the output combines with the target.
    BlendMode blend() const;
    // True for shaders that take light.
    bool lit() const {
        return kind_ == ShaderKind::Lit || kind_ == ShaderKind::Cutout || kind_ == ShaderKind::TransparentLit;
    }
    // True when faint texels are discarded.
    bool alphaTest() const { return kind_ == ShaderKind::Cutout; }

    // The shader a name stands for, or false when the engine has none by that name.
    static bool FindShader(std::string_view shaderName, ShaderKind& kind);

private:
    std::string shaderName_ = "Lit";
    ShaderKind kind_ = ShaderKind::Lit;
    int renderQueue_ = -1;
    // An id that copies and assignments do not take over.
    struct UniqueId {
        uint64_t value;
        UniqueId();
        UniqueId(const UniqueId&) : UniqueId() {}
        UniqueId& operator=(const UniqueId&) { return *this; }
    };
    UniqueId id_;
};

} // namespace engine
