#include "fort/fort_record.h"

#include <cstring>

#include "fort/fort.h"
#include "game/unit_data.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {

void UnpackFortRecord(Fort* fort, const FortSaveRecord& r) {
    if (!fort) return;
    fort->requestedFlags = r.requestedFlags;
    fort->x = fort->previousX = r.x;
    fort->z = fort->previousZ = r.z;
    fort->heading = fort->previousHeading = r.heading;
    fort->team = r.team;
    fort->ownId = r.ownId;
    fort->lastAttacker = r.lastAttacker;
    char name[33];
    std::memcpy(name, r.name, sizeof name);
    name[32] = '\0';
    SetFortName(fort, name);
    fort->crystal = r.crystal;
    fort->ore = r.ore;
    fort->rock = r.rock;
    fort->techLevel = r.techLevel;
    fort->mass = r.mass;
    for (int i = 0; i < 3; ++i) fort->hexCost[i] = r.hexCost[i];
    std::memcpy(fort->hexGrid, r.hexGrid, sizeof fort->hexGrid);
}

const UnitType* UnitTypeByIndex(int index) { return UnitTypeAt(index); }

void UnpackFortUnitRecord(FortUnit* unit, const FortUnitSaveRecord& r) {
    if (!unit) return;
    unit->typeIndex = r.typeIndex;
    unit->type = UnitTypeAt(r.typeIndex);
    unit->at = HexPos{r.cellX, r.cellY};
    unit->facing = float(r.facing);
    unit->hitPoints = r.hitPoints;
    unit->flags = r.flags;
    unit->lastAttacker = r.lastAttacker;
}

void UnpackObjectRecord(MovingObject* object, const ObjectSaveRecord& r) {
    if (!object) return;
    for (int i = 0; i < 3; ++i) object->position[i] = r.position[i];
    object->groupFlags = r.groupFlags;
    object->effectType = r.effectType;
    object->networkId = r.networkId;
}

}  // namespace velmora
