// The tuning values the hex events read, in the form they use them.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"
#include "game/unit_data.h"
#include "platform/base/trunc_to_int.h"

namespace velmora {

// How far beyond the bounding radius a blown-off hex still pushes, as a
// factor of the radius.
inline constexpr float kHexPushReachFactor = 0.25f;

inline uint32_t FullHexHitPoints(bool fortified) {
    const float v = fortified ? TheFortTuning().FortifiedHexHitPoints() : TheFortTuning().NormalHexHitPoints();
    return uint32_t(TruncToInt(v)) & 0xFFFFu;
}
// A hex cell as built whole: present, at its full hit points.
inline uint32_t FullHexCell(bool fortified) {
    return fortified ? (FullHexHitPoints(true) | kHexPresent | kHexFortified) : (FullHexHitPoints(false) | kHexPresent);
}
inline float HexMass(bool fortified) {
    return fortified ? TheFortTuning().FortifiedHexMass() : TheFortTuning().NormalHexMass();
}
inline float HexCost(bool fortified, int resource) {
    return fortified ? TheFortTuning().FortifiedHexCost(resource) : TheFortTuning().NormalHexCost(resource);
}

}  // namespace velmora
