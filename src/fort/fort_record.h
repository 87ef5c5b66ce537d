// The saved record of a fortress. Least version until saved games are
// built: the fields a fortress needs to come back into play.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct UnitType;

struct FortSaveRecord {
    uint32_t requestedFlags = 0;
    float x = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;
    uint32_t team = 0;
    uint8_t ownId = 255;
    uint8_t lastAttacker = 255;
    char name[33] = {};
    float crystal = 0.0f;
    float ore = 0.0f;
    float rock = 0.0f;
    float techLevel = 1.0f;
    float mass = 10.0f;
    float hexCost[3] = {};
    uint32_t hexGrid[1024] = {};
};

// Restores the saved fields of a fortress.
void UnpackFortRecord(Fort* fort, const FortSaveRecord& record);

struct FortUnit;
struct MovingObject;

// The saved fields of a unit (targets, flags, hit points, slot states).
struct FortUnitSaveRecord {
    int32_t typeIndex = -1;
    uint32_t cellX = 0;
    uint32_t cellY = 0;
    int32_t facing = 0;
    float hitPoints = 0.0f;
    uint32_t flags = 0;
    uint8_t lastAttacker = 255;
    // The action slots: each slot's update routine as its registry index
    // (-1 idle) and the eight state blocks.
    int16_t slotRoutines[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    uint32_t slotStates[8][16] = {};
};
void UnpackFortUnitRecord(FortUnit* unit, const FortUnitSaveRecord& record);

// The saved fields of a moving object.
struct ObjectSaveRecord {
    float position[3] = {};
    uint32_t groupFlags = 0;
    int32_t effectType = 0;
    uint32_t networkId = 0;
};
void UnpackObjectRecord(MovingObject* object, const ObjectSaveRecord& record);
// The UnitType record of a table row (null outside the table).
const UnitType* UnitTypeByIndex(int index);

}  // namespace velmora
