// The bounds of the values a saved game or another machine's message puts
// into the running game, each taken from what the game itself produces.
// The save checks and the network readers hold a value to the same bound:
// a save with a value beyond one is refused, a message with one is dropped
// with a trace. A value within its bound is one every use of it can take:
// its sums and squares stay finite and its whole-number conversions fit.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/base/byte_io.h"
#include "world/world_model.h"

namespace velmora {

// Places, along every axis: the world spans kWorldHalfExtent either side of
// its centre (its ground and sector grids hold nothing beyond), and nothing
// of the game stays outside it: a fortress stops at its edge
// (KeepFortInsideWorld), an object in flight that leaves it ends, and none
// is launched outside it. An object carried by a fortress keeps its place
// in the fortress's frame, which is nearer still.
inline constexpr float kMostCoordinate = kWorldHalfExtent;

// The points a shot or a unit aims at: a place of the world, or a point in
// the direction a unit at the world's edge fires, no farther beyond the
// edge than the world is wide (no weapon reaches across the world).
inline constexpr float kMostAimCoordinate = 3.0f * kWorldHalfExtent;

// Speeds, in world units a tick (and the change of a speed in a tick: a
// gravity, a pull, a push): no launch, pull, fall or push carries an
// object or a fortress across the world's width in one tick.
inline constexpr float kMostSpeed = 2.0f * kWorldHalfExtent;
// A speed along a course, of two axes' speeds together.
inline constexpr float kMostCourseSpeed = 2.0f * kMostSpeed;

// Angles and the rates they turn at, in radians: any number. Every use
// wraps them into a turn (WrapAngle) or reads its tables through an index
// that is safe for any value (the fast cosine), so only one that is not a
// number is refused.
inline constexpr float kMostAngle = std::numeric_limits<float>::max();

// The oldest an object in flight is, in ticks: it ages one a tick (32 ms
// of the game clock) for no longer than the 32-bit millisecond clock counts.
inline constexpr int32_t kMostObjectAge = int32_t(UINT32_MAX >> 5);

// The most hit points a unit has. A fortress books its units' hit points as
// whole 32-bit numbers: the contact of two fortresses sums those of every
// unit it touches (64 at most) beside its hexes' 16-bit points, and the
// statistics book a lost unit's. Ten million each keeps every such sum
// within reach; no unit of the game comes near it.
inline constexpr float kMostUnitHitPoints = 1.0e7f;

// Whether a value lies within a bound (a value that is not a number does
// not).
inline bool WithinBound(float value, float most) { return std::fabs(value) <= most; }

// Whether count little-endian floats of a record or a message, from byte at
// on, each lie within a bound.
inline bool StoredFloatsWithin(const uint8_t* bytes, size_t at, int count, float most) {
    for (int k = 0; k < count; ++k)
        if (!WithinBound(LoadF32LE(bytes + at + 4 * size_t(k)), most)) return false;
    return true;
}

// Whether a point lies inside the world.
inline bool InsideWorld(const float point[3]) {
    return WithinBound(point[0], kMostCoordinate) && WithinBound(point[1], kMostCoordinate) &&
           WithinBound(point[2], kMostCoordinate);
}

}  // namespace velmora
