// Data files: instantiating a loaded template, loading and building a large scene file, flushing the
// settings store.

#include "engine/core/World.h"
#include "engine/data/SceneFile.h"
#include "engine/data/Settings.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace engine;

// A part with plain fields and a per-frame hook, like most game components.
class BenchPart : public Behaviour {
    ROTOR_COMPONENT(BenchPart, Behaviour)
public:
    float mass = 1;             // kg
    Vec3 offset;                // metres
    std::string label = "part"; // shown in dumps
    void Update() {}
};

// References to other objects of the same tree, re-pointed when the tree is copied.
class BenchLink : public Behaviour {
    ROTOR_COMPONENT(BenchLink, Behaviour)
public:
    Ref<Object> target;  // another object of the tree
    Ref<BenchPart> part; // that object's part
};

// A list field.
class BenchRoute : public Component {
    ROTOR_COMPONENT(BenchRoute, Component)
public:
    std::vector<Vec3> points; // metres
};

ROTOR_REFLECT(BenchPart) {
    ROTOR_FIELD(mass, "kg");
    ROTOR_FIELD(offset, "metres");
    ROTOR_FIELD(label, "shown in dumps");
}
ROTOR_REFLECT(BenchLink) {
    ROTOR_FIELD(target, "another object of the tree");
    ROTOR_FIELD(part, "that object's part");
}
ROTOR_REFLECT(BenchRoute) {
    ROTOR_FIELD(points, "metres");
}

std::string ObjectJson(const std::string& name, const std::string& link, const std::string& children) {
    std::string o = R"({"name": ")" + name + R"(", "position": [1, 2, 3], "components": [)" +
                    R"({"type": "BenchPart", "mass": 2.5, "offset": [0, 1, 0], "label": ")" + name + R"("})";
    if (!link.empty()) {
        o += R"(, {"type": "BenchLink", "target": ")" + link + R"(", "part": ")" + link + R"("})" +
             R"(, {"type": "BenchRoute", "points": [[0, 0, 0], [1, 0, 0], [1, 0, 1], [0, 0, 1]]})";
    }
    o += "]";
    if (!children.empty()) {
        o += R"(, "children": [)" + children + "]";
    }
    return o + "}";
}

// A template of 200 objects with 600 components: a root with 19 arms of 10 objects and 9 more children;
// every object has a part, a link back to the root and a route.
std::string TemplateJson() {
    std::string children;
    for (int a = 0; a < 19; ++a) {
        std::string leaves;
        for (int l = 0; l < 9; ++l) {
            leaves += (l ? ", " : "") + ObjectJson("Leaf" + std::to_string(l), "Rig", "");
        }
        children += (a ? ", " : "") + ObjectJson("Arm" + std::to_string(a), "Rig", leaves);
    }
    for (int e = 0; e < 9; ++e) {
        children += ", " + ObjectJson("Extra" + std::to_string(e), "Rig", "");
    }
    return R"({"objects": [)" + ObjectJson("Rig", "Rig", children) + "]}";
}

void BM_InstantiateTemplate200Objects600Components(benchmark::State& state) {
    World world;
    SceneBuilder builder(world, nullptr);
    builder.ReadText(TemplateJson(), "bench/Rig.json");
    builder.Finish();
    Object* rig = builder.roots().at(0);
    int objects = 0;
    int components = 0;
    std::vector<Object*> all{rig};
    for (size_t i = 0; i < all.size(); ++i) {
        ++objects;
        components += static_cast<int>(all[i]->components().size()) - 1;
        for (Transform* c : all[i]->transform().children()) {
            all.push_back(&c->gameObject());
        }
    }
    for (auto _ : state) {
        Object* copy = world.Instantiate(*rig);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        world.DestroyImmediate(copy);
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    state.counters["components"] = components;
}
BENCHMARK(BM_InstantiateTemplate200Objects600Components)->Unit(benchmark::kMicrosecond);

// 100 blocks of 100 objects (a block, 9 streets of 10 objects): every object has a part, every street
// links to its block.
void BM_LoadSceneFile10000Objects(benchmark::State& state) {
    std::string blocks;
    for (int b = 0; b < 100; ++b) {
        std::string block = "Block" + std::to_string(b);
        std::string streets;
        for (int s = 0; s < 9; ++s) {
            std::string houses;
            for (int h = 0; h < 10; ++h) {
                houses += (h ? ", " : "") + ObjectJson("House" + std::to_string(h), "", "");
            }
            streets += (s ? ", " : "") + ObjectJson("Street" + std::to_string(s), block, houses);
        }
        blocks += (b ? ", " : "") + ObjectJson(block, "", streets);
    }
    std::filesystem::path file = std::filesystem::temp_directory_path() / "rotor-bench-city.json";
    std::ofstream(file) << R"({"objects": [)" << blocks << "]}";
    World world;
    size_t objects = 0;
    for (auto _ : state) {
        Scene& scene = world.CreateScene("City", 1);
        std::vector<Object*> roots = LoadSceneFile(world, scene, file.string());
        state.PauseTiming();
        objects = world.objectCount();
        world.UnloadScene(scene);
        state.ResumeTiming();
        benchmark::DoNotOptimize(roots);
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(file)) / 1024;
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadSceneFile10000Objects)->Unit(benchmark::kMillisecond);

void BM_SettingsFlush1000Keys(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "rotor-bench-XXXXXX").string();
    std::filesystem::path dir = ::mkdtemp(pattern.data());
    Settings::SetDataDir(dir.string());
    for (int i = 0; i < 1000; ++i) {
        std::string key = "KEY_" + std::to_string(i);
        if (i % 3 == 0) {
            Settings::SetInt(key, i);
        } else if (i % 3 == 1) {
            Settings::SetFloat(key, static_cast<float>(i) * 0.37f);
        } else {
            Settings::SetString(key, "Bell47_" + std::to_string(i));
        }
    }
    int n = 0;
    for (auto _ : state) {
        Settings::SetInt("KEY_0", ++n); // a change, so that the flush writes
        benchmark::DoNotOptimize(Settings::Save());
    }
    state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(Settings::filePath())) / 1024;
    Settings::SetDataDir("");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsFlush1000Keys)->Unit(benchmark::kMillisecond);

} // namespace
