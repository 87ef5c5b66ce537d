/*
 * Carries moving objects through the whole save path: an object is packed into a record struct,
 * written as bytes, checked, read back, restored from a free list and packed again for a byte
 * comparison. Restoring leaves references to other objects pending, and ResolveAll fills them in
 * once their ids are registered. The object pools and lists are globals, so they are built before
 * each test and taken down after it. The last test brackets the accepted ranges with values just
 * inside and outside them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "fort/fort.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "platform/base/byte_io.h"
#include "record_diff.h"
#include "savegame/moving_object_save_record.h"
#include "support/fake_save_refs.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/save_record_writer.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora::test {
namespace {

// Gives each test fresh global pools. Restoring draws on FreeObjects, so it depends on SetUp
// having run.
class ObjectRecordTest : public ::testing::Test {
protected:
    void SetUp() override { CreateMovingObjectPools(); }
    void TearDown() override {
        // The loop goes on with what ResetFort returns, so it reads no link from a fortress that
        // was just reset. This happens while the object pools still exist.
        for (Fort* fort = TheFortList.first; fort;) fort = fort->ResetFort();
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            FreeMovingObjectPool(MovingObjectRegistries[n]);
            DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
            // The list heads are cleared along with the pools; otherwise they would carry pointers
            // to freed objects into the next test.
            ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
        }
    }
    // Valid ids run from 0 to one below the count: fortresses 0 to 2, units 0 to 4, moving objects
    // 0 to 19.
    static SaveRecordLimits Limits() {
        SaveRecordLimits l;
        l.forts = 3;
        l.units = 5;
        l.movingObjects = 20;
        return l;
    }
    // The checker and the reader take bytes, not the struct, and byte vectors can be compared
    // whole.
    static std::vector<uint8_t> Bytes(const ObjectSaveRecord& r) {
        ByteWriter out;
        WriteObjectRecord(r, out);
        return out.Take();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so it is still there
    // while fortresses are reset and pools freed.
    FortGameFixture game_;
};

TEST_F(ObjectRecordTest, AShotInFlightPacksRestoresAndPacksAgain) {
    Fort* fort = game_.BringIntoPlay({". o o o", " o o o o"}, 14, 15, kFortPresent | kFortDrawn, 1);
    ASSERT_NE(fort, nullptr);
    fort->x = -250.0f;
    fort->heading = 4.0f;
    const float at[3] = {-240.0f, 8.0f, 33.0f};
    MovingObject* shot = MovingObject::LaunchFromFort(&FreeObjects[kProjectilePool], ProjTypeAt(kTestProjShell), fort, at);
    ASSERT_NE(shot, nullptr);
    shot->velocity[0] = 2.5f;
    shot->age = 12;
    // Kind and reference belong together: the kind tells which table the packed id is looked up
    // in.
    shot->target.kind = kTargetFortPoint;
    shot->target.reference = fort;
    shot->target.x = 1.0f;
    FakeSaveRefs refs;
    refs.Assign(SaveRefKind::Fort, fort, 1);
    // The shot needs an id of its own as well, because its record starts from who it is: kId must
    // read 7 below.
    refs.Assign(SaveRefKind::MovingObject, shot, 7);
    ObjectSaveRecord r;
    PackObjectRecord(*shot, refs, &r);
    const std::vector<uint8_t> first = Bytes(r);
    ASSERT_EQ(first.size(), kMovingObjectRecordSize);
    SaveRecordBody seen(first.size());
    seen.Bytes() = first;
    EXPECT_EQ(seen.GetU16(object_body::kId), 7);
    EXPECT_EQ(seen.GetU16(object_body::kProjType), kTestProjShell);
    EXPECT_EQ(seen.GetU16(object_body::kFirstFort), 1);
    EXPECT_EQ(first[object_body::kKindA], kTargetFortPoint);
    EXPECT_EQ(seen.GetU16(object_body::kIdA), 1);
    EXPECT_TRUE(CheckObjectRecord(first.data(), first.size(), Limits()));

    FakeSaveRefs restored;
    // Only the fortress is registered. Id 7 stays free for the restored object, since an id
    // already in use makes the restore fail, as the next test shows.
    ASSERT_TRUE(restored.Register(SaveRefKind::Fort, 1, fort));
    ObjectSaveRecord read;
    ASSERT_TRUE(ReadObjectRecord(first.data(), first.size(), &read));
    // The original shot is still active, so this one takes another slot from the same free list,
    // and the two can be checked for their order.
    MovingObject* back = RestoreObjectFromRecord(&FreeObjects[kProjectilePool], read, restored);
    ASSERT_NE(back, nullptr);
    // The target's fortress pointer is set here, not by the restore itself.
    restored.ResolveAll();
    EXPECT_EQ(back->type, ProjTypeAt(kTestProjShell));
    EXPECT_EQ(back->velocity[0], 2.5f);
    EXPECT_EQ(back->age, 12);
    EXPECT_EQ(back->target.reference, fort);
    EXPECT_EQ(back->nearbyCheckCounter, 15);
    EXPECT_EQ(back->local, 1u);
    // Linked after the object launched first: the saved order.
    EXPECT_EQ(shot->next, back);
    // The restored object takes over id 7 from the original; with another id the records would
    // differ in kId alone.
    FakeSaveRefs again;
    again.Assign(SaveRefKind::Fort, fort, 1);
    again.Assign(SaveRefKind::MovingObject, back, 7);
    ObjectSaveRecord second;
    PackObjectRecord(*back, again, &second);
    EXPECT_TRUE(Bytes(second) == first) << RecordDiff(first, Bytes(second));
}

TEST_F(ObjectRecordTest, EdgesOfTheRecord) {
    Fort* later = game_.BringIntoPlay({". o o o"}, 14, 15, kFortPresent | kFortDrawn, 2);
    ASSERT_NE(later, nullptr);
    FakeSaveRefs refs;
    // No type, a target of kind 3 and an attached fortress restored later.
    SaveRecordBody body = ObjectRecordBody(3);
    body.U8(object_body::kKindA, 3).U16(object_body::kIdA, 2).U16(object_body::kAttachedFort, 2);
    ObjectSaveRecord r;
    ASSERT_TRUE(ReadObjectRecord(body.data(), body.size(), &r));
    // Fortress id 2 isn't registered yet. The restore must succeed all the same and leave the
    // attachment open.
    MovingObject* o = RestoreObjectFromRecord(&FreeObjects[kEffectPool], r, refs);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->type, nullptr);
    EXPECT_EQ(o->model, nullptr);
    // Kind 3 is dropped to none on reading, and the id 2 stored beside it goes too.
    EXPECT_EQ(o->target.kind, kTargetNone);
    EXPECT_EQ(o->parentMatrix, nullptr);
    // Registering after the restore is allowed as long as it comes before ResolveAll, which then
    // sets both homeFort and the matrix pointer that depends on it.
    ASSERT_TRUE(refs.Register(SaveRefKind::Fort, 2, later));
    refs.ResolveAll();
    EXPECT_EQ(o->homeFort, later);
    EXPECT_EQ(o->parentMatrix, &later->transform);
    // The same id twice: the second object goes back to its free list.
    MovingObject* head = FreeObjects[kEffectPool].head;
    // The record still carries id 3, which the first object holds. The head of the free list was
    // noted beforehand to show that the slot isn't left active.
    EXPECT_EQ(RestoreObjectFromRecord(&FreeObjects[kEffectPool], r, refs), nullptr);
    EXPECT_EQ(head->active, 0);
    // Re-packed, the written record comes back byte for byte (kind 3 as 0).
    FakeSaveRefs ids;
    ids.Assign(SaveRefKind::MovingObject, o, 3);
    ids.Assign(SaveRefKind::Fort, later, 2);
    ObjectSaveRecord again;
    PackObjectRecord(*o, ids, &again);
    // The expected bytes are adjusted first: with the target dropped, packing writes kind 0 and
    // the no-reference id 65535 where the input had 3 and 2.
    body.U8(object_body::kKindA, 0).U16(object_body::kIdA, 65535);
    EXPECT_TRUE(Bytes(again) == body.Bytes()) << RecordDiff(body.Bytes(), Bytes(again));
}

TEST_F(ObjectRecordTest, TheChecksRefuseEveryDamagedField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case changes one field of a good record. U32 is also used to write raw bits: 0x7F800000
    // is positive infinity as a float, and 0xFFFFFFF0 is -16 as a signed age.
    struct Case {
        const char* fault;
        std::function<void(SaveRecordBody&)> damage;
    } cases[] = {
        {"own id beyond the count", [](SaveRecordBody& b) { b.U16(object_body::kId, 20); }},
        {"ProjType 114", [](SaveRecordBody& b) { b.U16(object_body::kProjType, 114); }},
        {"matrix not a number", [nan](SaveRecordBody& b) { b.F32(object_body::kMatrix + 12, nan); }},
        {"velocity not a number", [nan](SaveRecordBody& b) { b.F32(object_body::kVelocity + 4, nan); }},
        {"position not a number", [nan](SaveRecordBody& b) { b.F32(object_body::kPosition + 8, nan); }},
        // Every other float the object flies and computes with.
        {"gravity not a number", [nan](SaveRecordBody& b) { b.F32(161, nan); }},
        {"squared speed infinite", [](SaveRecordBody& b) { b.U32(213, 0x7F800000u); }},
        {"damage not a number", [nan](SaveRecordBody& b) { b.F32(217, nan); }},
        {"last world check not a number", [nan](SaveRecordBody& b) { b.F32(234 + 8, nan); }},
        {"last checked position not a number", [nan](SaveRecordBody& b) { b.F32(258 + 4, nan); }},
        // Finite, but beyond what a game reaches: within ticks the position
        // is infinite, or the age wraps.
        {"velocity 3e38", [](SaveRecordBody& b) { b.F32(object_body::kVelocity, 3e38f); }},
        {"velocity past the fastest", [](SaveRecordBody& b) { b.F32(object_body::kVelocity + 8, -3.1e5f); }},
        {"position past the farthest", [](SaveRecordBody& b) { b.F32(object_body::kPosition, 1e15f); }},
        {"target point past the farthest", [](SaveRecordBody& b) { b.F32(83, 1e15f); }},
        {"matrix past the farthest", [](SaveRecordBody& b) { b.F32(object_body::kMatrix + 52, -1e15f); }},
        {"gravity 1e30", [](SaveRecordBody& b) { b.F32(161, 1e30f); }},
        {"force 1e30", [](SaveRecordBody& b) { b.F32(205, 1e30f); }},
        {"amount 1e30", [](SaveRecordBody& b) { b.F32(209, 1e30f); }},
        {"squared speed 1e30", [](SaveRecordBody& b) { b.F32(213, 1e30f); }},
        {"beyond the world's edge", [](SaveRecordBody& b) { b.F32(object_body::kPosition, 1.6e5f); }},
        {"last checked 1e12 away", [](SaveRecordBody& b) { b.F32(258, 1e12f); }},
        {"aiming past any aim", [](SaveRecordBody& b) { b.F32(83, 4.6e5f); }},
        {"age 0x7FFFFFFF", [](SaveRecordBody& b) { b.U32(185, 0x7FFFFFFFu); }},
        {"age negative", [](SaveRecordBody& b) { b.U32(185, 0xFFFFFFF0u); }},
        {"lifetime beyond a long shot's", [](SaveRecordBody& b) { b.U32(189, 39322u); }},
        {"lifetime 0x80000000", [](SaveRecordBody& b) { b.U32(189, 0x80000000u); }},
    };
    const SaveRecordBody good = ObjectRecordBody(2);
    ASSERT_TRUE(CheckObjectRecord(good.data(), good.size(), Limits()));
    for (const Case& c : cases) {
        // A fresh copy per case keeps one case's damage from causing the next refusal.
        SaveRecordBody bad = good;
        c.damage(bad);
        EXPECT_FALSE(CheckObjectRecord(bad.data(), bad.size(), Limits())) << c.fault;
    }
    // Its fortresses and targets are references: an id one past its table
    // (3 fortresses, 5 units, 20 moving objects) is read as none.
    const Case beyond[] = {
        {"fortress", [](SaveRecordBody& b) { b.U16(object_body::kAttachedFort, 3); }},
        {"target unit", [](SaveRecordBody& b) { b.U8(object_body::kKindA, 1).U16(object_body::kIdA, 5); }},
        {"target fortress", [](SaveRecordBody& b) { b.U8(object_body::kKindA, 2).U16(object_body::kIdA, 3); }},
        {"target object", [](SaveRecordBody& b) { b.U8(object_body::kKindB, 4).U16(object_body::kIdB, 20); }},
    };
    // The kind is written with the id because it picks the count that applies: kind 1 with id 5
    // against 5 units, kind 2 with id 3 against 3 fortresses, kind 4 with id 20 against 20
    // objects. The object's own id is treated differently: 20 there is refused above.
    for (const Case& c : beyond) {
        SaveRecordBody body = good;
        c.damage(body);
        EXPECT_TRUE(CheckObjectRecord(body.data(), body.size(), Limits())) << c.fault;
    }
    // The limits themselves are values a game reaches.
    const Case reached[] = {
        {"the fastest", [](SaveRecordBody& b) { b.F32(object_body::kVelocity, 3.0e5f); }},
        {"at the world's edge", [](SaveRecordBody& b) { b.F32(object_body::kPosition, 1.5e5f); }},
        {"aiming beyond the world's edge", [](SaveRecordBody& b) { b.F32(83, 4.5e5f); }},
        {"the oldest", [](SaveRecordBody& b) { b.U32(185, 0x7FFFFFFu); }},
        {"the longest long shot", [](SaveRecordBody& b) { b.U32(189, 39320u); }},
        {"the shortest", [](SaveRecordBody& b) { b.U32(189, uint32_t(-39321)); }},
    };
    // These sit close to refused values above: speed 3.0e5 passes and -3.1e5 fails, position 1.5e5
    // passes and 1.6e5 fails, lifetime 39320 passes and 39322 fails. A lifetime may be negative:
    // -39321 is stored as 4294927975 and accepted. The oldest age, 0x7FFFFFF, is one hex digit
    // shorter than the refused one.
    for (const Case& c : reached) {
        SaveRecordBody body = good;
        c.damage(body);
        EXPECT_TRUE(CheckObjectRecord(body.data(), body.size(), Limits())) << c.fault;
    }
}

}  // namespace
}  // namespace velmora::test
