// A unit type's model drawn as a free-standing instance in camera space
// (the unit close-up): placed from a position, angles and scale, drawn
// with the view matrix set to identity (in the global and on the device's
// view handle), both restored after.
#pragma once

#include <cstdint>

namespace velmora {

struct UnitType;

void PlaceUnitModelMarker(const float position[3], const float angles[3], float scale, const UnitType* type);

// The arguments of the last call and the number of calls (the close-up's
// tests read them).
struct UnitModelMarkerCall {
    float position[3] = {};
    float angles[3] = {};
    float scale = 0.0f;
    const UnitType* type = nullptr;
    // The placement the model was drawn with (identity when none was drawn).
    float local[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
const UnitModelMarkerCall& LastUnitModelMarker();
int32_t UnitModelMarkerCount();

}  // namespace velmora
