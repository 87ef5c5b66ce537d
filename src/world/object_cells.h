// The ground cells a world object covers, by cell key.
//
// Least version until the world's cell sets are built: the cells of the
// square of the object's sphere radius around its position, at most
// `maxKeys` of them.
#pragma once

#include <cstdint>

namespace velmora {

struct WorldObject;

// Fills keys with the object's cell keys; returns how many.
int32_t ObjectCellKeys(const WorldObject& object, uint32_t* keys, int32_t maxKeys);

}  // namespace velmora
