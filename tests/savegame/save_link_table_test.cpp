// Re-linking saved ids: a reference to an object restored later is filled
// through a fix-up at the end; 65535 and ids past the header's counts give
// null; fix-ups to ids that never appeared end as null.
#include <gtest/gtest.h>

#include "savegame/save_link_table.h"

namespace velmora {
namespace {

SaveHeaderRecord Counts(uint8_t forts, uint16_t units, uint16_t objects) {
    SaveHeaderRecord h;
    h.fortCount = forts;
    h.unitCount = units;
    h.objectCount = objects;
    h.worldObjectCount = 2;
    h.treeItemCount = 3;
    return h;
}

TEST(SaveLinkTableTest, AForwardReferenceIsFilledAtTheEnd) {
    SaveLinkTable links(Counts(2, 3, 1));
    int unitA = 0, unitB = 0;
    FortUnit* target = reinterpret_cast<FortUnit*>(&unitA);  // poisoned: must be overwritten
    FortUnit* known = nullptr;
    ASSERT_TRUE(links.Store(kSaveKindUnit, 0, &unitA));
    ResolveUnitRef(links, 0, &known);  // already restored: at once
    EXPECT_EQ(known, reinterpret_cast<FortUnit*>(&unitA));
    ResolveUnitRef(links, 2, &target);  // a unit of a later fortress
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(links.PendingCount(kSaveKindUnit), 1u);
    ASSERT_TRUE(links.Store(kSaveKindUnit, 2, &unitB));
    ResolveSaveFixups(links);
    EXPECT_EQ(target, reinterpret_cast<FortUnit*>(&unitB));
    EXPECT_EQ(links.PendingCount(kSaveKindUnit), 0u);
}

TEST(SaveLinkTableTest, NoneUnknownAndOutOfRangeIdsGiveNull) {
    SaveLinkTable links(Counts(2, 3, 1));
    int fort = 0;
    links.Store(kSaveKindFort, 0, &fort);
    EXPECT_FALSE(links.Store(kSaveKindFort, 2, &fort));  // past the header's count
    struct Case {
        uint16_t id;
        size_t queued;
    };
    const Case cases[] = {{65535, 0}, {2, 0}, {400, 0}, {1, 1}};
    Fort* fields[4];
    for (size_t i = 0; i < 4; ++i) {
        fields[i] = reinterpret_cast<Fort*>(&fort);
        ResolveFortRef(links, cases[i].id, &fields[i]);
        EXPECT_EQ(fields[i], nullptr) << cases[i].id;
        EXPECT_EQ(links.PendingCount(kSaveKindFort), cases[i].queued) << cases[i].id;
    }
    fields[3] = reinterpret_cast<Fort*>(&fort);
    ResolveSaveFixups(links);  // id 1 never appeared
    EXPECT_EQ(fields[3], nullptr);
}

TEST(SaveLinkTableTest, KindsAreSeparateTables) {
    SaveLinkTable links(Counts(1, 1, 1));
    int a = 0, b = 0;
    links.Store(kSaveKindObject, 0, &a);
    links.Store(kSaveKindWorldObject, 0, &b);
    MovingObject* object = nullptr;
    WorldObject* world = nullptr;
    MenuTreeItem* item = nullptr;
    ResolveObjectRef(links, 0, &object);
    ResolveWorldObjectRef(links, 0, &world);
    ResolveTreeItemRef(links, 0, &item);
    EXPECT_EQ(static_cast<void*>(object), &a);
    EXPECT_EQ(static_cast<void*>(world), &b);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(links.PendingCount(kSaveKindTreeItem), 1u);
    EXPECT_EQ(links.Size(kSaveKindTreeItem), 3u);
}

}  // namespace
}  // namespace velmora
