// Livery files: every field of every row must be writable as JSON (labels are shown and dumped).

#include "FuzzSupport.h"
#include "game/catalogue/CustomAircraftController.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json rows = nlohmann::json::array();
    for (const game::LiveryRow& row : game::ParseLiveryRows(fuzz::Text(data, size))) {
        rows.push_back({row.icon, row.texture, row.label});
    }
    // The strict writer throws on text that is not UTF-8: a finding, not a skip.
    rows.dump();
    return 0;
}
