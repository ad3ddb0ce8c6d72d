/*
 * Builds objects from the JSON of scene and template files in stages. Read parses the text and
 * finds the list of roots, Build creates the roots in slices and keeps them inactive, and Finish
 * builds the rest, resolves the references and only then activates a scene's roots. References
 * wait because they may name objects that come later in the file. One Impl holds the parsed
 * document, the finished roots and the waiting references, and it is also the context that field
 * decoders call for references, assets and errors. Most errors are logged with their place and
 * cost only the entry or field concerned.
 */
#include "engine/data/SceneFile.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataFile.h"
#include "engine/data/Resources.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

// Used when an entry has no usable name and takes none from a template.
constexpr const char* kDefaultName = "Object";

// Converting a double beyond the range of float is undefined in C++, so 1e39 must be caught here,
// before the decoder narrows it.
bool FitsFloat(const Json& v) {
    return std::fabs(v.get<double>()) <= FLT_MAX;
}

// True when every number in v fits the field it is meant for, so that decoding never converts a number
// that its field type cannot hold.
bool NumbersFit(const Json& v, const FieldOps& ops) {
    switch (ops.kind) {
    case FieldKind::Int:
    case FieldKind::Enum:
        // Both signs have the same limit, so -2147483647 passes and -2147483648 does not. A value
        // that is no number passes, as its kind is for the field's own decoder to judge.
        return !v.is_number() || std::fabs(v.get<double>()) <= INT_MAX;
    case FieldKind::Bool:
    case FieldKind::String:
    case FieldKind::Reference:
    case FieldKind::Asset:
        return true;
    case FieldKind::List:
        if (v.is_array()) {
            for (const Json& e : v) {
                // The element's own rules apply, so lists of structs and structs with lists are
                // followed down to their numbers.
                if (!NumbersFit(e, *ops.element)) {
                    return false;
                }
            }
        }
        return true;
    case FieldKind::Struct:
        if (v.is_object()) {
            // Goes by the fields of the struct, so keys it does not know are not examined here.
            for (const FieldInfo& f : ops.structInfo()->fields) {
                auto it = v.find(f.name);
                if (it != v.end() && !NumbersFit(*it, *f.ops)) {
                    return false;
                }
            }
        }
        return true;
    default: // reals, vectors, rotations, colours, rectangles
        // Covers both a single number and a list of components; parts that are not numbers are
        // left to the decoder.
        if (v.is_number()) {
            return FitsFloat(v);
        }
        if (v.is_array()) {
            for (const Json& e : v) {
                if (e.is_number() && !FitsFloat(e)) {
                    return false;
                }
            }
        }
        return true;
    }
}

// Number of object entries in an entry and its children.
size_t CountEntries(const Json& e) {
    // The entry itself counts even when it is not an object. A root with two children, one of
    // which has a child, gives 4. An instance of a template counts as one entry, however many
    // objects it copies.
    size_t n = 1;
    if (e.is_object()) {
        auto it = e.find("children");
        if (it != e.end() && it->is_array()) {
            for (const Json& c : *it) {
                n += CountEntries(c);
            }
        }
    }
    return n;
}

// A reference met while decoding, kept until every root exists. value points into the parsed
// document, so the document must stay unchanged until Finish has resolved it.
struct PendingRef {
    const Json* value;        // the reference as written, inside the parsed file
    const TypeInfo* expected; // component type wanted, null for an object
    std::function<void(EngineObject*)> assign;
    std::string where; // place inside the file, for error lines
};

} // namespace

// The state of one build. The decoders of fields see it as their LoadContext, and where tells them
// and Error which place is being worked on, so it must be set before each step that can fail.
struct SceneBuilder::Impl final : LoadContext {
    Impl(World& w, Scene* s) : world(w), scene(s) {}

