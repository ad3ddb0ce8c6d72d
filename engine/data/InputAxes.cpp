/*
 * Turns a JSON list of axes into bindings on the world's input. The file is read and parsed whole,
 * then each entry is decoded into its own AxisBinding and handed over only when all its values
 * were good. A fault in one entry costs that axis and not the others, while an unreadable file or
 * one without a list "axes" sets nothing. The overload without a file name first checks that the
 * settings file resolves inside the assets folder.
 */
#include "engine/data/InputAxes.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/data/DataFile.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

// Limits of the axes file: it names a few dozen axes of a few keys each.
constexpr size_t kMaxAxesFileBytes = size_t{1} << 20;
constexpr size_t kMaxAxes = 256;
// An axis with a longer list is refused whole, whereas a file with too many axes still gets its
// first kMaxAxes.
constexpr size_t kMaxKeysPerList = 32;

// Replaces out instead of adding to it. After false, out may hold the names read before the bad
// one, which does no harm because LoadInputAxes drops the whole binding.
bool ReadKeys(const Json& v, std::vector<std::string>& out) {
    if (!v.is_array() || v.size() > kMaxKeysPerList) {
        return false;
    }
    out.clear();
    for (const Json& k : v) {
        if (!k.is_string()) {
            return false;
        }
        out.push_back(k.get<std::string>());
    }
    return true;
}

// Only JSON true and false count; 0, 1 and "true" are refused.
bool ReadFlag(const Json& v, bool& out) {
    if (!v.is_boolean()) {
        return false;
    }
    out = v.get<bool>();
    return true;
}

// Decodes one axis entry; false after an error line naming the bad key.
bool ReadAxis(const Json& e, const std::string& where, AxisBinding& b) {
    // The name is checked before everything else because the later error lines quote it. contains
    // must come before the lookup, as [] on a const object requires the key to exist.
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
        e["name"].get<std::string>().empty()) {
        Log::Error(where + ": expected an axis {\"name\": ..., ...}, got " + json::Dump(e));
        return false;
    }
    b.name = e["name"].get<std::string>();
    for (auto it = e.begin(); it != e.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        bool ok = true;
        // Stands for the number keys; the other branches replace it with their own wording.
        std::string expected = "a number";
        if (key == "name" || key == "comment") {
            continue;
        } else if (key == "positive" || key == "negative") {
            ok = ReadKeys(v, key == "positive" ? b.positive : b.negative);
            expected = "a list of at most " + std::to_string(kMaxKeysPerList) + " key names";
        } else if (key == "analog") {
            ok = v.is_string();
            if (ok) {
                b.analog = v.get<std::string>();
            }
            expected = "a text";
        } else if (key == "sensitivity" || key == "gravity" || key == "dead") {
            ok = json::GetFloat(v, key == "sensitivity" ? b.sensitivity
                                   : key == "gravity"   ? b.gravity
                                                        : b.dead);
        } else if (key == "snap" || key == "invert") {
            ok = ReadFlag(v, key == "snap" ? b.snap : b.invert);
            expected = "true or false";
        } else {
            // An unknown key costs only itself and the axis is still set, unlike a bad value,
            // which ends the decoding with false.
            Log::Error(where + " (" + b.name + "): unknown key \"" + key + "\"");
            continue;
        }
        if (!ok) {
            Log::Error(where + " (" + b.name + ")." + key + ": expected " + expected + ", got " +
                       json::Dump(v));
            return false;
        }
    }
    return true;
}

} // namespace

int LoadInputAxes(World& world, const std::string& file) {
    std::string name = DisplayPath(file);
    std::string text;
    std::string error;
    Json doc;
    // Parsing starts only after a good read, so error holds the reason of the step that failed.
    if (!ReadWholeFile(file, text, error, kMaxAxesFileBytes) || !ParseJsonText(text, doc, error)) {
        Log::Error(name + ": " + error);
        return 0;
    }
    if (!doc.is_object() || !doc.contains("axes") || !doc["axes"].is_array()) {
        Log::Error(name + ": expected an object with a list \"axes\"");
        return 0;
    }
    int count = 0;
    const Json& axes = doc["axes"];
    if (axes.size() > kMaxAxes) {
        Log::Error(name + ": " + std::to_string(axes.size()) + " axes, more than the " +
                   std::to_string(kMaxAxes) + " an axes file may have; the axes after " +
                   std::to_string(kMaxAxes) + " are skipped");
    }
    // With 300 entries, indexes 0 to 255 are read and the last 44 are skipped.
    for (size_t i = 0; i < std::min(axes.size(), kMaxAxes); ++i) {
        // A new binding for each entry, so that a key left out gets its default and not the value
        // of the axis before.
        AxisBinding binding;
        if (ReadAxis(axes[i], name + ": axes[" + std::to_string(i) + "]", binding)) {
            world.input().SetAxis(std::move(binding));
            // Counts entries handed over, so two entries with the same name count as two.
            ++count;
        }
    }
    return count;
}

int LoadInputAxes(World& world) {
    std::filesystem::path file = AssetsFolder() / "Settings" / "InputAxes.json";
    std::filesystem::path real;
    std::string error;
    if (!ResolveInside(AssetsFolder(), file, real, error)) {
        Log::Error(DisplayPath(file) + ": refused: it " + error);
        return 0;
    }
    // The path as written is passed on, not the resolved one, so that error lines show the name
    // under the assets folder.
    return LoadInputAxes(world, file.string());
}

} // namespace engine
