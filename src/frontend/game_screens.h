// The front end's screens that live through a game: the mission map, the
// surface pair and (in the builder) the fortress builder.
//
// Least version: the objects exist with no behaviour.
#pragma once

#include <cstdint>

#include "frontend/fort_builder.h"

namespace velmora {

class MissionMapScreen {
public:
    // Rebuilds the map's route points (after a mission restart).
    void BuildRoutePoints();
    // Shows the map over the game.
    void Open() { open = 1; }
    uint8_t open = 0;  // the mission-map panel is shown
    int32_t routeBuilds = 0;
    // The map's two tracking fields (the tracked nav point and fortress),
    // reset when the game's selection tree goes.
    int32_t tracking[2] = {0, 0};
};
class SurfacePair {};

extern MissionMapScreen* TheMissionMapScreen;
extern SurfacePair* TheSurfacePair;

}  // namespace velmora