    World& world;
    Scene* scene;     // null: template objects
    std::string name; // the file as error lines show it
    Json doc;
    // Points into doc; stays null when no list was found, which Build and Finish take as nothing
    // to do.
    const Json* entries = nullptr;
    // For a template at most 1, even when the file lists more.
    size_t rootCount = 0;
    size_t nextRoot = 0;
    // total and built both count entries with CountEntries, so their ratio is the progress.
    size_t total = 0;
    size_t built = 0;
    std::vector<Ref<Object>> roots;
    // Runs parallel to roots: both grow together, and the same index means the same object.
    std::vector<bool> rootActive; // each root's own flag, applied when the build finishes
    std::vector<PendingRef> refs;
    std::string where; // place inside the file being decoded
    int errors = 0;
    bool finished = false;

    void Error(std::string_view message) override {
        // Counted as well as logged, so that errorCount can tell a caller that a build which went
        // through was not complete.
        ++errors;
        Log::Error(name + ": " + (where.empty() ? "" : where + ": ") + std::string(message));
    }
    void ErrorAt(std::string at, std::string_view message) {
        where = std::move(at);
        Error(message);
    }
    void RequestReference(const Json& value, const TypeInfo* expected,
                          std::function<void(EngineObject*)> assign) override {
        // The place is copied now, because where will have moved on by the time Finish reports a
        // bad reference.
        refs.push_back({&value, expected, std::move(assign), where});
    }
    std::shared_ptr<Asset> LoadAsset(const std::string& path, const std::type_info& type) override {
        std::string error;
        // Passing the error string keeps Load from logging; Error then reports the reason once,
        // with the place in this file.
        std::shared_ptr<Asset> asset = Resources::Load(path, type, &error);
        if (!asset) {
            Error(error);
        }
        return asset;
    }

    bool Read(std::string_view text);
    bool Decode(const FieldOps& ops, void* target, const Json& v);
    Object* Copy(Object& tmpl, Transform* parent);
    Object* BuildObject(const Json& e, Transform* parent, const std::string& parentPath, size_t index,
                        bool& active);
    void ApplyEntry(const Json& e, Object& o, const std::string& path, bool& active);
    void ApplyComponent(const Json& c, Object& o, const std::string& path, size_t index,
                        std::vector<Component*>& existing);
    Object* FindPath(const std::string& path) const;
    EngineObject* Resolve(const Json& v, const TypeInfo* expected);
};

bool SceneBuilder::Impl::Read(std::string_view text) {
    std::string error;
    where.clear();
    if (!ParseJsonText(text, doc, error)) {
        Error(error);
        return false;
    }
    if (!doc.is_object()) {
        Error(std::string("expected an object with a list \"objects\", got ") + JsonKindName(doc));
        return false;
    }
    // Unknown keys are reported but do not stop the load.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "objects" && it.key() != "comment") {
            Error("unknown key \"" + it.key() + "\"");
        }
    }
    auto it = doc.find("objects");
    if (it == doc.end()) {
        Error("there is no list \"objects\"");
        return false;
    }
    if (!it->is_array()) {
        ErrorAt("objects", std::string("expected a list of objects, got ") + JsonKindName(*it));
        return false;
    }
    // From here on doc must not be changed, as entries and the waiting references point into it.
    entries = &*it;
    rootCount = entries->size();
    // A template is a single object with its children, so an empty list is refused and a longer
    // one is cut to its first root.
    if (scene == nullptr && rootCount != 1) {
        if (rootCount == 0) {
            ErrorAt("objects", "a template file lists one root object; this one lists none");
            return false;
        }
        ErrorAt("objects", "a template file lists one root object; this one lists " +
                               std::to_string(rootCount) + " and only the first is built");
        rootCount = 1;
    }
    // Counted after the cut, so that roots which are never built do not hold the progress below 1.
    for (size_t i = 0; i < rootCount; ++i) {
        total += CountEntries((*entries)[i]);
    }
    return true;
}

// The range check has to come before load, which converts the numbers to the types of the fields.
// On false an error about the range has been logged and the target has not been touched by it.
bool SceneBuilder::Impl::Decode(const FieldOps& ops, void* target, const Json& v) {
    if (!NumbersFit(v, ops)) {
        Error("a number is out of range in " + json::Dump(v));
        return false;
    }
    return ops.load(target, v, *this);
}

