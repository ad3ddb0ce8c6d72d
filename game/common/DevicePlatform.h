#pragma once
// Whether the game runs on a phone or tablet, where touch controls replace the mouse and keyboard.

namespace game {

class DevicePlatform {
public:
    // True on Android, iOS, BlackBerry, Tizen and Windows Phone 8 (the runner's phone/tablet mode reports
    // Android); false on every other platform.
    static bool IsMobile();
};

} // namespace game
