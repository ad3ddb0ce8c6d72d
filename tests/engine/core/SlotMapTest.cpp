// The handle table behind object references, physics ids and sound ids: stale keys, the wrap-around rule and
// items that never move.

#include "engine/core/SlotMap.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::SlotKey;
using engine::SlotMap;

namespace {

// A key is a slot index plus a generation. Reusing a slot changes the generation, which is how an
// old key is told from the new one.
TEST(SlotMap, AKeyOfAnErasedItemNamesNothingEvenAfterItsSlotIsReused) {
    SlotMap<std::string> map;
    SlotKey first;
    // Emplace fills in the key through its first argument and returns the address of the stored
    // item.
    map.Emplace(first, "first");
    ASSERT_TRUE(first);
    EXPECT_EQ(*map.Find(first), "first");
    EXPECT_TRUE(map.Erase(first));
    EXPECT_FALSE(map.Erase(first)) << "a second erase of the same key does nothing";

    SlotKey second;
    map.Emplace(second, "second");
    EXPECT_EQ(second.index, first.index) << "the freed slot is taken again";
    EXPECT_NE(second.generation, first.generation);
    EXPECT_EQ(map.Find(first), nullptr);
    EXPECT_EQ(*map.Find(second), "second");
    EXPECT_EQ(map.KeyAt(second.index), second);
    EXPECT_EQ(map.size(), 1u);

    EXPECT_FALSE(SlotKey{});
    EXPECT_EQ(map.Find(SlotKey{}), nullptr) << "the default key names nothing";
    // The slot is in use, but generation 0 belongs to no item, so the right index alone is not
    // enough.
    EXPECT_EQ(map.Find({second.index, 0}), nullptr);
    EXPECT_EQ(map.Find({second.index + 1, 1}), nullptr) << "a slot never handed out";
}

TEST(SlotMap, ASlotThatUsedItsLastGenerationIsRetiredSoNoOldKeyCanNameALaterItem) {
    // The second template argument is the last generation a slot may reach. Three rounds use up
    // generations 1, 2 and 3 of slot 1.
    SlotMap<int, 3> map;
    std::vector<SlotKey> keys;
    for (int round = 0; round < 3; ++round) {
        SlotKey key;
        map.Emplace(key, round);
        keys.push_back(key);
        map.Erase(key);
    }
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(keys[g].index, 1u);
        EXPECT_EQ(keys[g].generation, static_cast<uint32_t>(g + 1));
    }
    SlotKey fresh;
    map.Emplace(fresh, 99);
    EXPECT_EQ(fresh.index, 2u) << "slot 1 reached generation 3 and was retired";
    EXPECT_EQ(fresh.generation, 1u);
    for (const SlotKey& old : keys) {
        EXPECT_EQ(map.Find(old), nullptr);
    }
    // A retired slot reports the default key, just as if it held nothing.
    EXPECT_EQ(map.KeyAt(1), SlotKey{});
    EXPECT_EQ(map.size(), 1u);
}

TEST(SlotMap, ItemsNeverMoveAndAreDestroyedWithTheMap) {
    auto alive = std::make_shared<int>(0);
    std::vector<std::pair<SlotKey, const std::shared_ptr<int>*>> made;
    {
        SlotMap<std::shared_ptr<int>> map;
        for (int i = 0; i < 1000; ++i) {
            SlotKey key;
            const std::shared_ptr<int>* address = map.Emplace(key, alive);
            // Stores only the address of the map's item, not another shared_ptr, so the list adds
            // nothing to the use count.
            made.emplace_back(key, address);
        }
        // Slot indexes start at 1, so 0 is below the first one.
        uint32_t lastIndex = 0;
        for (const auto& [key, address] : made) {
            // Checked after all 1000 insertions, so a map that moved items while growing would
            // fail here.
            EXPECT_EQ(map.Find(key), address) << "slot " << key.index;
            EXPECT_GT(key.index, lastIndex) << "new slots are handed out in order";
            lastIndex = key.index;
        }
        int visited = 0;
        map.ForEach([&](const std::shared_ptr<int>&) { ++visited; });
        EXPECT_EQ(visited, 1000);
        // 1000 copies in the map plus the one held by alive.
        EXPECT_EQ(alive.use_count(), 1001);
    }
    EXPECT_EQ(alive.use_count(), 1) << "the map destroyed what it still held";
}

} // namespace
