// The mission map's route in a save: {u32 width, u32 rows, u32 n}, then n
// pairs of f32, as the map's point chain exports it.
#pragma once

#include <span>

#include "platform/base/byte_io.h"

namespace velmora {

class PointChain;

// One whole chunk 12 (header included); an empty export without a chain.
void PackRouteChunk(const PointChain* chain, ByteWriter& out);
// True when the record is 12 + 8n bytes for its own n.
bool RouteShapeMatches(std::span<const uint8_t> record);
// That shape, and every value of its pairs a number (the map draws them).
bool CheckRouteRecord(std::span<const uint8_t> record);
// Merges the route into the chain (nothing without one); false when the
// record is malformed or the merge refuses it.
bool RestoreRoute(std::span<const uint8_t> record, PointChain* chain);

}  // namespace velmora
