// Hands a camera built by BuildViewMatrix to the scene's view footprint:
// the view axes, the eye moved back, the projection values with the fog's
// far distance, and the reach of the visible ground. The game's camera and
// the world editor's camera both end their update with it, so the ground
// the footprint walks is the ground the camera sees.
#pragma once

namespace velmora {

// After BuildViewMatrix(eye, ...): sets ProjectionFar to farDistance (the
// game's camera gives the fog's end), updates the view parameters and fills
// the footprint's camera.
void HandViewToFootprint(const float eye[3], float farDistance);

}  // namespace velmora
