/*
 * Gathers faces in four vertex arrays that run in parallel, plus one list of triangle indices.
 * Quads and triangles bring their own vertices, which keeps their edges hard, while AddVertex and
 * AddFace let faces share them. The box methods all build on AddQuad, so the winding is settled
 * there. TakeMesh ends a round by moving everything into a mesh, after which indices start from 0
 * again.
 */
#include "game/world/MeshBuffer.h"

namespace game {

using engine::Color;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// Splits the face along the diagonal from corner 0 to corner 2, so the corners should be flat and
// convex. With 8 vertices already stored, the triangles are 8, 9, 10 and 8, 10, 11, or the same
// two reversed when the first three corners wind against normal.
void MeshBuffer::AddQuad(const Vec3 (&corners)[4], const Vec3& normal, const Color& color,
                         const Vec2 (&uv)[4]) {
    const auto base = static_cast<uint32_t>(positions_.size());
    for (int i = 0; i < 4; ++i) {
        positions_.push_back(corners[i]);
        normals_.push_back(normal);
        colors_.push_back(color);
        uv_.push_back(uv[i]);
    }
    // The engine's front faces wind so that Cross(b - a, c - a) points out of them.
    const bool along = Vec3::Dot(Vec3::Cross(corners[1] - corners[0], corners[2] - corners[0]), normal) >= 0;
    if (along) {
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        indices_.insert(indices_.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

// Like AddQuad, it accepts corners in either direction; a triangle without area keeps the given
// order.
void MeshBuffer::AddTriangle(const Vec3 (&corners)[3], const Vec3& normal, const Color& color,
                             const Vec2 (&uv)[3]) {
    const auto base = static_cast<uint32_t>(positions_.size());
    for (int i = 0; i < 3; ++i) {
        positions_.push_back(corners[i]);
        normals_.push_back(normal);
        colors_.push_back(color);
        uv_.push_back(uv[i]);
    }
    const bool along = Vec3::Dot(Vec3::Cross(corners[1] - corners[0], corners[2] - corners[0]), normal) >= 0;
    if (along) {
        indices_.insert(indices_.end(), {base, base + 1, base + 2});
    } else {
        indices_.insert(indices_.end(), {base, base + 2, base + 1});
    }
}

// Adding to all four arrays together keeps one index valid for each of them. The returned index
// holds only until TakeMesh.
uint32_t MeshBuffer::AddVertex(const Vec3& position, const Vec3& normal, const Color& color, const Vec2& uv) {
    positions_.push_back(position);
    normals_.push_back(normal);
    colors_.push_back(color);
    uv_.push_back(uv);
    return static_cast<uint32_t>(positions_.size() - 1);
}

// The indices must belong to vertices already in the buffer. outward only decides the winding;
// shading uses the normals stored with the vertices.
void MeshBuffer::AddFace(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
    const Vec3& pa = positions_[a];
    const bool along = Vec3::Dot(Vec3::Cross(positions_[b] - pa, positions_[c] - pa), outward) >= 0;
    if (along) {
        indices_.insert(indices_.end(), {a, b, c});
    } else {
        indices_.insert(indices_.end(), {a, c, b});
    }
}

// With uvMetres 4, a wall 8 m wide from height 0 to 12 gets u from 0 to 2 and v from 0 to 3, and a
// box stacked on it continues at v 3. uvMetres must not be zero. A sides value of 5 draws just the
// south and north walls.
void MeshBuffer::AddBoxSides(const Vec3& lo, const Vec3& hi, const Color& color, float uvMetres,
                             unsigned sides) {
    const float s = 1.0f / uvMetres;
    const float v0 = lo.y * s;
    const float v1 = hi.y * s;
    const float w = (hi.x - lo.x) * s;
    const float d = (hi.z - lo.z) * s;
    // South (-z), east (+x), north (+z) and west (-x) walls, each from its left corner seen from outside.
    if (sides & 1u) {
        AddQuad({{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}},
                Vec3::Back(), color, {{0, v0}, {0, v1}, {w, v1}, {w, v0}});
    }
    if (sides & 2u) {
        AddQuad({{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}},
                Vec3::Right(), color, {{0, v0}, {0, v1}, {d, v1}, {d, v0}});
    }
    if (sides & 4u) {
        AddQuad({{hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}},
                Vec3::Forward(), color, {{0, v0}, {0, v1}, {w, v1}, {w, v0}});
    }
    if (sides & 8u) {
        AddQuad({{lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}},
                Vec3::Left(), color, {{0, v0}, {0, v1}, {d, v1}, {d, v0}});
    }
}

void MeshBuffer::AddTop(float x0, float z0, float x1, float z1, float y, const Color& color) {
    AddQuad({{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}}, Vec3::Up(), color,
            {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
}

// The helper at scales corner signs by the half size before turning them: for size 2, 4, 6, at(1,
// 1, 1) is the centre plus the rotated vector 1, 2, 3. Normals get the same rotation, so AddQuad's
// winding test still holds.
void MeshBuffer::AddOrientedBox(const Vec3& center, const Vec3& size, const Quat& rotation,
                                const Color& color) {
    const Vec3 h = size * 0.5f;
    auto at = [&](float x, float y, float z) { return center + rotation * Vec3{x * h.x, y * h.y, z * h.z}; };
    const Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    AddQuad({at(-1, -1, -1), at(-1, 1, -1), at(1, 1, -1), at(1, -1, -1)}, rotation * Vec3::Back(), color, uv);
    AddQuad({at(1, -1, -1), at(1, 1, -1), at(1, 1, 1), at(1, -1, 1)}, rotation * Vec3::Right(), color, uv);
    AddQuad({at(1, -1, 1), at(1, 1, 1), at(-1, 1, 1), at(-1, -1, 1)}, rotation * Vec3::Forward(), color, uv);
    AddQuad({at(-1, -1, 1), at(-1, 1, 1), at(-1, 1, -1), at(-1, -1, -1)}, rotation * Vec3::Left(), color, uv);
    AddQuad({at(-1, 1, -1), at(-1, 1, 1), at(1, 1, 1), at(1, 1, -1)}, rotation * Vec3::Up(), color, uv);
}

std::shared_ptr<engine::Mesh> MeshBuffer::TakeMesh(std::string name, bool withUV) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = std::move(name);
    mesh->SetVertices(std::move(positions_));
    mesh->SetNormals(std::move(normals_));
    mesh->SetColors(std::move(colors_));
    if (withUV) {
        mesh->SetUV(std::move(uv_));
    }
    mesh->SetTriangles(std::move(indices_));
    // A moved-from vector has no guaranteed content, so each is cleared before reuse. This also
    // drops the texture coordinates when withUV is false.
    positions_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    indices_.clear();
    return mesh;
}

} // namespace game