// Makes an instance that is inactive whatever the template's own flag says; BuildObject or Finish
// sets the wanted flag later.
Object* SceneBuilder::Impl::Copy(Object& tmpl, Transform* parent) {
    // Copied inactive so that nothing wakes before the whole file is built and resolved.
    bool wasActive = tmpl.activeSelf();
    tmpl.SetActive(false);
    Object* copy = nullptr;
    if (parent || scene) {
        // A scene root comes here with a null parent.
        copy = world.Instantiate(tmpl, parent);
    } else {
        // A template file's root that is itself an instance: copied under a holder outside every scene.
        Object* holder = world.CreateTemplate("holder");
        copy = world.Instantiate(tmpl, &holder->transform());
        // Detached before the holder is destroyed, so that the copy does not go with it.
        copy->transform().SetParent(nullptr, false);
        world.DestroyImmediate(holder);
    }
    // The template is shared by all its instances, so its flag must be put back.
    tmpl.SetActive(wasActive);
    return copy;
}

// Creates one object with everything below it, or returns null after an error line. active comes
// back as the flag the object should have: it is applied here for children and templates, while a
// scene's roots get it in Finish.
Object* SceneBuilder::Impl::BuildObject(const Json& e, Transform* parent, const std::string& parentPath,
                                        size_t index, bool& active) {
    if (!e.is_object()) {
        ErrorAt(parentPath + "[" + std::to_string(index) + "]",
                std::string("expected an object entry, got ") + JsonKindName(e));
        return nullptr;
    }
    std::string objName = kDefaultName;
    auto nameIt = e.find("name");
    // A name of the wrong kind counts as none here; ApplyEntry reports it.
    bool named = nameIt != e.end() && nameIt->is_string();
    if (named) {
        objName = nameIt->get<std::string>();
    }
    Object* o = nullptr;
    auto tmplIt = e.find("template");
    if (tmplIt != e.end()) {
        if (!tmplIt->is_string()) {
            ErrorAt(parentPath + "/" + objName + ".template",
                    "expected a template name, got " + json::Dump(*tmplIt));
            return nullptr;
        }
        std::string error;
        Object* tmpl = Resources::LoadTemplate(tmplIt->get<std::string>(), &error);
        if (tmpl == nullptr) {
            // An entry without a name is shown by its template's name, which says more than the
            // default name would.
            ErrorAt(parentPath + "/" + (named ? objName : tmplIt->get<std::string>()), error);
            return nullptr;
        }
        // The template's flag is the starting value, and an "active" key in the entry overrides
        // it.
        active = tmpl->activeSelf();
        o = Copy(*tmpl, parent);
        o->SetName(named ? objName : tmpl->name());
    } else if (scene) {
        active = true;
        o = world.CreateObject(objName, parent);
        if (parent == nullptr) {
            // Switched off before any component or child is added, so that nothing under this root
            // wakes during the build.
            o->SetActive(false);
        }
    } else {
        active = true;
        o = world.CreateTemplate(objName);
        if (parent) {
            o->transform().SetParent(parent, false);
        }
    }
    // The entry is applied after the template was copied, so its values win over the template's.
    ApplyEntry(e, *o, parentPath + "/" + o->name(), active);
    // Scene roots wait for the end of the build; everything else is under an inactive root or a template.
    if (parent || scene == nullptr) {
        o->SetActive(active);
    }
    return o;
}

