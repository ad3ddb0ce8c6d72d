#pragma once
// The HUD's hint box: a message shown for 10 s (further messages are dropped while one shows), or one that
// stays until it is cleared.

#include "engine/core/Component.h"
#include "engine/ui/UiLabel.h"

#include <string>

namespace game {

class PlayerInfosHud : public engine::Behaviour {
    ROTOR_COMPONENT(PlayerInfosHud, engine::Behaviour)
public:
    engine::Ref<engine::UiLabel> lblTitle;       // title line; may be absent
    engine::Ref<engine::UiLabel> lblDescription; // message text; may be absent
    bool isVisible = false;                      // a message is on screen

    static constexpr float MESSAGE_TIME = 10; // how long setText shows a message, s

    // Shows the message for 10 s unless one is showing already.
    void setText(const std::string& text);
    // Shows the message until disableAll.
    void setPersistentText(const std::string& text);
    // Clears the box.
    void disableAll();
    // Shows or hides both labels (each when it is set).
    void setEnable(bool enable);

    void Start();

private:
    void Show(const std::string& text);
};

} // namespace game
