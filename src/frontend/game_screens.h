// The front end's screens that live through a game: the mission map, the
// surface pair and (in the builder) the fortress builder.
//
// Least version: the objects exist with no behaviour.
#pragma once

namespace velmora {

class MissionMapScreen {};
class SurfacePair {};
class FortBuilder {};

extern MissionMapScreen* TheMissionMapScreen;
extern SurfacePair* TheSurfacePair;
extern FortBuilder* TheFortBuilder;

}  // namespace velmora
