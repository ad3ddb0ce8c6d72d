// Mission files: read by the loader as mission 0 (distance from the helipads) and mission 10 (HOUR kept),
// over nine helipads; every text of the record must be writable as JSON, and the debug dump runs.

#include "FuzzSupport.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "game/missions/MissionCreator.h"

#include <nlohmann/json.hpp>

namespace {

game::MissionCreator& Creator() {
    // Never destroyed: the world would outlive the engine's own tables at exit.
    static engine::World& world = *new engine::World;
    static game::MissionCreator* creator = [] {
        engine::Object* object = world.CreateObject("MissionCreator");
        object->SetActive(false);
        auto* c = object->AddComponent<game::MissionCreator>();
        for (int i = 1; i <= 9; ++i) {
            engine::Object* pad = world.CreateObject("Helipad0" + std::to_string(i));
            pad->transform().SetPosition({100.0f * static_cast<float>(i), 0, 0});
            c->helipoints.emplace_back(pad);
            c->helpadsNames.push_back("Pad " + std::to_string(i));
        }
        object->SetActive(true);
        return c;
    }();
    return *creator;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (fuzz::UseScratchAssets(), true);
    (void)ready;
    for (int index : {0, 10}) {
        fuzz::WriteScratch("assets/Resources/" + game::MissionCreator::MissionPath("Bell47", index) + ".txt",
                           fuzz::Text(data, size));
        if (std::optional<game::Mission> m = game::MissionCreator::loadMission("Bell47", index, Creator())) {
            // The strict writer throws on text that is not UTF-8: a finding, not a skip.
            nlohmann::json({m->textMission, m->missionType, m->hour, m->aeroportoInicial, m->aeroportoFinal,
                            m->variavelEvento, m->angle})
                .dump();
            m->imprimir();
            Creator().GetHelipadName(m->aeroportoInicial);
        }
        engine::Resources::UnloadUnusedAssets();
    }
    return 0;
}
