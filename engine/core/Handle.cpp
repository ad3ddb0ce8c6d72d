/*
 * Keeps the one process-wide table behind all handles, built on first use so that objects created
 * during static initialisation can register.
 */
#include "engine/core/Handle.h"

namespace engine {

SlotMap<EngineObject*>& HandleTable::Table() {
    static SlotMap<EngineObject*> table;
    return table;
}

HandleId HandleTable::Register(EngineObject* target) {
    HandleId id;
    Table().Emplace(id, target);
    return id;
}

void HandleTable::Release(HandleId id) {
    Table().Erase(id);
}

size_t HandleTable::LiveCount() {
    return Table().size();
}

} // namespace engine
