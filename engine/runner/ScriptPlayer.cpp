/*
 * Plays a parsed script against a running world. Load fills script_, then RunDue applies the
 * actions whose time has come, moving next_ forward through the sorted list, and its result says
 * whether the run goes on. Apply offers an action to the input code first and handles the other
 * kinds itself; call, set and most dumps use Resolve to turn text into an object or component. A
 * failing dump, call or set is logged and the script carries on. Once a measure action has been
 * applied, FrameStarted collects frame times and WriteReport prints them.
 */
#include "engine/runner/ScriptPlayer.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/DataFile.h"
#include "engine/data/Settings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/runner/Dump.h"
#include "engine/runner/InputActions.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace engine {

namespace {

// Largest script read, bytes.
constexpr size_t kMaxScriptBytes = size_t{16} << 20;

// The line's text for error messages: "script.jsonl:12".
std::string Where(const ScriptAction& a) {
    return "script line " + std::to_string(a.line);
}

// Gives a shared null for an absent key, so a call without "arg" reaches ToArgument as null and
// becomes an empty argument.
const nlohmann::json& At(const nlohmann::json& j, const char* key) {
    static const nlohmann::json none;
    auto it = j.find(key);
    return it == j.end() ? none : *it;
}

// The order is the rule for ambiguous names: a match by name wins over one by tag, and the lookup
// that includes inactive objects is the last resort. The result may be null, so callers have to
// test it.
Object* FindObject(const World& world, const std::string& name) {
    if (Object* o = world.Find(name)) {
        return o;
    }
    if (Object* o = world.FindWithTag(name)) {
        return o;
    }
    return world.FindIncludingInactive(name);
}

// A null component means that the object itself was named. Resolve sets object in each target it
// returns, so callers need to test component alone.
struct Target {
    Object* object = nullptr;
    Component* component = nullptr;
};

// "Type" (the one component of that type), "Object:Type" (that component on the object with that name or tag)
// or "Object" (the object itself).
std::optional<Target> Resolve(const World& world, const std::string& text, std::string& error) {
    // The first colon splits the text: "Door:Light" looks for the object "Door" and the type
    // "Light". Text with a colon is not tried as a plain object name afterwards.
    size_t colon = text.find(':');
    if (colon != std::string::npos) {
        std::string objectName = text.substr(0, colon);
        std::string typeName = text.substr(colon + 1);
        Object* o = FindObject(world, objectName);
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!o) {
            error = "no object named or tagged \"" + objectName + "\"";
            return std::nullopt;
        }
        if (!type) {
            error = "no component type \"" + typeName + "\"";
            return std::nullopt;
        }
        Component* c = o->GetComponent(*type);
        if (!c) {
            error = "\"" + objectName + "\" has no " + typeName;
            return std::nullopt;
        }
        return Target{o, c};
    }
    // A type name wins over an object of the same name. When the type exists but no component of
    // it is found in the world, the search goes on with objects.
    if (const TypeInfo* type = TypeRegistry::Find(text)) {
        if (Component* c = world.FindObjectOfType(*type)) {
            return Target{&c->gameObject(), c};
        }
    }
    if (Object* o = FindObject(world, text)) {
        return Target{o, nullptr};
    }
    error = "no component of type or object named \"" + text + "\"";
    return std::nullopt;
}

// Decodes field values from a script line; references name objects.
class ScriptLoadContext : public LoadContext {
public:
    explicit ScriptLoadContext(const World& world) : world_(world) {}
    void Error(std::string_view message) override { errors.emplace_back(message); }
    // Calls assign before returning, so a reference is settled during the load itself. With no
    // expected type the object is assigned, otherwise its component of that type; on an error
    // assign is not called.
    void RequestReference(const nlohmann::json& value, const TypeInfo* expected,
                          std::function<void(EngineObject*)> assign) override {
        if (!value.is_string()) {
            Error("a reference is written as an object's name");
            return;
        }
        Object* o = FindObject(world_, value.get<std::string>());
        if (!o) {
            Error("no object named \"" + value.get<std::string>() + "\"");
            return;
        }
        if (expected == nullptr) {
            assign(o);
        } else if (Component* c = o->GetComponent(*expected)) {
            assign(c);
        } else {
            Error("\"" + o->name() + "\" has no " + expected->name);
        }
    }
    std::shared_ptr<Asset> LoadAsset(const std::string& path, const std::type_info&) override {
        Error("resource \"" + path + "\" cannot be set from a script");
        return nullptr;
    }
    // Being empty after a load is the sign of success; Apply reports the first entry and drops the
    // rest.
    std::vector<std::string> errors;

private:
    // Held by reference, so the context must not outlive the world; Apply creates it for a single
    // set.
    const World& world_;
};

