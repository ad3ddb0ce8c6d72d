/*
 * Builds, edits, checks and merges triangle geometry held as parallel per-vertex lists plus one
 * index list per sub-mesh. The setters take their lists over by move without comparing sizes;
 * Validate() does that on request. ReleaseCpuCopy() can free the lists of a mesh marked not
 * readable, and counts then come from saved numbers until vertices, triangles, the sub-mesh count
 * or Clear() clear released_. The shape builders fill local lists and pass them to the same
 * setters, so bounds and change tracking need no extra steps there.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Appends a rectangle seen from outside with the given corners, as two clockwise triangles.
void AddQuad(std::vector<uint32_t>& out, uint32_t bottomLeft, uint32_t topLeft, uint32_t topRight,
             uint32_t bottomRight) {
    // Both triangles share the topLeft-bottomRight edge: corners 0, 1, 2, 3 give 0, 1, 3 and 1, 2,
    // 3. Swapping any two corners at a call site turns the face inside out.
    out.insert(out.end(), {bottomLeft, topLeft, bottomRight, topLeft, topRight, bottomRight});
}

} // namespace

// Clears released_ first, so vertexCount() reads the new list again instead of the saved count.
// The other lists stay as they are, so a different vertex count means setting normals, colours and
// uvs again too.
void Mesh::SetVertices(std::vector<Vec3> vertices) {
    released_ = false;
    vertices_ = std::move(vertices);
    RecalculateBounds();
    Touch();
}

// May be called before or after SetVertices, since sizes are not compared here. Leaves released_
// alone: normals by themselves do not bring a freed mesh back.
void Mesh::SetNormals(std::vector<Vec3> normals) {
    normals_ = std::move(normals);
    Touch();
}

void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    Touch();
}

void Mesh::SetUV(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetSubMeshCount(int count) {
    released_ = false;
    // A negative count acts as 0. Shrinking drops the last sub-meshes together with their indices.
    subMeshes_.resize(static_cast<size_t>(std::max(count, 0)));
    Touch();
}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
    if (subMesh < 0) {
        return;
    }
    // Leaving the released state makes the emptied lists count again, so after a release every
    // other sub-mesh has 0 indices until it is set too.
    released_ = false;
    if (subMesh >= subMeshCount()) {
        // Sub-meshes skipped over become empty lists: setting sub-mesh 3 on a mesh with one list
        // leaves 1 and 2 empty.
        subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    }
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
    Touch();
}

const std::vector<uint32_t>& Mesh::triangles(int subMesh) const {
    // The result is a reference, so the fallback has to outlive the call; one shared empty vector
    // serves every out-of-range request.
    static const std::vector<uint32_t> kEmpty;
    return subMesh >= 0 && subMesh < subMeshCount() ? subMeshes_[static_cast<size_t>(subMesh)] : kEmpty;
}

int Mesh::indexCount(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        return 0;
    }
    // The range check above also covers the saved counts: ReleaseCpuCopy() stores one per sub-mesh
    // and keeps the emptied lists in subMeshes_, so subMeshCount() stays the same after a release.
    return released_ ? releasedIndexCounts_[static_cast<size_t>(subMesh)]
                     : static_cast<int>(subMeshes_[static_cast<size_t>(subMesh)].size());
}

// Does nothing on a second call, which would otherwise overwrite the saved counts with zeros from
// the emptied lists. bounds_ is left untouched and so stays valid after the release.
void Mesh::ReleaseCpuCopy() {
    if (readable_ || released_) {
        return;
    }
    // The counts must be taken before the swaps below empty the lists.
    releasedVertices_ = static_cast<int>(vertices_.size());
    releasedUV_ = !uv_.empty();
    releasedIndexCounts_.clear();
    for (std::vector<uint32_t>& s : subMeshes_) {
        releasedIndexCounts_.push_back(static_cast<int>(s.size()));
        // Swapping with a temporary gives the memory back when the temporary dies; clear() would
        // keep the capacity allocated.
        std::vector<uint32_t>().swap(s);
    }
    std::vector<Vec3>().swap(vertices_);
    std::vector<Vec3>().swap(normals_);
    std::vector<Color>().swap(colors_);
    std::vector<Vec2>().swap(uv_);
    released_ = true;
}

int Mesh::indexCount() const {
    if (released_) {
        int n = 0;
        for (int c : releasedIndexCounts_) {
            n += c;
        }
        return n;
    }
    size_t n = 0;
    for (const auto& s : subMeshes_) {
        n += s.size();
    }
    return static_cast<int>(n);
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        // With no vertex there is nothing to seed the minimum and maximum from, so the box goes
        // back to its default.
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box: x values 2 and
    // 5 give 2..5, not 0..5.
    Vec3 lo = vertices_[0];
    Vec3 hi = vertices_[0];
    for (const Vec3& v : vertices_) {
        lo = Vec3::Min(lo, v);
        hi = Vec3::Max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

// Sums face normals per vertex index over all sub-meshes, then normalises. Vertices that share a
// position but not an index are not merged, so split edges such as those of Box() stay hard, while
// a vertex used by two sub-meshes is smoothed across both.
void Mesh::RecalculateNormals() {
    std::vector<Vec3> n(vertices_.size());
    for (const auto& tris : subMeshes_) {
        // The i + 2 bound ignores one or two leftover indices at the end of a list.
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            uint32_t a = tris[i];
            uint32_t b = tris[i + 1];
            uint32_t c = tris[i + 2];
            // A triangle that reaches past the vertices is skipped whole, as reading its corners
            // would run off the list.
            if (a >= n.size() || b >= n.size() || c >= n.size()) {
                continue;
            }
            // The unnormalised cross product weights each face by its area.
            Vec3 face = Vec3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += face;
            n[b] += face;
            n[c] += face;
        }
    }
    for (Vec3& v : n) {
        v = v.Normalized();
    }
    SetNormals(std::move(n));
}

void Mesh::Clear() {
    released_ = false;
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    // Leaves one empty sub-mesh, the same state as a newly made mesh, so sub-mesh 0 exists. The
    // name and the readable flag are kept.
    subMeshes_.assign(1, {});
    bounds_ = Bounds();
    Touch();
}

// Stops at the first problem found. Empty attribute lists are accepted because attributes are
// optional, and a mesh whose lists have just been freed passes, as every list is then empty.
std::string Mesh::Validate() const {
    const std::string who = "mesh '" + name + "': ";
    size_t n = vertices_.size();
    if (!normals_.empty() && normals_.size() != n) {
        return who + std::to_string(normals_.size()) + " normals for " + std::to_string(n) + " vertices";
    }
    if (!colors_.empty() && colors_.size() != n) {
        return who + std::to_string(colors_.size()) + " colours for " + std::to_string(n) + " vertices";
    }
    if (!uv_.empty() && uv_.size() != n) {
        return who + std::to_string(uv_.size()) + " uvs for " + std::to_string(n) + " vertices";
    }
    for (size_t s = 0; s < subMeshes_.size(); ++s) {
        const auto& tris = subMeshes_[s];
        if (tris.size() % 3 != 0) {
            return who + "sub-mesh " + std::to_string(s) + " has " + std::to_string(tris.size()) +
                   " indices, not a multiple of 3";
        }
        for (uint32_t i : tris) {
            if (i >= n) {
                return who + "sub-mesh " + std::to_string(s) + " uses vertex " + std::to_string(i) + " of " +
                       std::to_string(n);
            }
        }
    }
    return {};
}

// Copies all of the other mesh's vertices, even when onlySubMesh picks a part of its triangles, so
// that its indices need just one constant offset. If onlySubMesh does not exist there, vertices
// are added but no triangles.
void Mesh::Append(const Mesh& other, const Matrix4& transform, int onlySubMesh) {
    // Taken before anything is added: base is both the index offset for the new triangles and the
    // length to which this side's attributes are padded.
    const size_t base = vertices_.size();
    const size_t add = other.vertices_.size();
    // An attribute either side has is kept for every vertex, filled with defaults where a side lacked it.
    const bool withNormals = !normals_.empty() || !other.normals_.empty();
    const bool withColors = !colors_.empty() || !other.colors_.empty();
    const bool withUv = !uv_.empty() || !other.uv_.empty();
    // Normals need the inverse transpose to stay perpendicular to their surface under uneven
    // scale; the result is normalised again below because scale changes its length.
    const Matrix4 normalMatrix = transform.Inverse().Transpose();
    vertices_.reserve(base + add);
    for (const Vec3& v : other.vertices_) {
        vertices_.push_back(transform.MultiplyPoint3x4(v));
    }
    if (withNormals) {
        // Pads this side up to its old vertex count first, so that the normals pushed next line up
        // with the vertices just added. Colours and uvs follow the same pattern.
        normals_.resize(base, Vec3::Up());
        for (size_t i = 0; i < add; ++i) {
            normals_.push_back(i < other.normals_.size()
                                   ? normalMatrix.MultiplyVector(other.normals_[i]).Normalized()
                                   : Vec3::Up());
        }
    }
    if (withColors) {
        colors_.resize(base, Color::White());
        for (size_t i = 0; i < add; ++i) {
            colors_.push_back(i < other.colors_.size() ? other.colors_[i] : Color::White());
        }
    }
    if (withUv) {
        uv_.resize(base, Vec2{});
        for (size_t i = 0; i < add; ++i) {
            uv_.push_back(i < other.uv_.size() ? other.uv_[i] : Vec2{});
        }
    }

    // A mirroring transform turns clockwise triangles anticlockwise; swapping two corners restores the
    // winding.
    const Vec3 cx{transform.At(0, 0), transform.At(1, 0), transform.At(2, 0)};
    const Vec3 cy{transform.At(0, 1), transform.At(1, 1), transform.At(2, 1)};
    const Vec3 cz{transform.At(0, 2), transform.At(1, 2), transform.At(2, 2)};
    // This is the determinant of the upper 3x3 part. A scale of (-1, 1, 1) gives Cross(cx, cy) =
    // (0, 0, -1), and its dot with (0, 0, 1) is -1, so the transform mirrors.
    const bool mirrored = Vec3::Dot(Vec3::Cross(cx, cy), cz) < 0;
    auto appendTriangles = [&](const std::vector<uint32_t>& src, std::vector<uint32_t>& dst) {
        dst.reserve(dst.size() + src.size());
        for (size_t i = 0; i + 2 < src.size(); i += 3) {
            // Source indices count from the other mesh's first vertex: with base 4, its vertex 2
            // becomes 6 here.
            uint32_t a = static_cast<uint32_t>(base) + src[i];
            uint32_t b = static_cast<uint32_t>(base) + src[i + 1];
            uint32_t c = static_cast<uint32_t>(base) + src[i + 2];
            if (mirrored) {
                std::swap(b, c);
            }
            dst.insert(dst.end(), {a, b, c});
        }
    };
    if (onlySubMesh >= 0) {
        // SetSubMeshCount(0) can leave no list at all, and sub-mesh 0 must exist to be extended.
        if (subMeshes_.empty()) {
            subMeshes_.resize(1);
        }
        appendTriangles(other.triangles(onlySubMesh), subMeshes_[0]);
    } else {
        // Grows only; sub-meshes this mesh has beyond the other's count keep their triangles
        // unchanged.
        if (other.subMeshCount() > subMeshCount()) {
            subMeshes_.resize(other.subMeshes_.size());
        }
        for (size_t s = 0; s < other.subMeshes_.size(); ++s) {
            appendTriangles(other.subMeshes_[s], subMeshes_[s]);
        }
    }
    RecalculateBounds();
    Touch();
}

// Sub-mesh i of every instance ends up in sub-mesh i of the result, so the instances should agree
// on which material each sub-mesh stands for. Instances without a mesh are skipped; with none left
// the result has no vertices and one empty sub-mesh.
Mesh Mesh::Combine(const std::vector<CombineInstance>& instances) {
    Mesh out;
    out.name = "combined";
    for (const CombineInstance& ci : instances) {
        if (ci.mesh != nullptr) {
            out.Append(*ci.mesh, ci.transform);
        }
    }
    return out;
}

// Each face gets its own four vertices, 24 in all with 36 indices, because corners shared between
// faces could not carry a separate normal and uv per face.
Mesh Mesh::Box(const Vec3& size) {
    const Vec3 h = size * 0.5f;
    struct Face {
        Vec3 normal;
        Vec3 up;
    };
    const Face faces[6] = {{Vec3::Right(), Vec3::Up()},   {Vec3::Left(), Vec3::Up()},
                           {Vec3::Up(), Vec3::Forward()}, {Vec3::Down(), Vec3::Back()},
                           {Vec3::Forward(), Vec3::Up()}, {Vec3::Back(), Vec3::Up()}};
    std::vector<Vec3> v;
    std::vector<Vec3> n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> tris;
    for (const Face& f : faces) {
        // Seen from outside the viewer looks along -normal, and Cross(right, up) is that viewing direction.
        const Vec3 right = Vec3::Cross(f.up, -f.normal);
        const auto base = static_cast<uint32_t>(v.size());
        const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const Vec2& c : corners) {
            // Maps uv 0..1 to -1..1 along right and up. For the Right face, right is (0, 0, 1), so
            // corner (0, 0) becomes (1, -1, -1), which the half size h then scales axis by axis.
            Vec3 p = f.normal + right * (c.x * 2 - 1) + f.up * (c.y * 2 - 1);
            v.push_back(Vec3::Scale(p, h));
            n.push_back(f.normal);
            uv.push_back(c);
        }
        AddQuad(tris, base, base + 1, base + 2, base + 3);
    }
    Mesh m;
    m.name = "Box";
    m.SetVertices(std::move(v));
    m.SetNormals(std::move(n));
    m.SetUV(std::move(uv));
    m.SetTriangles(std::move(tris));
    return m;
}

// Sides and caps use separate vertices, as their normals differ along the rims. At 24 segments
// that is 50 side vertices plus 26 per cap, 102 in all, and 288 indices. Fewer than 3 segments are
// raised to 3, the least that encloses a volume.
Mesh Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float hh = height * 0.5f;
    std::vector<Vec3> v;
    std::vector<Vec3> n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> tris;
    // Side: one column of two vertices per segment edge, the seam duplicated so uvs wrap cleanly. Going round
    // by growing angle moves to the right as seen from outside.
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(segments);
        float a = t * 2 * kPi;
        Vec3 dir{std::cos(a), 0, std::sin(a)};
        v.push_back(dir * radius + Vec3(0, -hh, 0));
        v.push_back(dir * radius + Vec3(0, hh, 0));
        n.push_back(dir);
        n.push_back(dir);
        uv.push_back({t, 0});
        uv.push_back({t, 1});
    }
    for (int i = 0; i < segments; ++i) {
        // Column i holds its bottom vertex at 2i and its top at 2i + 1; the next column follows,
        // which for the last segment is the duplicated seam.
        auto b0 = static_cast<uint32_t>(i * 2);
        AddQuad(tris, b0, b0 + 1, b0 + 3, b0 + 2);
    }
    // Caps: a centre vertex and a ring each.
    for (int cap = 0; cap < 2; ++cap) {
        const bool top = cap == 1;
        const Vec3 normal = top ? Vec3::Up() : Vec3::Down();
        const float y = top ? hh : -hh;
        // Read before the centre is pushed, so it is that vertex's own index and the ring starts
        // at centre + 1. With 24 segments the bottom centre is 50 and the top one 76.
        const auto centre = static_cast<uint32_t>(v.size());
        v.push_back({0, y, 0});
        n.push_back(normal);
        uv.push_back({0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            float a = static_cast<float>(i) / static_cast<float>(segments) * 2 * kPi;
            v.push_back({std::cos(a) * radius, y, std::sin(a) * radius});
            n.push_back(normal);
            uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int i = 0; i < segments; ++i) {
            uint32_t r0 = centre + 1 + static_cast<uint32_t>(i);
            // Growing angle runs anticlockwise seen from above but clockwise from below, so the
            // two caps walk the ring in opposite directions.
            if (top) {
                tris.insert(tris.end(), {centre, r0 + 1, r0});
            } else {
                tris.insert(tris.end(), {centre, r0, r0 + 1});
            }
        }
    }
    Mesh m;
    m.name = "Cylinder";
    m.SetVertices(std::move(v));
    m.SetNormals(std::move(n));
    m.SetUV(std::move(uv));
    m.SetTriangles(std::move(tris));
    return m;
}

// Lays out a grid of latitudeSegments + 1 rows, from the bottom pole to the top, by
// longitudeSegments + 1 columns, the last repeating the first position with u = 1. The defaults
// give 17 rows of 25, 425 vertices.
Mesh Mesh::Sphere(float radius, int longitudeSegments, int latitudeSegments) {
    longitudeSegments = std::max(longitudeSegments, 3);
    latitudeSegments = std::max(latitudeSegments, 2);
    std::vector<Vec3> v;
    std::vector<Vec3> n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> tris;
    const int columns = longitudeSegments + 1;
    for (int j = 0; j <= latitudeSegments; ++j) {
        float tv = static_cast<float>(j) / static_cast<float>(latitudeSegments);
        // Runs from -pi/2 at tv = 0 to pi/2 at tv = 1. A pole row keeps a vertex per column at
        // practically one point, so each column has its own u there.
        float lat = (tv - 0.5f) * kPi;
        for (int i = 0; i < columns; ++i) {
            float tu = static_cast<float>(i) / static_cast<float>(longitudeSegments);
            float lon = tu * 2 * kPi;
            Vec3 dir{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            v.push_back(dir * radius);
            n.push_back(dir);
            uv.push_back({tu, tv});
        }
    }
    for (int j = 0; j < latitudeSegments; ++j) {
        for (int i = 0; i < longitudeSegments; ++i) {
            auto bl = static_cast<uint32_t>(j * columns + i);
            // Rows go upwards, so the vertex one row on is the one above. With 25 columns, the
            // quad at row 0, column 0 uses 0, 25, 26 and 1.
            auto tl = bl + static_cast<uint32_t>(columns);
            AddQuad(tris, bl, tl, tl + 1, bl + 1);
        }
    }
    Mesh m;
    m.name = "Sphere";
    m.SetVertices(std::move(v));
    m.SetNormals(std::move(n));
    m.SetUV(std::move(uv));
    m.SetTriangles(std::move(tris));
    return m;
}

Mesh Mesh::Quad(float width, float height) {
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    Mesh m;
    m.name = "Quad";
    // Corners run bottom left, top left, top right, bottom right as seen from the -z side; the uvs
    // and the AddQuad call below rely on this order.
    m.SetVertices({{-hw, -hh, 0}, {-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}});
    m.SetNormals(std::vector<Vec3>(4, Vec3::Back()));
    m.SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    std::vector<uint32_t> tris;
    AddQuad(tris, 0, 1, 2, 3);
    m.SetTriangles(std::move(tris));
    return m;
}

Mesh Mesh::Disc(float radius, int segments) {
    segments = std::max(segments, 3);
    std::vector<Vec3> v{{0, 0, 0}};
    std::vector<Vec2> uv{{0.5f, 0.5f}};
    std::vector<uint32_t> tris;
    for (int i = 0; i < segments; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(segments) * 2 * kPi;
        v.push_back({std::cos(a) * radius, 0, std::sin(a) * radius});
        uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i) {
        auto r0 = static_cast<uint32_t>(1 + i);
        // The modulo closes the ring on its first vertex: with 32 segments, i = 31 pairs 32 with
        // 1. No seam vertex is needed, as the uvs follow position and do not wrap.
        auto r1 = static_cast<uint32_t>(1 + (i + 1) % segments);
        // Growing angle runs anticlockwise seen from above, so the ring is walked backwards.
        tris.insert(tris.end(), {0, r1, r0});
    }
    Mesh m;
    m.name = "Disc";
    // Has to come before SetVertices, which moves v away and with it the size used here.
    m.SetNormals(std::vector<Vec3>(v.size(), Vec3::Up()));
    m.SetVertices(std::move(v));
    m.SetUV(std::move(uv));
    m.SetTriangles(std::move(tris));
    return m;
}

} // namespace engine
