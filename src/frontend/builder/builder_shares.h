// How the leftover build points are split into starting rock, ore and
// crystal: moving one share by a step takes the difference from (or gives
// it to) the other two, and the starting amounts follow from the shares.
#pragma once

#include <cstdint>

namespace velmora {

struct FortBuilder;

enum class Share : uint8_t { Rock, Crystal, Ore };

// Moves the share by delta (positive raises it, stopping at 1; negative
// lowers it, stopping at 0); the other two give or take half each within
// [0, 1], the part one cannot take going to the other. False, changing
// nothing, when the share is already at its end.
bool MoveShare(FortBuilder& builder, Share share, float delta);
// The step of a held share button after the given number of frames down
// (the click's frame is 1).
float ShareStepForHeldFrames(int32_t frames);
// Clamps rock and crystal to [0, 1], makes ore the rest, and sets the
// starting amounts from the available points.
void RecomputeStartingAmounts(FortBuilder& builder);

}  // namespace velmora
