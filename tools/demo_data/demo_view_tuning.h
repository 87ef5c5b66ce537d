// The demo's camera and 3D view values of the tuning record: the player
// view's distances, pitches and rates, and the seven projection values of
// the 3D view. Without them the view's projection is all zeros and nothing
// of the world reaches the screen.
#pragma once

#include "support/gamedata_writer.h"

namespace velmora::demo {

// The projection values as the record holds them (from its offset 384):
// scale x, scale y, centre x, centre y, focal value, near, far.
inline constexpr float kDemoProjection[7] = {1.0f, -1.0f, 0.0f, 0.0f, 8.0f, 8.0f, 6000.0f};

// The chase camera a game opens with (preset 0): its distance behind the
// fortress and its pitch (radians down onto it).
inline constexpr float kDemoChaseDistance = 80.0f, kDemoChasePitch = 0.36f;

// Sets the camera (280..380) and projection (384..408) values.
void SetDemoViewTuning(test::GameDataWriter& data);

}  // namespace velmora::demo
