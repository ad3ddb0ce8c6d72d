// Meshes as they are uploaded: normals packed into 10 signed bits a component come back within one step and
// keep zero components exact, positions and texture coordinates stay exact however far out the city reaches,
// colours stay within half a byte step, missing attributes take their defaults, a mesh without texture
// coordinates uploads none, and the upload size counts 16-bit indices only while they reach every vertex.

#include "engine/render/MeshVertex.h"

#include "engine/render/Mesh.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Vertex i of packed bytes laid out stride bytes a vertex.
MeshVertex VertexAt(const std::vector<uint8_t>& bytes, size_t stride, size_t i) {
    MeshVertex v{};
    std::memcpy(&v, &bytes[i * stride], stride);
    return v;
}

} // namespace

TEST(MeshVertices, PackedNormalsComeBackWithinOneStepAndAxesExactly) {
    const Vec3 normals[] = {Vec3::Up(),
                            Vec3::Down(),
                            Vec3::Left(),
                            Vec3::Right(),
                            Vec3::Forward(),
                            Vec3::Back(),
                            Vec3{1, 1, 1}.Normalized(),
                            Vec3{-1, 0.6f, 0}.Normalized(),
                            Vec3{0, 2.2f, -1.9f}.Normalized(),
                            Vec3{0.267f, -0.535f, 0.802f}};
    for (const Vec3& n : normals) {
        const Vec3 back = UnpackNormal(PackNormal(n));
        EXPECT_NEAR(back.x, n.x, 0.5f / 511 + 1e-6f) << n.x << ", " << n.y << ", " << n.z;
        EXPECT_NEAR(back.y, n.y, 0.5f / 511 + 1e-6f) << n.x << ", " << n.y << ", " << n.z;
        EXPECT_NEAR(back.z, n.z, 0.5f / 511 + 1e-6f) << n.x << ", " << n.y << ", " << n.z;
    }
    // Flat faces light exactly as before: their normals have zero components.
    EXPECT_EQ(UnpackNormal(PackNormal(Vec3::Left())), Vec3::Left());
    EXPECT_EQ(UnpackNormal(PackNormal(Vec3::Up())), Vec3::Up());
    // Components past a unit vector's are clamped rather than wrapped into the neighbouring field.
    EXPECT_EQ(UnpackNormal(PackNormal({2, -3, 0})), Vec3(1, -1, 0));
}

TEST(MeshVertices, UploadedVerticesKeepPositionsAndCoordinatesExactAndColoursWithinAByteStep) {
    Mesh m;
    // Corners at the rim of the ground, and street coordinates that repeat hundreds of times.
    m.SetVertices({{4375.25f, -9, 12999.5f}, {-13000, 0.15f, 0.001f}});
    m.SetNormals({Vec3::Up(), Vec3{0, 0.6f, 0.8f}});
    m.SetColors({Color{0.2f, 0.4f, 0.6f, 1}, Color{1, 0.5f, 0, 0.25f}});
    m.SetUV({{218.75f, -650.05f}, {0.001f, 1e-4f}});
    const std::vector<uint8_t> bytes = PackVertices(m);
    ASSERT_EQ(bytes.size(), 2 * sizeof(MeshVertex));
    const MeshVertex v[2] = {VertexAt(bytes, sizeof(MeshVertex), 0), VertexAt(bytes, sizeof(MeshVertex), 1)};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Vec3(v[i].position[0], v[i].position[1], v[i].position[2]), m.vertices()[i]);
        EXPECT_EQ(v[i].uv[0], m.uv()[i].x);
        EXPECT_EQ(v[i].uv[1], m.uv()[i].y);
        const Color c = Color::FromBytes(v[i].color[0], v[i].color[1], v[i].color[2], v[i].color[3]);
        const Color& want = m.colors()[i];
        for (float d : {c.r - want.r, c.g - want.g, c.b - want.b, c.a - want.a}) {
            EXPECT_LE(std::fabs(d), 0.5f / 255 + 1e-6f);
        }
    }
    EXPECT_NEAR(UnpackNormal(v[1].normal).z, 0.8f, 0.5f / 511 + 1e-6f);

    Mesh bare;
    bare.SetVertices({{1, 2, 3}});
    const std::vector<uint8_t> bareBytes = PackVertices(bare);
    ASSERT_EQ(bareBytes.size(), 20u) << "position, normal and colour; no room for coordinates it has none of";
    const MeshVertex d = VertexAt(bareBytes, 20, 0);
    EXPECT_EQ(Vec3(d.position[0], d.position[1], d.position[2]), Vec3(1, 2, 3));
    EXPECT_EQ(UnpackNormal(d.normal), Vec3::Up());
    EXPECT_EQ(d.color[0] & d.color[1] & d.color[2] & d.color[3], 255) << "white";
}

TEST(MeshVertices, UploadSizeCountsSixteenBitIndicesOnlyWhileTheyReachEveryVertex) {
    const Mesh box = Mesh::Box();
    EXPECT_EQ(UploadBytes(box), 24 * sizeof(MeshVertex) + 36 * 2);
    Mesh wide;
    wide.SetVertices(std::vector<Vec3>(65537));
    wide.SetTriangles({0, 1, 65536});
    EXPECT_EQ(UploadBytes(wide), 65537 * 20 + 3 * 4) << "no texture coordinates: 20 bytes a vertex";
    Mesh plain = Mesh::Box();
    plain.SetUV({});
    EXPECT_EQ(UploadBytes(plain), 24 * 20 + 36 * 2) << "no texture coordinates: 20 bytes a vertex";
    for (Mesh freed : {Mesh::Box(), plain}) {
        const size_t held = UploadBytes(freed);
        freed.MarkNoLongerReadable();
        freed.ReleaseCpuCopy();
        EXPECT_EQ(UploadBytes(freed), held) << "counted from the sizes and layout kept after the lists went";
    }
}
