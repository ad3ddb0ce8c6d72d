#include "engine/core/Handle.h"

namespace engine {

namespace {

std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> free;
    return free;
}

size_t& LiveCounter() {
    static size_t live = 0;
    return live;
}

} // namespace

std::vector<HandleTable::Slot>& HandleTable::Slots() {
    static std::vector<Slot> slots(1);
    return slots;
}

HandleId HandleTable::Register(EngineObject* target) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].target = target;
    ++LiveCounter();
    return {index, slots[index].generation};
}

void HandleTable::Release(HandleId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size() || slots[id.index].generation != id.generation) {
        return;
    }
    Slot& s = slots[id.index];
    s.target = nullptr;
    // Generation 0 is skipped so that a default HandleId never resolves.
    s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
    FreeList().push_back(id.index);
    --LiveCounter();
}

size_t HandleTable::LiveCount() {
    return LiveCounter();
}

} // namespace engine
