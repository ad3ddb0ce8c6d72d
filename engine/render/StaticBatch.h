#pragma once
// Static batching: geometry that never moves and shares a material is merged into a few large world-space
// meshes, one per material, layer and square cell of the ground plane (cells keep frustum culling useful),
// each kept under 65536 vertices so 16-bit indices serve. A city of thousands of boxes becomes tens of draw
// calls.

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace engine {

class StaticBatcher {
public:
    // One merged mesh, in world space (draw it with the identity matrix).
    struct Batch {
        std::shared_ptr<Mesh> mesh;         // merged geometry
        const Material* material = nullptr; // shared by every part
        int layer = 0;                      // shared by every part
    };

    // cellSize: edge of the square ground cells that batches never cross, metres.
    explicit StaticBatcher(float cellSize = 250);

    // Adds one sub-mesh placed in the world.
    void Add(const Mesh& mesh, int subMesh, const Material* material, const Matrix4& world, int layer);
    // The merged meshes, in the order their first part was added; the batcher is empty afterwards.
    std::vector<Batch> Build();

private:
    using Key = std::tuple<const Material*, int, int, int>; // material, layer, cell x, cell z
    float cellSize_;
    std::vector<Batch> batches_;
    std::map<Key, size_t> open_; // the batch still taking parts for each key
};

} // namespace engine
