// The world's services the game loop and the session call: jump gates,
// fortress-against-world collision, the world's set-up and release.
#pragma once

#include <vector>

#include "world/collision_shape.h"
#include "world/jump_gate.h"
#include "world/sector_maps.h"
#include "world/world_collision_response.h"
#include "world/world_model.h"

namespace velmora {

// Creates the six layers' object pools (InitWorld).
void SetUpWorldLayers();
// The per-frame world object array: deletes its objects and empties it.
void DeletePerFrameObjects();

}  // namespace velmora
