/*
 * Copies fortresses, their units and moving objects to and from save records. The Fill and Unpack
 * functions pick a direction and hand over to MapFort, MapUnit or MapObject, which pair each live
 * field with its slot and let Sync do the copying. Because both directions run through the same
 * list of pairs, a changed pair changes saving and loading together. Values that cannot be copied
 * as they are, such as type pointers, hex positions and the name, get a branch in the mapping or
 * are handled around it.
 */
#include "fort/fort_record.h"

#include <cstring>
#include <type_traits>

#include "fort/fort.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {

// One mapping serves both directions: ToRecord copies the live field into
// the record's slot, otherwise the slot into the field. Numbers of other
// widths convert; a float goes only into a float slot and a whole number
// only into a whole-number slot, so that the record's types are the
// fortress's own and its check tests each float, and nothing else, for
// being a number.
template <bool ToRecord, class L, class R>
void Sync(L& live, R& rec) {
    // Arrays recurse element by element, so nested arrays work as well, and a length that differs
    // between field and slot stops the build instead of cutting data off.
    if constexpr (std::is_array_v<L>) {
        static_assert(std::extent_v<L> == std::extent_v<R>);
        for (size_t i = 0; i < std::extent_v<L>; ++i) Sync<ToRecord>(live[i], rec[i]);
    } else {
        static_assert(std::is_floating_point_v<L> == std::is_floating_point_v<R>,
                      "a record slot has the type of its live field");
        // The casts narrow without a check. A live value of 300 going into an unsigned one-byte
        // slot would be stored as 44, so a slot must be wide enough for the range its field really
        // uses.
        if constexpr (ToRecord)
            rec = static_cast<R>(live);
        else
            live = static_cast<L>(rec);
    }
}
// N is deduced from both arguments, so two arrays of different lengths do not compile.
template <bool ToRecord, class L, class R, size_t N>
void SyncArray(L (&live)[N], R (&rec)[N]) {
    for (size_t i = 0; i < N; ++i) Sync<ToRecord>(live[i], rec[i]);
}

// The x goes into the low 16 bits and the y into the high 16: x 5, y 7 gives 7 * 65536 + 5 =
// 458757, and UnpackHex splits it again. Coordinates above 65535 do not fit.
uint32_t PackHex(HexPos p) { return (p.x & 0xFFFFu) | (p.y << 16); }
HexPos UnpackHex(uint32_t v) { return HexPos{v & 0xFFFFu, v >> 16}; }

// Finds a type by its address, since a pointer means nothing in a later run while its table index
// does. Empty table entries are skipped, so a null type matches none of them and gives 65535.
// UnitTypeByIndex turns that number back into null, which holds as long as the table has no more
// than 65535 entries.
int UnitTypeIndexOf(const void* type) {
    for (int i = 0; i < kUnitTypeCount; ++i)
        if (UnitTypeAt(i) && UnitTypeAt(i) == type) return i;
    return 65535;
}

// The AI steering block, word by word in the block's order. The route
// waypoint's id is the save games' to fill and link.
template <bool ToRecord>
void MapAiSteering(FortAiSteering& a, FortSaveRecord& r) {
    // Mind the order of the pairs: the commands hold thrust before turn, while the gains, the
    // enable flags and the inputs further down hold turn before thrust.
    Sync<ToRecord>(a.period, r.aiCommands[0]);
    Sync<ToRecord>(a.thrustCommand, r.aiCommands[1]);
    Sync<ToRecord>(a.turnCommand, r.aiCommands[2]);
    float* v = r.aiSteeringValues;
    Sync<ToRecord>(a.standoffDistance, v[0]);
    Sync<ToRecord>(a.nearLimit, v[1]);
    Sync<ToRecord>(a.farLimit, v[2]);
    Sync<ToRecord>(a.headingOffset, v[3]);
    Sync<ToRecord>(a.headingTolerance, v[4]);
    Sync<ToRecord>(a.thrustHeadingTolerance, v[5]);
    Sync<ToRecord>(a.flankAngle, v[6]);
    Sync<ToRecord>(a.flankTolerance, v[7]);
    Sync<ToRecord>(a.turnGain, v[8]);
    Sync<ToRecord>(a.thrustGain, v[9]);
    Sync<ToRecord>(a.turnEnable, r.aiSteeringFlags[0]);
    Sync<ToRecord>(a.thrustEnable, r.aiSteeringFlags[1]);
    Sync<ToRecord>(a.arrivalFlag, r.aiSteeringFlags[2]);
    Sync<ToRecord>(a.desiredSpeed, r.aiDesired[0]);
    Sync<ToRecord>(a.desiredHeading, r.aiDesired[1]);
    Sync<ToRecord>(a.routeCountdown, r.routeCountdown);
    Sync<ToRecord>(a.routeDistanceFlag, r.routeDistanceFlag);
    for (int i = 0; i < 3; ++i) Sync<ToRecord>(a.waypoint[i], r.aiWaypoint[i]);
    // The fourth waypoint slot is not a coordinate but the facing, which is why the loop above
    // stops at three.
    Sync<ToRecord>(a.waypointFacing, r.aiWaypoint[3]);
    Sync<ToRecord>(a.objectMask, r.aiObjectMask);
    Sync<ToRecord>(a.turnInput, r.aiInputs[0]);
    Sync<ToRecord>(a.thrustInput, r.aiInputs[1]);
}

