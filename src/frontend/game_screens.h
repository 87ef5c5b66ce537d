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
    uint8_t open = 0;  // the mission-map panel is shown
    int32_t routeBuilds = 0;
};
class SurfacePair {};

extern MissionMapScreen* TheMissionMapScreen;
extern SurfacePair* TheSurfacePair;

}  // namespace velmora
