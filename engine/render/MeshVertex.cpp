/*
 * Turns a mesh's separate lists into one interleaved byte buffer for upload and computes the
 * upload size. VertexStride() decides whether uvs are included, and both PackVertices() and
 * UploadBytes() build on it, so they agree on the layout.
 */
#include "engine/render/MeshVertex.h"

#include "engine/render/Mesh.h"
#include "engine/render/RenderPlan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Scales to -511..511 and keeps the low 10 bits in two's complement: 1 becomes 0x1FF and -1
// becomes 0x201.
uint32_t PackComponent(float v) {
    const auto c = static_cast<int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f));
    return static_cast<uint32_t>(c) & 0x3FFu;
}

float UnpackComponent(uint32_t bits) {
    // Sign-extend the 10-bit field.
    const int32_t c = static_cast<int32_t>(bits << 22) >> 22;
    // The field can also hold -512, which would give slightly less than -1; the maximum cuts that
    // off.
    return std::max(static_cast<float>(c) / 511.0f, -1.0f);
}

} // namespace

uint32_t PackNormal(const Vec3& normal) {
    // x takes bits 0-9, y 10-19 and z 20-29, with the top two left zero; (0, 1, 0) packs to
    // 0x7FC00.
    return PackComponent(normal.x) | (PackComponent(normal.y) << 10) | (PackComponent(normal.z) << 20);
}

Vec3 UnpackNormal(uint32_t packed) {
    return {UnpackComponent(packed & 0x3FFu), UnpackComponent((packed >> 10) & 0x3FFu),
            UnpackComponent((packed >> 20) & 0x3FFu)};
}

size_t VertexStride(const Mesh& mesh) {
    // Without uvs a vertex ends where uv begins, so every other field of MeshVertex must stay
    // ahead of uv.
    return mesh.hasUV() ? sizeof(MeshVertex) : offsetof(MeshVertex, uv);
}

// Needs the lists in memory, so it has to run before ReleaseCpuCopy(). Each attribute list must be
// empty or as long as the positions, which Mesh::Validate() checks.
std::vector<uint8_t> PackVertices(const Mesh& mesh) {
    const auto& pos = mesh.vertices();
    const auto& nrm = mesh.normals();
    const auto& col = mesh.colors();
    const auto& uv = mesh.uv();
    const uint32_t up = PackNormal(Vec3::Up());
    const size_t stride = VertexStride(mesh);
    std::vector<uint8_t> out(pos.size() * stride);
    for (size_t i = 0; i < pos.size(); ++i) {
        MeshVertex v;
        const uint32_t c = col.empty() ? 0xFFFFFFFFu : PackColor(col[i]);
        const Vec2 t = uv.empty() ? Vec2{} : uv[i];
        v.position[0] = pos[i].x;
        v.position[1] = pos[i].y;
        v.position[2] = pos[i].z;
        v.normal = nrm.empty() ? up : PackNormal(nrm[i]);
        std::memcpy(v.color, &c, 4);
        v.uv[0] = t.x;
        v.uv[1] = t.y;
        // Copies just the first stride bytes, which leaves the uv out when the mesh has none.
        std::memcpy(&out[i * stride], &v, stride);
    }
    return out;
}

// Works from counts that survive a release, so it also holds for a freed mesh. A Box() takes 24
// strides plus 36 * 2 = 72 index bytes.
size_t UploadBytes(const Mesh& mesh) {
    const size_t indexSize = mesh.indexFormat() == IndexFormat::UInt16 ? 2 : 4;
    return static_cast<size_t>(mesh.vertexCount()) * VertexStride(mesh) +
           static_cast<size_t>(mesh.indexCount()) * indexSize;
}

} // namespace engine