// Applies the keys of one entry to an object that is new, a template's copy or a child inside such
// a copy. nlohmann::json keeps object keys sorted, so the order is alphabetical and not that of
// the file: children are handled before the object's own components.
void SceneBuilder::Impl::ApplyEntry(const Json& e, Object& o, const std::string& path, bool& active) {
    // What the object had before this entry (a template's copy): entries override those first.
    std::vector<Component*> existing;
    // Taken before anything is added, so a component made by this entry is not mistaken for an
    // inherited one. On a new object, two entries of one type therefore give two components.
    for (size_t i = 1; i < o.components().size(); ++i) {
        existing.push_back(o.components()[i].get());
    }
    // A copy of the list, for the same reason: children built below are not matched by later
    // entries.
    std::vector<Transform*> children = o.transform().children();
    for (auto it = e.begin(); it != e.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        where = path + "." + key;
        Transform& t = o.transform();
        if (key == "template" || key == "comment") {
            continue;
        }
        if (key == "name") {
            // Only the kind is checked, as BuildObject has already set the name, or the name was
            // used to find this child.
            if (!v.is_string()) {
                Error("expected a text, got " + json::Dump(v));
            }
        } else if (key == "tag") {
            if (v.is_string()) {
                o.SetTag(v.get<std::string>());
            } else {
                Error("expected a text, got " + json::Dump(v));
            }
        } else if (key == "layer") {
            // A fraction such as 3.0 is refused. An unsigned number too large for int64_t turns
            // negative in the conversion and fails the lower limit.
            if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 31) {
                o.SetLayer(static_cast<int>(v.get<int64_t>()));
            } else {
                Error("expected a layer number from 0 to 31, got " + json::Dump(v));
            }
        } else if (key == "active") {
            if (v.is_boolean()) {
                // Only noted; the caller switches the object after the whole entry has been
                // applied.
                active = v.get<bool>();
            } else {
                Error("expected true or false, got " + json::Dump(v));
            }
        } else if (key == "position" || key == "scale") {
            Vec3 value;
            // When decoding fails, the setter is not called and the object keeps the position or
            // scale it had, perhaps the template's.
            if (Decode(OpsFor<Vec3>(), &value, v)) {
                key == "position" ? t.SetLocalPosition(value) : t.SetLocalScale(value);
            }
        } else if (key == "rotation") {
            Quat value;
            if (Decode(OpsFor<Quat>(), &value, v)) {
                t.SetLocalRotation(value);
            }
        } else if (key == "components") {
            if (!v.is_array()) {
                Error(std::string("expected a list of components, got ") + JsonKindName(v));
                // Goes on with the next key; only the component list is lost.
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                ApplyComponent(v[i], o, path, i, existing);
            }
        } else if (key == "children") {
            if (!v.is_array()) {
                Error(std::string("expected a list of objects, got ") + JsonKindName(v));
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                const Json& c = v[i];
                auto match = children.end();
                // An entry with a template adds a new instance even if a child of that name
                // exists. Only a named entry without one can override an inherited child.
                if (c.is_object() && !c.contains("template") && c.contains("name") && c["name"].is_string()) {
                    const std::string& childName = c["name"].get_ref<const std::string&>();
                    // If the template has two children "Wheel", the first two entries of that name
                    // override them in turn, and a third finds only nulls and builds a new child.
                    match = std::find_if(children.begin(), children.end(), [&](Transform* ch) {
                        return ch && ch->gameObject().name() == childName;
                    });
                }
                bool childActive = true;
                if (match != children.end()) {
                    Object& child = (*match)->gameObject();
                    *match = nullptr; // the next entry of that name overrides the next child of that name
                    // An entry that does not mention "active" leaves the inherited child's flag as
                    // it was.
                    childActive = child.activeSelf();
                    ApplyEntry(c, child, path + "/" + child.name(), childActive);
                    child.SetActive(childActive);
                } else {
                    BuildObject(c, &t, path, i, childActive);
                }
            }
        } else {
            Error("unknown key \"" + key + "\"");
        }
    }
}

