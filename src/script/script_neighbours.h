// How the script machine reads the records of its neighbours (fortresses,
// units, moving objects): the few accessors that depend on how those
// records store their fields.
#pragma once

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"
#include "frontend/front_end_state.h"
#include "unit/moving_object.h"

namespace velmora {

inline float FortHeight(const Fort* fort) { return fort->height; }

// A unit's position on its fortress.
inline float UnitX(const FortUnit* unit) { return unit->cellPosition[0]; }
inline float UnitY(const FortUnit* unit) { return unit->cellPosition[1]; }
inline float UnitZ(const FortUnit* unit) { return unit->cellPosition[2]; }
inline const char* UnitTypeNameOf(const UnitType* type) { return UnitTypeName(*type, 0); }
inline int BuildClassOf(const UnitType* type) { return type->category & 7; }
// The size of a unit type (its model scale) and the energy one shot takes.
inline float UnitTypeSize(const UnitType* type) { return type->scaleRangeFactor; }
inline float UnitTypeShotEnergy(const UnitType* type) { return type->energyPerShot[0]; }

// The statistics records: the team byte and the text fields of a player
// record, and the text field of a team record.
inline int8_t& ScoreTeamByte(ScoreScreen* score, int player) {
    return reinterpret_cast<int8_t&>(score->records[player][kScoreTeamOffset]);
}
inline char* ScorePlayerText(ScoreScreen* score, int player, int which) {
    return reinterpret_cast<char*>(&score->records[player][kScorePlayerTextOffset[which]]);
}
inline char* ScoreTeamText(ScoreScreen* score, int team) {
    return reinterpret_cast<char*>(&score->teamRecords[team][kScoreTeamTextOffset]);
}

inline const float* MovingObjectPosition(const MovingObject* object) { return object->position; }

}  // namespace velmora
