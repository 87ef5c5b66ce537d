/*
 * Building the route points adds one to the screen's routeBuilds counter.
 */
#include "frontend/game_screens.h"

namespace velmora {

void MissionMapScreen::BuildRoutePoints() { ++routeBuilds; }

}  // namespace velmora