// Applies one component entry, either to an inherited component of the same type or to a new one.
// An entry without a known, concrete type is reported and skipped before anything is added to the
// object.
void SceneBuilder::Impl::ApplyComponent(const Json& c, Object& o, const std::string& path, size_t index,
                                        std::vector<Component*>& existing) {
    where = path + "/components[" + std::to_string(index) + "]";
    if (!c.is_object()) {
        Error(std::string("expected a component entry {\"type\": ...}, got ") + JsonKindName(c));
        return;
    }
    auto typeIt = c.find("type");
    if (typeIt == c.end() || !typeIt->is_string()) {
        Error("a component entry needs a \"type\" text");
        return;
    }
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    where = path + "/" + typeName;
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (type == nullptr) {
        Error("unknown component type \"" + typeName + "\"");
        return;
    }
    // Types are compared by address here and below, as each type is described by one TypeInfo.
    if (type == &Transform::StaticType()) {
        Error("the Transform is set by the object's \"position\", \"rotation\" and \"scale\"");
        return;
    }
    // A type without a create function cannot be made from data.
    if (type->create == nullptr) {
        Error(typeName + " is abstract: data files name one of its subtypes");
        return;
    }
    Component* comp = nullptr;
    // Only the exact type matches: an entry for a base type does not override a component of a
    // derived type.
    auto match = std::find_if(existing.begin(), existing.end(),
                              [type](Component* x) { return x && &x->GetType() == type; });
    if (match != existing.end()) {
        comp = *match;
        *match = nullptr; // the next entry of this type overrides the next component of this type
    } else {
        comp = o.AddComponent(*type);
    }
    for (auto it = c.begin(); it != c.end(); ++it) {
        if (it.key() == "type" || it.key() == "comment") {
            continue;
        }
        where = path + "/" + typeName + "." + it.key();
        const FieldInfo* f = type->FindField(it.key());
        if (f == nullptr) {
            Error("unknown field \"" + it.key() + "\" of " + typeName);
            // The component stays and its other fields are still read.
            continue;
        }
        // The result is not needed: a failed field has its effect on that field alone, and the
        // loop goes on.
        Decode(*f->ops, f->access(comp), it.value());
    }
}

