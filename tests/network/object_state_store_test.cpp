/*
 * Checks the store that files received object states by network id, using a clock the tests set by
 * hand and no network. Records are made by id and entries are drawn from the store's own pool,
 * filed under a record, then freed by removal, purge or replacement. The in-use counts show
 * whether nodes really went back.
 */
#include <gtest/gtest.h>

#include "game/game_clock.h"
#include "network/object_state_store.h"

namespace velmora {
namespace {

class ObjectStateStoreTest : public ::testing::Test {
protected:
    // The entry counts as in use from here on; File then either links it into a record or gives it
    // back.
    ObjectStateEntry* Entry(uint8_t subKind, uint32_t time) {
        ObjectStateEntry* e = store.NewEntry();
        e->subKind = subKind;
        e->time = time;
        return e;
    }
    // Declared before the store, which is given its address. Zeroed, so tests that never set it
    // run at tick 0.
    GameClock clock{};
    ObjectStateStore store{&clock};
};

TEST_F(ObjectStateStoreTest, PurgeThresholdIsTheTickLessTheAgeAndAtLeastOne) {
    struct Case {
        uint32_t tick;
        int32_t age;
        std::vector<uint32_t> lastUse;
        int32_t removed;
    };
    const Case cases[] = {
        {20, 32, {0, 1, 2, 20}, 2},      // threshold 1 (signed, not a wrap)
        {100, 32, {0, 67, 68, 69}, 3},   // threshold 68
        {0, 0, {0, 1, 2}, 2},            // never below 1
    };
    for (const Case& c : cases) {
        ObjectStateStore s(&clock);
        clock.tickCounter = c.tick;
        // Ids start at 1, and the last use is overwritten so that each record has a chosen age.
        for (size_t i = 0; i < c.lastUse.size(); ++i) s.FindOrMake(uint32_t(i + 1))->lastUseTick = c.lastUse[i];
        // A last use equal to the threshold goes too: at tick 100 and age 32, 68 is removed and 69
        // stays.
        EXPECT_EQ(s.Purge(c.age), c.removed) << "tick " << c.tick;
        EXPECT_EQ(s.RecordCount(), c.lastUse.size() - size_t(c.removed));
    }
}

TEST_F(ObjectStateStoreTest, RemoveFreesTheRecordAndItsEntriesOnlyForAKnownId) {
    ObjectStateRecord* r = store.FindOrMake(0x10000007);
    store.File(r, Entry(0, 50));
    store.File(r, Entry(0, 40));
    store.File(r, Entry(0, 60));
    store.File(r, Entry(1, 10));
    EXPECT_EQ(store.EntriesInUse(), 4u);
    EXPECT_EQ(store.Remove(0x10000008), 0);
    EXPECT_EQ(store.RecordCount(), 1u);
    EXPECT_EQ(store.Remove(0x10000007), 1);
    EXPECT_EQ(store.RecordCount(), 0u);
    EXPECT_EQ(store.EntriesInUse(), 0u);
    EXPECT_EQ(store.Find(0x10000007), nullptr);
}

TEST_F(ObjectStateStoreTest, EntriesFormATimeTreePerSubKindUntilCreated) {
    ObjectStateRecord* r = store.FindOrMake(5);
    ObjectStateEntry* first = Entry(0, 50);
    store.File(r, first);
    ObjectStateEntry* older = Entry(0, 40);
    ObjectStateEntry* same = Entry(0, 50);
    store.File(r, older);
    store.File(r, same);
    ObjectStateEntry* removal = Entry(1, 45);
    store.File(r, removal);
    EXPECT_EQ(r->first, removal);  // a new sub-kind heads the list
    EXPECT_EQ(removal->next, first);
    EXPECT_EQ(first->left, older);
    EXPECT_EQ(first->right, same);  // not smaller goes right

    // Created: one entry per sub-kind, replaced only by a newer one.
    r->created = 1;
    // Older than the 50 held, so it is dropped and its node freed: the count stays at 4.
    store.File(r, Entry(0, 30));
    EXPECT_EQ(removal->next, first);
    EXPECT_EQ(store.EntriesInUse(), 4u);
    ObjectStateEntry* newer = Entry(0, 70);
    store.File(r, newer);
    EXPECT_EQ(removal->next, newer);
    EXPECT_EQ(store.EntriesInUse(), 2u);  // the old one and its tree went
}

TEST_F(ObjectStateStoreTest, PoolsGrowByBlocksOf128AndReuseFreedNodes) {
    for (uint32_t id = 1; id <= 129; ++id) store.FindOrMake(id);
    EXPECT_EQ(store.RecordBlocks(), 2u);
    // At tick 0 the threshold is 1, so all the records just made go.
    EXPECT_EQ(store.Purge(0), 129);
    // 200 records fit in the 256 nodes of the two blocks, so no third is needed.
    for (uint32_t id = 1; id <= 200; ++id) store.FindOrMake(id);
    EXPECT_EQ(store.RecordBlocks(), 2u);
    // Ids 1 and 513 share a bucket and are both found.
    store.FindOrMake(513);
    EXPECT_EQ(store.Bucket(1), store.Bucket(513));
    EXPECT_EQ(store.Find(513)->id, 513u);
    EXPECT_EQ(store.Find(1)->id, 1u);
}

}  // namespace
}  // namespace velmora