// Writes out only when all three entries are numbers; otherwise out keeps its old value.
bool ReadVec3(const nlohmann::json& v, Vec3& out) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

// The JSON value decides the type of the argument: 3 is passed as an int and 3.0 as a float. The
// wanted type matters for strings alone, which are looked up as object names when the method takes
// an object; an unknown name then gives a null pointer. Arrays and objects become an empty
// argument.
Variant ToArgument(const World& world, const nlohmann::json& arg, ArgType wanted) {
    if (arg.is_null()) {
        return {};
    }
    if (arg.is_boolean()) {
        return arg.get<bool>();
    }
    if (arg.is_number_integer()) {
        return arg.get<int>();
    }
    if (arg.is_number()) {
        return arg.get<float>();
    }
    if (arg.is_string()) {
        if (wanted == ArgType::Object) {
            return static_cast<EngineObject*>(FindObject(world, arg.get<std::string>()));
        }
        return arg.get<std::string>();
    }
    return {};
}

nlohmann::json FromVariant(const Variant& v) {
    // The labels are positions in Variant's list of types, so they must follow any change to its
    // order; std::get throws when the type asked for is not the one held.
    switch (v.index()) {
    case 1:
        return std::get<bool>(v);
    case 2:
        return std::get<int>(v);
    case 3:
        return std::get<float>(v);
    case 4:
        return std::get<std::string>(v);
    case 5: {
        // dynamic_cast on a null pointer gives null, so a method that returned no object falls
        // through both tests and is written as null.
        EngineObject* o = std::get<EngineObject*>(v);
        if (auto* obj = dynamic_cast<Object*>(o)) {
            return obj->name();
        }
        if (auto* c = dynamic_cast<Component*>(o)) {
            return c->name();
        }
        return nullptr;
    }
    default:
        return nullptr;
    }
}

void SetOnObject(Object& o, const std::string& property, const nlohmann::json& value, std::string& error) {
    Vec3 v;
    Transform& t = o.transform();
    // Handled ahead of the others because it takes a boolean, which the vector test below would
    // refuse.
    if (property == "active") {
        if (!value.is_boolean()) {
            error = "active needs true or false";
            return;
        }
        o.SetActive(value.get<bool>());
        return;
    }
    if (!ReadVec3(value, v)) {
        error = property + " needs [x, y, z]";
        return;
    }
    if (property == "position") {
        t.SetPosition(v);
    } else if (property == "rotation") {
        t.SetEulerAngles(v);
    } else if (property == "localPosition") {
        t.SetLocalPosition(v);
    } else if (property == "localRotation") {
        t.SetLocalEulerAngles(v);
    } else if (property == "localScale") {
        t.SetLocalScale(v);
    } else {
        error = "objects take position, rotation, localPosition, localRotation, localScale or active, not " +
                property;
    }
}

} // namespace

bool ScriptPlayer::takesScreenshots() const {
    return std::any_of(script_.actions.begin(), script_.actions.end(),
                       [](const ScriptAction& a) { return a.kind == "screenshot"; });
}

