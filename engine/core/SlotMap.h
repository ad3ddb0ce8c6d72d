#pragma once
// The engine's one generation-counted handle table: objects and components, physics bodies and shapes, sound
// clips and sources all live in a SlotMap and are named by a SlotKey, so a key of something removed reads as
// nothing instead of dangling.
//
// Wrap-around rule: a slot's generation starts at 1 and goes up by one each time its item is erased. A slot
// whose generation has reached kLastGeneration is retired when its item is erased and never handed out again,
// so no key, however old, can ever name a later item. Generation 0 and slot 0 are never used, so the default
// key names nothing. (At the default 2^32 - 1 generations a slot reused every frame at 60 frames per second
// lasts over two years; tests use a small kLastGeneration to see the rule work.)
//
// Items live in blocks of consecutive slots and never move: pointers to them stay valid until they are
// erased, and items made one after another sit together in memory (Bullet walks every body each step, and
// bodies scattered one by one cost it a fifth more time).

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// Names an item of a SlotMap; the default key names nothing.
struct SlotKey {
    uint32_t index = 0;      // slot in the table, from 1; 0 for none
    uint32_t generation = 0; // the slot's generation when the key was made, from 1; 0 for none

    constexpr explicit operator bool() const { return index != 0; }
    constexpr bool operator==(const SlotKey&) const = default;
};

template <class T, uint32_t kLastGeneration = std::numeric_limits<uint32_t>::max()>
class SlotMap {
    static_assert(kLastGeneration >= 1, "a slot needs at least one generation");

public:
    SlotMap() = default;
    SlotMap(const SlotMap&) = delete;
    SlotMap& operator=(const SlotMap&) = delete;
    ~SlotMap() {
        for (uint32_t i = 1; i < slots_.size(); ++i) {
            if (slots_[i].live) {
                At(i)->~T();
            }
        }
    }

    // Builds an item in a free slot (the most recently freed one first) and sets key; null, with the default
    // key, when every slot a 32-bit index can name is taken.
    template <class... Args>
    T* Emplace(SlotKey& key, Args&&... args) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() == std::numeric_limits<uint32_t>::max()) {
                key = {};
                return nullptr;
            }
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
            if (index / kBlockSize >= blocks_.size()) {
                blocks_.push_back(std::make_unique<Storage[]>(kBlockSize));
            }
        }
        T* item = new (Raw(index)) T(std::forward<Args>(args)...);
        slots_[index].live = true;
        ++size_;
        key = {index, slots_[index].generation};
        return item;
    }

    // The live item the key names, or null.
    T* Find(SlotKey key) const {
        if (key.index == 0 || key.index >= slots_.size()) {
            return nullptr;
        }
        const Slot& slot = slots_[key.index];
        return slot.live && slot.generation == key.generation ? At(key.index) : nullptr;
    }

    // The key of the live item in a slot, or the default key; for back ends that can carry only a slot
    // number.
    SlotKey KeyAt(uint32_t index) const {
        if (index == 0 || index >= slots_.size() || !slots_[index].live) {
            return {};
        }
        return {index, slots_[index].generation};
    }

    // Destroys the item the key names; false (doing nothing) when it names none.
    bool Erase(SlotKey key) {
        if (!Find(key)) {
            return false;
        }
        At(key.index)->~T();
        Slot& slot = slots_[key.index];
        slot.live = false;
        --size_;
        if (slot.generation < kLastGeneration) {
            ++slot.generation;
            free_.push_back(key.index);
        }
        return true;
    }

    // Number of live items.
    size_t size() const { return size_; }

    // Calls f(item) for every live item, in slot order.
    template <class F>
    void ForEach(F&& f) const {
        for (uint32_t i = 1; i < slots_.size(); ++i) {
            if (slots_[i].live) {
                f(*At(i));
            }
        }
    }

private:
    static constexpr uint32_t kBlockSize = 256;
    struct Slot {
        uint32_t generation = 1;
        bool live = false;
    };
    struct alignas(T) Storage {
        unsigned char bytes[sizeof(T)];
    };

    void* Raw(uint32_t index) const { return blocks_[index / kBlockSize][index % kBlockSize].bytes; }
    T* At(uint32_t index) const { return std::launder(static_cast<T*>(Raw(index))); }

    std::vector<std::unique_ptr<Storage[]>> blocks_;
    std::vector<Slot> slots_ = std::vector<Slot>(1); // slot 0 is never handed out
    std::vector<uint32_t> free_;
    size_t size_ = 0;
};

} // namespace engine
