// Re-linking saved ids: a reference to an object restored later is filled
// through a fix-up at the end; 65535 and ids past the header's counts give
// null; fix-ups to ids that never appeared end as null.
#include <gtest/gtest.h>

#include "savegame/save_link_refs.h"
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
    SaveLinkRefs refs(nullptr, &links);
    int unitA = 0, unitB = 0;
    FortUnit* target = reinterpret_cast<FortUnit*>(&unitA);  // poisoned: must be overwritten
    FortUnit* known = nullptr;
    ASSERT_TRUE(links.Register(kSaveKindUnit, 0, &unitA));
    ResolveUnitRef(refs, 0, &known);  // already restored: at once
    EXPECT_EQ(known, reinterpret_cast<FortUnit*>(&unitA));
    ResolveUnitRef(refs, 2, &target);  // a unit of a later fortress
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(links.PendingCount(kSaveKindUnit), 1u);
    ASSERT_TRUE(links.Register(kSaveKindUnit, 2, &unitB));
    ResolveSaveFixups(links);
    EXPECT_EQ(target, reinterpret_cast<FortUnit*>(&unitB));
    EXPECT_EQ(links.PendingCount(kSaveKindUnit), 0u);
}

TEST(SaveLinkTableTest, NoneUnknownAndOutOfRangeIdsGiveNull) {
    SaveLinkTable links(Counts(2, 3, 1));
    SaveLinkRefs refs(nullptr, &links);
    int fort = 0;
    links.Register(kSaveKindFort, 0, &fort);
    EXPECT_FALSE(links.Register(kSaveKindFort, 2, &fort));  // past the header's count
    struct Case {
        uint16_t id;
        size_t queued;
    };
    const Case cases[] = {{65535, 0}, {2, 0}, {400, 0}, {1, 1}};
    Fort* fields[4];
    for (size_t i = 0; i < 4; ++i) {
        fields[i] = reinterpret_cast<Fort*>(&fort);
        ResolveFortRef(refs, cases[i].id, &fields[i]);
        EXPECT_EQ(fields[i], nullptr) << cases[i].id;
        EXPECT_EQ(links.PendingCount(kSaveKindFort), cases[i].queued) << cases[i].id;
    }
    fields[3] = reinterpret_cast<Fort*>(&fort);
    ResolveSaveFixups(links);  // id 1 never appeared
    EXPECT_EQ(fields[3], nullptr);
}

TEST(SaveLinkTableTest, KindsAreSeparateTables) {
    SaveLinkTable links(Counts(1, 1, 1));
    SaveLinkRefs refs(nullptr, &links);
    int a = 0, b = 0;
    links.Register(kSaveKindObject, 0, &a);
    links.Register(kSaveKindWorldObject, 0, &b);
    MovingObject* object = nullptr;
    WorldObject* world = nullptr;
    MenuTreeItem* item = nullptr;
    ResolveObjectRef(refs, 0, &object);
    ResolveWorldObjectRef(refs, 0, &world);
    LinkSaveRef(refs, SaveRefKind::TreeItem, 0, &item);
    EXPECT_EQ(static_cast<void*>(object), &a);
    EXPECT_EQ(static_cast<void*>(world), &b);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(links.PendingCount(kSaveKindTreeItem), 1u);
    EXPECT_EQ(links.Size(kSaveKindTreeItem), 3u);
}

}  // namespace
}  // namespace velmora

// The records' side of the table (SaveLinkRefs): an object registers only
// inside the table and on a free id; a link to an object restored later
// waits for the fix-ups; while a save is written, ids come from its
// numbering.
namespace velmora {
namespace {

TEST(SaveLinkRefsTest, RegisterOnceInsideTheTableAndLinksWaitForLaterObjects) {
    SaveLinkTable links(Counts(2, 3, 1));
    SaveLinkRefs refs(nullptr, &links);
    int a = 0, b = 0, c = 0;
    EXPECT_TRUE(refs.Register(SaveRefKind::Unit, 1, &a));
    EXPECT_FALSE(refs.Register(SaveRefKind::Unit, 1, &b));  // taken
    EXPECT_FALSE(refs.Register(SaveRefKind::Unit, 3, &b));  // beyond the header's count
    EXPECT_FALSE(refs.Register(SaveRefKind::Unit, kNoSaveId, &b));
    EXPECT_EQ(links.At(kSaveKindUnit, 1), &a);
    void* now = &c;
    void* later = &c;
    void* never = &c;
    refs.Link(SaveRefKind::Unit, 1, [&](void* o) { now = o; });
    refs.Link(SaveRefKind::Fort, 1, [&](void* o) { later = o; });
    refs.Link(SaveRefKind::Fort, 0, [&](void* o) { never = o; });
    EXPECT_EQ(now, &a);
    EXPECT_EQ(later, nullptr);
    EXPECT_EQ(links.PendingCount(kSaveKindFort), 2u);
    EXPECT_TRUE(refs.Register(SaveRefKind::Fort, 1, &b));
    ResolveSaveFixups(links);
    EXPECT_EQ(later, &b);
    EXPECT_EQ(never, nullptr);

    SaveContext save;
    save.ids[kSaveKindTreeItem][&c] = 2;
    SaveLinkRefs numbering(&save, nullptr);
    EXPECT_EQ(numbering.IdOf(SaveRefKind::TreeItem, &c), 2);
    EXPECT_EQ(numbering.IdOf(SaveRefKind::TreeItem, &a), kNoSaveId);
    EXPECT_EQ(numbering.IdOf(SaveRefKind::Fort, nullptr), kNoSaveId);
    EXPECT_FALSE(numbering.Register(SaveRefKind::Fort, 0, &a));
}

}  // namespace
}  // namespace velmora
