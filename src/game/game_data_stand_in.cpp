#include "game/game_data_stand_in.h"

namespace velmora {

// The records loaded from the unit data file (zero until loaded).
FortTuning TheFortTuning{};
UnitType TheUnitTypes[kUnitTypeCount]{};

const UnitType* UnitTypeAt(int index) {
    if (index < 0 || index >= kUnitTypeCount) return nullptr;
    return &TheUnitTypes[index];
}

}  // namespace velmora
