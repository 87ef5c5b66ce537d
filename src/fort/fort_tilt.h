// Pulling a fortress's tilt (pitch and roll, knocked by hits) back towards
// its reference.
#pragma once

namespace velmora {

struct Fort;

// At most 8 degrees off the reference, then 0.9 of the difference kept.
void DecayFortTilt(Fort* fort);

inline constexpr float kMaxTiltOffset = 0.13962634f;  // 8 degrees

}  // namespace velmora
