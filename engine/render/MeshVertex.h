#pragma once
// The vertex layout meshes are uploaded in, 28 bytes a vertex: position as three floats (metres), the unit
// normal packed into 10 signed bits a component (GL_INT_2_10_10_10_REV, normalised), the colour as four
// bytes (normalised) and the texture coordinates as two floats. The coordinates stay floats because the
// city's streets and water repeat their textures hundreds of times across the map, far past what half floats
// or normalised shorts hold exactly. A mesh without coordinates uploads only the first 20 bytes of each
// vertex, and the shader reads its coordinates as the constant (0, 0). A software renderer keeps every vertex
// buffer in system memory, so the layout's size is memory the game keeps for as long as the mesh is drawn.

#include "engine/math/MathUtil.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Mesh;

struct MeshVertex {
    float position[3]; // metres, mesh space
    uint32_t normal;   // PackNormal
    uint8_t color[4];  // red, green, blue, alpha: 0..255 for 0..1
    float uv[2];       // texture coordinates; last, so a layout without them stops before
};
static_assert(sizeof(MeshVertex) == 28);
static_assert(offsetof(MeshVertex, uv) == 20);

// A unit vector as x, y, z in the low 30 bits, 10 signed bits each, scaled by 511; components outside
// [-1, 1] are clamped.
uint32_t PackNormal(const Vec3& normal);
// The vector a GPU reads from PackNormal's bits (each component c / 511, at least -1).
Vec3 UnpackNormal(uint32_t packed);

// Bytes a vertex of the mesh takes as uploaded: the whole MeshVertex, or 20 without texture coordinates.
size_t VertexStride(const Mesh& mesh);
// The mesh's vertices in the upload layout, VertexStride bytes each: normals up and colours white where the
// mesh has none.
std::vector<uint8_t> PackVertices(const Mesh& mesh);
// Bytes of the mesh's vertices and indices as uploaded (16-bit indices where they reach every vertex).
size_t UploadBytes(const Mesh& mesh);

} // namespace engine
