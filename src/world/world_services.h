// The world's services the game loop and the session call: jump gates,
// fortress-against-world collision, the world's set-up and release.
//
// Least version: the routines keep the call order and free nothing real.
#pragma once

#include <vector>

#include "world/collision_shape.h"
#include "world/sector_maps.h"
#include "world/world_collision_response.h"
#include "world/world_model.h"

namespace velmora {

// A jump gate's collision shape. Least version until gates are built: the
// gate's two posts are its parts (they block like any outline); the state
// routines keep the call order only.
class JumpGate : public CollisionShape {
public:
    void ResetState();
    void Update();

    uint8_t radarSeen = 0;  // set when the radar first shows it
};

// The jump gates of the loaded world.
extern std::vector<JumpGate*> JumpGates;

// Creates the six layers' object pools (InitWorld).
void SetUpWorldLayers();
// The per-frame world object array: deletes its objects and empties it.
void DeletePerFrameObjects();

}  // namespace velmora
