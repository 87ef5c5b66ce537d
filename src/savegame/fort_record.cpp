/*
 * Copies a fortress record's plain values into a live fortress; a null fortress is left alone.
 */
#include "savegame/fort_record.h"

#include <cstring>

#include "fort/fort.h"
#include "game/unit_data.h"

namespace velmora {

void UnpackFortRecord(Fort* fort, const FortSaveRecord& r) {
    if (!fort) return;
    fort->requestedFlags = r.requestedFlags;
    // Previous and current place start equal, so the restored fortress shows no movement between
    // them.
    fort->x = fort->previousX = r.x;
    fort->z = fort->previousZ = r.z;
    fort->heading = fort->previousHeading = r.heading;
    fort->team = r.team;
    fort->ownId = r.ownId;
    fort->lastAttacker = r.lastAttacker;
    char name[33];
    std::memcpy(name, r.name, sizeof name);
    // The last byte is forced to zero, so a saved name without a terminator still ends.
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

}  // namespace velmora
