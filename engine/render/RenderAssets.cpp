// How textures, materials, meshes and fonts are read from the packed resources:
//   Textures  .png / .jpg           pixels, bottom row first as the renderer expects
//   Materials .mat.json             {"shader": "Lit", "color": [r, g, b, a], "texture": "Textures/Grass",
//                                    "tiling": [x, y], "offset": [x, y], "renderQueue": 3000}
//   Meshes    .mesh.json            a primitive {"primitive": "box", "size": [x, y, z]} (box, cylinder,
//   sphere, quad,
//                                    disc with their sizes), explicit lists {"vertices": [[x, y, z], ...],
//                                    "triangles": [...], "normals", "uv", "colors"}, or "parts": a list of
//                                    either, each placed by "position", "rotation" (Euler degrees), "scale"
//                                    and tinted by "color" — low-poly models are made this way
//   Fonts     .ttf                  TrueType faces
// A file that does not decode gives one error naming it and what is wrong. Limits: segments and rings from 3
// (rings 2) to 256, at most 1,048,576 vertices in one file, every number finite and at most 1e6 in size.

#include "engine/core/Reflection.h"
#include "engine/data/DataFile.h"
#include "engine/data/Resources.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Limits of mesh and material files: low-poly models of a city, far inside all of them.
constexpr float kMaxNumber = 1e6f;           // largest size, coordinate, scale, angle or colour value
constexpr int kMaxSegments = 256;            // segments and rings of a primitive
constexpr size_t kMaxMeshVertices = 1 << 20; // vertices of one mesh file, all parts together
// Six indices, or two triangles, for each vertex allowed: 6,291,456 in all.
constexpr size_t kMaxMeshIndices = 6 * kMaxMeshVertices;

// A finite number no larger than kMaxNumber in size.
bool ReadNumber(const nlohmann::json& j, float& out) {
    // The comparison is false for NaN and infinity, so they are refused along with numbers that
    // are too large.
    return json::GetFloat(j, out) && std::fabs(out) <= kMaxNumber;
}

// Reads a list of exactly n numbers. A wrong length is refused before out is touched, but a bad
// element leaves the ones before it already written, so callers must not use out after a failure
// unless the length was what failed.
bool ReadFloats(const nlohmann::json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!ReadNumber(j[i], out[i])) {
            return false;
        }
    }
    return true;
}

// A size: a number above 0 and at most kMaxNumber. The first bad value of a primitive names the error.
float Number(const nlohmann::json& j, const char* key, float fallback, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) {
        return fallback;
    }
    float v = 0;
    if (!ReadNumber(*it, v) || v <= 0) {
        // A primitive reads several values before it looks at error, so a later bad value must not
        // replace the first message. The fallback returned below lets the caller carry on with a
        // usable number until then.
        if (error.empty()) {
            error = std::string("\"") + key + "\" needs a number above 0 and at most " +
                    std::to_string(static_cast<int>(kMaxNumber));
        }
        return fallback;
    }
    return v;
}

// A count of segments or rings: a whole number from least to kMaxSegments.
int Count(const nlohmann::json& j, const char* key, int fallback, int least, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) {
        return fallback;
    }
    int v = 0;
    // The lower limit comes from the caller: 3 for segments, 2 for a sphere's rings. As in Number,
    // a missing key is no error and gives the fallback.
    if (!json::GetInt(*it, v) || v < least || v > kMaxSegments) {
        if (error.empty()) {
            error = std::string("\"") + key + "\" needs a whole number from " + std::to_string(least) +
                    " to " + std::to_string(kMaxSegments);
        }
        return fallback;
    }
    return v;
}

// Reads and parses a file whose top level must be an object, since both loaders look their
// settings up by key. On failure error holds the reason and j must not be used.
bool ReadJson(const std::string& file, nlohmann::json& j, std::string& error) {
    std::string text;
    if (!ReadWholeFile(file, text, error) || !ParseJsonText(text, j, error)) {
        return false;
    }
    if (!j.is_object()) {
        error = std::string("expected a JSON object, got ") + JsonKindName(j);
        return false;
    }
    return true;
}

