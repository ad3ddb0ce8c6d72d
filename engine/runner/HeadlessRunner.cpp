#include "engine/runner/HeadlessRunner.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/DataFile.h"
#include "engine/data/InputAxes.h"
#include "engine/data/SceneManager.h"
#include "engine/data/Settings.h"
#include "engine/render/RenderSystem.h"
#include "engine/runner/Dump.h"
#include "engine/runner/InputActions.h"
#include "engine/runner/ReplayFile.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace engine {

namespace {

// Largest script read, bytes.
constexpr size_t kMaxScriptBytes = size_t{16} << 20;

bool ParseNumber(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// The line's text for error messages: "script.jsonl:12".
std::string Where(const ScriptAction& a) {
    return "script line " + std::to_string(a.line);
}

const nlohmann::json& At(const nlohmann::json& j, const char* key) {
    static const nlohmann::json none;
    auto it = j.find(key);
    return it == j.end() ? none : *it;
}

Object* FindObject(const World& world, const std::string& name) {
    if (Object* o = world.Find(name)) {
        return o;
    }
    if (Object* o = world.FindWithTag(name)) {
        return o;
    }
    return world.FindIncludingInactive(name);
}

struct Target {
    Object* object = nullptr;
    Component* component = nullptr;
};

// "Type" (the one component of that type), "Object:Type" (that component on the object with that name or tag)
// or "Object" (the object itself).
std::optional<Target> Resolve(const World& world, const std::string& text, std::string& error) {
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
    std::vector<std::string> errors;

private:
    const World& world_;
};

bool ReadVec3(const nlohmann::json& v, Vec3& out) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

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

bool ParseRunnerArgs(int argc, const char* const* argv, RunnerOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        double number = 0;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--frame-time") {
            if (!value(v) || !ParseNumber(v, number) || number <= 0 || number > 1) {
                error = error.empty() ? "--frame-time needs seconds above 0 and at most 1, got \"" + v + "\""
                                      : error;
                return false;
            }
            out.frameTime = static_cast<float>(number);
        } else if (arg == "--seed") {
            if (!value(v)) {
                return false;
            }
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out.seed);
            if (ec != std::errc() || ptr != v.data() + v.size()) {
                error = "--seed needs a whole number of 0 or more, got \"" + v + "\"";
                return false;
            }
        } else if (arg == "--max-time") {
            if (!value(v) || !ParseNumber(v, number) || number <= 0) {
                error = error.empty() ? "--max-time needs seconds above 0, got \"" + v + "\"" : error;
                return false;
            }
            out.maxTime = number;
        } else if (arg == "--data-dir") {
            if (!value(out.dataDir)) {
                return false;
            }
        } else if (arg == "--script") {
            if (!value(out.scriptPath)) {
                return false;
            }
        } else if (arg == "--phone") {
            out.phone = true;
        } else if (arg == "--replay") {
            if (!value(out.replayPath)) {
                return false;
            }
        } else if (arg == "--assets") {
            if (!value(out.assetsDir)) {
                return false;
            }
        } else {
            error = "unknown option \"" + arg + "\" (see --help)";
            return false;
        }
    }
    return true;
}

void PrepareRun(const RunnerOptions& options, RuntimePlatform platform) {
    if (!options.assetsDir.empty()) {
        Application::SetAssetsPath(options.assetsDir);
    }
    if (!options.dataDir.empty()) {
        Settings::SetDataDir(options.dataDir);
    }
    Application::SetPlatform(options.phone ? RuntimePlatform::Android : platform);
    Application::ResetQuit();
    // A replay of an earlier run in this process stored nothing, and leaves nothing behind.
    Settings::EndIsolated();
    uint64_t seed = options.seed;
    CommandLineReplay& replay = CommandLineReplay::Get();
    replay = {};
    if (!options.replayPath.empty()) {
        replay.requested = true;
        ReplayFile file;
        std::string error;
        if (!ReadReplay(options.replayPath, file, error) ||
            !Settings::BeginIsolated(file.header.settings, error)) {
            Log::Error("replay not played: " + error);
        } else {
            seed = file.header.seed;
            if (file.header.mobile) {
                Application::SetPlatform(RuntimePlatform::Android);
            }
            if (platform == RuntimePlatform::Headless) {
                Screen::SetSize(file.header.screenWidth, file.header.screenHeight);
            }
            replay.pending = std::move(file);
        }
    }
    RunFacts::Get() = {seed, platform == RuntimePlatform::Headless};
    Random::Global().Seed(seed);
}

void BootWorld(World& world) {
    LoadInputAxes(world);
    if (CommandLineReplay::Get().pending && CommandLineReplay::Get().pending->header.mobile) {
        world.input().SetTouchSupported(true);
    }
    SceneManager::LoadScene(0);
}

HeadlessRunner::HeadlessRunner(RunnerOptions options) : options_(std::move(options)) {}

void HeadlessRunner::Apply(World& world, const ScriptAction& a, std::ostream& out) {
    const nlohmann::json& j = a.action;
    std::string error;
    if (ApplyInputAction(world, a)) {
        return;
    }
    if (a.kind == "frame") {
        options_.frameTime = j["frame"].get<float>();
    } else if (a.kind == "quit") {
        quit_ = true;
    } else if (a.kind == "screenshot") {
        // Drawn offscreen with OpenGL; the render system logs why when it cannot.
        world.GetSystem<RenderSystem>().Screenshot(j["screenshot"].get<std::string>());
    } else if (a.kind == "dump") {
        std::string what = j["dump"].get<std::string>();
        nlohmann::json value;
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

int HeadlessRunner::Run(std::ostream& out) {
    Script script;
    if (!options_.scriptPath.empty()) {
        std::string text;
        std::string error;
        if (!ReadWholeFile(options_.scriptPath, text, error, kMaxScriptBytes)) {
            Log::Error("cannot read the script \"" + options_.scriptPath + "\": " + error);
            return 2;
        }
        if (!ParseScript(text, options_.scriptPath, script, error)) {
            Log::Error(error);
            return 2;
        }
    }
    // Desktop rules with no devices: sound goes to the loopback device.
    PrepareRun(options_, RuntimePlatform::Headless);
    World world;
    world.input().SetTouchSupported(options_.phone);
    if (options_.prepareWorld) {
        options_.prepareWorld(world);
    }
    // A zero-length boot frame builds the first scene, so that actions at time 0 already find it.
    BootWorld(world);
    world.Frame(0);

    size_t next = 0;
    double now = 0;
    while (!quit_ && !Application::quitRequested()) {
        // Actions due by the start of this frame; times are compared in frames so rounding never skips one.
        while (next < script.actions.size() && script.actions[next].at <= now + options_.frameTime * 1e-3) {
            Apply(world, script.actions[next++], out);
        }
        if (quit_) {
            break;
        }
        if (options_.scriptPath.empty() && !options_.replayPath.empty() && CommandLineReplay::Get().over) {
            break;
        }
        if (!options_.scriptPath.empty() && next == script.actions.size()) {
            Log::Warning("the script ended without {\"quit\":true}; stopping");
            break;
        }
        world.Frame(options_.frameTime);
        // A replay runs its own frame times.
        now += world.time().unscaledDeltaTime;
        if (options_.maxTime > 0 && now >= options_.maxTime - options_.frameTime * 1e-3) {
            break;
        }
    }
    out.flush();
    Application::RunQuitHandlers();
    return 0;
}

} // namespace engine
