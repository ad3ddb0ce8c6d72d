#pragma once
// The hangar's livery picker: the shown aircraft's liveries, cycled with two buttons (or the L key on
// desktop) and applied at once; the catalogue remembers the choice across restarts. When the picker starts it
// has the catalogue read the livery files and reapply every stored livery.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"

#include <string>

namespace game {

class LiveryPicker : public engine::Behaviour {
    ROTOR_COMPONENT(LiveryPicker, engine::Behaviour)
public:
    engine::Ref<engine::UiLabel> labelLivery;  // the livery's label and its place ("Trainer 1/2")
    engine::Ref<engine::UiTexture> iconLivery; // the livery's icon
    std::string shownAircraft; // the aircraft whose liveries are shown; empty before the first

    // Applies the next livery of the shown aircraft, after the last the first.
    void NextLivery();
    // Applies the previous livery, before the first the last.
    void PreviousLivery();
    // The livery of the shown aircraft in use, from 0: the stored one, or 0 when none is stored.
    int CurrentLivery() const;

    // Engine hooks: start (the livery files and the stored liveries) and every frame (the shown aircraft
    // and the L key).
    void Start();
    void Update();

private:
    void Step(int by);
    void Show();
};

} // namespace game
