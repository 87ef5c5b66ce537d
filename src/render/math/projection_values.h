// The seven projection values of the 3D view.
//
// Filled from the fortress tuning record when the unit data file is loaded;
// the player view later writes the centre offsets and the far distance, and
// UpdateViewParameters builds the projection matrix from them.
#pragma once

namespace velmora {

// Offsets of the projection centre from the view's middle, x and y.
extern float ProjectionCentre[2];
// Horizontal and vertical scales.
extern float ProjectionScale[2];
// The focal value D, the near and the far distance.
extern float ProjectionFocal;
extern float ProjectionNear;
extern float ProjectionFar;

}  // namespace velmora
