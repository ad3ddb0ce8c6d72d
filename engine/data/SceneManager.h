#pragma once
// Scenes by name or build position. The build list (assets/Scenes/BuildList.json) gives each position a
// scene name and a scene file:
//
//   {"scenes": [{"name": "Boot", "file": "Scenes/Boot.json"}, {"name": "LoadingScene"}, "Main"]}
//
// ("file" is relative to the assets folder and defaults to "Scenes/<name>.json"; a bare text is a name).
// SceneManager is a static facade over the current world, like Time: a load replaces the current scenes at
// the end of the frame (objects kept with DontDestroyOnLoad stay), or spreads over a few frames in the
// background with a progress value; every finished load is logged and announced to the scene-loaded
// callbacks.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

enum class LoadSceneMode {
    Single,  // the new scene replaces every loaded scene but the survivors
    Additive // the new scene joins the loaded ones
};

// One position of the build list.
struct BuildListEntry {
    std::string name; // as loads name it
    std::string file; // scene file, relative to the assets folder
};

// A scene load spread over frames; poll it from a routine.
class AsyncOperation {
public:
    // 0 when started, 1 once the scene is loaded.
    float progress() const { return progress_; }
    // True once the scene is loaded and active, or the load failed.
    bool isDone() const { return done_; }
    // Why the load failed (an unknown scene, an unreadable file); empty otherwise.
    const std::string& error() const { return error_; }

private:
    friend class SceneLoader;
    float progress_ = 0;
    bool done_ = false;
    std::string error_;
};

// Told about every finished load: the scene and how it was loaded.
using SceneLoadedCallback = std::function<void(Scene&, LoadSceneMode)>;

class SceneManager {
public:
    // The build list of the current world, read on first use.
    static const std::vector<BuildListEntry>& buildList();
    static int sceneCountInBuildSettings() { return static_cast<int>(buildList().size()); }
    // Build position of a scene name, or -1.
    static int GetBuildIndex(std::string_view name);

    // Loads a scene at the end of this frame; an unknown name or position is an error line and no load.
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads a scene over the next few frames: read at the end of this frame, built in batches on the
    // following ones, then activated. Never null: a load that cannot start is done at once with its error.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);

    // The scene new objects go to.
    static Scene* GetActiveScene();
    // Adds a scene-loaded callback; returns an id for RemoveSceneLoaded.
    static int AddSceneLoaded(SceneLoadedCallback callback);
    static void RemoveSceneLoaded(int id);
};

} // namespace engine
