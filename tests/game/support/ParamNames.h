#pragma once
// Pieces of names for parameterised test cases, so that each case reads as a sentence in the test list
// ("Climb650FpmLightsTwoRightArrows") instead of as the bytes of its parameter. Test names may hold letters,
// digits and underscores only.

#include "engine/math/Vector.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace gametest {

// A number as a name: 650 -> "650", -0.5 -> "Minus0_5", 14.9 -> "14_9" (six significant digits).
inline std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::abs(value));
    std::string out = value < 0 ? "Minus" : "";
    for (const char* c = text; *c; ++c) {
        out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return out;
}

// A vector as a name: (0, -15, 0) -> "X0YMinus15Z0".
inline std::string Vector(const engine::Vec3& v) {
    return "X" + Number(v.x) + "Y" + Number(v.y) + "Z" + Number(v.z);
}

// Euler angles in degrees as a name: (-20, 75, 0) -> "PitchMinus20Heading75Bank0".
inline std::string Attitude(const engine::Vec3& euler) {
    return "Pitch" + Number(euler.x) + "Heading" + Number(euler.y) + "Bank" + Number(euler.z);
}

// A small count as a word: 0 -> "No", 2 -> "Two"; digits from ten on.
inline std::string Count(int n) {
    static const char* const kWords[] = {"No",   "One", "Two",   "Three", "Four",
                                         "Five", "Six", "Seven", "Eight", "Nine"};
    return n >= 0 && n < 10 ? kWords[n] : std::to_string(n);
}

// A text as a name: letters, digits and underscores kept as they are, anything else dropped.
inline std::string Word(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            out += c;
        }
    }
    return out;
}

// A text as a name starting with a capital: "desktop" -> "Desktop".
inline std::string Title(std::string_view text) {
    std::string out = Word(text);
    if (!out.empty()) {
        out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    }
    return out;
}

} // namespace gametest