// Builds a material from its JSON file. Each key is optional and leaves the material's own default
// when absent, but one bad value refuses the whole file, so a half-read material is never
// returned.
std::shared_ptr<Asset> LoadMaterial(const std::string& file, std::string& error) {
    nlohmann::json j;
    if (!ReadJson(file, j, error)) {
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    // Two stems take off the double extension: "Grass.mat.json" becomes "Grass.mat", then "Grass".
    m->name = std::filesystem::path(file).stem().stem().string();
    if (auto it = j.find("shader"); it != j.end()) {
        if (!it->is_string()) {
            error = "\"shader\" needs a shader name";
            return nullptr;
        }
        m->SetShader(it->get<std::string>());
    }
    float f[4] = {1, 1, 1, 1};
    if (auto it = j.find("color"); it != j.end()) {
        // For [r, g, b] the first try fails on the length alone and leaves f untouched, so the
        // second fills three numbers and alpha keeps its 1.
        if (!ReadFloats(*it, f, 4) && !ReadFloats(*it, f, 3)) {
            error = "\"color\" needs [r, g, b] or [r, g, b, a]";
            return nullptr;
        }
        m->color = Color(f[0], f[1], f[2], f[3]);
    }
    // Both keys hold a pair of numbers and differ only in the field they fill. f can be used again
    // here because the colour has already been copied out of it.
    for (auto [key, target] :
         {std::pair{"tiling", &m->mainTextureScale}, std::pair{"offset", &m->mainTextureOffset}}) {
        if (auto it = j.find(key); it != j.end()) {
            if (!ReadFloats(*it, f, 2)) {
                error = std::string("\"") + key + "\" needs [x, y]";
                return nullptr;
            }
            *target = {f[0], f[1]};
        }
    }
    if (auto it = j.find("renderQueue"); it != j.end()) {
        int queue = 0;
        // The JSON type is checked too, so 3000.0, which parses as a floating-point number, is
        // refused.
        if (!it->is_number_integer() || !json::GetInt(*it, queue)) {
            error = "\"renderQueue\" needs a whole number";
            return nullptr;
        }
        m->SetRenderQueue(queue);
    }
    if (auto it = j.find("texture"); it != j.end()) {
        if (!it->is_string()) {
            error = "\"texture\" needs a resource path";
            return nullptr;
        }
        std::string why;
        // The cast gives null both when nothing was loaded and when the asset is not a Texture.
        // Either way the material fails, with "not found" standing in when the loader gave no
        // reason.
        auto texture = std::dynamic_pointer_cast<Texture>(
            Resources::Load(it->get<std::string>(), typeid(Texture), &why));
        if (!texture) {
            error = "texture \"" + it->get<std::string>() + "\": " + (why.empty() ? "not found" : why);
            return nullptr;
        }
        m->mainTexture = std::move(texture);
    }
    return m;
}

// Builds the one shape named by "primitive", which must be present in j: the lookup below is on a
// const object and may not miss. error must come in empty, because the return value is judged by
// it.
bool BuildPrimitive(const nlohmann::json& j, Mesh& out, std::string& error) {
    std::string kind = j["primitive"].is_string() ? j["primitive"].get<std::string>() : "";
    if (kind == "box") {
        float s[3] = {1, 1, 1};
        if (j.contains("size") && !ReadFloats(j["size"], s, 3)) {
            error = "a box's \"size\" needs [x, y, z]";
            return false;
        }
        out = Mesh::Box({s[0], s[1], s[2]});
    } else if (kind == "cylinder") {
        float radius = Number(j, "radius", 0.5f, error);
        float height = Number(j, "height", 2, error);
        int segments = Count(j, "segments", 24, 3, error);
        out = Mesh::Cylinder(radius, height, segments);
    } else if (kind == "sphere") {
        float radius = Number(j, "radius", 0.5f, error);
        int segments = Count(j, "segments", 24, 3, error);
        int rings = Count(j, "rings", 16, 2, error);
        out = Mesh::Sphere(radius, segments, rings);
    } else if (kind == "quad") {
        out = Mesh::Quad(Number(j, "width", 1, error), Number(j, "height", 1, error));
    } else if (kind == "disc") {
        float radius = Number(j, "radius", 0.5f, error);
        out = Mesh::Disc(radius, Count(j, "segments", 32, 3, error));
    } else {
        error = "\"primitive\" needs box, cylinder, sphere, quad or disc";
        return false;
    }
    // Number and Count report through error and return a fallback, so a mesh may have been built
    // from fallbacks by now; this is where such a mesh is turned down.
    return error.empty();
}

bool BuildLists(const nlohmann::json& j, Mesh& out, std::string& error) {
    // Appends the [x, y, z] entries under key to v. A missing key counts as an empty list, which
    // is how "normals" can be left out; the length is checked before anything is copied.
    auto vec3s = [&](const char* key, std::vector<Vec3>& v) {
        if (!j.contains(key)) {
            return true;
        }
        if (!j[key].is_array() || j[key].size() > kMaxMeshVertices) {
            return false;
        }
        for (const auto& e : j[key]) {
            float f[3];
            if (!ReadFloats(e, f, 3)) {
                return false;
            }
            v.push_back({f[0], f[1], f[2]});
        }
        return true;
    };
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uv;
    std::vector<uint32_t> triangles;
    if (!vec3s("vertices", vertices) || !vec3s("normals", normals)) {
        error = "\"vertices\" and \"normals\" need lists of at most " + std::to_string(kMaxMeshVertices) +
                " [x, y, z], each number at most " + std::to_string(static_cast<int>(kMaxNumber)) +
                " in size";
        return false;
    }
    if (j.contains("uv")) {
        if (!j["uv"].is_array() || j["uv"].size() > kMaxMeshVertices) {
            error = "\"uv\" needs a list of at most " + std::to_string(kMaxMeshVertices) + " [u, v]";
            return false;
        }
        for (const auto& e : j["uv"]) {
            float f[2];
            if (!ReadFloats(e, f, 2)) {
                error = "\"uv\" needs a list of [u, v]";
                return false;
            }
            uv.push_back({f[0], f[1]});
        }
    }
    // BuildMesh comes here when an object has neither "parts" nor "primitive", so the message
    // names all three forms a mesh can take.
    if (!j.contains("triangles") || !j["triangles"].is_array()) {
        error = "a mesh needs \"primitive\", \"parts\" or \"vertices\" with \"triangles\"";
        return false;
    }
    if (j["triangles"].size() > kMaxMeshIndices) {
        error = "\"triangles\" has " + std::to_string(j["triangles"].size()) + " indices, more than " +
                std::to_string(kMaxMeshIndices);
        return false;
    }
    for (const auto& e : j["triangles"]) {
        // The parser stores whole numbers from 0 up as unsigned, so negative and fractional
        // indices fail the first test. With 4 vertices the indices 0 to 3 pass. The range is
        // checked in 64 bits before the narrowing below, which cannot lose anything as there are
        // at most 1,048,576 vertices.
        if (!e.is_number_unsigned() || e.get<uint64_t>() >= vertices.size()) {
            error = "\"triangles\" needs indices of the " + std::to_string(vertices.size()) + " vertices";
            return false;
        }
        triangles.push_back(static_cast<uint32_t>(e.get<uint64_t>()));
    }
    out.SetVertices(std::move(vertices));
    out.SetNormals(std::move(normals));
    out.SetUV(std::move(uv));
    out.SetTriangles(std::move(triangles));
    // Computed normals need the vertices and triangles in place, so this comes after the setters.
    // It asks the mesh because the local list has been moved from.
    if (out.normals().empty()) {
        out.RecalculateNormals();
    }
    return true;
}

// Declared ahead because BuildParts and BuildMesh call each other.
bool BuildMesh(const nlohmann::json& j, Mesh& out, std::string& error, int depth);

// Builds each part as a mesh of its own, tints it, then merges it into out under its transform. A
// nested part is merged into its parent part first, so the inner transform applies before the
// outer one. It stops at the first bad part, and out may then hold the parts before it.
bool BuildParts(const nlohmann::json& parts, Mesh& out, std::string& error, int depth) {
    if (!parts.is_array()) {
        error = "\"parts\" needs a list";
        return false;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const nlohmann::json& p = parts[i];
        Mesh part;
        // BuildMesh is not called for an entry that is no object, which leaves error empty and
        // selects the fixed text. Each level puts its own index in front, so a fault in the first
        // child of the third part reads "part 2: part 0: ...".
        if (!p.is_object() || !BuildMesh(p, part, error, depth + 1)) {
            error = "part " + std::to_string(i) + ": " + (error.empty() ? "needs an object" : error);
            return false;
        }
        // These start afresh for each part: no move, no turn, scale 1 and white, so one part's
        // values do not leak into the next.
        float t[3] = {0, 0, 0}, r[3] = {0, 0, 0}, s[3] = {1, 1, 1}, c[4] = {1, 1, 1, 1};
        if ((p.contains("position") && !ReadFloats(p["position"], t, 3)) ||
            (p.contains("rotation") && !ReadFloats(p["rotation"], r, 3)) ||
            (p.contains("scale") && !ReadFloats(p["scale"], s, 3))) {
            error = "part " + std::to_string(i) + ": position, rotation and scale need [x, y, z]";
            return false;
        }
        if (p.contains("color")) {
            if (!ReadFloats(p["color"], c, 4) && !ReadFloats(p["color"], c, 3)) {
                error = "part " + std::to_string(i) + ": \"color\" needs [r, g, b] or [r, g, b, a]";
                return false;
            }
            // One colour is given to each vertex of the part as built so far, nested parts
            // included, so a colour on an outer part is set after the colours of the parts inside
            // it.
            part.SetColors(
                std::vector<Color>(static_cast<size_t>(part.vertexCount()), Color(c[0], c[1], c[2], c[3])));
        }
        // Checked before the merge, so out does not grow past the limit: 1,000,000 vertices plus a
        // part of 100,000 is refused. Nested parts are summed at their own level and counted again
        // as a whole here.
        if (static_cast<size_t>(out.vertexCount()) + static_cast<size_t>(part.vertexCount()) >
            kMaxMeshVertices) {
            error = "part " + std::to_string(i) + ": the parts have more than " +
                    std::to_string(kMaxMeshVertices) + " vertices together";
            return false;
        }
        out.Append(part, Matrix4::TRS({t[0], t[1], t[2]}, Quat::Euler(r[0], r[1], r[2]), {s[0], s[1], s[2]}));
    }
    return true;
}

bool BuildMesh(const nlohmann::json& j, Mesh& out, std::string& error, int depth) {
    // The file's top object is depth 0 and each "parts" list adds one, so depth 16 still builds
    // and 17 is refused. This bounds the recursion whatever the file holds.
    if (depth > 16) {
        error = "parts nested deeper than 16 levels";
        return false;
    }
    // The first form found wins: with "parts" present, a "primitive" or lists beside it are
    // ignored.
    if (j.contains("parts")) {
        return BuildParts(j["parts"], out, error, depth);
    }
    if (j.contains("primitive")) {
        return BuildPrimitive(j, out, error);
    }
    return BuildLists(j, out, error);
}

std::shared_ptr<Asset> LoadMesh(const std::string& file, std::string& error) {
    nlohmann::json j;
    if (!ReadJson(file, j, error)) {
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    if (!BuildMesh(j, *mesh, error, 0)) {
        return nullptr;
    }
    mesh->name = std::filesystem::path(file).stem().stem().string();
    // The check runs once on the finished mesh, after all parts are merged, and a non-empty text
    // is the reason for refusal.
    std::string problem = mesh->Validate();
    if (!problem.empty()) {
        error = problem;
        return nullptr;
    }
    return mesh;
}

// The lambda runs while this constant is initialised at program start, and that registers the
// loaders; the value itself only gives the initialiser something to set. The texture and font
// lambdas name shared_ptr<Asset> as their return type so that they have the same signature as
// LoadMaterial and LoadMesh.
const bool registered = [] {
    Resources::RegisterLoader<Texture>(
        "Texture", {".png", ".jpg", ".jpeg"},
        [](const std::string& file, std::string& error) -> std::shared_ptr<Asset> {
            return Texture::FromFile(file, error);
        });
    Resources::RegisterLoader<Material>("Material", {".mat.json"}, &LoadMaterial);
    Resources::RegisterLoader<Mesh>("Mesh", {".mesh.json"}, &LoadMesh);
    Resources::RegisterLoader<Font>(
        "Font", {".ttf", ".otf"}, [](const std::string& file, std::string& error) -> std::shared_ptr<Asset> {
            return Font::Load(file, error);
        });
    return true;
}();

} // namespace

} // namespace engine
