/*
 * Writes the objects of a world as JSON for reading. DumpWorld walks each scene's hierarchy and
 * calls DumpObject for every object it reaches, which in turn calls DumpComponent for the listed
 * components. Children appear in their parent's entry by name only, as each has its own entry in
 * the flat world array.
 */
#include "engine/runner/Dump.h"

namespace engine {

namespace {

class NameSaveContext : public SaveContext {
public:
    // An object gives its name and a component gives "name:type"; a null target fails both casts
    // and gives "?".
    std::string Describe(const EngineObject* target) const override {
        if (auto* o = dynamic_cast<const Object*>(target)) {
            return o->name();
        }
        if (auto* c = dynamic_cast<const Component*>(target)) {
            return c->name() + ":" + c->GetType().name;
        }
        return "?";
    }
};

nlohmann::json Vec(const Vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

} // namespace

nlohmann::json DumpComponent(const Component& c) {
    nlohmann::json out = {{"type", c.GetType().name}, {"object", c.name()}};
    nlohmann::json fields = nlohmann::json::object();
    SaveFields(c.GetType(), c, fields, NameSaveContext{});
    out["fields"] = std::move(fields);
    return out;
}

nlohmann::json DumpObject(const Object& o) {
    const Transform& t = o.transform();
    nlohmann::json out = {
        {"name", o.name()},
        {"tag", o.tag()},
        {"layer", o.layer()},
        {"activeSelf", o.activeSelf()},
        {"activeInHierarchy", o.activeInHierarchy()},
        {"localPosition", Vec(t.localPosition())},
        {"localRotation", Vec(t.localEulerAngles())},
        {"localScale", Vec(t.localScale())},
        {"position", Vec(t.position())},
        {"rotation", Vec(t.eulerAngles())},
    };
    nlohmann::json children = nlohmann::json::array();
    for (const Transform* c : t.children()) {
        children.push_back(c->gameObject().name());
    }
    out["children"] = std::move(children);
    nlohmann::json components = nlohmann::json::array();
    // The component at index 0 is left out; the transform's values are already written above.
    for (size_t i = 1; i < o.components().size(); ++i) {
        components.push_back(DumpComponent(*o.components()[i]));
    }
    out["components"] = std::move(components);
    return out;
}

nlohmann::json DumpWorld(const World& world) {
    nlohmann::json out = nlohmann::json::array();
    std::vector<const Object*> stack;
    for (const auto& scene : world.scenes()) {
        // Roots and children are pushed in reverse so that they pop in their own order, parents
        // before children: roots A and B, with C under A, come out as A, C, B. The stack is empty
        // again before the next scene starts.
        for (auto it = scene->roots().rbegin(); it != scene->roots().rend(); ++it) {
            stack.push_back(*it);
        }
        while (!stack.empty()) {
            const Object* o = stack.back();
            stack.pop_back();
            nlohmann::json d = DumpObject(*o);
            d["scene"] = scene->name();
            out.push_back(std::move(d));
            const auto& kids = o->transform().children();
            for (auto k = kids.rbegin(); k != kids.rend(); ++k) {
                stack.push_back(&(*k)->gameObject());
            }
        }
    }
    return out;
}

} // namespace engine
