/*
 * Saves a fortress to the bytes of its record and back, and checks that nothing is lost and that
 * damaged bytes are refused. The way out is PackFortRecord, then WriteFortRecord; the way in is
 * ReadFortRecord, InitFortFromSave, LinkFortRecord, the units one by one and at last ResolveAll.
 * Pointers travel as small ids, which FakeSaveRefs maps in both directions. The full round trips
 * pack the restored fortress again under the same ids and compare the bytes, which also covers
 * fields that no expectation names. The last test changes a well-formed record and asks
 * CheckFortRecord for its verdict.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "fort/fort.h"
#include "fort/fort_record.h"
#include "game/unit_data.h"
#include "platform/base/byte_io.h"
#include "record_diff.h"
#include "savegame/fort_save_record.h"
#include "savegame/fort_unit_save_record.h"
#include "support/fake_save_refs.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/save_record_writer.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "world/world_model.h"
#include "fort/fort_draw.h"

namespace velmora::test {
namespace {

// The table sizes that CheckFortRecord measures a record against. Ids count from 0, so with four
// fortresses 3 is the highest own id that passes and 4 is refused.
SaveRecordLimits Limits() {
    SaveRecordLimits l;
    l.forts = 4;
    l.units = 64;
    l.movingObjects = 100;
    l.worldObjects = 50;
    l.treeItems = 300;
    l.views = 3;
    return l;
}

// Gives the record as it would stand in a file, so that two records can be compared byte by byte.
std::vector<uint8_t> Bytes(const FortSaveRecord& r) {
    ByteWriter out;
    WriteFortRecord(r, out);
    return out.Take();
}

// A fortress away from the origin and turned, with two units and an order.
Fort* PlayingFort(FortGameFixture& game, uint8_t id) {
    // The two u cells of the picture become the two units that the tests rely on when they number
    // and restore them.
    Fort* fort = game.BringIntoPlay({". o o o", " o u o o", ". o o u"}, 14, 15, kFortPresent | kFortDrawn, id);
    if (!fort) return nullptr;
    // The coordinates and the heading are exact as binary floats, so the tests may compare them
    // with == after the round trip.
    fort->x = fort->previousX = 420.5f;
    fort->z = fort->previousZ = -310.25f;
    fort->heading = fort->previousHeading = 2.25f;
    fort->crystal = 12.5f;
    fort->ore = 3.0f;
    fort->builderCooldown = 17;
    fort->buildOrderCount = 1;
    // The order holds a pointer to the unit type; the record stores the type's index in its place.
    fort->buildOrders[0].type = UnitTypeAt(kTestUnitSmall);
    fort->buildOrders[0].x = 16;
    fort->buildOrders[0].y = 17;
    fort->buildOrders[0].facing = 3;
    // Slot 5 goes with the history index of 5 set below. The history has eight slots, so an index
    // of 8 is refused by the checks.
    fort->positionHistory[5][1] = -300.0f;
    fort->historyIndex = 5;
    SetFortName(fort, "Ridge Keep");
    return fort;
}

// Numbers the fortress and its units for packing. Units get consecutive ids in list order, so with
// firstUnit 0 the two units are 0 and 1. A restored fortress has to be numbered the same way, or
// its second record would differ in the ids alone.
void AssignFort(FakeSaveRefs& refs, Fort* fort, uint16_t id, uint16_t firstUnit) {
    refs.Assign(SaveRefKind::Fort, fort, id);
    for (int i = 0; i < fort->units->count; ++i)
        refs.Assign(SaveRefKind::Unit, fort->units->data[i], uint16_t(firstUnit + i));
}

// The whole way there and back for a fortress with two units and one build order: some fields are
// read straight from the bytes, then the bytes are restored into a second fortress beside the
// first, and that one is packed again.
TEST(FortSaveRecord, ALiveFortressComesBackIntoAFreshOneAndPacksToTheSameBytes) {
    FortGameFixture game;
    Fort* fort = PlayingFort(game, 2);
    ASSERT_NE(fort, nullptr);
    ASSERT_EQ(fort->units->count, 2);
    FakeSaveRefs refs;
    AssignFort(refs, fort, 2, 0);
    FortSaveRecord record;
    PackFortRecord(*fort, refs, &record);
    const std::vector<uint8_t> first = Bytes(record);
    ASSERT_EQ(first.size(), kFortRecordSize);
    // Read by the writer's own offsets.
    SaveRecordBody seen(first.size());
    // Replaces the contents with the packed bytes, so that the getters of the test's own writer
    // can read them by its offsets.
    seen.Bytes() = first;
    EXPECT_EQ(first[fort_body::kId], 2);
    float x;
    // Copied and not read through a float pointer, because fields of the record may lie at offsets
    // that are not multiples of four.
    std::memcpy(&x, first.data() + fort_body::kX, 4);
    EXPECT_EQ(x, 420.5f);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data() + fort_body::kName)), "Ridge Keep");
    EXPECT_EQ(first[fort_body::kOrderCount], 1);
    EXPECT_EQ(seen.GetU16(fort_body::kOrders + fort_body::kOrderType), kTestUnitSmall);
    // A whole number of ticks in the fortress but a float in the record, so 17 has to appear as
    // 17.0 here and as 17 again after the restore.
    float cooldown;
    std::memcpy(&cooldown, first.data() + fort_body::kBuilderCooldown, 4);
    EXPECT_EQ(cooldown, 17.0f);
    EXPECT_EQ(first[fort_body::kHistoryIndex], 5);
    EXPECT_TRUE(CheckFortRecord(first.data(), first.size(), Limits()));

    // The units' records, then a fresh fortress from the pool.
    std::vector<std::vector<uint8_t>> units;
    // The unit records are packed with the same reference table as the fortress, so that the ids
    // in both kinds of record agree.
    for (int i = 0; i < fort->units->count; ++i) {
        FortUnitSaveRecord u;
        PackFortUnitRecord(*static_cast<FortUnit*>(fort->units->data[i]), refs, &u);
        ByteWriter out;
        WriteFortUnitRecord(u, out);
        units.push_back(out.Take());
    }
    FortSaveRecord read;
    ASSERT_TRUE(ReadFortRecord(first.data(), first.size(), &read));
    // This only looks at the head of the free list. The fortress shows up in TheFortList after
    // InitFortFromSave, so the pointer has to be taken before that call.
    Fort* fresh = TheFortFreeList.first;
    ASSERT_NE(fresh, nullptr);
    // A separate, empty table for the way back: refs turned pointers into ids, this one turns ids
    // into the new pointers.
    FakeSaveRefs restored;
    ASSERT_EQ(fresh->InitFortFromSave(read), 1);
    // Linking comes after the initialisation, and the units after both, because each unit is
    // restored into the fortress it belongs to.
    ASSERT_TRUE(LinkFortRecord(fresh, read, restored));
    for (const auto& body : units) {
        FortUnitSaveRecord u;
        ASSERT_TRUE(ReadFortUnitRecord(body.data(), body.size(), &u));
        // The unit ends up in the list of the fresh fortress, as the count of 2 below shows; the
        // test keeps no pointer to it.
        auto* unit = new FortUnit;
        ASSERT_TRUE(RestoreFortUnitFromRecord(unit, fresh, u, restored));
    }
    // Runs last, when the fortress and its units all exist, so that an id may name an object
    // restored later than the record that holds it.
    restored.ResolveAll();
    EXPECT_EQ(fresh->x, 420.5f);
    EXPECT_EQ(fresh->heading, 2.25f);
    EXPECT_STREQ(fresh->name, "Ridge Keep");
    EXPECT_EQ(fresh->buildOrders[0].type, UnitTypeAt(kTestUnitSmall));
    EXPECT_EQ(fresh->builderCooldown, 17);
    EXPECT_EQ(fresh->units->count, 2);
    // The restored fortress stands after the first one: the saved order.
    EXPECT_EQ(TheFortList.first, fort);
    EXPECT_EQ(fort->next, fresh);

    FakeSaveRefs again;
    // The new objects have other addresses, so they need a table of their own, with the ids of the
    // first save.
    AssignFort(again, fresh, 2, 0);
    FortSaveRecord second;
    PackFortRecord(*fresh, again, &second);
    const std::vector<uint8_t> bytes = Bytes(second);
    // Equal bytes cover the whole record; RecordDiff is there to tell where two records part.
    EXPECT_TRUE(bytes == first) << RecordDiff(first, bytes);
}

// Packs the fortress, writes its bytes, reads them back into a fresh
// fortress of the pool with its units, and links everything.
struct Restored {
    // Filled before the first step that can fail, so the bytes are there even when the restore is
    // not.
    std::vector<uint8_t> bytes;
    // Stays null when any step of the restore fails, so a caller has to check it before use.
    Fort* fort = nullptr;
};
// The caller prepares both tables: refs must already number the fortress, its units and whatever
// else it points to, and restored must already know the objects outside the fortress, since only
// the fortress and its units are made here.
Restored SaveAndRestore(Fort* fort, FakeSaveRefs& refs, FakeSaveRefs& restored) {
    Restored out;
    FortSaveRecord record;
    PackFortRecord(*fort, refs, &record);
    out.bytes = Bytes(record);
    std::vector<std::vector<uint8_t>> units;
    for (int i = 0; i < fort->units->count; ++i) {
        FortUnitSaveRecord u;
        PackFortUnitRecord(*static_cast<FortUnit*>(fort->units->data[i]), refs, &u);
        ByteWriter w;
        WriteFortUnitRecord(u, w);
        units.push_back(w.Take());
    }
    FortSaveRecord read;
    if (!ReadFortRecord(out.bytes.data(), out.bytes.size(), &read)) return out;
    Fort* fresh = TheFortFreeList.first;
    // The order of the three conditions matters: the null check guards the call after it, and
    // linking is tried only on a fortress that was initialised.
    if (!fresh || fresh->InitFortFromSave(read) != 1 || !LinkFortRecord(fresh, read, restored)) return out;
    for (const auto& body : units) {
        FortUnitSaveRecord u;
        if (!ReadFortUnitRecord(body.data(), body.size(), &u)) return out;
        auto* unit = new FortUnit;
        if (!RestoreFortUnitFromRecord(unit, fresh, u, restored)) return out;
    }
    // Only after the last unit, for the same reason as in the first test; the result pointer is
    // set after this, so a half-restored fortress is not handed out.
    restored.ResolveAll();
    out.fort = fresh;
    return out;
}

// Reads a float at a byte offset of any alignment. The offset is not checked, so the four bytes
// from it on must lie inside the vector.
float F32At(const std::vector<uint8_t>& b, size_t at) {
    float v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The fortress's own state that the record's fortress words carry: the
// texture it is drawn with, the death sequence, the builder's pending
// cost, the motion rings, the lost-hex counts and the time of the last
// loss, the AI steering with its route waypoint, the avoidance hold and
// the rest. Each comes back into a fresh fortress and packs again to the
// same bytes.
TEST(FortSaveRecord, TheFortresssOwnWordsComeBackAndSaveAgainToTheSameBytes) {
    FortGameFixture game;
    Fort* fort = PlayingFort(game, 1);
    ASSERT_NE(fort, nullptr);
    // Lives on the test's stack and stands for an object outside the fortress. Both fortresses
    // point to it, so it has to last until the second packing.
    WorldObject waypoint;
    fort->textureIndex = 3;
    fort->textureVariant = 1;
    fort->death.phase = 1;
    fort->death.countdown = 300;
    fort->death.randomBits = 2;
    fort->death.classOffset = 3;
    fort->builderCommand = 2;
    // Given as a grid position and not as a pointer, so it needs no id in the reference tables.
    fort->builderTarget = HexPos{17, 14};
    fort->pendingCost[0] = 5.5f;
    fort->pendingCost[1] = 6.0f;
    fort->pendingCost[2] = 7.25f;
    fort->attraction = 1.75f;
    fort->tick.transmittedKeys = 0x21;
    fort->tick.controlHold = 4;
    fort->tick.flightHold = 12;
    // The sums and means below belong to these values: the speeds 0.5 to 31.5 add up to 512, or 16
    // on average over 32 slots, and the turns add up to -0.01 x 496 = -4.96, or -0.155 on average.
    for (int i = 0; i < kMotionRingSize; ++i) {
        fort->tick.speedRing[i] = 0.5f + float(i);
        fort->tick.turnRing[i] = -0.01f * float(i);
    }
    fort->tick.ringIndex = 29;
    fort->tick.speedSum = 512.0f;
    fort->tick.turnSum = -4.96f;
    fort->tick.meanSpeed = 16.0f;
    fort->tick.meanTurn = -0.155f;
    fort->tick.repairingUnits = 2;
    fort->repairFinishedCount = 1;
    fort->extendedRadar = 1;
    // Three hexes lost to attacks, two of them fortified (the grid's marks).
    fort->lostHexes = 3;
    fort->lostFortifiedHexes = 2;
    // The marks agree with the two counters above: three cells are marked as lost and two of those
    // as fortified too.
    fort->Cell(HexPos{20, 20}) |= kHexLost | kHexLostFortified;
    fort->Cell(HexPos{21, 20}) |= kHexLost | kHexLostFortified;
    fort->Cell(HexPos{22, 20}) |= kHexLost;
    fort->rebuildRowCursor = 23;
    fort->lastHexLossTime = 987654;
    fort->detected = 1;
    fort->ai.period = 7;
    fort->ai.thrustCommand = 2;
    fort->ai.standoffDistance = 55.5f;
    fort->ai.farLimit = 300.0f;
    fort->ai.desiredHeading = 1.25f;
    // A pointer in the fortress, an id in the record; the two tables set up further down must both
    // know this object.
    fort->ai.routeWaypoint = &waypoint;
    fort->ai.routeCountdown = 4;
    fort->ai.routeDistanceFlag = 1;
    fort->ai.waypoint[0] = -2400.0f;
    fort->ai.waypoint[2] = 3100.0f;
    fort->ai.waypointFacing = -1.5f;
    fort->ai.objectMask = 0x30;
    fort->ai.turnInput = 2;
    fort->tick.scriptControl = 9;
    fort->avoidance.holdCounter = 6;
    fort->avoidance.savedThrust = 1;
    fort->avoidance.savedTurn = 2;
    fort->absorbedHitCountdown = 11;
    fort->terrainTouch = 1;
    fort->tick.contactTicks = 5;
    fort->selectedUnitCount = 2;

    FakeSaveRefs refs;
    AssignFort(refs, fort, 1, 0);
    // The saving side writes the waypoint as id 6.
    refs.Assign(SaveRefKind::WorldObject, &waypoint, 6);
    FakeSaveRefs restored;
    // The loading side has to know the same object under the same id, because the waypoint is not
    // restored from a record of its own.
    ASSERT_TRUE(restored.Register(SaveRefKind::WorldObject, 6, &waypoint));
    const Restored back = SaveAndRestore(fort, refs, restored);
    ASSERT_NE(back.fort, nullptr);
    const std::vector<uint8_t>& b = back.bytes;
    ASSERT_EQ(b.size(), kFortRecordSize);
    EXPECT_TRUE(CheckFortRecord(b.data(), b.size(), Limits()));

    // Where the writer's table puts them.
    SaveRecordBody seen(b.size());
    seen.Bytes() = b;
    EXPECT_EQ(seen.GetU32(fort_body::kTextureIndex), 3u);
    EXPECT_EQ(seen.GetU32(fort_body::kTextureVariant), 1u);
    EXPECT_EQ(seen.GetU16(fort_body::kDeathCountdown), 300u);
    EXPECT_EQ(b[fort_body::kDeathPhase], 1);
    EXPECT_EQ(seen.GetU32(fort_body::kDeathClassOffset), 3u);
    // Eight bytes on is the third of the three costs.
    EXPECT_EQ(F32At(b, fort_body::kPendingCost + 8), 7.25f);
    EXPECT_EQ(F32At(b, fort_body::kAttraction), 1.75f);
    EXPECT_EQ(b[fort_body::kRingIndex], 29);
    // Compared with the source and not with a literal, since -0.01 times 31 has no exact float
    // value.
    EXPECT_EQ(F32At(b, fort_body::kTurnRing + 4 * 31), fort->tick.turnRing[31]);
    EXPECT_EQ(seen.GetU16(fort_body::kMarkCounter), 3u);
    // The record carries the count of lost hexes twice, and the writer has to fill both places.
    EXPECT_EQ(seen.GetU16(fort_body::kMarkCounterAgain), 3u);
    EXPECT_EQ(b[fort_body::kRebuildRowCursor], 23);
    EXPECT_EQ(seen.GetU32(fort_body::kLastHexLossTime), 987654u);
    // The first word of the steering block is the period that was set to 7.
    EXPECT_EQ(seen.GetU32(fort_body::kAiSteering), 7u);
    EXPECT_EQ(seen.GetU32(fort_body::kRouteWaypoint), 6u);
    EXPECT_EQ(seen.GetU32(fort_body::kAvoidHoldCounter), 6u);
    // The saved controls are single bytes, thrust first and turn second.
    EXPECT_EQ(b[fort_body::kAvoidSavedControls + 1], 2);
    // The balance as the units made it: role sums 1..8 first, the unit
    // costs last.
    bool someBalance = false;
    // Role 1 is stored as word 0, so role 8 lies in word 7.
    for (int role = 1; role <= 8; ++role) {
        EXPECT_EQ(F32At(b, fort_body::kBalance + 4 * size_t(role - 1)), fort->balance.roleSums[role]) << role;
        someBalance = someBalance || fort->balance.roleSums[role] != 0.0f;
    }
    for (int i = 0; i < 3; ++i) {
        // The unit costs are words 18 to 20 of the same block, so the last one starts 80 bytes
        // into it.
        EXPECT_EQ(F32At(b, fort_body::kBalance + 4 * size_t(18 + i)), fort->balance.unitCost[i]) << i;
        someBalance = someBalance || fort->balance.unitCost[i] != 0.0f;
    }
    // Without this, a balance of nothing but zeros would pass the comparisons above and prove
    // nothing.
    EXPECT_TRUE(someBalance);

    const Fort& f = *back.fort;
    // Texture 3 with variant 1 gives slot 3 plus one variant step, so this one check covers both
    // fields.
    EXPECT_EQ(ChooseFortTextureSlot(&f), 3 + kFortSlotVariantStep);
    EXPECT_EQ(f.death.phase, 1);
    EXPECT_EQ(f.death.countdown, 300);
    EXPECT_EQ(f.death.randomBits, 2u);
    EXPECT_EQ(f.death.classOffset, 3);
    EXPECT_EQ(f.pendingCost[0], 5.5f);
    EXPECT_EQ(f.pendingCost[2], 7.25f);
    EXPECT_EQ(f.attraction, 1.75f);
    EXPECT_EQ(f.tick.transmittedKeys, 0x21);
    EXPECT_EQ(f.tick.controlHold, 4);
    EXPECT_EQ(f.tick.flightHold, 12);
    // Compares the whole ring bit by bit, so a value that was rounded on the way would show.
    EXPECT_EQ(std::memcmp(f.tick.speedRing, fort->tick.speedRing, sizeof f.tick.speedRing), 0);
    EXPECT_EQ(std::memcmp(f.tick.turnRing, fort->tick.turnRing, sizeof f.tick.turnRing), 0);
    EXPECT_EQ(f.tick.ringIndex, 29);
    EXPECT_EQ(f.tick.speedSum, 512.0f);
    EXPECT_EQ(f.tick.meanTurn, -0.155f);
    EXPECT_EQ(f.tick.repairingUnits, 2);
    EXPECT_EQ(f.repairFinishedCount, 1);
    EXPECT_EQ(f.extendedRadar, 1u);
    EXPECT_EQ(f.lostHexes, 3);
    EXPECT_EQ(f.lostFortifiedHexes, 2);
    EXPECT_EQ(f.rebuildRowCursor, 23);
    EXPECT_EQ(f.lastHexLossTime, 987654u);
    EXPECT_EQ(f.detected, 1);
    EXPECT_EQ(f.ai.period, 7);
    EXPECT_EQ(f.ai.thrustCommand, 2);
    EXPECT_EQ(f.ai.standoffDistance, 55.5f);
    EXPECT_EQ(f.ai.farLimit, 300.0f);
    EXPECT_EQ(f.ai.desiredHeading, 1.25f);
    // The id 6 has become the address of the same object again, by way of its registration above.
    EXPECT_EQ(f.ai.routeWaypoint, &waypoint);
    EXPECT_EQ(f.ai.routeCountdown, 4);
    EXPECT_EQ(f.ai.routeDistanceFlag, 1u);
    EXPECT_EQ(f.ai.waypoint[2], 3100.0f);
    EXPECT_EQ(f.ai.waypointFacing, -1.5f);
    EXPECT_EQ(f.ai.objectMask, 0x30u);
    EXPECT_EQ(f.ai.turnInput, 2);
    EXPECT_EQ(f.tick.scriptControl, 9);
    EXPECT_EQ(f.avoidance.holdCounter, 6);
    EXPECT_EQ(f.avoidance.savedThrust, 1);
    EXPECT_EQ(f.avoidance.savedTurn, 2);
    EXPECT_EQ(f.absorbedHitCountdown, 11);
    EXPECT_EQ(f.terrainTouch, 1u);
    EXPECT_EQ(f.tick.contactTicks, 5);
    EXPECT_EQ(std::memcmp(&f.balance, &fort->balance, sizeof f.balance), 0);

    FakeSaveRefs again;
    // The same ids as in the first save, for the units and for the waypoint below; any other
    // number would change the bytes.
    AssignFort(again, back.fort, 1, 0);
    again.Assign(SaveRefKind::WorldObject, &waypoint, 6);
    FortSaveRecord second;
    PackFortRecord(*back.fort, again, &second);
    const std::vector<uint8_t> bytes = Bytes(second);
    EXPECT_TRUE(bytes == b) << RecordDiff(b, bytes);
}

TEST(FortSaveRecord, AWrittenRecordReadsBackFieldForFieldAndWritesTheSameBytes) {
    // Starts from the well-formed record that the support code builds for id 1 and sets fields to
    // telling values, without any fortress behind them.
    SaveRecordBody body = FortRecordBody(1);
    body.U8(fort_body::kOrderCount, 2)
        .U16(fort_body::kOrders + fort_body::kOrderType, 4)
        .U16(fort_body::kOrders + fort_body::kOrderSize + fort_body::kOrderType, 65535)
        .U16(fort_body::kOrders + fort_body::kOrderTargets + 2, 9)
        .U16(fort_body::kOrders + fort_body::kOrderTreeNode, 33)
        .U8(fort_body::kPlacementState, 2)
        .U8(fort_body::kPlacementCooldown, 7)
        .U16(fort_body::kPlacementType, 2)
        .U16(fort_body::kMarkCounter, 4242)
        .U16(fort_body::kMarkCounterAgain, 4242)
        .U8(fort_body::kScanCounts, 1)
        .I8(fort_body::kScanA, 3)
        .U32(fort_body::kHexGrid + 4 * (16 * 32 + 16), 0x10000u | 100u)
        .U32(fort_body::kHexGrid + 4 * (16 * 32 + 15), 0x10000u | 100u)
        .F32(fort_body::kCrystal, 99.0f);
    FortSaveRecord r;
    ASSERT_TRUE(ReadFortRecord(body.data(), body.size(), &r));
    EXPECT_EQ(r.ownId, 1);
    EXPECT_EQ(r.buildOrderCount, 2);
    EXPECT_EQ(r.orders[0].typeIndex, 4);
    EXPECT_EQ(r.orders[1].typeIndex, 65535);
    EXPECT_EQ(r.orders[0].targetIds[1], 9);
    EXPECT_EQ(r.orders[0].markerId, 33);
    EXPECT_EQ(r.placementTypeIndex, 2);
    EXPECT_EQ(r.markCounter, 4242);
    EXPECT_EQ(r.scanFortIds[0][0], 3);
    EXPECT_EQ(r.hexGrid[16 * 32 + 15], 0x10000u | 100u);
    EXPECT_EQ(r.resources[0], 99.0f);
    // Not set above: this is the x that FortRecordBody fills in by itself.
    EXPECT_EQ(r.position[0], 100.0f);
    // Writing what was read has to give the input back, so a field that the reader skips or the
    // writer misplaces shows up even if no line above names it.
    EXPECT_TRUE(Bytes(r) == body.Bytes()) << RecordDiff(body.Bytes(), Bytes(r));
    EXPECT_TRUE(CheckFortRecord(body.data(), body.size(), Limits()));
}

TEST(FortSaveRecord, EdgesOfTheRecord) {
    FortGameFixture game;
    Fort* fort = PlayingFort(game, 0);
    ASSERT_NE(fort, nullptr);
    FakeSaveRefs refs;
    AssignFort(refs, fort, 0, 0);
    // A fortress with orders and a placement under way, then one with
    // neither packed into the same scratch record: nothing of the first
    // stays in the second.
    fort->placementState = 2;
    // The type counts only while the placement state is not 0, which the lines below make use of.
    fort->placementType = UnitTypeAt(kTestUnitLarge);
    fort->placementCooldown = 9;
    // Used for both packings on purpose, so that leftovers of the first would still be in it at
    // the second.
    FortSaveRecord scratch;
    PackFortRecord(*fort, refs, &scratch);
    EXPECT_EQ(scratch.placementTypeIndex, kTestUnitLarge);
    // Only the state and the count are cleared. The fortress still holds its placement type and
    // its first order, so the packing has to go by the state and the count.
    fort->placementState = 0;
    fort->buildOrderCount = 0;
    PackFortRecord(*fort, refs, &scratch);
    const std::vector<uint8_t> bytes = Bytes(scratch);
    // The placement block runs from its cooldown up to the timers, and each byte of it must be
    // zero.
    for (size_t i = fort_body::kPlacementCooldown; i < fort_body::kTimers; ++i) EXPECT_EQ(bytes[i], 0) << i;
    // All 64 order slots are checked, not only the one that was in use.
    for (size_t i = fort_body::kOrders; i < fort_body::kOrders + 64 * fort_body::kOrderSize; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    // A placement state of 0 restores without a placement, whatever the
    // block holds; an order count of 0 reads no order.
    SaveRecordBody body = FortRecordBody(0);
    // The state and the order count of this record stay at 0 while the fields that depend on them
    // are filled, so a reader that ignored either would pick up a type.
    body.U8(fort_body::kPlacementCooldown, 5).U16(fort_body::kPlacementType, 2);
    body.U16(fort_body::kOrders + fort_body::kOrderType, 3);
    FortSaveRecord r;
    ASSERT_TRUE(ReadFortRecord(body.data(), body.size(), &r));
    Fort* fresh = TheFortFreeList.first;
    ASSERT_EQ(fresh->InitFortFromSave(r), 1);
    EXPECT_EQ(fresh->placementType, nullptr);
    EXPECT_EQ(fresh->placementCooldown, 0);
    EXPECT_EQ(fresh->buildOrderCount, 0);
    EXPECT_EQ(fresh->buildOrders[0].type, nullptr);
    // The name comes back terminated when the file fills all 33 bytes.
    body.Fill(fort_body::kName, fort_body::kNameSize, 'A');
    ASSERT_TRUE(ReadFortRecord(body.data(), body.size(), &r));
    // Unpacks a second time into the fortress that is already initialised, this time with the long
    // name.
    UnpackFortRecord(fresh, r);
    // The last of the 33 bytes goes to the terminator, so 32 letters are left.
    EXPECT_EQ(std::strlen(fresh->name), 32u);
}

// Each entry of the first list makes one kind of damage, and the check must refuse it. The second
// list holds references to objects that do not exist, which the check lets through.
TEST(FortSaveRecord, TheChecksRefuseEveryDamagedField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* fault;
        // A std::function, because some of the lambdas capture the NaN or the infinity, and a
        // plain function pointer cannot hold those.
        std::function<void(SaveRecordBody&)> damage;
    } cases[] = {
        {"id beyond the header's count", [](SaveRecordBody& b) { b.U8(fort_body::kId, 4); }},
        {"65 build orders", [](SaveRecordBody& b) { b.U8(fort_body::kOrderCount, 65); }},
        {"order type beyond the table",
         [](SaveRecordBody& b) { b.U8(fort_body::kOrderCount, 1).U16(fort_body::kOrders, 126); }},
        {"placement type beyond the table",
         [](SaveRecordBody& b) { b.U8(fort_body::kPlacementState, 1).U16(fort_body::kPlacementType, 200); }},
        {"object list of 9", [](SaveRecordBody& b) { b.U8(fort_body::kObjectCount, 9); }},
        {"scan list of 9", [](SaveRecordBody& b) { b.U8(fort_body::kScanCounts + 2, 9); }},
        {"history index 8", [](SaveRecordBody& b) { b.U8(fort_body::kHistoryIndex, 8); }},
        {"present hex on the rim", [](SaveRecordBody& b) { b.U32(fort_body::kHexGrid + 4 * 31, 0x10000u); }},
        {"present hex in column 0", [](SaveRecordBody& b) { b.U32(fort_body::kHexGrid + 4 * 5, 0x10000u); }},
        // Hexes a game never holds, inside the ring.
        {"a hex cut off from the core",
         [](SaveRecordBody& b) {
             b.U32(fort_body::kHexGrid + 4 * (16 * 32 + 16), 0x10064u).U32(fort_body::kHexGrid + 4 * (5 * 32 + 5), 0x10064u);
         }},
        {"hexes without the core", [](SaveRecordBody& b) { b.U32(fort_body::kHexGrid + 4 * (16 * 32 + 15), 0x10064u); }},
        {"a bit no cell has", [](SaveRecordBody& b) { b.U32(fort_body::kHexGrid + 4 * (16 * 32 + 16), 0x80010064u); }},
        {"an empty cell with hit points", [](SaveRecordBody& b) { b.U32(fort_body::kHexGrid + 4 * (3 * 32 + 3), 0x40u); }},
        {"x not a number", [nan](SaveRecordBody& b) { b.F32(fort_body::kX, nan); }},
        {"heading infinite", [inf](SaveRecordBody& b) { b.F32(fort_body::kPreviousHeading, inf); }},
        {"history not a number", [nan](SaveRecordBody& b) { b.F32(fort_body::kHeadingHistory + 28, nan); }},
        {"mass not a number", [nan](SaveRecordBody& b) { b.F32(fort_body::kMass, nan); }},
        // Finite but out of range: its inverse, and the impulses it
        // divides, would not be.
        {"mass subnormal", [](SaveRecordBody& b) { b.F32(fort_body::kMass, 1.157e-41f); }},
        {"mass negative", [](SaveRecordBody& b) { b.F32(fort_body::kMass, -10.0f); }},
        {"mass near the float's limit", [](SaveRecordBody& b) { b.F32(fort_body::kMass, 1.0e37f); }},
        {"hex cost sum near the float's limit",
         [](SaveRecordBody& b) { b.F32(fort_body::kHexCostSums + 8, -1.7e38f); }},
        {"ore near the float's limit", [](SaveRecordBody& b) { b.F32(fort_body::kOre, 3.0e38f); }},
        {"tech level near the float's limit", [](SaveRecordBody& b) { b.F32(fort_body::kTechLevel, 1.0e30f); }},
        {"cooldown infinite", [inf](SaveRecordBody& b) { b.F32(fort_body::kBuilderCooldown, inf); }},
        {"cooldown beyond a tick count", [](SaveRecordBody& b) { b.F32(fort_body::kBuilderCooldown, 1.1e27f); }},
        {"cooldown negative", [](SaveRecordBody& b) { b.F32(fort_body::kBuilderCooldown, -3.0f); }},
        {"ore not a number", [nan](SaveRecordBody& b) { b.F32(fort_body::kOre, nan); }},
        {"motion ring index 32", [](SaveRecordBody& b) { b.U8(fort_body::kRingIndex, 32); }},
        {"rebuild row 32", [](SaveRecordBody& b) { b.U8(fort_body::kRebuildRowCursor, 32); }},
        {"pending cost not a number", [nan](SaveRecordBody& b) { b.F32(fort_body::kPendingCost + 4, nan); }},
        {"speed ring infinite", [inf](SaveRecordBody& b) { b.F32(fort_body::kSpeedRing + 40, inf); }},
        {"balance not a number", [nan](SaveRecordBody& b) { b.F32(fort_body::kBalance + 80, nan); }},
        {"ring mean not a number", [nan](SaveRecordBody& b) { b.F32(fort_body::kRingMeans, nan); }},
        {"AI desired heading not a number",
         [nan](SaveRecordBody& b) { b.F32(fort_body::kAiSteering + 4 * 17, nan); }},
        {"AI stack offset odd", [](SaveRecordBody& b) { b.U8(fort_body::kAiMachine + machine_body::kSp, 3); }},
        // Every other float the fortress computes with: the 27 motion
        // values above all (a NaN velocity is the position's NaN after a
        // frame), the start, appearance, flight, repair, balance and
        // scanning values.
        {"start not a number", [nan](SaveRecordBody& b) { b.F32(61, nan); }},
        {"appear rate not a number", [nan](SaveRecordBody& b) { b.F32(136, nan); }},
        {"height infinite", [inf](SaveRecordBody& b) { b.F32(144, inf); }},
        {"travel heading not a number", [nan](SaveRecordBody& b) { b.F32(148, nan); }},
        {"velocity x not a number", [](SaveRecordBody& b) { b.U32(160, 0x7FC00000u); }},
        {"velocity z infinite", [inf](SaveRecordBody& b) { b.F32(164, -inf); }},
        {"turn rate not a number", [nan](SaveRecordBody& b) { b.F32(168, nan); }},
        {"motion value 14 not a number", [nan](SaveRecordBody& b) { b.F32(160 + 4 * 14, nan); }},
        {"pickup speed limit infinite", [inf](SaveRecordBody& b) { b.F32(fort_body::kCollectingSpeedLimit, inf); }},
        {"attraction not a number", [nan](SaveRecordBody& b) { b.F32(fort_body::kAttraction, nan); }},
        {"repair weight not a number", [nan](SaveRecordBody& b) { b.F32(308, nan); }},
        {"reference tilt infinite", [inf](SaveRecordBody& b) { b.F32(637, inf); }},
        {"unit sum not a number", [nan](SaveRecordBody& b) { b.F32(743 + 12, nan); }},
        {"hex cost not a number", [nan](SaveRecordBody& b) { b.F32(fort_body::kHexCostSums + 8, nan); }},
        {"rating infinite", [inf](SaveRecordBody& b) { b.F32(855, inf); }},
        {"script value not a number", [nan](SaveRecordBody& b) { b.F32(5484 + 16, nan); }},
        {"weapon factor not a number", [nan](SaveRecordBody& b) { b.F32(5504, nan); }},
        {"target distance infinite", [inf](SaveRecordBody& b) { b.F32(5532, inf); }},
        {"aim point not a number", [nan](SaveRecordBody& b) { b.F32(5540 + 8, nan); }},
        {"nearest distance not a number", [nan](SaveRecordBody& b) { b.F32(5896 + 4, nan); }},
        {"tech level not a number", [nan](SaveRecordBody& b) { b.F32(fort_body::kTechLevel, nan); }},
    };
    const SaveRecordBody good = FortRecordBody(3);
    // The untouched record passes, so each refusal below is due to the damage alone. Its id of 3
    // is the highest that four fortresses allow.
    ASSERT_TRUE(CheckFortRecord(good.data(), good.size(), Limits()));
    // One byte too few is refused as well, whatever the fields hold.
    EXPECT_FALSE(CheckFortRecord(good.data(), good.size() - 1, Limits()));
    for (const Case& c : cases) {
        // A new copy for each case, so that damage does not add up from one case to the next.
        SaveRecordBody bad = good;
        c.damage(bad);
        // The label is printed on failure and is the only thing that tells which case went wrong.
        EXPECT_FALSE(CheckFortRecord(bad.data(), bad.size(), Limits())) << c.fault;
    }
    // Its references name objects one past each table (4 fortresses, 50
    // world objects) or beyond any id: read as none, not refused.
    const Case beyond[] = {
        {"AI machine's fortress list", [](SaveRecordBody& b) { b.U16(fort_body::kAiMachine + machine_body::kAiForts, 4); }},
        {"scan fortress", [](SaveRecordBody& b) { b.U8(fort_body::kScanCounts, 1).I8(fort_body::kScanA, 4); }},
        {"scan fortress below none", [](SaveRecordBody& b) { b.U8(fort_body::kScanCounts + 1, 1).I8(fort_body::kScanB, -7); }},
        {"route waypoint", [](SaveRecordBody& b) { b.U32(fort_body::kRouteWaypoint, 50); }},
        {"gate link", [](SaveRecordBody& b) { b.U32(fort_body::kGateLink, 50); }},
        {"gate link beyond any id", [](SaveRecordBody& b) { b.U32(fort_body::kGateLink, 70000); }},
    };
    for (const Case& c : beyond) {
        SaveRecordBody body = good;
        c.damage(body);
        // The opposite verdict to the loop above: a reference out of range costs the fortress a
        // link, not the player the whole save.
        EXPECT_TRUE(CheckFortRecord(body.data(), body.size(), Limits())) << c.fault;
    }
    // A fortress whose design could not be read keeps a mass of 0: its
    // save loads.
    SaveRecordBody massless = good;
    // Zero is the one mass below the allowed range that passes; the subnormal and the negative
    // mass above are refused.
    massless.F32(fort_body::kMass, 0.0f);
    EXPECT_TRUE(CheckFortRecord(massless.data(), massless.size(), Limits()));
}

}  // namespace
}  // namespace velmora::test
