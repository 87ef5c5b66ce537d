// The world's services the game loop and the session call: jump gates,
// fortress-against-world collision, the world's set-up and release.
//
// Least version: the routines keep the call order and free nothing real.
#pragma once

#include <vector>

#include "world/world_model.h"

namespace velmora {

struct JumpGate {
    void ResetState();
    void Update();

    WorldObject* object = nullptr;  // the gate's world object
    uint8_t radarSeen = 0;          // set when the radar first shows it
};

// The jump gates of the loaded world.
extern std::vector<JumpGate*> JumpGates;

// Fortresses against world shapes and gates, once per tick.
void CheckFortressWorldCollisions();
// Creates the six layers' object pools (InitWorld).
void SetUpWorldLayers();
void ClearSectorMaps();
// The per-frame world object array: deletes its objects and empties it.
void DeletePerFrameObjects();

}  // namespace velmora
