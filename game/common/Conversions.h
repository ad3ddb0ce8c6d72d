#pragma once
// Unit constants shared by the flight model and the instruments.

namespace game {

struct Conversions {
    static constexpr float MetersToFeet = 3.28f; // feet per metre
};

} // namespace game
