/*
 * Turns a scene name or build position into a loaded scene at the end of a frame. The static
 * facade checks the request against the build list of the current world's loader, which then
 * stores it as the single pending request or queues it as a background load. The end-of-frame hook
 * runs the pending request in one go and moves each queued load on by one stage. Both routes end
 * in the same completion step, which unloads old scenes if asked, picks the active scene, finishes
 * the builder and then calls the callbacks.
 */
#include "engine/data/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataFile.h"
#include "engine/data/SceneFile.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

namespace engine {

namespace {

// A background load reads its file in one frame, then builds this many object entries per frame.
constexpr size_t kObjectsPerFrame = 2000;
// Share of the progress value given to reading the file; building fills the rest up to kBuiltShare.
constexpr float kReadShare = 0.1f;
constexpr float kBuiltShare = 0.9f;

// 'name', as the error lines quote scene names.
std::string Quoted(std::string_view name) {
    std::string out(1, '\'');
    out.append(name);
    out += '\'';
    return out;
}

std::filesystem::path BuildListFile() {
    return AssetsFolder() / "Scenes" / "BuildList.json";
}

// A build-list file stays inside the assets folder: relative, no "..", and no symbolic link out of it.
bool FileInsideAssets(const std::string& file, const std::string& where) {
    std::filesystem::path path(file);
    // Compares whole path parts, so "Scenes/a..b.json" passes while "Scenes/../x.json" is refused
    // even though it would stay inside the folder.
    bool climbs = std::any_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
    std::string why;
    std::filesystem::path real;
    if (path.is_absolute() || climbs) {
        why = "must be a path inside the assets folder (relative, without \"..\")";
    } else if (!ResolveInside(AssetsFolder(), AssetsFolder() / path, real, why)) {
        why = "refused: it " + why;
    } else {
        return true;
    }
    Log::Error(where + ": scene file \"" + file + "\" " + why);
    return false;
}

} // namespace

// Per world: the build list, the load asked for this frame, the loads in the background and the callbacks.
class SceneLoader : public System {
public:
    explicit SceneLoader(World& world) : world_(world) {}
    // After every other system's end-of-frame work, drawing included: the frame being drawn holds the meshes
    // and materials of the scenes a load is about to replace.
    int order() const override { return 2000; }

