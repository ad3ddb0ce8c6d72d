#pragma once
// A mesh on a scene object: MeshFilter holds the geometry, MeshRenderer draws it with one material per
// sub-mesh at the object's world placement, on the object's layer. A renderer marked batchStatic is merged
// with the other static geometry of its material (it must then stay where it is; moving it only costs a
// rebuild).

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class RenderSystem;
class TextMesh;

class MeshFilter : public Component {
    ROTOR_COMPONENT(MeshFilter, Component)
public:
    std::shared_ptr<Mesh> sharedMesh; // the geometry, shared with every other user of the asset

    // This object's own copy of the mesh, made on first use (and again after sharedMesh is replaced), so that
    // editing it changes no other object.
    Mesh* mesh();

private:
    const Mesh* ownCopy_ = nullptr; // the copy mesh() made, while sharedMesh still holds it
};

class MeshRenderer : public Behaviour {
    ROTOR_COMPONENT(MeshRenderer, Behaviour)
public:
    // Leaves the render system.
    ~MeshRenderer() override;

    std::vector<std::shared_ptr<Material>> sharedMaterials; // material i draws sub-mesh i
    bool batchStatic = false; // merged with other static geometry of its material; the object must not move
    // Level of detail without a second mesh: a mesh whose sub-meshes list their plainer part first draws only
    // the first farIndexCounts[i] indices of sub-mesh i for perspective cameras farther than farDistance from
    // bounds(). Empty, or a sub-mesh past its end, draws the whole sub-mesh at any distance. A batchStatic
    // renderer is merged whole and always drawn whole.
    std::vector<int> farIndexCounts;
    float farDistance = 0; // metres from the camera to bounds() beyond which only the far indices are drawn

    // The first material, shared with every other user.
    Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get(); }
    // Sets the first material slot (adding it when there is none).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its first material, made on first use ("name (Instance)"), so that changing
    // it changes no other renderer; null when there is no material.
    Material* material();
    // Own copies of every material.
    std::vector<Material*> materials();

    // The object's MeshFilter and TextMesh (null when it has none), kept between frames until the object's
    // components change.
    MeshFilter* meshFilter() const;
    TextMesh* textMesh() const;
    // The mesh this renderer draws: its object's MeshFilter mesh, or the object's TextMesh.
    const Mesh* drawnMesh() const;
    // Box around the drawn mesh in world space, metres; a zero box at the object when there is no mesh.
    Bounds bounds() const;

private:
    friend class RenderSystem;
    void Awake();
    // Own copy of material slot i.
    Material* Instance(size_t i);
    // Looks the object's MeshFilter and TextMesh up again when its components have changed.
    void RefreshLookups() const;

    RenderSystem* system_ = nullptr;         // set at Awake; cleared if the system goes first
    std::vector<const Material*> instanced_; // slots already holding this renderer's own copies
    mutable MeshFilter* filter_ = nullptr;   // the object's MeshFilter as last looked up
    mutable TextMesh* text_ = nullptr;       // the object's TextMesh as last looked up
    mutable uint64_t lookedUp_ = UINT64_MAX; // the object's components version at that look-up
};

} // namespace engine