// Reads members such as j["frame"] without testing them, because ParseScript has let through only
// lines whose members fit their kind. Optional ones, such as "arg", go through At instead.
void ScriptPlayer::Apply(World& world, const ScriptAction& a, std::ostream& out) {
    const nlohmann::json& j = a.action;
    std::string error;
    if (ApplyInputAction(world, a)) {
        return;
    }
    if (a.kind == "frame") {
        frameTime_ = j["frame"].get<float>();
    } else if (a.kind == "quit") {
        // Only sets a flag, which RunDue looks at after its loop. A dump at the same time but
        // further down in the script is therefore still written.
        quit_ = true;
    } else if (a.kind == "measure") {
        measuring_ = true;
    } else if (a.kind == "screenshot") {
        // The frame drawn next where a backend draws (the window), else drawn offscreen with OpenGL; the
        // render system logs why when it cannot.
        world.GetSystem<RenderSystem>().Screenshot(j["screenshot"].get<std::string>());
    } else if (a.kind == "dump") {
        std::string what = j["dump"].get<std::string>();
        nlohmann::json value;
        // "settings" and "*" are matched before any lookup, so they do not reach an object or type
        // with such a name.
        if (what == "settings") {
            value = Settings::ToJson();
        } else if (what == "*") {
            value = DumpWorld(world);
        } else if (auto target = Resolve(world, what, error)) {
            value = target->component ? DumpComponent(*target->component) : DumpObject(*target->object);
        } else {
            Log::Error(Where(a) + ": dump " + what + ": " + error);
            return;
        }
        out << json::SafeDump({{"at", a.at}, {"dump", what}, {"value", std::move(value)}}) << '\n';
    } else if (a.kind == "call" || a.kind == "set") {
        std::string path = j[a.kind].get<std::string>();
        // ParseScript has made sure that there is a dot with text on both sides.
        // "Door:Light.enabled" gives the target "Door:Light" and the member "enabled".
        size_t dot = path.rfind('.');
        std::string targetText = path.substr(0, dot);
        std::string member = path.substr(dot + 1);
        auto target = Resolve(world, targetText, error);
        if (!target) {
            Log::Error(Where(a) + ": " + a.kind + " " + path + ": " + error);
            return;
        }
        if (a.kind == "call") {
            if (!target->component) {
                // No method is looked up here, so there is no argument type to go by: a string
                // stays a string and is not turned into an object. Nothing is written to out
                // either.
                target->object->SendMessage(member, ToArgument(world, At(j, "arg"), ArgType::Other));
                return;
            }
            const MethodInfo* m = target->component->GetType().FindMethod(member);
            if (!m) {
                Log::Error(Where(a) + ": " + target->component->GetType().name + " has no method " + member +
                           " reachable by name");
                return;
            }
            Variant result =
                m->invoke(target->component, ToArgument(world, At(j, "arg"), m->argType), &error);
            if (!error.empty()) {
                Log::Error(Where(a) + ": call " + path + ": " + error);
            } else if (result.index() != 0) {
                out << json::SafeDump({{"at", a.at}, {"call", path}, {"return", FromVariant(result)}})
                    << '\n';
            }
            return;
        }
        if (!target->component) {
            SetOnObject(*target->object, member, j["value"], error);
        } else if (auto* b = dynamic_cast<Behaviour*>(target->component); b && member == "enabled") {
            if (j["value"].is_boolean()) {
                b->SetEnabled(j["value"].get<bool>());
            } else {
                error = "enabled needs true or false";
            }
        } else if (const FieldInfo* f = target->component->GetType().FindField(member)) {
            ScriptLoadContext ctx(world);
            // Writes straight into the component's field through the pointer that access returns;
            // OnFieldsChanged follows only when the load reported no error.
            f->ops->load(f->access(target->component), j["value"], ctx);
            if (!ctx.errors.empty()) {
                error = ctx.errors.front();
            } else {
                target->component->OnFieldsChanged();
            }
        } else {
            error = target->component->GetType().name + " has no declared field " + member;
        }
        if (!error.empty()) {
            Log::Error(Where(a) + ": set " + path + ": " + error);
        }
    }
}

// Call this before the first RunDue: it replaces script_ but does not move next_ back to the
// start. The parser's error already names file and line, so it is logged as it is.
bool ScriptPlayer::Load(const std::string& path) {
    std::string text;
    std::string error;
    if (!ReadWholeFile(path, text, error, kMaxScriptBytes)) {
        Log::Error("cannot read the script \"" + path + "\": " + error);
        return false;
    }
    if (!ParseScript(text, path, script_, error)) {
        Log::Error(error);
        return false;
    }
    return true;
}

bool ScriptPlayer::RunDue(World& world, double now, float frameTime, std::ostream& out) {
    // The slack of a thousandth of a frame makes up for rounding in summed frame times. At 60
    // frames a second it is about 0.000017 s, so an action at 1.0 is applied when now is 0.99999
    // and not a frame late. Stopping at the first action not yet due is right only because the
    // list is sorted, and next_ moves on before Apply runs, so an action is not repeated.
    while (next_ < script_.actions.size() && script_.actions[next_].at <= now + frameTime * 1e-3) {
        Apply(world, script_.actions[next_++], out);
    }
    if (quit_) {
        return false;
    }
    // Reached only without a quit, since that is tested first. An empty script ends here on the
    // first call.
    if (next_ == script_.actions.size()) {
        Log::Warning("the script ended without {\"quit\":true}; stopping");
        return false;
    }
    return true;
}

void ScriptPlayer::FrameStarted(double now) {
    // Frames before the measure action are left out, which keeps loading and menus from counting
    // when the script places it after them.
    if (measuring_) {
        times_.FrameStarted(now);
    }
}

void ScriptPlayer::WriteReport(std::ostream& out) const {
    // Writes nothing at all when the script had no measure action or ended before reaching it.
    if (measuring_) {
        WriteFrameReport(times_.Report(), out);
        const RenderScaleChoice& scale = QualitySettings::renderScaleChoice();
        char line[128];
        // snprintf cuts the text to the buffer and ends it with a null, so a long reason cannot
        // run past line.
        std::snprintf(line, sizeof line, "timedemo: render scale %g (%s)\n", static_cast<double>(scale.scale),
                      scale.reason.c_str());
        out << line << std::flush;
    }
}

} // namespace engine
