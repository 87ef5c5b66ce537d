/*
 * Checks the saved form of a fortress unit in both directions. A live unit is packed into a record
 * with ids in place of pointers, written to bytes, checked, read back and restored onto a
 * fortress, where queued references become pointers once ResolveAll runs. One test follows a unit
 * through that whole path and compares the bytes of two packings. The others cover a target that
 * is restored after the unit aiming at it, and which field values the check refuses or lets
 * through.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "fort/fort.h"
#include "platform/base/byte_io.h"
#include "record_diff.h"
#include "savegame/fort_unit_save_record.h"
#include "support/fake_save_refs.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/save_record_writer.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "unit/unit_actions.h"

namespace velmora::test {
namespace {

// These are table sizes, so valid ids run from 0 to one below them: with 10 units, id 9 is the
// last and id 10 is already outside.
SaveRecordLimits UnitLimits() {
    SaveRecordLimits l;
    l.forts = 2;
    l.units = 10;
    l.movingObjects = 10;
    l.worldObjects = 10;
    l.treeItems = 10;
    return l;
}

// Comparing the written bytes, not the record structs, brings the writer into the test and gives
// offsets that can be looked up.
std::vector<uint8_t> UnitBytes(const FortUnitSaveRecord& r) {
    ByteWriter out;
    WriteFortUnitRecord(r, out);
    return out.Take();
}

// Its address is absent from the action registry, so packing finds no index for it and stores -1.
void NotARegisteredRoutine(FortUnit*) {}

TEST(FortUnitSaveRecord, AUnitPacksRestoresOntoAnotherFortressAndPacksAgain) {
    FortGameFixture game;
    Fort* home = game.BringIntoPlay({". o o o", " o u o o", ". o o o"}, 14, 15, kFortPresent | kFortDrawn, 0);
    ASSERT_NE(home, nullptr);
    // The layout has a single u, so the fortress's one unit sits at index 0.
    auto* unit = static_cast<FortUnit*>(home->units->data[0]);
    unit->hitPoints = 31.5f;
    unit->actionUpdate[1] = ActionRegistryRoutine(16);  // the registry's do-nothing routine
    unit->actionUpdate[2] = NotARegisteredRoutine;
    unit->slotStates[3][15] = 0xDEADBEEFu;
    unit->primaryTarget.kind = kTargetWorldPoint;
    unit->primaryTarget.x = 5.0f;
    unit->secondaryTarget.kind = kTargetFortPoint;
    unit->secondaryTarget.reference = home;
    FakeSaveRefs refs;
    // Packing turns pointers into the ids assigned here. The fortress gets 0 and the unit 4, which
    // are the values expected at kIdB and kId below.
    refs.Assign(SaveRefKind::Fort, home, 0);
    refs.Assign(SaveRefKind::Unit, unit, 4);
    FortUnitSaveRecord r;
    PackFortUnitRecord(*unit, refs, &r);
    const std::vector<uint8_t> first = UnitBytes(r);
    // The reads below use fixed offsets, so a wrong length has to stop the test here.
    ASSERT_EQ(first.size(), kFortUnitRecordSize);
    SaveRecordBody seen(first.size());
    seen.Bytes() = first;
    EXPECT_EQ(seen.GetU16(unit_body::kId), 4);
    EXPECT_EQ(seen.GetU16(unit_body::kType), kTestUnitSmall);
    // The cell is one 32-bit value with x in the low 16 bits and y in the high 16.
    EXPECT_EQ(seen.GetU32(unit_body::kAnchor), unit->at.x | (unit->at.y << 16));
    // Routine indices take two bytes each, so slot 1 is at +2 and slot 2 at +4. GetU16 is unsigned
    // and would give 65535 for -1, hence the cast.
    EXPECT_EQ(int16_t(seen.GetU16(unit_body::kRoutines + 2)), 16);
    EXPECT_EQ(int16_t(seen.GetU16(unit_body::kRoutines + 4)), -1);  // not in the registry
    // The action block holds rows of sixteen 4-byte values, so [3][15] is value 3 * 16 + 15 = 63,
    // at byte 252 of the block.
    EXPECT_EQ(seen.GetU32(unit_body::kActionBlock + 4 * (3 * 16 + 15)), 0xDEADBEEFu);
    // A world point is kept as none; a fortress point by its fortress id.
    EXPECT_EQ(first[unit_body::kKindA], 0);
    EXPECT_EQ(first[unit_body::kKindB], kTargetFortPoint);
    EXPECT_EQ(seen.GetU16(unit_body::kIdB), 0);
    EXPECT_TRUE(CheckFortUnitRecord(first.data(), first.size(), UnitLimits()));

    // Same shape and origin as the first fortress but without a unit, so the saved cell exists
    // here and is free.
    Fort* other = game.BringIntoPlay({". o o o", " o o o o", ". o o o"}, 14, 15, kFortPresent | kFortDrawn, 1);
    ASSERT_NE(other, nullptr);
    FakeSaveRefs restored;
    // Only the fortress is registered by hand. Restoring the unit registers its own id, which is
    // why a second restore of id 4 fails further down.
    ASSERT_TRUE(restored.Register(SaveRefKind::Fort, 0, home));
    FortUnitSaveRecord read;
    // The record is read from the bytes instead of reusing the packed one, so the reader is tested
    // too.
    ASSERT_TRUE(ReadFortUnitRecord(first.data(), first.size(), &read));
    auto* back = new FortUnit;
    ASSERT_TRUE(RestoreFortUnitFromRecord(back, other, read, restored));
    restored.ResolveAll();
    EXPECT_EQ(back->hitPoints, 31.5f);
    EXPECT_EQ(back->actionUpdate[1], ActionRegistryRoutine(16));
    // The stored -1 comes back as a null routine, and null packs as -1 again, so the two packings
    // can still match.
    EXPECT_EQ(back->actionUpdate[2], nullptr);
    EXPECT_EQ(back->slotStates[3][15], 0xDEADBEEFu);
    EXPECT_EQ(back->primaryTarget.kind, kTargetNone);
    EXPECT_EQ(back->secondaryTarget.reference, home);
    EXPECT_EQ(other->UnitAt(unit->at), back);
    FakeSaveRefs again;
    // The ids must equal those of the first packing, or the bytes would differ although the unit
    // is the same.
    again.Assign(SaveRefKind::Fort, home, 0);
    again.Assign(SaveRefKind::Unit, back, 4);
    FortUnitSaveRecord second;
    PackFortUnitRecord(*back, again, &second);
    EXPECT_TRUE(UnitBytes(second) == first) << RecordDiff(first, UnitBytes(second));
    // The same id a second time is refused.
    auto* twice = new FortUnit;
    // Moves the record to x 17, y 15, which is empty, so the refusal can't be blamed on the cell
    // that the restored unit already occupies.
    read.cell = 17u | (15u << 16);
    EXPECT_FALSE(RestoreFortUnitFromRecord(twice, other, read, restored));
    EXPECT_EQ(other->UnitAt({17, 15}), nullptr);
    EXPECT_EQ(other->units->count, 1);
    // The refused unit was not added to the fortress, so the test still owns it and must delete
    // it.
    delete twice;
}

TEST(FortUnitSaveRecord, ATargetOnAFortressRestoredLaterIsLinkedByTheFixUps) {
    FortGameFixture game;
    Fort* first = game.BringIntoPlay({". o o o", " o o o o", ". o o o"}, 14, 15, kFortPresent | kFortDrawn, 0);
    Fort* later = game.BringIntoPlay({". o o o", " o o o o", ". o o o"}, 14, 15, kFortPresent | kFortDrawn, 1);
    ASSERT_TRUE(first && later);
    FakeSaveRefs refs;
    SaveRecordBody a = UnitRecordBody(0, kTestUnitSmall, 15, 16);
    // Both the first target and the first entry of the target list name unit 1, which has not been
    // restored yet.
    a.U8(unit_body::kKindA, kTargetUnit).U16(unit_body::kIdA, 1).U16(unit_body::kTargetList, 1);
    FortUnitSaveRecord ra;
    ASSERT_TRUE(ReadFortUnitRecord(a.data(), a.size(), &ra));
    auto* ua = new FortUnit;
    // A reference to a missing unit doesn't fail the restore. It is queued in refs, so both
    // restores must share that object for the link to be found.
    ASSERT_TRUE(RestoreFortUnitFromRecord(ua, first, ra, refs));
    EXPECT_EQ(ua->primaryTarget.reference, nullptr);  // waits for its target
    EXPECT_GT(refs.queued, 0);
    const SaveRecordBody b = UnitRecordBody(1, kTestUnitSmall, 16, 16);
    FortUnitSaveRecord rb;
    ASSERT_TRUE(ReadFortUnitRecord(b.data(), b.size(), &rb));
    auto* ub = new FortUnit;
    ASSERT_TRUE(RestoreFortUnitFromRecord(ub, later, rb, refs));
    refs.ResolveAll();
    EXPECT_EQ(ua->primaryTarget.kind, kTargetUnit);
    EXPECT_EQ(ua->primaryTarget.reference, ub);
    EXPECT_EQ(ua->targetList[0], ub);
}

TEST(FortUnitSaveRecord, TheChecksRefuseEveryDamagedField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case changes one field of a copied record. Raw bit patterns serve for infinity:
    // 0x7F800000 is positive and 0xFF800000 negative. Anchor 32 means x 32 and y 0, and kRoutines
    // + 6 is routine slot 3.
    struct Case {
        const char* fault;
        std::function<void(SaveRecordBody&)> damage;
    } cases[] = {
        {"own id beyond the count", [](SaveRecordBody& b) { b.U16(unit_body::kId, 10); }},
        {"unit type 126", [](SaveRecordBody& b) { b.U16(unit_body::kType, 126); }},
        {"no unit type", [](SaveRecordBody& b) { b.U16(unit_body::kType, 65535); }},
        {"facing 6", [](SaveRecordBody& b) { b.U32(unit_body::kFacing, 6); }},
        {"anchor outside the grid", [](SaveRecordBody& b) { b.U32(unit_body::kAnchor, 32u); }},
        {"routine index beyond the registry", [](SaveRecordBody& b) { b.I16(unit_body::kRoutines + 6, 130); }},
        {"routine index below -1", [](SaveRecordBody& b) { b.I16(unit_body::kRoutines, -2); }},
        {"placement not a number", [nan](SaveRecordBody& b) { b.F32(unit_body::kVectors + 8, nan); }},
        {"hit points not a number", [nan](SaveRecordBody& b) { b.F32(unit_body::kHitPoints, nan); }},
        // Every other float of the unit.
        {"part value not a number", [nan](SaveRecordBody& b) { b.F32(149 + 4 * 16, nan); }},
        {"construction progress infinite", [](SaveRecordBody& b) { b.U32(219, 0x7F800000u); }},
        {"energy level not a number", [nan](SaveRecordBody& b) { b.F32(772, nan); }},
        {"absorbed damage not a number", [nan](SaveRecordBody& b) { b.F32(790, nan); }},
        {"ramped value not a number", [nan](SaveRecordBody& b) { b.F32(810 + 4 * 18, nan); }},
        {"ramped inverse infinite", [](SaveRecordBody& b) { b.U32(886 + 4 * 3, 0xFF800000u); }},
    };
    const SaveRecordBody good = UnitRecordBody(3, kTestUnitSmall, 16, 16);
    // The undamaged record has to pass first, otherwise the refusals below would prove nothing
    // about the changed field.
    ASSERT_TRUE(CheckFortUnitRecord(good.data(), good.size(), UnitLimits()));
    for (const Case& c : cases) {
        // A fresh copy per case keeps one change from carrying over into the next.
        SaveRecordBody bad = good;
        c.damage(bad);
        EXPECT_FALSE(CheckFortUnitRecord(bad.data(), bad.size(), UnitLimits())) << c.fault;
    }
    // Its references name objects one past each table (2 fortresses, 10
    // units, 10 world objects, 10 tree items): read as none, not refused.
    const Case beyond[] = {
        {"target unit", [](SaveRecordBody& b) { b.U8(unit_body::kKindA, 1).U16(unit_body::kIdA, 10); }},
        {"target fortress", [](SaveRecordBody& b) { b.U8(unit_body::kKindB, 2).U16(unit_body::kIdB, 2); }},
        {"target moving object", [](SaveRecordBody& b) { b.U8(unit_body::kKindB, 4).U16(unit_body::kIdB, 10); }},
        {"target list", [](SaveRecordBody& b) { b.U16(unit_body::kTargetList + 14, 10); }},
        {"unit field", [](SaveRecordBody& b) { b.U16(unit_body::kUnitRef, 10); }},
        {"world-object field", [](SaveRecordBody& b) { b.U16(unit_body::kWorldObjectRef, 10); }},
        {"tree item", [](SaveRecordBody& b) { b.U16(unit_body::kTreeItem, 10); }},
        {"hooked fortress", [](SaveRecordBody& b) { b.I8(unit_body::kFortRef, 2); }},
        {"fortress list", [](SaveRecordBody& b) { b.I8(unit_body::kFortList + 3, 2); }},
        {"fortress list below none", [](SaveRecordBody& b) { b.I8(unit_body::kFortList, -5); }},
    };
    // Unit id 10 was refused above as the record's own id but passes here as a reference. Offset
    // kTargetList + 14 is entry 7 of the two-byte ids, and kFortList + 3 is entry 3 of the
    // one-byte ids.
    for (const Case& c : beyond) {
        SaveRecordBody body = good;
        c.damage(body);
        EXPECT_TRUE(CheckFortUnitRecord(body.data(), body.size(), UnitLimits())) << c.fault;
    }
    // The bound is inclusive and independent of UnitLimits, whose unit count is just 10.
    EXPECT_TRUE(CheckFortUnitCount(64));
    EXPECT_FALSE(CheckFortUnitCount(65));
}

}  // namespace
}  // namespace velmora::test
