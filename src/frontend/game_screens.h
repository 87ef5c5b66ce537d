// The front end's screens that live through a game: the mission map, the
// surface pair and (in the builder) the fortress builder.
//
// Least version: the objects exist with no behaviour.
#pragma once

#include "frontend/fort_builder.h"

namespace velmora {

class MissionMapScreen {};
class SurfacePair {};

extern MissionMapScreen* TheMissionMapScreen;
extern SurfacePair* TheSurfacePair;

}  // namespace velmora
