/*
 * Sorts sub-meshes into open batches by material, layer and ground cell, appending their geometry
 * to one mesh per batch. Add finds or opens the batch through a map of indices into the batch
 * list, and Build hands the list over.
 */
#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

constexpr int kMaxBatchVertices = 65536;

} // namespace

StaticBatcher::StaticBatcher(float cellSize) : cellSize_(std::max(cellSize, 1.0f)) {}

void StaticBatcher::Add(const Mesh& mesh, int subMesh, const Material* material, const Matrix4& world,
                        int layer) {
    if (material == nullptr || mesh.triangles(subMesh).empty()) {
        return;
    }
    const Vec3 centre = mesh.bounds().Transformed(world).center;
    const Key key{material, layer, static_cast<int>(std::floor(centre.x / cellSize_)),
                  static_cast<int>(std::floor(centre.z / cellSize_))};
    auto it = open_.find(key);
    // The whole mesh's vertex count is tested, even for one sub-mesh: 65000 + 600 passes 65536, so
    // a new batch takes over the key.
    if (it == open_.end() ||
        batches_[it->second].mesh->vertexCount() + mesh.vertexCount() > kMaxBatchVertices) {
        Batch b;
        b.mesh = std::make_shared<Mesh>();
        b.mesh->name = "static batch";
        b.material = material;
        b.layer = layer;
        batches_.push_back(std::move(b));
        it = open_.insert_or_assign(key, batches_.size() - 1).first;
    }
    batches_[it->second].mesh->Append(mesh, world, subMesh);
}

std::vector<StaticBatcher::Batch> StaticBatcher::Build() {
    open_.clear();
    return std::exchange(batches_, {});
}

} // namespace engine
