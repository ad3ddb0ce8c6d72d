// The settings file as a round trip: whatever the store accepts from a file, it writes back and reads again
// unchanged (kinds, values and float bits); a file it refuses is moved aside and the store starts empty.

#include "FuzzSupport.h"
#include "engine/core/Reflection.h"
#include "engine/data/Settings.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

struct Stored {
    std::string key;
    nlohmann::json value; // as ToJson gives it: its kind says which setter stores it again
    float real = 0;       // the value as the store holds it, for reals
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::QuietLog();
        return true;
    }();
    (void)ready;
    const std::filesystem::path dir = fuzz::ScratchDir() / "settings";
    std::filesystem::remove_all(dir);
    fuzz::WriteScratch("settings/settings.json", fuzz::Text(data, size));
    engine::Settings::SetDataDir(dir.string());
    const nlohmann::json first = engine::Settings::ToJson();
    std::vector<Stored> values;
    for (const auto& [key, value] : first.items()) {
        values.push_back({key, value, engine::Settings::GetFloat(key)});
    }
    engine::Settings::DeleteAll();
    for (const Stored& v : values) {
        if (v.value.is_number_integer()) {
            engine::Settings::SetInt(v.key, v.value.get<int>());
        } else if (v.value.is_number_float()) {
            engine::Settings::SetFloat(v.key, v.real);
        } else {
            engine::Settings::SetString(v.key, v.value.get<std::string>());
        }
    }
    if (!engine::Settings::Save()) {
        // Only a file that could not be moved aside keeps the store from writing.
        return 0;
    }
    engine::Settings::SetDataDir(dir.string());
    const nlohmann::json second = engine::Settings::ToJson();
    if (engine::json::SafeDump(first) != engine::json::SafeDump(second)) {
        std::abort();
    }
    return 0;
}