    const std::vector<BuildListEntry>& BuildList() {
        // The flag is set before reading, so a missing or broken list gives its error once and
        // then stays empty instead of being read again on each call.
        if (!listRead_) {
            listRead_ = true;
            ReadBuildList();
        }
        return list_;
    }
    // With duplicate names the first position wins; a later one can still be loaded by its number.
    int IndexOf(std::string_view name) {
        const auto& list = BuildList();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // The build position, or -1 after an error line.
    int Check(int index, std::string_view asked) {
        // The range test comes first because it guards the indexing after it. A -1 from IndexOf
        // fails here too, so callers can pass a lookup result straight in. Calling BuildList()
        // also makes sure the list has been read before LoadNow and Advance index list_ directly.
        if (index < 0 || index >= static_cast<int>(BuildList().size()) ||
            BuildList()[static_cast<size_t>(index)].file.empty()) {
            Log::Error("Scene " + std::string(asked) +
                       " couldn't be loaded because it is not in the build list (" +
                       DisplayPath(BuildListFile()) + ")");
            return -1;
        }
        return index;
    }
    // There is one slot: a second request before the end of the frame replaces the first, whatever
    // their modes.
    void Request(int index, LoadSceneMode mode) { request_ = std::make_pair(index, mode); }
    std::shared_ptr<AsyncOperation> RequestAsync(int index, LoadSceneMode mode) {
        auto op = std::make_shared<AsyncOperation>();
        // A rejected index gives an operation that is already done and never enters background_,
        // so no scene is created and no callback runs for it.
        if (index < 0) {
            op->error_ = "the scene is not in the build list";
            op->done_ = true;
            return op;
        }
        auto load = std::make_unique<Background>();
        load->index = index;
        load->mode = mode;
        load->op = op;
        background_.push_back(std::move(load));
        return op;
    }
    int AddCallback(SceneLoadedCallback cb) {
        // Ids count up from 1 and are not reused, so the map's key order is also the order in
        // which callbacks were added.
        callbacks_.emplace(nextCallback_, std::move(cb));
        return nextCallback_++;
    }
    void RemoveCallback(int id) { callbacks_.erase(id); }

    void OnEndOfFrame(World&) override {
        if (request_) {
            auto [index, mode] = *request_;
            // Cleared before loading, so that a LoadScene call made by a callback during LoadNow
            // is kept for the next frame rather than wiped afterwards.
            request_.reset();
            LoadNow(index, mode);
        }
        // One stage of each background load; loads asked for by the callbacks wait for the next frame.
        size_t n = background_.size();
        // The count is fixed up front because a callback may append to background_ during the
        // loop. The entries are held by pointer, so the one being advanced stays put even if the
        // vector reallocates.
        for (size_t i = 0; i < n; ++i) {
            Advance(*background_[i]);
        }
        // Finished entries are removed after the loop, so the indexes above stay valid; callers
        // keep the operation alive through their own shared pointer.
        std::erase_if(background_, [](const std::unique_ptr<Background>& b) { return b->op->done_; });
    }

private:
    // The stage of a load is read from its fields: no builder means not started, a builder with
    // built false means batches remain, and built true means ready to complete.
    struct Background {
        int index = 0;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<AsyncOperation> op;
        Scene* scene = nullptr;
        std::unique_ptr<SceneBuilder> builder;
        bool built = false;
    };

    void ReadBuildList();
    void LoadNow(int index, LoadSceneMode mode);
    void Advance(Background& b);
    void UnloadOthers(const Scene& keep);
    void Complete(Scene& scene, SceneBuilder& builder, LoadSceneMode mode);

    World& world_;
    bool listRead_ = false;
    std::vector<BuildListEntry> list_;
    std::optional<std::pair<int, LoadSceneMode>> request_;
    std::vector<std::unique_ptr<Background>> background_;
    std::map<int, SceneLoadedCallback> callbacks_;
    int nextCallback_ = 1;
};

// On a file-level error the list stays empty. Otherwise each element of "scenes" adds exactly one
// entry, broken or not, so build positions match the file.
void SceneLoader::ReadBuildList() {
    std::filesystem::path file = BuildListFile();
    std::string name = DisplayPath(file);
    std::string text;
    std::string error;
    nlohmann::json doc;
    if (!ReadWholeFile(file, text, error) || !ParseJsonText(text, doc, error)) {
        Log::Error(name + ": " + error);
        return;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        Log::Error(name + ": expected an object with a list \"scenes\"");
        return;
    }
    const nlohmann::json& scenes = doc["scenes"];
    for (size_t i = 0; i < scenes.size(); ++i) {
        const nlohmann::json& s = scenes[i];
        std::string where = name + ": scenes[" + std::to_string(i) + "]";
        BuildListEntry entry;
        if (s.is_string()) {
            entry.name = s.get<std::string>();
        } else if (s.is_object() && s.contains("name") && s["name"].is_string()) {
            entry.name = s["name"].get<std::string>();
            if (s.contains("file")) {
                if (!s["file"].is_string()) {
                    Log::Error(where + ".file: expected a text, got " + json::Dump(s["file"]));
                } else {
                    entry.file = s["file"].get<std::string>();
                }
            }
        } else {
            // A broken position still holds its place, so that later positions keep their numbers.
            Log::Error(where + ": expected a scene name or {\"name\": ..., \"file\": ...}, got " +
                       json::Dump(s));
        }
        // A bare "Main" becomes "Scenes/Main.json". An entry whose "file" was not a text also
        // falls back to this default after its error line.
        if (entry.file.empty() && !entry.name.empty()) {
            entry.file = "Scenes/" + entry.name + ".json";
        }
        if (!entry.file.empty() && !FileInsideAssets(entry.file, where)) {
            // Kept in its place with no file, so that loading it is the "not in the build list" error.
            entry.file.clear();
        }
        list_.push_back(std::move(entry));
    }
}

// Expects an index that passed Check. The old scenes are not touched until Complete, so a file
// that cannot be read costs just the new, empty scene. Build is not called here because Finish
// builds whatever is left.
void SceneLoader::LoadNow(int index, LoadSceneMode mode) {
    BuildListEntry entry = list_[static_cast<size_t>(index)];
    Scene& scene = world_.CreateScene(entry.name, index);
    SceneBuilder builder(world_, &scene);
    if (!builder.ReadFile((AssetsFolder() / entry.file).string())) {
        world_.UnloadScene(scene);
        return;
    }
    Complete(scene, builder, mode);
}

// Runs one stage per call: read, one batch, or completion. With 5000 single-object roots, progress
// goes 0.1 after reading, then 0.42, 0.74 and 0.9 after the three batches, and 1 on the fifth
// call.
void SceneLoader::Advance(Background& b) {
    if (!b.builder) {
        const BuildListEntry& entry = list_[static_cast<size_t>(b.index)];
        b.scene = &world_.CreateScene(entry.name, b.index);
        b.builder = std::make_unique<SceneBuilder>(world_, b.scene);
        if (!b.builder->ReadFile((AssetsFolder() / entry.file).string())) {
            world_.UnloadScene(*b.scene);
            b.op->error_ = b.builder->displayName() + " could not be read";
            b.op->done_ = true;
            return;
        }
        b.op->progress_ = kReadShare;
        return;
    }
    if (!b.built) {
        b.built = b.builder->Build(kObjectsPerFrame);
        b.op->progress_ = kReadShare + (kBuiltShare - kReadShare) * b.builder->progress();
        return;
    }
    // Marked done before Complete, so the scene-loaded callbacks, and any Awake run by Finish,
    // already see this operation as finished.
    b.op->progress_ = 1;
    b.op->done_ = true;
    Complete(*b.scene, *b.builder, b.mode);
}

void SceneLoader::UnloadOthers(const Scene& keep) {
    std::vector<Scene*> doomed;
    for (const auto& s : world_.scenes()) {
        // Scenes still being built in the background are spared, since their builders hold
        // pointers to them. The done_ test matters because a load that completed earlier in this
        // same frame is still in background_; its scene is unloaded like any other loaded one.
        bool loading = std::any_of(background_.begin(), background_.end(),
                                   [&](const auto& b) { return b->scene == s.get() && !b->op->done_; });
        if (s.get() != &keep && s.get() != &world_.survivorsScene() && !loading) {
            doomed.push_back(s.get());
        }
    }
    // Unloading waits for a second pass so that world_.scenes() is not changed while it is being
    // walked.
    for (Scene* s : doomed) {
        world_.UnloadScene(*s);
    }
}

// The order matters: old scenes go first and the new one becomes active before Finish, so objects
// that an Awake creates in the active scene land in the new scene, not in one about to be
// unloaded. An additive load takes over as active scene just when there is none.
void SceneLoader::Complete(Scene& scene, SceneBuilder& builder, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        UnloadOthers(scene);
    }
    if (mode == LoadSceneMode::Single || world_.activeScene() == nullptr) {
        world_.SetActiveScene(scene);
    }
    builder.Finish();
    Log::Info("loaded scene \"" + scene.name() + "\" (build position " + std::to_string(scene.buildIndex()) +
              ", " + std::to_string(builder.roots().size()) + " root objects)");
    // Copied: a callback may remove itself.
    auto callbacks = callbacks_;
    // Because this walks the copy, a callback removed by an earlier one is still called this time,
    // and one added here first hears of the next load.
    for (auto& [id, cb] : callbacks) {
        cb(scene, mode);
    }
}

namespace {

// Looked up on each call, so the build list, pending loads and callbacks always belong to the
// world that is current at that moment.
SceneLoader& Loader() {
    return World::Current().GetSystem<SceneLoader>();
}

} // namespace

const std::vector<BuildListEntry>& SceneManager::buildList() {
    return Loader().BuildList();
}

int SceneManager::GetBuildIndex(std::string_view name) {
    return Loader().IndexOf(name);
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    SceneLoader& l = Loader();
    int index = l.Check(l.IndexOf(name), Quoted(name));
    if (index >= 0) {
        l.Request(index, mode);
    }
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    SceneLoader& l = Loader();
    int index = l.Check(buildIndex, "at build position " + std::to_string(buildIndex));
    if (index >= 0) {
        l.Request(index, mode);
    }
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    SceneLoader& l = Loader();
    // A failed check passes -1 on, which RequestAsync turns into a finished operation carrying the
    // error, so the caller never gets null.
    return l.RequestAsync(l.Check(l.IndexOf(name), Quoted(name)), mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    SceneLoader& l = Loader();
    return l.RequestAsync(l.Check(buildIndex, "at build position " + std::to_string(buildIndex)), mode);
}

Scene* SceneManager::GetActiveScene() {
    return World::Current().activeScene();
}

int SceneManager::AddSceneLoaded(SceneLoadedCallback callback) {
    return Loader().AddCallback(std::move(callback));
}

// An id that is unknown or already removed is ignored.
void SceneManager::RemoveSceneLoaded(int id) {
    Loader().RemoveCallback(id);
}

} // namespace engine