// The fortress's slots, in record order. References (tree nodes, objects,
// order targets and markers, scan lists, the gate link, the route
// waypoint) are the save games' to fill and link.
//
// The record's fortress words and bytes, offset by offset:
//    20 texture index            156 texture variant
//    70 death countdown (u16)     76 death phase (u8)
//    98 death random bits, death class offset
//   270 the remote player's key bits
//   272 control hold, flight hold 281 motion ring index (u8)
//   282 pending cost (crystal, ore, rock), resource attraction
//   298 repairing units, units left waiting by the last repair (u8 each)
//   361 speed ring (32), turn ring (32)
//   742 extended radar (u8)
//   759 balance: role sums 1..8, mean role 1 value, role 2..5 ratios,
//       role 6 and 7 per mass, capacity, charge-rate and generation sums,
//       unit crystal, ore and rock costs
//   865 lost-hex count (both counters come back from it: the lost-
//       fortified count is recounted from the grid's marks)
//   869 rebuild row cursor (u8)   871 time of the last hex loss
//  5483 detected (u8)
//  5552 the AI steering block (28 words), script control, the motion
//       rings' sums and means
//  5688 avoidance hold counter   5692 avoidance saved thrust and turn
//  5694 absorbed-hit countdown   5698 terrain touch (u8)
//  5711 contact ticks            5895 selected unit count (u8)
//  5940 damage in progress (u8)
// Byte 38 (the placement byte) has no live field and stays zero.
template <bool ToRecord>
void MapFort(Fort& f, FortSaveRecord& r) {
    // Byte 0 is the id the save numbered the fortress with (the save
    // code's); the player id travels beside the last attacker.
    Sync<ToRecord>(f.ownId, r.playerId);
    Sync<ToRecord>(f.requestedFlags, r.requestedFlags);
    Sync<ToRecord>(f.lastAttacker, r.lastAttacker);
    Sync<ToRecord>(f.sideByte, r.sideByte);
    Sync<ToRecord>(f.lastAttackTime, r.lastAttackTime);
    Sync<ToRecord>(f.textureIndex, r.textureIndex);
    Sync<ToRecord>(f.textureVariant, r.textureVariant);
    Sync<ToRecord>(f.builderCommand, r.builderCommand);
    // These two need a branch of their own: the target is two numbers packed into one, and the
    // cooldown is a whole number kept in a float slot, a pair that Sync refuses to compile.
    if constexpr (ToRecord) {
        r.builderTarget = PackHex(f.builderTarget);
        r.builderCooldown = float(f.builderCooldown);
    } else {
        f.builderTarget = UnpackHex(r.builderTarget);
        // A count of ticks: anything outside an int's range (or not a
        // number) cannot have been saved and counts as none.
        const float c = r.builderCooldown;
        // Converting a float that an int cannot hold is undefined, so the range is tested first.
        // 2147483520 is the largest float below 2 to the 31st, and a NaN fails both comparisons
        // and gives 0. A stored 12.0 comes back as 12.
        f.builderCooldown = (c > -2147483520.0f && c < 2147483520.0f) ? int32_t(c) : 0;
    }
    // The state has to be synced before the test below, which reads the record's copy: after this
    // line that copy is valid in both directions. When saving without a placement, the other
    // placement slots are not written and keep what the record held before.
    Sync<ToRecord>(f.placementState, r.placementState);
    // The placement block means something only while a placement runs.
    if (r.placementState != 0) {
        Sync<ToRecord>(f.placementCooldown, r.placementCooldown);
        if constexpr (ToRecord) {
            r.placementPos = PackHex(f.placementPos);
            r.placementTypeIndex = uint16_t(UnitTypeIndexOf(f.placementType));
        } else {
            f.placementPos = UnpackHex(r.placementPos);
            // An index past the table gives a null type here, even though the placement state says
            // that one is running.
            f.placementType = UnitTypeByIndex(r.placementTypeIndex);
        }
        Sync<ToRecord>(f.placementFacing, r.placementFacing);
        Sync<ToRecord>(f.placementFromOrder, r.placementFromOrder);
        Sync<ToRecord>(f.placementOrderIndex, r.placementOrderIndex);
    } else if constexpr (!ToRecord) {
        // Loading over a fortress that was placing something must not leave parts of that
        // placement behind, so the whole block goes back to idle, with no type and order index -1.
        f.placementCooldown = 0;
        f.placementPos = HexPos{};
        f.placementFacing = 0;
        f.placementType = nullptr;
        f.placementFromOrder = 0;
        f.placementOrderIndex = -1;
    }
    if constexpr (ToRecord) {
        // Timers are kept in 16 bits, so only values from 0 to 65535 come back unchanged; 70000
        // would be stored as 4464.
        for (int i = 0; i < kFortTimerCount; ++i) r.timers[i] = uint16_t(f.timers[i]);
    } else {
        for (int i = 0; i < kFortTimerCount; ++i) f.timers[i] = r.timers[i];
    }
    Sync<ToRecord>(f.startX, r.start[0]);
    Sync<ToRecord>(f.startZ, r.start[1]);
    Sync<ToRecord>(f.pendingRemoval, r.pendingRemoval);
    Sync<ToRecord>(f.destructionWord, r.destructionWord);
    Sync<ToRecord>(f.death.countdown, r.deathCountdown);
    Sync<ToRecord>(f.death.phase, r.deathPhase);
    Sync<ToRecord>(f.death.randomBits, r.deathRandomBits);
    Sync<ToRecord>(f.death.classOffset, r.deathClassOffset);
    Sync<ToRecord>(f.attachedObjectCount, r.attachedObjectCount);
    Sync<ToRecord>(f.commandUnitLock, r.commandUnitLock);
    Sync<ToRecord>(f.countsAsKill, r.countsAsKill);
    Sync<ToRecord>(f.x, r.position[0]);
    Sync<ToRecord>(f.z, r.position[1]);
    Sync<ToRecord>(f.previousX, r.previousPosition[0]);
    Sync<ToRecord>(f.previousZ, r.previousPosition[1]);
    Sync<ToRecord>(f.heading, r.headings[0]);
    Sync<ToRecord>(f.previousHeading, r.headings[1]);
    Sync<ToRecord>(f.appearScale, r.appear[0]);
    Sync<ToRecord>(f.appearRate, r.appear[1]);
    Sync<ToRecord>(f.startHeading, r.appear[2]);
    Sync<ToRecord>(f.height, r.height);
    Sync<ToRecord>(f.travelHeading, r.travelHeading);
    Sync<ToRecord>(f.flightValuesDirty, r.flightValuesDirty);
    float* m = r.motion;
    float* t = r.motionTail;
    Sync<ToRecord>(f.velocityX, m[0]);
    Sync<ToRecord>(f.velocityZ, m[1]);
    Sync<ToRecord>(f.turnRate, m[2]);
    Sync<ToRecord>(f.speed, m[3]);
    Sync<ToRecord>(f.turnAcceleration, m[4]);
    Sync<ToRecord>(f.baseTurnTorque, m[5]);
    Sync<ToRecord>(f.turnDamping, m[6]);
    Sync<ToRecord>(f.maxTurnRate, m[7]);
    Sync<ToRecord>(f.thrustAcceleration, m[8]);
    Sync<ToRecord>(f.thrustDeceleration, m[9]);
    Sync<ToRecord>(f.turningFactors[0], m[10]);
    Sync<ToRecord>(f.turningFactors[1], m[11]);
    // The four tuning values fill slots 12 to 15, right after the twelve single values above.
    for (int i = 0; i < 4; ++i) Sync<ToRecord>(f.motionTuning[i], m[12 + i]);
    SyncArray<ToRecord>(f.motionStateWords, r.motionStateWords);
    Sync<ToRecord>(f.pitch, t[0]);
    Sync<ToRecord>(f.pitchRate, t[1]);
    Sync<ToRecord>(f.roll, t[2]);
    Sync<ToRecord>(f.rollRate, t[3]);
    Sync<ToRecord>(f.avoidanceValues[0], t[4]);
    Sync<ToRecord>(f.avoidanceValues[1], t[5]);
    Sync<ToRecord>(f.topHeight, t[6]);
    Sync<ToRecord>(f.pickupSpeedLimit, t[7]);
    Sync<ToRecord>(f.team, r.team);
    Sync<ToRecord>(f.tick.transmittedKeys, r.transmittedKeys);
    Sync<ToRecord>(f.tick.controlHold, r.controlHold);
    Sync<ToRecord>(f.tick.flightHold, r.flightHold);
    Sync<ToRecord>(f.tick.ringIndex, r.ringIndex);
    // The index comes from the record and selects a ring entry, so it is wrapped into the ring on
    // loading. With 32 entries, a stored 35 becomes 3.
    if constexpr (!ToRecord) f.tick.ringIndex %= kMotionRingSize;
    SyncArray<ToRecord>(f.pendingCost, r.pendingCost);
    Sync<ToRecord>(f.attraction, r.attraction);
    Sync<ToRecord>(f.tick.repairingUnits, r.repairingUnits);
    Sync<ToRecord>(f.repairFinishedCount, r.repairFinishedCount);
    SyncArray<ToRecord>(f.tick.speedRing, r.speedRing);
    SyncArray<ToRecord>(f.tick.turnRing, r.turnRing);
    // The two control bytes have separately named slots, so they are paired one by one and not
    // through SyncArray.
    Sync<ToRecord>(f.controlBits[0], r.controlBit0);
    Sync<ToRecord>(f.controlBits[1], r.controlBit1);
    SyncArray<ToRecord>(f.repairWeights, r.repairWeights);
    Sync<ToRecord>(f.kindFlags, r.kindFlags);
    if constexpr (ToRecord) {
        // Copies the full length of the record's name, so the live name buffer must be at least
        // that long.
        std::memcpy(r.name, f.name, sizeof r.name);
    } else {
        char name[sizeof r.name];
        std::memcpy(name, r.name, sizeof name);
        // The record's name may lack an end mark. Loading therefore works on a local copy whose
        // last byte is forced to zero, and SetFortName always gets a terminated string, at the
        // cost of the last character of a name that fills the slot.
        name[sizeof name - 1] = '\0';
        SetFortName(&f, name);
    }
    SyncArray<ToRecord>(f.alarmTimes, r.alarmTimes);
    Sync<ToRecord>(f.designValue, r.designValue);
    Sync<ToRecord>(f.parked, r.parked);
    Sync<ToRecord>(f.endRequested, r.endRequested);
    Sync<ToRecord>(f.groundLevel, r.groundLevel);
    SyncArray<ToRecord>(f.referenceTilt, r.referenceTilt);
    for (int i = 0; i < kFortHistorySize; ++i) {
        // The live history is pairs and the record is one flat row with x and z in turn: entry 3
        // goes to slots 6 and 7.
        Sync<ToRecord>(f.positionHistory[i][0], r.positionHistory[2 * i]);
        Sync<ToRecord>(f.positionHistory[i][1], r.positionHistory[2 * i + 1]);
    }
    SyncArray<ToRecord>(f.headingHistory, r.headingHistory);
    Sync<ToRecord>(f.historyIndex, r.historyIndex);
    Sync<ToRecord>(f.extendedRadar, r.extendedRadar);
    Sync<ToRecord>(f.unitHitPoints, r.unitSums[0]);
    Sync<ToRecord>(f.unitMaxHitPoints, r.unitSums[1]);
    Sync<ToRecord>(f.unitEnergy, r.unitSums[2]);
    Sync<ToRecord>(f.unitEnergyCapacity, r.unitSums[3]);
    {
        FortBalance& b = f.balance;
        float* w = r.balance;
        // Role 0 has no slot, so role 1 goes to w[0] and role 8 to w[7]. The means and ratios
        // start at w[8], so one more role would run into them unless the slots after it are moved.
        for (int role = 1; role < kFortRoleCount; ++role) Sync<ToRecord>(b.roleSums[role], w[role - 1]);
        Sync<ToRecord>(b.meanRole1, w[8]);
        Sync<ToRecord>(b.role2Ratio, w[9]);
        Sync<ToRecord>(b.role3Ratio, w[10]);
        Sync<ToRecord>(b.role4Ratio, w[11]);
        Sync<ToRecord>(b.role5Ratio, w[12]);
        Sync<ToRecord>(b.role6PerMass, w[13]);
        Sync<ToRecord>(b.role7PerMass, w[14]);
        Sync<ToRecord>(b.capacitySum, w[15]);
        Sync<ToRecord>(b.chargeRateSum, w[16]);
        Sync<ToRecord>(b.generationSum, w[17]);
        // The three unit costs take w[18] to w[20], the last slots of the balance block used here.
        for (int i = 0; i < 3; ++i) Sync<ToRecord>(b.unitCost[i], w[18 + i]);
    }
    SyncArray<ToRecord>(f.hexCost, r.hexCost);
    Sync<ToRecord>(f.rating, r.rating);
    Sync<ToRecord>(f.buildQueueEnabled, r.buildQueueEnabled);
    Sync<ToRecord>(f.chosenBuildOrder, r.chosenBuildOrder);
    // This slot is also the source of markCounterCopy, which FillFortRecord sets once the mapping
    // is done.
    Sync<ToRecord>(f.lostHexes, r.markCounter);
    Sync<ToRecord>(f.buildOrderCount, r.buildOrderCount);
    Sync<ToRecord>(f.rebuildRowCursor, r.rebuildRowCursor);
    // Wraps the loaded cursor so that it names a row of the grid whatever the record holds.
    if constexpr (!ToRecord) f.rebuildRowCursor %= kFortGridSize;
    Sync<ToRecord>(f.lastHexLossTime, r.lastHexLossTime);
    const int orders = r.buildOrderCount <= kSavedBuildOrders ? r.buildOrderCount : 0;
    for (int i = 0; i < orders; ++i) {
        FortBuildOrder& o = f.buildOrders[i];
        BuildOrderSaveRecord& s = r.orders[i];
        if constexpr (ToRecord) {
            s.typeIndex = uint16_t(UnitTypeIndexOf(o.type));
        } else {
            // An order whose index is past the type table is loaded with a null type; its other
            // fields are still filled in.
            o.type = UnitTypeByIndex(s.typeIndex);
        }
        Sync<ToRecord>(o.flags, s.flags);
        Sync<ToRecord>(o.facing, s.facing);
        Sync<ToRecord>(o.x, s.x);
        Sync<ToRecord>(o.y, s.y);
        Sync<ToRecord>(o.lastAttemptTime, s.lastAttemptTime);
        Sync<ToRecord>(o.settings[0], s.setting0);
        Sync<ToRecord>(o.settings[1], s.setting1);
        Sync<ToRecord>(o.settings[2], s.setting2);
        SyncArray<ToRecord>(o.extras, s.extras);
    }
    Sync<ToRecord>(f.detected, r.detected);
    SyncArray<ToRecord>(f.scriptValues, r.scriptValues);
    Sync<ToRecord>(f.weaponFactor, r.weaponFactor);
    Sync<ToRecord>(f.scriptWord, r.scriptWord);
    SyncArray<ToRecord>(f.controlTargets, r.controlTargets);
    Sync<ToRecord>(f.unitControlWord, r.unitControlWord);
    Sync<ToRecord>(f.targetOptions, r.targetOptions);
    Sync<ToRecord>(f.targetDistance, r.targetDistance);
    Sync<ToRecord>(f.targetMode, r.targetMode);
    SyncArray<ToRecord>(f.commandedAimPoint, r.commandedAimPoint);
    MapAiSteering<ToRecord>(f.ai, r);
    Sync<ToRecord>(f.tick.scriptControl, r.scriptControl);
    // The sums and means are stored beside the rings and are not worked out again on loading, so
    // they match the rings only if all of them come from the same record.
    Sync<ToRecord>(f.tick.speedSum, r.ringSums[0]);
    Sync<ToRecord>(f.tick.turnSum, r.ringSums[1]);
    Sync<ToRecord>(f.tick.meanSpeed, r.ringMeans[0]);
    Sync<ToRecord>(f.tick.meanTurn, r.ringMeans[1]);
    Sync<ToRecord>(f.avoidance.holdCounter, r.avoidHoldCounter);
    Sync<ToRecord>(f.avoidance.savedThrust, r.avoidSavedControls[0]);
    Sync<ToRecord>(f.avoidance.savedTurn, r.avoidSavedControls[1]);
    Sync<ToRecord>(f.absorbedHitCountdown, r.absorbedHitCountdown);
    Sync<ToRecord>(f.terrainTouch, r.terrainTouch);
    Sync<ToRecord>(f.mass, r.mass[0]);
    Sync<ToRecord>(f.inverseMass, r.mass[1]);
    Sync<ToRecord>(f.massFactor, r.mass[2]);
    Sync<ToRecord>(f.tick.contactTicks, r.contactTicks);
    FortScanResults& scan = f.tick.scan;
    for (int list = 0; list < 4; ++list) {
        // Lists 0 and 1 go to the two fortress rows and lists 2 and 3 to the two object rows, so
        // list 3 lands in scanObjectValues[1].
        float* values = list < 2 ? r.scanFortValues[list] : r.scanObjectValues[list - 2];
        // Copies the distances at full capacity whatever the count is, so entries past the count
        // travel too and mean nothing. The objects they belong to are not part of this copy.
        for (int i = 0; i < kScanListCapacity; ++i) Sync<ToRecord>(scan.distances[list][i], values[i]);
        Sync<ToRecord>(scan.counts[list], r.scanCounts[list]);
        // The record has room for one entry more than the live lists.
        if constexpr (!ToRecord)
            if (scan.counts[list] > kScanListCapacity) scan.counts[list] = kScanListCapacity;
    }
    Sync<ToRecord>(f.selectedUnitCount, r.selectedUnitCount);
    Sync<ToRecord>(f.nearestFortDistance, r.nearestDistances[0]);
    Sync<ToRecord>(f.nearestStructureDistance, r.nearestDistances[1]);
    SyncArray<ToRecord>(f.scanCounters, r.scanCounters);
    Sync<ToRecord>(f.scanPeriod, r.scanPeriod);
    Sync<ToRecord>(f.nextScanTime, r.nextScanTime);
    Sync<ToRecord>(f.scanPeriodShift, r.scanPeriodShift);
    // The stock is stored as crystal, rock, ore, while the cost blocks use crystal, ore, rock.
    // Copying between the two by index would swap ore and rock.
    Sync<ToRecord>(f.crystal, r.resources[0]);
    Sync<ToRecord>(f.rock, r.resources[1]);
    Sync<ToRecord>(f.ore, r.resources[2]);
    Sync<ToRecord>(f.techLevel, r.techLevel);
    Sync<ToRecord>(f.damageInProgress, r.damageInProgress);
    Sync<ToRecord>(f.style, r.style);
    Sync<ToRecord>(f.damageFlags, r.damageFlags);
    // The grid must be loaded before the recount below, which reads the live cells.
    SyncArray<ToRecord>(f.hexGrid, r.hexGrid);
    if constexpr (!ToRecord) {
        // The record keeps one lost-hex count; the lost-fortified count is
        // what the grid's lost-fortified marks say.
        int32_t lostFortified = 0;
        for (const HexCell cell : f.hexGrid) lostFortified += (cell & kHexLostFortified) ? 1 : 0;
        f.lostFortifiedHexes = lostFortified;
    }
}

}  // namespace

