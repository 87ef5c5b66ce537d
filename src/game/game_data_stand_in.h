// The game-data records the fortress code reads: the one tuning record and
// the unit type table. Least version until the unit data file is loaded
// for real: tests and the session fill them directly.
#pragma once

#include "game/fort_tuning.h"
#include "game/unit_type.h"

namespace velmora {

extern FortTuning TheFortTuning;
extern UnitType TheUnitTypes[kUnitTypeCount];

// The record of a table row, or null outside the table.
const UnitType* UnitTypeAt(int index);

}  // namespace velmora