// Looks only among the roots built from this file, and a path begins with the name of the root.
// "Car/Body/Door" takes the root "Car" and asks its transform for "Body/Door".
Object* SceneBuilder::Impl::FindPath(const std::string& path) const {
    size_t slash = path.find('/');
    // Without a slash, slash is npos and the whole path is the root's name.
    std::string_view rootName = std::string_view(path).substr(0, slash);
    for (const Ref<Object>& r : roots) {
        Object* root = r.Get();
        if (root == nullptr || root->name() != rootName) {
            continue;
        }
        if (slash == std::string::npos) {
            return root;
        }
        // When this root has no such child, the search goes on, since another root may have the
        // same name.
        if (Transform* t = root->transform().Find(std::string_view(path).substr(slash + 1))) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

// Turns a written reference into an object or, when expected is given, into that object's
// component. Each null result has its error line, and Finish then leaves the field unassigned.
EngineObject* SceneBuilder::Impl::Resolve(const Json& v, const TypeInfo* expected) {
    Object* o = nullptr;
    std::string described;
    if (v.is_string()) {
        described = v.dump();
        o = FindPath(v.get<std::string>());
        if (o == nullptr) {
            Error("no object at path " + described);
            return nullptr;
        }
    } else if (v.is_object() && v.size() == 1 && v.contains("template") && v["template"].is_string()) {
        described = "template \"" + v["template"].get<std::string>() + "\"";
        std::string error;
        // Gives the shared template object itself, not a copy, and builds it now if this is its
        // first use.
        o = Resources::LoadTemplate(v["template"].get<std::string>(), &error);
        if (o == nullptr) {
            Error(error);
            return nullptr;
        }
    } else {
        Error("expected a path of object names, {\"template\": name} or null, got " + json::Dump(v));
        return nullptr;
    }
    if (expected == nullptr) {
        return o;
    }
    Component* c = o->GetComponent(*expected);
    if (c == nullptr) {
        Error("the object at " + described + " has no " + expected->name + " component");
    }
    return c;
}

SceneBuilder::SceneBuilder(World& world, Scene* scene) : impl_(std::make_unique<Impl>(world, scene)) {}

SceneBuilder::~SceneBuilder() = default;

bool SceneBuilder::ReadFile(const std::string& file) {
    // Set before reading, so that even a missing file is reported under its name.
    impl_->name = DisplayPath(file);
    std::string text;
    std::string error;
    if (!ReadWholeFile(file, text, error)) {
        impl_->where.clear();
        impl_->Error(error);
        return false;
    }
    return impl_->Read(text);
}

bool SceneBuilder::ReadText(std::string_view text, std::string displayName) {
    impl_->name = std::move(displayName);
    return impl_->Read(text);
}

// Builds whole roots until about maxObjects entries are done, and returns true when no root is
// left. Callers can spread a large file over several calls.
bool SceneBuilder::Build(size_t maxObjects) {
    Impl& m = *impl_;
    if (m.entries == nullptr) {
        // True here ends a caller's loop when there is nothing to build.
        return true;
    }
    // Roots land in the active scene: the target one while building.
    Scene* previous = m.world.activeScene();
    if (m.scene) {
        m.world.SetActiveScene(*m.scene);
    }
    size_t start = m.built;
    // At least one root is built on each call, even with a limit of 0, so a loop always advances.
    // Roots are not split: with a limit of 10 and roots of 4 entries, the count goes 4, 8, 12, and
    // the call stops after three.
    while (m.nextRoot < m.rootCount && (m.built == start || m.built - start < maxObjects)) {
        const Json& e = (*m.entries)[m.nextRoot];
        bool active = true;
        if (Object* o = m.BuildObject(e, nullptr, "objects", m.nextRoot, active)) {
            m.roots.emplace_back(o);
            m.rootActive.push_back(active);
        }
        // Counted even when the root could not be built, so that progress still reaches 1.
        m.built += CountEntries(e);
        ++m.nextRoot;
    }
    if (m.scene && previous) {
        // Put back after each slice, so that other code running between the calls creates its
        // objects in its own scene.
        m.world.SetActiveScene(*previous);
    }
    return m.nextRoot >= m.rootCount;
}

float SceneBuilder::progress() const {
    const Impl& m = *impl_;
    if (m.total == 0) {
        // An empty list is complete at once, while a file that was not read stands at 0.
        return m.entries ? 1.0f : 0.0f;
    }
    // Reaches 1 when the last root is built, which may be before Finish has resolved references
    // and activated anything.
    return static_cast<float>(static_cast<double>(m.built) / static_cast<double>(m.total));
}

void SceneBuilder::Finish() {
    Impl& m = *impl_;
    if (m.finished || m.entries == nullptr) {
        return;
    }
    // Set before the work, so that a second or nested call does nothing.
    m.finished = true;
    // Builds the roots that earlier slices left; a reference may lead to any of them.
    Build();
    // Moved out first, so that the loop walks a list of its own which no later request can change.
    std::vector<PendingRef> refs = std::move(m.refs);
    for (PendingRef& r : refs) {
        // Brings back the place where the reference was written, for the error lines of Resolve.
        m.where = r.where;
        if (EngineObject* target = m.Resolve(*r.value, r.expected)) {
            r.assign(target);
        }
    }
    if (m.scene == nullptr) {
        // A template's root has its flag from BuildObject, and nothing needs to be activated here.
        return;
    }
    // Objects that Awake creates belong to the scene being loaded.
    Scene* previous = m.world.activeScene();
    m.world.SetActiveScene(*m.scene);
    // Starts only after all references are assigned, so that waking components find their fields
    // filled, even those that point to later roots.
    for (size_t i = 0; i < m.roots.size(); ++i) {
        // Waking one root may destroy another, whose Ref then gives null.
        if (Object* o = m.roots[i].Get(); o && m.rootActive[i]) {
            o->SetActive(true);
        }
    }
    if (previous) {
        m.world.SetActiveScene(*previous);
    }
}

// Leaves out roots destroyed since they were built, so the indexes need not match the list in the
// file.
std::vector<Object*> SceneBuilder::roots() const {
    std::vector<Object*> out;
    for (const Ref<Object>& r : impl_->roots) {
        if (Object* o = r.Get()) {
            out.push_back(o);
        }
    }
    return out;
}

int SceneBuilder::errorCount() const {
    return impl_->errors;
}

const std::string& SceneBuilder::displayName() const {
    return impl_->name;
}

std::vector<Object*> LoadSceneFile(World& world, Scene& scene, const std::string& file) {
    SceneBuilder builder(world, &scene);
    if (builder.ReadFile(file)) {
        // Finish alone is enough, as it builds all the roots first. When the file cannot be read,
        // the result is an empty list and the reason is in the log.
        builder.Finish();
    }
    return builder.roots();
}

} // namespace engine
