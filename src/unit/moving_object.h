// Moving objects (projectiles, effects, debris), as far as scripts reach them.
//
// First version: the position scripts steer toward; the lists and the
// per-tick update come with the objects themselves.
#pragma once

namespace velmora {

struct MovingObject {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

}  // namespace velmora
