#pragma once
// Triangle meshes: positions in metres, normals, vertex colours, texture coordinates and one index list per
// sub-mesh (each sub-mesh is drawn with its own material). Triangles are wound clockwise seen from their
// front, as the engine's left-handed axes make Vec3::Cross(b - a, c - a) point out of the front face.

#include "engine/core/Asset.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Matrix4.h"
#include "engine/render/Bounds.h"
#include "engine/render/RenderResource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Width of the indices a backend uploads: 16 bits while every vertex can be reached with them.
enum class IndexFormat { UInt16, UInt32 };

class Mesh;

// One mesh placed by a transform, for Mesh::Combine.
struct CombineInstance {
    const Mesh* mesh = nullptr;              // source geometry
    Matrix4 transform = Matrix4::Identity(); // source space to the combined mesh's space
};

class Mesh : public RenderResource, public Asset {
public:
    std::string name; // for logs and inspection

    // Positions, metres.
    const std::vector<Vec3>& vertices() const { return vertices_; }
    // Unit normals, one per vertex or none.
    const std::vector<Vec3>& normals() const { return normals_; }
    // Vertex colours, one per vertex or none.
    const std::vector<Color>& colors() const { return colors_; }
    // Texture coordinates, one per vertex or none.
    const std::vector<Vec2>& uv() const { return uv_; }
    // Whether the mesh has texture coordinates; kept once the lists are freed.
    bool hasUV() const { return released_ ? releasedUV_ : !uv_.empty(); }
    // Number of vertices.
    int vertexCount() const { return released_ ? releasedVertices_ : static_cast<int>(vertices_.size()); }

    // Positions in metres; the bounds follow.
    void SetVertices(std::vector<Vec3> vertices);
    // Unit normals, one per vertex or none.
    void SetNormals(std::vector<Vec3> normals);
    // Vertex colours, one per vertex or none (then white).
    void SetColors(std::vector<Color> colors);
    // Texture coordinates, one per vertex or none (then zero); (0, 0) is the bottom-left of a texture.
    void SetUV(std::vector<Vec2> uv);

    // Number of index lists.
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Grows or shrinks the list of sub-meshes; new ones are empty.
    void SetSubMeshCount(int count);
    // Three indices per triangle for one sub-mesh; the sub-mesh list grows to reach subMesh.
    void SetTriangles(std::vector<uint32_t> indices, int subMesh = 0);
    // Indices of one sub-mesh; empty when there is no such sub-mesh.
    const std::vector<uint32_t>& triangles(int subMesh = 0) const;
    // Indices over all sub-meshes.
    int indexCount() const;
    // Indices of one sub-mesh; 0 when there is no such sub-mesh.
    int indexCount(int subMesh) const;
    // 16 bits up to 65536 vertices, 32 beyond.
    IndexFormat indexFormat() const {
        return vertexCount() <= 65536 ? IndexFormat::UInt16 : IndexFormat::UInt32;
    }

    // Whether the lists stay in memory once a drawing backend holds its own copy of the mesh. Geometry that
    // nothing reads back (the city's merged tiles) is marked not readable: the render system then frees the
    // lists after the upload, keeping the counts and bounds. Setting vertices or triangles again fills the
    // mesh anew; it is then drawn once all its lists are set again.
    bool isReadable() const { return readable_; }
    void MarkNoLongerReadable() { readable_ = false; }
    // True once the lists were freed.
    bool released() const { return released_; }
    // Frees the lists of a mesh that is not readable; nothing for a readable one.
    void ReleaseCpuCopy();

    // Box around every vertex, metres in mesh space.
    const Bounds& bounds() const { return bounds_; }
    // Per-vertex normals averaged from the faces around each vertex.
    void RecalculateNormals();
    // Empties every list.
    void Clear();

    // Empty string when the lists agree in size, indices reach existing vertices and come in threes;
    // otherwise what is wrong, naming the mesh.
    std::string Validate() const;

    // Adds another mesh's geometry placed by transform; its sub-mesh i extends this mesh's sub-mesh i, or,
    // with onlySubMesh set, just that sub-mesh extends sub-mesh 0. Missing attributes on either side are
    // filled with defaults (normal up, white, uv zero).
    void Append(const Mesh& other, const Matrix4& transform, int onlySubMesh = -1);
    // One mesh made of many placed meshes (static batching of city geometry).
    static Mesh Combine(const std::vector<CombineInstance>& instances);

    // Box of the given size centred on the origin, with per-face normals and uvs 0..1 on each face.
    static Mesh Box(const Vec3& size = Vec3::One());
    // Upright cylinder (along y) centred on the origin, with caps.
    static Mesh Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // Sphere centred on the origin; uv wraps once around the equator.
    static Mesh Sphere(float radius = 0.5f, int longitudeSegments = 24, int latitudeSegments = 16);
    // Rectangle in the xy plane centred on the origin, facing -z (towards a default camera behind it).
    static Mesh Quad(float width = 1.0f, float height = 1.0f);
    // Flat round disc in the xz plane centred on the origin, facing up; uv maps its square hull to 0..1.
    static Mesh Disc(float radius = 0.5f, int segments = 32);

private:
    void RecalculateBounds();

    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Color> colors_;
    std::vector<Vec2> uv_;
    std::vector<std::vector<uint32_t>> subMeshes_ = std::vector<std::vector<uint32_t>>(1);
    Bounds bounds_;
    bool readable_ = true;
    bool released_ = false;
    int releasedVertices_ = 0;             // vertex count when the lists were freed
    bool releasedUV_ = false;              // whether it had texture coordinates then
    std::vector<int> releasedIndexCounts_; // index count of each sub-mesh when the lists were freed
};

} // namespace engine
