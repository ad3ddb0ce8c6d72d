// The aircraft list file: every identifier it gives must be writable as JSON (it is stored and dumped).

#include "FuzzSupport.h"
#include "game/catalogue/CustomAircraftController.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The strict writer throws on text that is not UTF-8: a finding, not a skip.
    nlohmann::json(game::ParseAircraftList(fuzz::Text(data, size))).dump();
    return 0;
}
