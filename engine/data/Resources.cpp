/*
 * Finds files under the resources folder and turns them into shared assets or template objects.
 * Load picks the loader by C++ type, finds the file, and then answers from a cache shared by the
 * whole process or decodes and remembers the result. LoadTemplate keeps its cache in the current
 * world, since templates are objects of that world, and builds them with SceneBuilder. Both keep
 * track of what is in progress, so that content which needs itself ends in an error and not in
 * endless recursion.
 */
#include "engine/data/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataFile.h"
#include "engine/data/SceneFile.h"

#include <algorithm>
#include <map>
#include <set>
#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {

// How one asset type is read. The order of extensions is a priority: the first one for which a
// file exists is taken.
struct LoaderEntry {
    std::string typeName;
    std::vector<std::string> extensions;
    AssetLoader load;
};

std::shared_ptr<Asset> ReadTextAsset(const std::string& file, std::string& error) {
    auto asset = std::make_shared<TextAsset>();
    if (!ReadWholeFile(file, asset->text, error)) {
        return nullptr;
    }
    return asset;
}

// State shared by all worlds: the loaders, the finished assets and the files in progress. Cache
// and decoding use the same key, so one file may be read as two asset types without a clash.
struct Registry {
    std::unordered_map<std::type_index, LoaderEntry> loaders;
    // Keyed by type and file, so that a changed assets folder never serves an old file.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
    // Files being decoded right now: a file that asks for itself (a material naming itself) fails instead
    // of recursing without end.
    std::set<std::pair<std::type_index, std::string>> decoding;

    Registry() {
        loaders.emplace(
            typeid(TextAsset),
            LoaderEntry{"TextAsset", {".txt", ".json", ".csv", ".xml", ".bytes"}, &ReadTextAsset});
    }
};

// Built on the first call, so loaders can be registered from static initialisers in any order.
Registry& Reg() {
    static Registry registry;
    return registry;
}

// Resource paths stay inside the resources folder: relative, no "..", no empty segments.
bool IsContainedPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // The <= lets a trailing slash produce one last empty segment: for "a/" start reaches 2, the
    // size of the path, and the empty part is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "..") {
            return false;
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return true;
}

// The templates built in one world, and the chain of those being built right now.
class TemplateCache : public System {
public:
    explicit TemplateCache(World&) {}
    // The references do not keep a destroyed root: Get then gives null and LoadTemplate builds the
    // template again.
    std::unordered_map<std::string, Ref<Object>> templates;
    // Outermost template first; LoadTemplate pushes and pops, so the order is also the chain
    // printed in its error.
    std::vector<std::string> building;
};

} // namespace

void Resources::RegisterLoader(const std::type_info& type, std::string typeName,
                               std::vector<std::string> extensions, AssetLoader load) {
    // Only the loader is replaced. Assets already decoded by an earlier loader stay in the cache
    // and are still handed out.
    Reg().loaders[type] = LoaderEntry{std::move(typeName), std::move(extensions), std::move(load)};
}

std::string Resources::TypeName(const std::type_info& type) {
    auto& loaders = Reg().loaders;
    auto it = loaders.find(type);
    return it == loaders.end() ? type.name() : it->second.typeName;
}

std::string Resources::resourcesPath() {
    return (AssetsFolder() / "Resources").string();
}

std::string Resources::FindFile(std::string_view path, const std::vector<std::string>& extensions) {
    if (!IsContainedPath(path)) {
        return {};
    }
    const std::filesystem::path root = resourcesPath();
    std::filesystem::path base = root / std::string(path);
    for (const std::string& ext : extensions) {
        std::filesystem::path file = base;
        // The extension is appended, not exchanged, so a name with a dot survives: "Map.v2"
        // becomes "Map.v2.txt".
        file += ext;
        std::error_code ec;
        // With an error code given, a path that cannot be examined counts as missing and does not
        // throw.
        if (!std::filesystem::is_regular_file(file, ec)) {
            continue;
        }
        // A symbolic link inside the folder may still point out of it.
        std::filesystem::path real;
        std::string error;
        if (!ResolveInside(root, file, real, error)) {
            Log::Error(DisplayPath(file) + ": resource \"" + std::string(path) + "\" " + error +
                       "; not read");
            // The search ends here: a file that leads out of the folder is not passed over in
            // favour of the next extension.
            return {};
        }
        return file.string();
    }
    return {};
}