// Overwrites the mapped fields and leaves the rest of the fortress as it was, so references still
// need linking afterwards. Casting away const is sound only while no loading branch of MapFort
// assigns to the record; keep it so when adding fields.
void UnpackFortRecord(Fort* fort, const FortSaveRecord& record) {
    if (!fort) return;
    MapFort<false>(*fort, const_cast<FortSaveRecord&>(record));
}

void FillFortRecord(const Fort& fort, FortSaveRecord* record) {
    if (!record) return;
    // The reading direction leaves the fortress as it is.
    MapFort<true>(const_cast<Fort&>(fort), *record);
    // Has to follow the mapping, which is what puts the lost-hex count into markCounter. Loading
    // does not read the copy.
    record->markCounterCopy = record->markCounter;
}

// Both a bad index and an empty table entry can give null, so callers have to test the result.
const UnitType* UnitTypeByIndex(int index) {
    if (index < 0 || index >= kUnitTypeCount) return nullptr;
    return UnitTypeAt(index);
}

namespace {

// Leaves out the unit's type, facing and cell; FillFortUnitRecord writes those itself after the
// mapping.
template <bool ToRecord>
void MapUnit(FortUnit& u, FortUnitSaveRecord& r) {
    Sync<ToRecord>(u.lastAttacker, r.lastAttacker);
    Sync<ToRecord>(u.ownerSlot, r.ownerSlot);
    Sync<ToRecord>(u.lastAttackTime, r.lastAttackTime);
    Sync<ToRecord>(u.primaryTarget.x, r.targetA[0]);
    Sync<ToRecord>(u.primaryTarget.y, r.targetA[1]);
    Sync<ToRecord>(u.primaryTarget.z, r.targetA[2]);
    Sync<ToRecord>(u.secondaryTarget.x, r.targetB[0]);
    Sync<ToRecord>(u.secondaryTarget.y, r.targetB[1]);
    Sync<ToRecord>(u.secondaryTarget.z, r.targetB[2]);
    float* p = r.placement;
    // Six vectors of three lie one after the other in 18 floats. For i = 2 the cell position goes
    // to p[2] and the base offset to p[17].
    for (int i = 0; i < 3; ++i) {
        Sync<ToRecord>(u.cellPosition[i], p[i]);
        Sync<ToRecord>(u.rotation[i], p[3 + i]);
        Sync<ToRecord>(u.scale[i], p[6 + i]);
        Sync<ToRecord>(u.modelOffset[i], p[9 + i]);
        Sync<ToRecord>(u.baseRotation[i], p[12 + i]);
        Sync<ToRecord>(u.baseOffset[i], p[15 + i]);
    }
    Sync<ToRecord>(u.damageState, r.damageStates[0]);
    Sync<ToRecord>(u.previousDamageState, r.damageStates[1]);
    SyncArray<ToRecord>(u.partValues, r.partValues);
    Sync<ToRecord>(u.underConstruction, r.underConstruction);
    Sync<ToRecord>(u.complete, r.complete);
    Sync<ToRecord>(u.constructionProgress, r.constructionProgress);
    Sync<ToRecord>(u.unitFlags, r.unitFlags);
    uint8_t* d = r.destroyOptions;
    Sync<ToRecord>(u.lossFlag, d[0]);
    Sync<ToRecord>(u.craterFlag, d[1]);
    Sync<ToRecord>(u.rebuildFlag, d[2]);
    Sync<ToRecord>(u.refundFlag, d[3]);
    Sync<ToRecord>(u.removalRequested, d[4]);
    Sync<ToRecord>(u.removed, d[5]);
    Sync<ToRecord>(u.flags, d[6]);
    Sync<ToRecord>(u.selection, d[7]);
    Sync<ToRecord>(u.linkPlaced, d[8]);
    SyncArray<ToRecord>(u.slotStates, r.slotStates);
    Sync<ToRecord>(u.hitPoints, r.hitPoints);
    Sync<ToRecord>(u.energyLevel, r.energyLevel);
    Sync<ToRecord>(u.energyPriority, r.energyPriority);
    Sync<ToRecord>(u.actionSlot, r.actionSlot);
    Sync<ToRecord>(u.damageSource, r.damageSource);
    Sync<ToRecord>(u.stateFlags, r.stateFlags);
    Sync<ToRecord>(u.firstHitTime, r.firstHitTime);
    Sync<ToRecord>(u.flagsByte, r.flagsByte);
    Sync<ToRecord>(u.absorbedDamage, r.absorbedDamage);
    SyncArray<ToRecord>(u.orderExtras, r.orderExtras);
    SyncArray<ToRecord>(u.rampedValues, r.rampedValues);
    SyncArray<ToRecord>(u.rampedInverses, r.rampedInverses);
    // Four unrelated fields share this array, so its indices carry no order that a loop could use.
    Sync<ToRecord>(u.targetSearchMode, r.searchWords[0]);
    Sync<ToRecord>(u.orderWord, r.searchWords[1]);
    Sync<ToRecord>(u.fromMaintainedOrder, r.searchWords[2]);
    Sync<ToRecord>(u.stateWord, r.searchWords[3]);
    Sync<ToRecord>(u.energyDistribution, r.controlWords[0]);
    // Slot 1 is passed over in both directions: saving leaves what the record held there and
    // loading ignores it.
    Sync<ToRecord>(u.controlWord2, r.controlWords[2]);
    SyncArray<ToRecord>(u.unitValues, r.unitValues);
    Sync<ToRecord>(u.weaponCharge, r.chargeValues[0]);
    Sync<ToRecord>(u.chargePerShot, r.chargeValues[1]);
    Sync<ToRecord>(u.shotEnergyThreshold, r.chargeValues[2]);
    Sync<ToRecord>(u.energyCapacity, r.chargeValues[3]);
    // The slots are unsigned, but a negative 32-bit count survives the round trip: -1 is stored as
    // 4294967295 and converts back to -1.
    uint32_t* b = r.smokeAndActionWords;
    Sync<ToRecord>(u.smokePuffs, b[0]);
    Sync<ToRecord>(u.smokeCountdown, b[1]);
    Sync<ToRecord>(u.disableCountdowns[0], b[2]);
    Sync<ToRecord>(u.disableCountdowns[1], b[3]);
    Sync<ToRecord>(u.actionFlags, b[4]);
    Sync<ToRecord>(u.chargeIntake, r.intakes[0]);
    Sync<ToRecord>(u.demandIntake, r.intakes[1]);
    Sync<ToRecord>(u.fireLatch, r.turretWords[0]);
    Sync<ToRecord>(u.effectFlags, r.turretWords[1]);
    Sync<ToRecord>(u.searchCountdown, r.turretWords[2]);
    Sync<ToRecord>(u.aimError, r.aim[0]);
    Sync<ToRecord>(u.turretTurn, r.aim[1]);
    Sync<ToRecord>(u.fireReady, r.fireReady);
    Sync<ToRecord>(u.shotKind, r.shotKind);
    Sync<ToRecord>(u.grappleDone, r.grappleAndBlast[0]);
    Sync<ToRecord>(u.blastDamage, r.grappleAndBlast[1]);
}

template <bool ToRecord>
void MapObject(MovingObject& o, ObjectSaveRecord& r) {
    // The matrix takes the first 16 floats of the transform, and the draw scale is the
    // seventeenth.
    for (int i = 0; i < 16; ++i) Sync<ToRecord>(o.worldMatrix.m[i], r.transform[i]);
    Sync<ToRecord>(o.drawScale, r.transform[16]);
    Sync<ToRecord>(o.shooterId, r.shooterId);
    Sync<ToRecord>(o.target.x, r.targetPoint[0]);
    Sync<ToRecord>(o.target.y, r.targetPoint[1]);
    // The target's z has a slot of its own, unlike the launcher's, which sits in the array with
    // its x and y.
    Sync<ToRecord>(o.target.z, r.targetZ);
    Sync<ToRecord>(o.launcher.x, r.launcherPoint[0]);
    Sync<ToRecord>(o.launcher.y, r.launcherPoint[1]);
    Sync<ToRecord>(o.launcher.z, r.launcherPoint[2]);
    Sync<ToRecord>(o.flags, r.flags);
    Sync<ToRecord>(o.hex.x, r.hex[0]);
    Sync<ToRecord>(o.hex.y, r.hex[1]);
    SyncArray<ToRecord>(o.velocity, r.velocity);
    SyncArray<ToRecord>(o.previousPosition, r.previousPosition);
    SyncArray<ToRecord>(o.position, r.position);
    Sync<ToRecord>(o.previousVerticalVelocity, r.verticalAndGravity[0]);
    Sync<ToRecord>(o.gravity, r.verticalAndGravity[1]);
    Sync<ToRecord>(o.animationRate, r.animation[0]);
    Sync<ToRecord>(o.animationLow, r.animation[1]);
    Sync<ToRecord>(o.animationHigh, r.animation[2]);
    Sync<ToRecord>(o.animationEnd, r.animation[3]);
    Sync<ToRecord>(o.animationRepeats, r.animationRepeats);
    Sync<ToRecord>(o.age, r.ageAndLifetime[0]);
    Sync<ToRecord>(o.lifetime, r.ageAndLifetime[1]);
    Sync<ToRecord>(o.detonationAge, r.detonationAge);
    Sync<ToRecord>(o.placed, r.placed);
    Sync<ToRecord>(o.force[0], r.forceAndAmount[0]);
    Sync<ToRecord>(o.force[1], r.forceAndAmount[1]);
    Sync<ToRecord>(o.amount, r.forceAndAmount[2]);
    Sync<ToRecord>(o.speedSquared, r.speedSquared);
    Sync<ToRecord>(o.damage, r.damage);
    Sync<ToRecord>(o.dead, r.dead);
    Sync<ToRecord>(o.poolIndex, r.poolIndex);
    Sync<ToRecord>(o.phase, r.phase);
    Sync<ToRecord>(o.countdown, r.countdown);
    SyncArray<ToRecord>(o.lastWorldCheckPosition, r.lastWorldCheckPosition);
    // The world check, the fortress check and the pull each have a period, a next time and a
    // shift, but their slots are scattered. The fortress check's shift opens checkWords, the last
    // check tick follows it, and the pull's period and next time close it.
    Sync<ToRecord>(o.worldCheck.period, r.worldCheck[0]);
    Sync<ToRecord>(o.worldCheck.next, r.worldCheck[1]);
    Sync<ToRecord>(o.worldCheck.shift, r.worldCheckShift);
    SyncArray<ToRecord>(o.lastCheckedPosition, r.lastCheckedPosition);
    Sync<ToRecord>(o.fortCheck.period, r.fortCheck[0]);
    Sync<ToRecord>(o.fortCheck.next, r.fortCheck[1]);
    Sync<ToRecord>(o.fortCheck.shift, r.checkWords[0]);
    Sync<ToRecord>(o.lastCheckTick, r.checkWords[1]);
    Sync<ToRecord>(o.pull.period, r.checkWords[2]);
    Sync<ToRecord>(o.pull.next, r.checkWords[3]);
    Sync<ToRecord>(o.pull.shift, r.pullShift);
}

}  // namespace

