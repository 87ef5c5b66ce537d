// Distances and steering of the fortress-AI script: the movement
// instructions set a Fort's goals (desired heading and speed) through these
// routines, which plan detours round the world's colliders along the
// link-point graph; the distance instructions measure with them.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct WorldObject;

// Function 0 measures; any other function, or a null object, gives 0.
float DistanceFortToFort(uint8_t function, const Fort* a, const Fort* b);
float DistanceFortToObject(uint8_t function, const Fort* a, const WorldObject* b);
float DistanceObjectToFort(uint8_t function, const WorldObject* a, const Fort* b);
// flagFort: the machine's current Fort, whose route-distance flag applies.
float DistanceObjectToObject(uint8_t function, const WorldObject* a, const WorldObject* b, const Fort* flagFort);

// The length of the route from A to B (world positions).
float RouteDistance(float ax, float ay, float az, float bx, float by, float bz);

// Steering toward the Fort's AI machine's target Fort, or toward a point
// with a facing; 1 when the goal is reached.
uint32_t SteerTowardFort(Fort* fort, uint32_t mode);
uint32_t SteerTowardPoint(Fort* fort, uint32_t mode, const float point[3], float facing);
// Turns the Fort's goals into its turn and thrust commands.
void ChooseTurnAndThrust(Fort* fort);

}  // namespace velmora