std::shared_ptr<Asset> Resources::Load(std::string_view path, const std::type_info& type,
                                       std::string* error) {
    Registry& r = Reg();
    // With an error string given, every reason goes there and nothing is logged. Without one, loud
    // reasons are logged and a plain miss is dropped.
    auto report = [error](std::string message, bool loud) {
        if (error) {
            *error = std::move(message);
        } else if (loud) {
            Log::Error(message);
        }
    };
    auto loader = r.loaders.find(type);
    if (loader == r.loaders.end()) {
        report(std::string("no resource loader is registered for ") + type.name(), true);
        return nullptr;
    }
    const LoaderEntry& entry = loader->second;
    // FindFile makes the same check but answers with an empty name, which would look like a
    // missing file here.
    if (!IsContainedPath(path)) {
        report("resource path \"" + std::string(path) + "\" must stay inside the resources folder", true);
        return nullptr;
    }
    // Looked up on the disk even for cached assets, because the file name is part of the cache
    // key. An asset whose file has gone is therefore reported as missing.
    std::string file = FindFile(path, entry.extensions);
    if (file.empty()) {
        report("no " + entry.typeName + " resource \"" + std::string(path) + "\"", false);
        return nullptr;
    }
    auto key = std::make_pair(std::type_index(type), file);
    if (auto cached = r.cache.find(key); cached != r.cache.end()) {
        return cached->second;
    }
    // insert fails when the key is already there, which means that this call came from inside the
    // decoding of the same file.
    if (!r.decoding.insert(key).second) {
        report(DisplayPath(file) + ": refers to itself", true);
        return nullptr;
    }
    std::string decodeError;
    std::shared_ptr<Asset> asset = entry.load(file, decodeError);
    // Removed after success and failure alike, so that a failed file can be tried again; failures
    // are not cached.
    r.decoding.erase(key);
    if (!asset) {
        report(DisplayPath(file) + ": " + (decodeError.empty() ? "cannot be decoded" : decodeError), true);
        return nullptr;
    }
    asset->path = std::string(path);
    r.cache.emplace(std::move(key), asset);
    return asset;
}

Object* Resources::LoadTemplate(std::string_view name, std::string* error) {
    auto fail = [error](std::string message) -> Object* {
        if (error) {
            *error = std::move(message);
        }
        return nullptr;
    };
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        return fail("templates need a world to live in");
    }
    TemplateCache& cache = world->GetSystem<TemplateCache>();
    std::string key(name);
    // This comes before the check of the chain: once a template's root is cached, a reference back
    // to it is answered here although the template is still being built.
    if (auto it = cache.templates.find(key); it != cache.templates.end()) {
        if (Object* root = it->second.Get()) {
            return root;
        }
    }
    // If A holds an instance of B and B one of A, the chain is A, B when A is asked for again, and
    // the error shows "A -> B -> A".
    if (std::find(cache.building.begin(), cache.building.end(), key) != cache.building.end()) {
        std::string chain;
        for (const std::string& b : cache.building) {
            chain += b + " -> ";
        }
        return fail("template \"" + key + "\" is used while it is being built (" + chain + key + ")");
    }
    std::string file = FindFile(key, {".json"});
    if (file.empty()) {
        return fail("no template \"" + key + "\" (" +
                    DisplayPath(std::filesystem::path(resourcesPath()) / (key + ".json")) + ")");
    }
    cache.building.push_back(key);
    // A null scene makes the builder create template objects.
    SceneBuilder builder(*world, nullptr);
    Object* root = nullptr;
    if (builder.ReadFile(file)) {
        builder.Build();
        std::vector<Object*> roots = builder.roots();
        if (!roots.empty()) {
            // Cached before references are resolved, so that the template may refer to itself.
            root = roots.front();
            cache.templates[key] = root;
        }
        // Resolves the references; nothing is left to build by then.
        builder.Finish();
    }
    // Popped whether or not the build worked, otherwise the name would count as being built for
    // ever.
    cache.building.pop_back();
    if (root == nullptr) {
        // The builder has already logged the details with their places in the file; this is only
        // the summary for the caller.
        return fail("template \"" + key + "\" could not be built from " + builder.displayName());
    }
    return root;
}

void Resources::UnloadUnusedAssets() {
    // A count of 1 is the cache's own pointer. An asset held by another cached asset may need a
    // second call, once its holder has been dropped.
    std::erase_if(Reg().cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

} // namespace engine