// Does not apply the stored type, facing or cell. The unit keeps its own, so it must already be
// the right type in the right place when this is called.
void UnpackFortUnitRecord(FortUnit* unit, const FortUnitSaveRecord& record) {
    if (!unit) return;
    MapUnit<false>(*unit, const_cast<FortUnitSaveRecord&>(record));
}

void FillFortUnitRecord(const FortUnit& unit, FortUnitSaveRecord* record) {
    if (!record) return;
    MapUnit<true>(const_cast<FortUnit&>(unit), *record);
    // A unit without a type is stored as 65535, the same number that UnitTypeIndexOf gives for a
    // type it cannot find.
    record->typeIndex = unit.type ? uint16_t(UnitTypeIndexOf(unit.type)) : uint16_t(65535);
    record->facingIndex = unit.facingIndex;
    record->cell = PackHex(unit.at);
}

void UnpackObjectRecord(MovingObject* object, const ObjectSaveRecord& record) {
    if (!object) return;
    MapObject<false>(*object, const_cast<ObjectSaveRecord&>(record));
    // The type is looked up after the plain fields, and the model, group flags and effect type are
    // taken from it instead of being stored. An index past the table, including the 65535 written
    // for no type, leaves the object without type or model and with the other two at 0.
    const ProjType* type = record.projTypeIndex < kProjTypeCount ? ProjTypeAt(record.projTypeIndex) : nullptr;
    object->type = type;
    object->model = type ? ModelForProjKind(type->kind) : nullptr;
    object->groupFlags = type ? type->groupFlags : 0;
    object->effectType = type ? type->index : 0;
    // Two words the record does not keep start again from their launch values.
    object->nearbyCheckCounter = 15;
    object->nearbyFortMask = 0;
}

void FillObjectRecord(const MovingObject& object, ObjectSaveRecord* record) {
    if (!record) return;
    MapObject<true>(const_cast<MovingObject&>(object), *record);
    // Starts from the number for no type and replaces it only on a match, so an object with a null
    // type keeps 65535.
    record->projTypeIndex = 65535;
    for (int i = 0; i < kProjTypeCount; ++i)
        if (object.type && ProjTypeAt(i) == object.type) record->projTypeIndex = uint16_t(i);
}

}  // namespace velmora
