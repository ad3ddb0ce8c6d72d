#pragma once
// A loaded scene: a name, a build position and its root objects.

#include <string>
#include <vector>

namespace engine {

class Object;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& name() const { return name_; }
    // Position in the build list; -1 for scenes made in code and for the survivors' scene.
    int buildIndex() const { return buildIndex_; }
    // Root objects in creation order.
    const std::vector<Object*>& roots() const { return roots_; }

private:
    friend class World;
    friend class Object;
    friend class Transform;
    std::string name_;
    int buildIndex_;
    std::vector<Object*> roots_;
};

} // namespace engine
