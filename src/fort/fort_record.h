// The saved forms of a fortress, of a unit and of a moving object: plain
// records holding every slot of the saved record, with references as saved
// ids (65535 none). The save games read and write the bytes; the routines
// here copy the values between a record and the live object. References
// are linked by the save games afterwards, since only they know the ids.
//
// Every slot is a live field of its owner, in the owner's own order
// (FortSaveRecord: see the table in fort_record.cpp). The fortress's
// placement byte at 38 and the word at 316 have no live field: each is
// written as zero and not read back. (Saves of earlier builds hold at 316
// the cheat toggles, which then had no effect; a load does not wake them.
// The toggles are the fortress flags word at 5942.)
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortUnit;
struct MovingObject;
struct UnitType;

inline constexpr int kSavedBuildOrders = 64;
inline constexpr int kSavedScanEntries = 8;
inline constexpr int kFortAiRecordSize = 4501;

// One build order as saved.
struct BuildOrderSaveRecord {
    uint16_t typeIndex = 65535;
    uint32_t flags = 0;
    uint8_t facing = 0;
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t lastAttemptTime = 0;
    uint8_t setting0 = 0;
    uint32_t setting1 = 0;
    uint8_t setting2 = 0;
    uint16_t targetIds[8] = {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
    uint32_t extras[4] = {};
    uint16_t markerId = 65535;
};

struct FortSaveRecord {
    uint8_t ownId = 255;                 // the fortress's id in the save
    uint32_t requestedFlags = 0;
    uint16_t treeNodeIds[2] = {65535, 65535};
    uint8_t lastAttacker = 255;
    uint8_t playerId = 255;              // the fortress's own player id (hostility, statistics slot)
    uint32_t lastAttackTime = 0;
    uint8_t builderCommand = 0;
    uint32_t builderTarget = 0;          // x in the low half, y in the high half
    uint32_t textureIndex = 0;
    float builderCooldown = 0.0f;        // ticks
    uint8_t placementState = 0;
    uint8_t placementCooldown = 0;
    uint32_t placementPos = 0;           // as builderTarget
    uint32_t placementFacing = 0;
    uint8_t placementByte = 0;         // no live field
    uint16_t placementTypeIndex = 65535;
    uint8_t placementFromOrder = 0;
    int8_t placementOrderIndex = -1;
    uint16_t timers[9] = {};
    float start[2] = {};                 // startX, startZ
    uint8_t pendingRemoval = 0;
    uint16_t deathCountdown = 0;
    uint32_t destructionWord = 0;
    uint8_t deathPhase = 0;
    uint16_t objectRefIds[2] = {65535, 65535};  // the death blast, a second reference
    uint16_t attachedObjectIds[8] = {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
    uint8_t attachedObjectCount = 0;
    uint32_t deathRandomBits = 0;
    int32_t deathClassOffset = 0;
    uint8_t commandUnitLock = 0;
    uint8_t countsAsKill = 0;
    float position[2] = {};              // x, z
    float previousPosition[2] = {};
    float headings[2] = {};              // heading, previous heading
    float appear[3] = {};                // appear scale, appear rate, start heading
    float height = 0.0f;
    float travelHeading = 0.0f;
    uint32_t flightValuesDirty = 0;
    uint32_t textureVariant = 0;
    float motion[16] = {};               // velocity x .. the motion tuning, in the fortress's order
    int32_t motionStateWords[3] = {};    // whatever a script sets them to
    float motionTail[8] = {};            // pitch .. pickup speed limit
    uint8_t sideByte = 0;
    uint8_t team = 0;
    uint8_t transmittedKeys = 0;
    uint8_t controlBit0 = 0;
    int32_t controlHold = 0;
    int32_t flightHold = 0;
    uint8_t controlBit1 = 0;
    uint8_t ringIndex = 0;              // 0..31
    float pendingCost[3] = {};           // crystal, ore, rock
    float attraction = 0.0f;
    uint8_t repairingUnits = 0;
    uint8_t repairFinishedCount = 0;
    float repairWeights[3] = {};
    uint32_t kindFlags = 0;
    uint32_t word316 = 0;                // no live field
    char name[33] = {};
    int32_t alarmTimes[2] = {};
    float speedRing[32] = {};
    float turnRing[32] = {};
    uint32_t designValue = 0;
    uint32_t parked = 0;
    uint32_t endRequested = 0;
    uint32_t groundLevel = 0;
    float referenceTilt[2] = {};
    float positionHistory[16] = {};
    float headingHistory[8] = {};
    uint8_t historyIndex = 0;
    uint32_t fileWord = 0;
    uint8_t extendedRadar = 0;
    float unitSums[4] = {};              // hit points, max hit points, energy, energy capacity
    float balance[21] = {};              // role sums 1..8, mean, ratios, type sums, unit costs
    float hexCost[3] = {};
    float rating = 0.0f;
    uint32_t ownUnitCount = 0;
    uint8_t buildQueueEnabled = 0;
    int8_t chosenBuildOrder = -1;
    uint16_t markCounter = 0;
    uint16_t markCounterCopy = 0;
    uint8_t rebuildRowCursor = 0;        // 0..31
    uint8_t buildOrderCount = 0;
    uint32_t lastHexLossTime = 0;
    BuildOrderSaveRecord orders[kSavedBuildOrders];
    uint8_t detected = 0;
    float scriptValues[5] = {};
    float weaponFactor = 0.0f;
    int32_t scriptWord = 0;
    int32_t controlTargets[3] = {};
    int32_t unitControlWord = 0;
    int32_t targetOptions = 0;
    float targetDistance = 0.0f;
    int32_t targetMode = 0;
    float commandedAimPoint[3] = {};
    // The AI steering block, 28 words.
    int32_t aiCommands[3] = {};          // period, thrust command, turn command
    float aiSteeringValues[10] = {};     // standoff distance .. thrust gain
    uint32_t aiSteeringFlags[3] = {};    // turn enable, thrust enable, arrival flag
    float aiDesired[2] = {};             // speed, heading
    uint32_t routeWaypointId = 65535;    // world-object id
    int32_t routeCountdown = 0;
    uint32_t routeDistanceFlag = 0;
    float aiWaypoint[4] = {};            // x, y, z, facing
    uint32_t aiObjectMask = 0;
    int32_t aiInputs[2] = {};            // turn, thrust
    int32_t scriptControl = 0;
    float ringSums[2] = {};              // speed, turn
    float ringMeans[2] = {};
    uint32_t gateLinkId = 65535;
    int32_t avoidHoldCounter = 0;
    uint8_t avoidSavedControls[2] = {};  // thrust, turn
    int32_t absorbedHitCountdown = 0;
    uint8_t terrainTouch = 0;
    float mass[3] = {};                  // mass, 1 / mass, mass factor
    int32_t contactTicks = 0;
    int8_t scanFortIds[2][kSavedScanEntries] = {};
    float scanFortValues[2][kSavedScanEntries] = {};     // distances
    uint16_t scanObjectIds[2][kSavedScanEntries] = {};
    float scanObjectValues[2][kSavedScanEntries] = {};
    uint8_t scanCounts[4] = {};
    uint8_t selectedUnitCount = 0;
    float nearestDistances[2] = {};
    int32_t scanCounters[2] = {};
    uint32_t scanPeriod = 0;
    uint32_t nextScanTime = 0;
    uint32_t scanPeriodShift = 0;
    float resources[3] = {};             // crystal, rock, ore
    float techLevel = 0.0f;
    uint8_t damageInProgress = 0;
    uint8_t style = 0;
    uint32_t damageFlags = 0;
    uint32_t hexGrid[1024] = {};
    uint8_t aiMachine[kFortAiRecordSize] = {};  // the fortress-AI machine's record
};

// Copies the record's values into a fortress being restored (references
// are left alone: the save games link them).
void UnpackFortRecord(Fort* fort, const FortSaveRecord& record);
// Copies the fortress's values into a record (references left as they
// are in the record).
void FillFortRecord(const Fort& fort, FortSaveRecord* record);

// The saved form of a unit.
struct FortUnitSaveRecord {
    uint16_t ownId = 65535;
    uint16_t targetListIds[8] = {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
    uint16_t unitRefId = 65535;          // the current target unit
    uint16_t worldObjectRefId = 65535;   // the current target structure
    uint16_t treeItemId = 65535;
    int8_t fortRefId = -1;               // the hooked fortress
    uint8_t lastAttacker = 255;
    uint8_t ownerSlot = 255;
    uint32_t lastAttackTime = 0;
    int8_t fortListIds[4] = {-1, -1, -1, -1};
    uint8_t targetKinds[2] = {};         // primary, secondary: 1 unit, 2 fortress, 4 moving object
    uint16_t targetIds[2] = {65535, 65535};
    float targetA[3] = {};               // the point after each target's reference
    float targetB[3] = {};
    float placement[18] = {};            // cell position, rotation, scale, model offset, base rotation and offset
    uint16_t typeIndex = 65535;
    uint8_t damageStates[2] = {};
    uint32_t facingIndex = 0;
    uint32_t cell = 0;                   // anchor hex: x low half, y high half
    float partValues[17] = {};
    uint8_t underConstruction = 0;
    uint8_t complete = 0;
    float constructionProgress = 0.0f;
    uint32_t unitFlags = 0;
    uint8_t destroyOptions[9] = {};      // loss, crater, rebuild, refund, removal request, removed, flags, selection, link placed
    int16_t slotRoutines[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    uint32_t slotStates[8][16] = {};
    uint8_t removalMarks[4] = {};
    float hitPoints = 0.0f;
    float energyLevel = 0.0f;
    uint16_t energyPriority = 0;
    uint16_t actionSlot = 0;
    uint8_t damageSource = 255;
    uint32_t stateFlags = 0;
    uint32_t firstHitTime = 0;
    uint8_t flagsByte = 0;
    float absorbedDamage = 0.0f;
    uint32_t orderExtras[4] = {};
    float rampedValues[19] = {};
    float rampedInverses[19] = {};
    uint32_t raw962[14] = {};
    // The first 64-byte block: search and order words, the state word,
    // energy distribution and control words, the unit values, the charge.
    uint32_t searchWords[4] = {};        // search mode, order word, from a maintained order, state word
    // Energy distribution, a word written 0 (the first control word is the
    // search mode above), the second control word, a word written 0 (the
    // current target is named with the unit's other references).
    int32_t controlWords[4] = {};
    float unitValues[4] = {};
    float chargeValues[4] = {};          // weapon charge, charge per shot, shot threshold, energy capacity
    // The second: smoke and disabling countdowns, energy intake, turret.
    uint32_t smokeAndActionWords[5] = {};  // smoke puffs, smoke countdown, two disable countdowns, action flags
    float intakes[2] = {};               // charge, demand
    uint32_t turretWords[3] = {};        // fire latch, effect flags, search countdown
    float aim[2] = {};                   // aim error, turret turn
    uint32_t fireReady = 0;
    int32_t shotKind = 0;
    float grappleAndBlast[2] = {};       // grapple done, blast damage
};

// The unit type of a table row; null outside the table.
const UnitType* UnitTypeByIndex(int index);
// Copies the record's values into a unit its restore constructor built
// (references are linked by the save games).
void UnpackFortUnitRecord(FortUnit* unit, const FortUnitSaveRecord& record);
// Copies the unit's values into a record (references as they are).
void FillFortUnitRecord(const FortUnit& unit, FortUnitSaveRecord* record);

// The saved form of a moving object.
struct ObjectSaveRecord {
    int16_t ownId = -1;
    float transform[17] = {};            // the world matrix and the draw scale
    uint8_t shooterId = 255;
    uint16_t fortIds[3] = {65535, 65535, 65535};  // firing, launching, attached to
    uint8_t targetKinds[2] = {};         // target, launcher: 1 unit, 2 fortress, 4 moving object
    uint16_t targetIds[2] = {65535, 65535};
    float targetPoint[2] = {};           // the target's x and y
    float targetZ = 0.0f;
    float launcherPoint[3] = {};
    uint16_t projTypeIndex = 65535;
    uint32_t flags = 0;
    uint32_t hex[2] = {};
    float velocity[3] = {};
    float previousPosition[3] = {};
    float position[3] = {};
    float verticalAndGravity[2] = {};    // previous vertical velocity, gravity
    float animation[4] = {};             // rate, low, high, end
    uint32_t animationRepeats = 0;
    int32_t ageAndLifetime[2] = {};
    float detonationAge = 0.0f;
    uint32_t placed = 0;
    float forceAndAmount[3] = {};
    float speedSquared = 0.0f;
    float damage = 0.0f;
    uint8_t dead = 0;
    int32_t poolIndex = 0;
    int32_t phase = 0;
    float countdown = 0.0f;
    float lastWorldCheckPosition[3] = {};
    uint32_t worldCheck[2] = {};         // period and next time
    uint32_t worldCheckShift = 0;
    float lastCheckedPosition[3] = {};
    uint32_t fortCheck[2] = {};
    uint32_t checkWords[4] = {};         // fort-check shift, last check tick, pull period and next time
    uint32_t pullShift = 0;
};

// Copies the record's values into an object being restored; the type
// from its index (none for 65535 or outside the table) and its model from
// the type's bank. References are linked by the save games.
void UnpackObjectRecord(MovingObject* object, const ObjectSaveRecord& record);
void FillObjectRecord(const MovingObject& object, ObjectSaveRecord* record);

}  // namespace velmora
