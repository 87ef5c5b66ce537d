// How the script machine reads the records of its neighbours (fortresses,
// units, moving objects): the few accessors that depend on how those
// records store their fields.
#pragma once

#include "fort/fort.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {

inline int FortUnitCount(const Fort* fort) { return fort->unitCount; }
inline FortUnit* FortUnitAt(const Fort* fort, int i) { return fort->units[i]; }
inline float FortHeight(const Fort* fort) { return fort->height; }

// A unit's position on its fortress.
inline float UnitX(const FortUnit* unit) { return unit->cellPosition[0]; }
inline float UnitY(const FortUnit* unit) { return unit->cellPosition[1]; }
inline float UnitZ(const FortUnit* unit) { return unit->cellPosition[2]; }
inline const char* UnitTypeNameOf(const UnitType* type) { return UnitTypeName(*type, 0); }
inline int BuildClassOf(const UnitType* type) { return type->category & 7; }

inline const float* MovingObjectPosition(const MovingObject* object) { return object->position; }

}  // namespace velmora
