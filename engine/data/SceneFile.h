#pragma once
// Scene and template files: JSON under assets/ (scenes in assets/Scenes/, templates in assets/Resources/)
// listing objects with their components and declared fields by name. docs/data-files.md has the long form.
//
//   {
//     "objects": [
//       {
//         "name": "Menu",                        // default "Object"
//         "tag": "MainMenu",                     // default "Untagged"
//         "layer": 5,                            // 0 to 31, default 0
//         "active": true,                        // the object's own flag, default true
//         "position": [0, 1.5, 0],               // local, metres
//         "rotation": [0, 90, 0],                // local Euler angles in degrees (or a quaternion [x, y, z,
//         w]) "scale": [1, 1, 1],                    // local "components": [
//           {"type": "GameController", "hud": {"template": "UI/HUD"}, "flyNow": "Menu/Panel/ButtonFlyNow"}
//         ],
//         "children": [{"name": "Panel", "children": [{"name": "ButtonFlyNow", "template": "UI/Button"}]}]
//       }
//     ]
//   }
//
// A scene file lists any number of root objects; a template file lists exactly one, the template's root.
// Each component entry names its type and sets declared fields by name ("enabled" for behaviours); fields
// left out keep the type's defaults. An entry that also names a "template" is an instance of that template:
// the template's tree is copied (references inside it re-pointed to the copy), named after the entry (or the
// template's root) and then the entry's keys apply on top: its k-th component entry of a type overrides the
// copy's k-th component of exactly that type (or adds one when the copy has fewer), and a child entry whose
// name matches one of the copy's children overrides that child with the same rules (otherwise it adds a
// child). Keys "comment" are ignored anywhere.
//
// Field values: true/false, numbers, texts, lists [x, y(, z(, w))] for vectors, Euler angles for rotations,
// [r, g, b(, a)] or "#rrggbb(aa)" for colours, enumeration names or numbers, lists for list fields, objects
// for structure fields. A reference is a path of object names from a root of the same file
// ("Menu/Panel/ButtonFlyNow"; a component-typed field takes that object's component of the field's type),
// {"template": "Helicopter/Bell47"} for a template's root, or null. An asset field takes a resource path
// ("Helicopter/Bell47_Icon") read through the resource loaders.
//
// Errors name the file and the place inside it, one line each, and the load goes on without that piece:
//   assets/Scenes/Main.json: objects/GameController/GameController.hud: no object at path "HUD"
//
// Order: every object is built inactive, references are resolved once all of them exist, and only then are
// the root objects activated in file order, so Awake (a generator building a city from its seed field, say)
// sees a complete, resolved scene.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class Scene;
class World;

// Builds the objects of one scene or template file in stages: read, build (all at once or in batches, for
// loads spread over frames), then finish (resolve references and activate).
class SceneBuilder {
public:
    // Builds into scene; with a null scene, builds template objects kept outside every scene.
    SceneBuilder(World& world, Scene* scene);
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // Reads and parses a file; false, after one error line, when it cannot be read or is not a scene file.
    bool ReadFile(const std::string& file);
    // The same for text in memory; displayName stands for the file in error lines.
    bool ReadText(std::string_view text, std::string displayName);
    // Builds up to maxObjects more object entries (whole root entries at a time, at least one); true once
    // every entry is built.
    bool Build(size_t maxObjects = SIZE_MAX);
    // Fraction of object entries built, 0 to 1.
    float progress() const;
    // Builds what is left, resolves references, then activates the root objects in file order (their Awake
    // and OnEnable run here; scene objects only).
    void Finish();

    // Root objects built so far that still exist, in file order.
    std::vector<Object*> roots() const;
    // Number of error lines written so far.
    int errorCount() const;
    // The file's name as error lines show it.
    const std::string& displayName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads a scene file into scene in one go (built, resolved, activated); returns its root objects.
std::vector<Object*> LoadSceneFile(World& world, Scene& scene, const std::string& file);
// Reads a template file; returns the template's root object, or null when the file holds none.
Object* LoadTemplateFile(World& world, const std::string& file);

} // namespace engine
