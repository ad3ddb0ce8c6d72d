/*
 * Builds and takes apart names of the form identifier, underscore, number. Both builders share one
 * helper, and both readers cut at the last underscore, so an identifier may contain underscores
 * itself.
 */
#include "game/common/MissionKeys.h"

#include <charconv>

namespace game {

namespace {

// Wide enough for the successor of any stored index (INT_MAX + 1 included).
std::string Numbered(std::string_view aircraft, long long n) {
    return std::string(aircraft) + "_" + std::to_string(n);
}

} // namespace

std::string MissionKeys::CompletionKey(std::string_view aircraft, int index) {
    // Widened before the addition, so the largest int does not overflow.
    return Numbered(aircraft, static_cast<long long>(index) + 1);
}

std::string MissionKeys::ButtonName(std::string_view aircraft, int index) {
    return Numbered(aircraft, index);
}

std::string_view MissionKeys::ButtonAircraft(std::string_view buttonName) {
    return buttonName.substr(0, buttonName.rfind('_'));
}

std::optional<int> MissionKeys::ButtonIndex(std::string_view buttonName) {
    const size_t cut = buttonName.rfind('_');
    const std::string_view digits =
        cut == std::string_view::npos ? std::string_view() : buttonName.substr(cut + 1);
    int index = 0;
    const char* last = digits.data() + digits.size();
    auto [stop, error] = std::from_chars(digits.data(), last, index);
    // The whole tail must be one integer that fits an int: "Bell47_3" gives 3, while "Bell47_3x",
    // "Bell47_" and "Bell47" give nothing.
    if (digits.empty() || error != std::errc() || stop != last) {
        return std::nullopt;
    }
    return index;
}

} // namespace game
