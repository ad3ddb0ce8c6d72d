/*
 * Turns a JSON atlas description into a table of named sprites and the image they are cut from. A
 * loader registered during static initialisation reads the file, gives Parse the text and a
 * texture lookup, and logs the errors collected. Parse returns null only when the text is not a
 * JSON object; otherwise it returns whatever could be read. Find and UvOf then serve sprites from
 * the table and their texture coordinates.
 */
#include "engine/ui/SpriteAtlas.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/DataFile.h"
#include "engine/data/Resources.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Atlas files are resources like any other: "UI/Menu" reads assets/Resources/UI/Menu.atlas.json, and its
// image goes through the Texture loader. A file with bad entries still loads; each bad entry is logged.
std::shared_ptr<Asset> LoadAtlasFile(const std::string& file, std::string& error) {
    std::string text;
    if (!ReadWholeFile(file, text, error)) {
        return nullptr;
    }
    std::vector<std::string> errors;
    // Parse reaches images only through this function; given an empty one, it leaves the texture
    // null without adding an error.
    auto lookup = [](const std::string& path) { return Resources::Load<Texture>(path); };
    auto atlas = SpriteAtlas::Parse(text, DisplayPath(file), lookup, errors);
    if (!atlas) {
        error = "not a JSON object (a sprite atlas names a texture and lists sprites)";
        return nullptr;
    }
    for (const std::string& e : errors) {
        Log::Error(e);
    }
    return atlas;
}

// Registration is a side effect of initialising this constant; nothing reads its value.
[[maybe_unused]] const bool kAtlasLoaderRegistered = [] {
    Resources::RegisterLoader<SpriteAtlas>("SpriteAtlas", {".atlas.json"}, &LoadAtlasFile);
    return true;
}();

// Reads n numbers from a JSON array; false when it is not such an array.
bool ReadNumbers(const nlohmann::json& v, size_t n, float* out) {
    if (!v.is_array() || v.size() != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        // On failure the numbers before the bad one are already in out, so callers use out only
        // after true.
        if (!json::GetFloat(v[i], out[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(const std::string& text, const std::string& name,
                                                const TextureLookup& lookup,
                                                std::vector<std::string>& errors) {
    nlohmann::json doc;
    std::string parseError;
    if (!ParseJsonText(text, doc, parseError) || !doc.is_object()) {
        errors.push_back(name + ": " + (parseError.empty() ? "not a JSON object" : parseError));
        return nullptr;
    }
    auto atlas = std::make_shared<SpriteAtlas>();
    auto tex = doc.find("texture");
    if (tex == doc.end() || !tex->is_string()) {
        errors.push_back(name + ": texture: must name the atlas image");
    } else if (lookup) {
        atlas->texture = lookup(tex->get<std::string>());
        if (!atlas->texture) {
            errors.push_back(name + ": texture: no image \"" + tex->get<std::string>() + "\"");
        }
    }
    auto list = doc.find("sprites");
    if (list == doc.end() || !list->is_array()) {
        errors.push_back(name + ": sprites: must be a list");
        // The atlas still comes back, with its texture but no sprites.
        return atlas;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& e = (*list)[i];
        std::string where = name + ": sprites/" + std::to_string(i);
        auto spriteName = e.is_object() ? e.find("name") : e.end();
        if (!e.is_object() || spriteName == e.end() || !spriteName->is_string()) {
            errors.push_back(where + ": needs a \"name\" text");
            continue;
        }
        Sprite s;
        s.name = spriteName->get<std::string>();
        where += " (" + s.name + ")";
        float r[4];
        // The contains test must come first: e is const, and operator[] on a const JSON object may
        // not be given a missing key. Zero sizes pass, negative ones do not.
        if (!e.contains("rect") || !ReadNumbers(e["rect"], 4, r) || r[2] < 0 || r[3] < 0) {
            errors.push_back(where + ": rect: must be [x, y, width, height] in pixels");
            continue;
        }
        s.rect = {r[0], r[1], r[2], r[3]};
        // The default is the centre, measured from the rect's own corner: a 256 by 64 sprite gets
        // (128, 32) wherever it lies in the image.
        s.pivot = {r[2] * 0.5f, r[3] * 0.5f};
        float b[4];
        if (e.contains("border")) {
            // An optional field that is present but malformed drops the whole sprite and does not
            // fall back to the default.
            if (!ReadNumbers(e["border"], 4, b)) {
                errors.push_back(where + ": border: must be [left, bottom, right, top] in pixels");
                continue;
            }
            s.border = {b[0], b[1], b[2], b[3]};
        }
        float p[2];
        if (e.contains("pivot")) {
            if (!ReadNumbers(e["pivot"], 2, p)) {
                errors.push_back(where + ": pivot: must be [x, y] in pixels");
                continue;
            }
            s.pivot = {p[0], p[1]};
        }
        atlas->Add(std::move(s));
    }
    return atlas;
}

// The result points into the atlas's own table, so it must not outlive the atlas, and a later Add
// of the same name changes what it shows.
const Sprite* SpriteAtlas::Find(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

void SpriteAtlas::Add(Sprite sprite) {
    // Copied first because the sprite, name included, is moved into the table. A repeated name
    // silently replaces the earlier sprite.
    std::string key = sprite.name;
    sprites_[key] = std::move(sprite);
}

Rect SpriteAtlas::UvOf(const Sprite& s) const {
    // Without a usable image the whole texture is returned, which also avoids dividing by zero.
    if (!texture || texture->width() <= 0 || texture->height() <= 0) {
        return {0, 0, 1, 1};
    }
    float w = static_cast<float>(texture->width());
    float h = static_cast<float>(texture->height());
    // In a 256 by 64 image, the rect (64, 0, 128, 32) becomes (0.25, 0, 0.5, 0.5).
    return {s.rect.x / w, s.rect.y / h, s.rect.width / w, s.rect.height / h};
}

} // namespace engine
