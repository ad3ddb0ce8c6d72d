#pragma once
// Support for the data-file tests: a component with a field of every kind, a generator that builds objects
// in Awake from its seed (as a city would), a temporary folder and a scoped assets folder.

#include "engine/core/World.h"
#include "engine/data/Resources.h"

#include <filesystem>
#include <string>
#include <vector>

namespace datatest {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the folder (creating its folders) and returns its full path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// Points the application's assets folder somewhere else while it lives.
class AssetsScope {
public:
    explicit AssetsScope(const std::filesystem::path& folder);
    ~AssetsScope();
    AssetsScope(const AssetsScope&) = delete;
    AssetsScope& operator=(const AssetsScope&) = delete;

private:
    std::string previous_;
};

// The test fixture assets folder, tests/data/assets.
std::filesystem::path FixtureAssets();

// What the components saw when they woke, in order.
std::vector<std::string>& Events();

enum class Mode { Idle, Hover, Cruise };

// A list entry with fields of its own.
struct Waypoint {
    ROTOR_STRUCT(Waypoint)
    engine::Vec3 point;                 // metres
    float wait = 0;                     // seconds spent there
    engine::Ref<engine::Object> marker; // shown at the point
};

class DataProbe : public engine::Behaviour {
    ROTOR_COMPONENT(DataProbe, engine::Behaviour)
public:
    int count = 0;                            // a whole number
    float power = 1;                          // a real
    bool flag = false;                        // a switch
    std::string label = "probe";              // a text, written into the recorded events
    engine::Vec3 offset;                      // metres
    engine::Quat turn;                        // a rotation
    engine::Color tint;                       // a colour
    Mode mode = Mode::Idle;                   // an enumeration
    std::vector<int> numbers;                 // a list of whole numbers
    std::vector<Waypoint> route;              // a list of structures
    engine::Ref<engine::Object> target;       // another object
    engine::Ref<DataProbe> peer;              // another object's probe
    engine::Ref<engine::Transform> pivot;     // another object's transform
    std::shared_ptr<engine::TextAsset> notes; // a text resource

    // Records label + ":Awake" and the name of target as seen at that moment.
    void Awake();
};

// Builds count children named "Block<i>" in Awake, placed by a generator seeded with seed.
class DataGenerator : public engine::Behaviour {
    ROTOR_COMPONENT(DataGenerator, engine::Behaviour)
public:
    int seed = 1;                       // random seed of the layout
    int count = 0;                      // blocks to build
    engine::Ref<engine::Object> anchor; // must be resolved when Awake runs

    void Awake();
};

} // namespace datatest
