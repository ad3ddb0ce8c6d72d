/*
 * Checks how meshes are built, edited, combined and indexed, through the lists and counters a mesh
 * exposes. The builder and combine tests share one winding check, which uses the triangle indices
 * directly, so they call Validate before it. The editing tests change a mesh step by step and read
 * the effect in its version, its id or the text Validate returns, so the order of their steps
 * matters.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Every triangle's clockwise-from-the-front normal agrees with the vertex normals of its corners.
void ExpectOutwardWinding(const Mesh& m) {
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto& t = m.triangles();
    // A failed ASSERT leaves only this helper, not the calling test, but it does so before the
    // loop could read past the end of the list.
    ASSERT_EQ(t.size() % 3, 0u);
    for (size_t i = 0; i < t.size(); i += 3) {
        // Corners (0,0,0), (0,1,0), (1,0,0) give (0,1,0) x (1,0,0) = (0,0,-1), which points at a
        // viewer looking along +z, who sees them run clockwise.
        const Vec3 face = Vec3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        if (face.Length() < 1e-6f) {
            continue; // degenerate triangles at a sphere's poles
        }
        // The sum is left unnormalised because only the sign of the dot product is tested.
        const Vec3 avg = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
        EXPECT_GT(Vec3::Dot(face, avg), 0) << m.name << " triangle " << i / 3;
    }
}

} // namespace

TEST(MeshBuilders, FrontFacesAreClockwiseAndBoundsFit) {
    struct Case {
        Mesh mesh;
        Vec3 size;
    };
    Case cases[] = {
        {Mesh::Box({2, 4, 6}), {2, 4, 6}},   {Mesh::Cylinder(1, 3, 16), {2, 3, 2}},
        {Mesh::Sphere(2, 16, 8), {4, 4, 4}}, {Mesh::Quad(3, 1), {3, 1, 0}},
        {Mesh::Disc(1.5f, 64), {3, 0, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.mesh.Validate().empty()) << c.mesh.Validate();
        ExpectOutwardWinding(c.mesh);
        EXPECT_NEAR(c.mesh.bounds().size().x, c.size.x, 1e-3f) << c.mesh.name;
        EXPECT_NEAR(c.mesh.bounds().size().y, c.size.y, 1e-3f) << c.mesh.name;
        EXPECT_NEAR(c.mesh.bounds().size().z, c.size.z, 1e-2f) << c.mesh.name;
    }
    // The quad faces a camera behind it, looking along +z.
    EXPECT_EQ(Mesh::Quad().normals()[0], Vec3::Back());
}

TEST(MeshEditing, ChangesBumpTheVersionAndValidateNamesTheFault) {
    Mesh m = Mesh::Box();
    m.name = "crate";
    const uint32_t v0 = m.version();
    // A box has 24 vertices, so a list of 3 colours cannot match them.
    m.SetColors(std::vector<Color>(3, Color::Red()));
    EXPECT_GT(m.version(), v0);
    EXPECT_NE(m.Validate().find("crate"), std::string::npos);
    EXPECT_NE(m.Validate().find("colours"), std::string::npos);

    // The colours go first, so that only the triangles are at fault; index 99 is past the box's
    // last vertex, 23.
    m.SetColors({});
    m.SetTriangles({0, 1, 99});
    EXPECT_NE(m.Validate().find("vertex 99"), std::string::npos);
    m.SetTriangles({0, 1});
    EXPECT_NE(m.Validate().find("multiple of 3"), std::string::npos);
}

TEST(MeshEditing, CopiesAreNewResources) {
    Mesh a = Mesh::Box();
    Mesh b = a;
    EXPECT_NE(a.id(), b.id());
    const uint64_t id = b.id();
    // Assignment replaces the contents but keeps the target's id, so the version has to show that
    // they changed.
    b = Mesh::Quad();
    EXPECT_EQ(b.id(), id);
    EXPECT_GT(b.version(), a.version());
}

TEST(MeshCombine, PlacesCopiesAndKeepsWindingUnderMirrors) {
    const Mesh box = Mesh::Box();
    // The second scale multiplies out to -1 * 2 * 1 = -2; a negative product turns triangles
    // inside out unless Combine reverses their corners.
    const Mesh merged = Mesh::Combine({
        {&box, Matrix4::TRS({10, 0, 0}, Quat::Identity(), {1, 1, 1})},
        {&box, Matrix4::TRS({-10, 0, 0}, Quat::Euler(0, 90, 0), {-1, 2, 1})},
    });
    EXPECT_EQ(merged.vertexCount(), 2 * box.vertexCount());
    EXPECT_EQ(merged.indexCount(), 2 * box.indexCount());
    EXPECT_TRUE(merged.Validate().empty());
    ExpectOutwardWinding(merged);
    // A quarter turn about y leaves a unit box 1 wide, so the copy at -10 ends at -10.5; its y
    // scale of 2 puts the top at 1.
    EXPECT_NEAR(merged.bounds().min().x, -10.5f, 1e-4f);
    EXPECT_NEAR(merged.bounds().max().x, 10.5f, 1e-4f);
    EXPECT_NEAR(merged.bounds().max().y, 1.0f, 1e-4f);
}

TEST(MeshCombine, FillsAttributesOneSideLacks) {
    Mesh bare;
    bare.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    bare.SetTriangles({0, 1, 2});
    Mesh coloured = bare;
    coloured.SetColors(std::vector<Color>(3, Color::Red()));
    Mesh m = bare;
    m.Append(coloured, Matrix4::Identity());
    ASSERT_EQ(m.colors().size(), 6u);
    // Vertices 0 to 2 come from the mesh without colours and are filled with white; 3 to 5 keep
    // the appended red.
    EXPECT_EQ(m.colors()[0], Color::White());
    EXPECT_EQ(m.colors()[5], Color::Red());
    EXPECT_TRUE(m.Validate().empty());
}

TEST(MeshIndices, WidenOnlyPastSixteenBits) {
    Mesh m;
    // The highest index of 65536 vertices is 65535, the largest that 16 bits hold; one more vertex
    // needs index 65536.
    m.SetVertices(std::vector<Vec3>(65536));
    EXPECT_EQ(m.indexFormat(), IndexFormat::UInt16);
    m.SetVertices(std::vector<Vec3>(65537));
    EXPECT_EQ(m.indexFormat(), IndexFormat::UInt32);
}
