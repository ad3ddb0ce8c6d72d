#pragma once
// Geometry that grows face by face before it becomes one engine mesh: flat-shaded faces with vertex colours
// and texture coordinates. The city merges thousands of boxes, roofs and trees into a few of these per tile.

#include "engine/math/MathUtil.h"
#include "engine/math/Quat.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class MeshBuffer {
public:
    // A flat face of four corners in order around its edge; the winding is chosen so its front faces along
    // normal. uv gives the texture coordinates of the corners in the same order.
    void AddQuad(const engine::Vec3 (&corners)[4], const engine::Vec3& normal, const engine::Color& color,
                 const engine::Vec2 (&uv)[4]);
    // A flat triangle, front facing along normal.
    void AddTriangle(const engine::Vec3 (&corners)[3], const engine::Vec3& normal, const engine::Color& color,
                     const engine::Vec2 (&uv)[3]);
    // One vertex for faces that share it (smooth shading); returns its index.
    uint32_t AddVertex(const engine::Vec3& position, const engine::Vec3& normal, const engine::Color& color,
                       const engine::Vec2& uv = {});
    // A triangle of vertices added before, wound so that its front faces towards outward.
    void AddFace(uint32_t a, uint32_t b, uint32_t c, const engine::Vec3& outward);
    // The upright sides of an axis-aligned box from lo to hi (metres), facing out; uv in metres divided by
    // uvMetres, v counted from y = 0 so floors line up across stacked boxes. sides picks the walls drawn: bit
    // 0 south (-z), 1 east (+x), 2 north (+z), 3 west (-x).
    void AddBoxSides(const engine::Vec3& lo, const engine::Vec3& hi, const engine::Color& color,
                     float uvMetres, unsigned sides = 0xF);
    // The top of an axis-aligned box: a rectangle at height y facing up, uv 0..1 across it.
    void AddTop(float x0, float z0, float x1, float z1, float y, const engine::Color& color);
    // Every face but the bottom of a box of the given size, turned by rotation about its centre.
    void AddOrientedBox(const engine::Vec3& center, const engine::Vec3& size, const engine::Quat& rotation,
                        const engine::Color& color);

    // Number of vertices so far.
    size_t vertexCount() const { return positions_.size(); }
    // Number of triangles so far.
    size_t triangleCount() const { return indices_.size() / 3; }
    bool empty() const { return indices_.empty(); }
    // The geometry as an engine mesh (this buffer is left empty); without texture coordinates unless withUV,
    // for surfaces whose material samples no texture.
    std::shared_ptr<engine::Mesh> TakeMesh(std::string name, bool withUV);

private:
    std::vector<engine::Vec3> positions_;
    std::vector<engine::Vec3> normals_;
    std::vector<engine::Color> colors_;
    std::vector<engine::Vec2> uv_;
    std::vector<uint32_t> indices_;
};

} // namespace game
