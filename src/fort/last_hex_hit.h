// The latest hit of the current moving object's collision step: which
// fortress, unit and cell it struck and what kind of hit it was. Written by
// the hex damage and the hit tests, read by the impact effects of the same
// step.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortUnit;

enum LastHexHitKind : int32_t {
    kHitNothing = 0,
    kHitUnit = 1,
    kHitHex = 3,
    kHitShield = 5,
    kHitWorldShape = 7,
    kHitGround = 8,
    kHitBuilding = 9,
    kHitLifetimeEnd = 10,
};

struct LastHexHitRecord {
    Fort* fort = nullptr;
    FortUnit* unit = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t kind = kHitNothing;
};

// One record for the whole program: hits are resolved one object at a time
// on the simulation thread, and the record only lives for one object's step.
extern LastHexHitRecord LastHexHit;

}  // namespace velmora
