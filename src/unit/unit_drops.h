// What a lost unit leaves behind: resource objects with its salvage and
// random debris; and effects launched at a world point.
//
// Least versions until shots, effects, debris and resource drops are
// built: the calls are traced and launch nothing.
#pragma once

#include <cstdint>

namespace velmora {

struct MovingObject;
// The drop spawner's accumulators of crystal, ore and rock; 0 at game
// start and after a mission restart, and back to that start by a rearm.
extern float ResourceDropAccumulators[3];
void ResetResourceDropAccumulators();

// Drops `amount` of the resource kind (0x10000 crystal, 0x20000 ore,
// 0x40000 rock) at a world position.
void SpawnResourceDrop(uint32_t kind, float amount, const float position[3]);
// Throws `count` pieces of debris of the class from a world position.
void SpawnRandomDebris(int count, int debrisClass, const float position[3]);
// Launches the effect (a ProjType index) at a world point with a
// horizontal velocity; the object, or null.
MovingObject* SpawnEffectAt(int effectType, float x, float y, float z, float vx, float vz);

}  // namespace velmora
