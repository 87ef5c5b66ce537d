// Steering a fortress around obstacles toward what its controls ask.
//
// Least version until avoidance is built: the control words are left as
// the controls set them.
#pragma once

namespace velmora {

struct Fort;

void SteerAroundObstacles(Fort* fort, float a, float b, float c);

}  // namespace velmora
