// A unit type's model drawn as a free-standing instance in camera space
// (the unit close-up).
//
// Least version until the world overlays are built: the call and its
// arguments are kept so that the close-up can be checked; nothing is drawn.
#pragma once

#include <cstdint>

namespace velmora {

struct UnitType;

void PlaceUnitModelMarker(const float position[3], const float angles[3], float scale, const UnitType* type);

// The arguments of the last call and the number of calls.
struct UnitModelMarkerCall {
    float position[3] = {};
    float angles[3] = {};
    float scale = 0.0f;
    const UnitType* type = nullptr;
};
const UnitModelMarkerCall& LastUnitModelMarker();
int32_t UnitModelMarkerCount();

}  // namespace velmora
