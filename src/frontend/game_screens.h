// The front end's screens that live through a game: the mission map (its
// own folder), the surface pair and (in the builder) the fortress builder.
//
// Least version of the surface pair: the object exists with no behaviour.
#pragma once

#include <cstdint>
#include <memory>

#include "fort/fort_builder.h"
#include "frontend/mission_map/mission_map_screen.h"

namespace velmora {

class SurfacePair {};

// The options grid device's frame in a game (run while the in-game menu's
// panel is open).
void RunGridDeviceInGame();
extern SurfacePair* TheSurfacePair;

}  // namespace velmora
