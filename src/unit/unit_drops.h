// What a lost unit leaves behind: resource objects with its salvage and
// random debris.
//
// Least versions until shots, effects, debris and resource drops are
// built: the calls are traced and launch nothing.
#pragma once

#include <cstdint>

namespace velmora {

// Drops `amount` of the resource kind (0x10000 crystal, 0x20000 ore,
// 0x40000 rock) at a world position.
void SpawnResourceDrop(uint32_t kind, float amount, const float position[3]);
// Throws `count` pieces of debris of the class from a world position.
void SpawnRandomDebris(int count, int debrisClass, const float position[3]);
// Throws `count` pieces of debris of the class in a ring round a world
// position.
void SpawnDebrisRing(int count, int debrisClass, const float position[3]);

}  // namespace velmora
