/*
 * Gives a scene object's geometry and materials to the render system, with which a renderer
 * registers in Awake() and from which it leaves in its destructor. Meshes and materials start out
 * shared; asking for an editable one replaces the shared pointer with a private copy and remembers
 * its address, so later calls return the same copy. What is drawn and its bounds come from the
 * object's MeshFilter or TextMesh, looked up once per change of its components.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"

#include <algorithm>

namespace engine {

ROTOR_REFLECT(MeshFilter) {
    ROTOR_FIELD(sharedMesh, "the geometry, a mesh resource");
}

ROTOR_REFLECT(MeshRenderer) {
    ROTOR_FIELD(sharedMaterials, "material i draws sub-mesh i");
    ROTOR_FIELD(batchStatic, "merged with other static geometry of its material; the object must not move");
    ROTOR_FIELD(farIndexCounts, "per sub-mesh, how many of its first indices are drawn beyond farDistance");
    ROTOR_FIELD(farDistance,
                "metres from the camera to the bounds beyond which only the far indices are drawn");
}

Mesh* MeshFilter::mesh() {
    // A differing address means sharedMesh was never copied or has been replaced since, so a fresh
    // copy is made. Without any mesh an empty one is created, so the result is not null.
    if (!sharedMesh || sharedMesh.get() != ownCopy_) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        ownCopy_ = sharedMesh.get();
    }
    return sharedMesh.get();
}

MeshRenderer::~MeshRenderer() {
    // Still null when Awake() never ran, in which case there is nothing to leave.
    if (system_ != nullptr) {
        system_->RemoveRenderer(this);
    }
}

void MeshRenderer::Awake() {
    system_ = &world().GetSystem<RenderSystem>();
    system_->AddRenderer(this);
}

// Leaves instanced_ alone: the next material() call sees that the slot's address no longer matches
// and copies the new material.
void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty()) {
        sharedMaterials.push_back(std::move(material));
    } else {
        sharedMaterials[0] = std::move(material);
    }
}

Material* MeshRenderer::Instance(size_t i) {
    // Covers both a missing slot and a slot holding null.
    if (i >= sharedMaterials.size() || !sharedMaterials[i]) {
        return nullptr;
    }
    if (i >= instanced_.size()) {
        instanced_.resize(i + 1, nullptr);
    }
    // A slot holds an own copy until something else is assigned to it.
    if (instanced_[i] != sharedMaterials[i].get()) {
        // Only this slot moves to the copy; other holders of the original keep it unchanged.
        auto copy = std::make_shared<Material>(*sharedMaterials[i]);
        copy->name = sharedMaterials[i]->name + " (Instance)";
        sharedMaterials[i] = std::move(copy);
        instanced_[i] = sharedMaterials[i].get();
    }
    return sharedMaterials[i].get();
}

Material* MeshRenderer::material() {
    return Instance(0);
}

// Empty slots yield null entries, so entry i still belongs to sub-mesh i.
std::vector<Material*> MeshRenderer::materials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < sharedMaterials.size(); ++i) {
        out.push_back(Instance(i));
    }
    return out;
}

void MeshRenderer::RefreshLookups() const {
    const uint64_t version = gameObject().componentsVersion();
    // lookedUp_ starts at UINT64_MAX, which makes the first call look up. The cached raw pointers
    // are reused only while the version is unchanged, so read them through meshFilter() and
    // textMesh() rather than directly.
    if (version != lookedUp_) {
        filter_ = GetComponent<MeshFilter>();
        text_ = GetComponent<TextMesh>();
        lookedUp_ = version;
    }
}

MeshFilter* MeshRenderer::meshFilter() const {
    RefreshLookups();
    return filter_;
}

TextMesh* MeshRenderer::textMesh() const {
    RefreshLookups();
    return text_;
}

const Mesh* MeshRenderer::drawnMesh() const {
    // A MeshFilter with no mesh assigned does not block the text: the search goes on to the
    // TextMesh.
    if (const MeshFilter* f = meshFilter(); f != nullptr && f->sharedMesh) {
        return f->sharedMesh.get();
    }
    if (TextMesh* t = textMesh(); t != nullptr) {
        return &t->BuiltMesh();
    }
    return nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = drawnMesh();
    if (m == nullptr) {
        return Bounds(transform().position(), Vec3::Zero());
    }
    // Uses the object's current placement on each call, so the result follows a moving object
    // without any caching.
    return m->bounds().Transformed(transform().localToWorldMatrix());
}

} // namespace engine
