#pragma once
// The level assist's stored switch, one per way of steering. While it is on, the stick asks for an attitude
// instead of a turn rate: no roll or pitch input brings the helicopter back to level (and holds it there
// while only the rudder or only the roll is used), a held input leans it over in proportion, never further.
// It is on by default for the keyboard, mouse and gamepad, and off for tilt and the on-screen stick, which
// keep their direct rate control. The pause menu switches it through Set.

#include <string>

namespace game {

class LevelAssist {
public:
    // The ways of steering, each with a switch of its own.
    enum class Scheme { desktop, tilt, pad };

    static constexpr const char* LEVEL_ASSIST = "LEVEL_ASSIST"; // stored key prefix: + "_" + scheme name

    // The stored key of one scheme's switch ("LEVEL_ASSIST_DESKTOP", "_TILT", "_PAD"; integer 1 on, 0 off).
    static std::string Key(Scheme scheme);
    // The stored switch, or the scheme's default when none was stored.
    static bool IsOn(Scheme scheme);
    // Stores the switch of one scheme.
    static void Set(Scheme scheme, bool on);
    // The way of steering in use: the desktop's keys, mouse and gamepad, or on a phone tilt or the on-screen
    // stick as chosen in the pause menu.
    static Scheme InUse();
};

} // namespace game
