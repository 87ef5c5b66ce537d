// The front end's screens that live through a game: the mission map, the
// surface pair and (in the builder) the fortress builder.
//
// Least version: the objects exist with no behaviour.
#pragma once

#include <cstdint>
#include <memory>

#include "fort/fort_builder.h"
#include "gui/point_chain.h"

namespace velmora {

class MissionMapScreen {
public:
    // Rebuilds the map's route points (after a mission restart).
    void BuildRoutePoints();
    uint8_t open = 0;  // the mission-map panel is shown
    int32_t routeBuilds = 0;
    // In a game: the followed fortress's track, the map's own frame, and
    // opening it (least versions: recorded).
    void AddTrackPoint(float x, float z);
    void FrameInGame();
    void Open();
    int32_t trackPoints = 0;
    float lastTrack[2] = {};
    int32_t frames = 0;
    // The map's two tracking fields (the tracked nav point and fortress),
    // reset when the game's selection tree goes.
    int32_t tracking[2] = {0, 0};
    // The map rows still covered by the route travelled so far (null until
    // the route is built); saved games keep it.
    std::unique_ptr<PointChain> points;
};
class SurfacePair {};

extern MissionMapScreen* TheMissionMapScreen;

// The options grid device shown in a game (the shell panel holder's open
// byte), and its frame (least version: counted).
extern uint8_t GridDeviceOpen;
void RunGridDeviceInGame();
int32_t GridDeviceFrames();
extern SurfacePair* TheSurfacePair;

}  // namespace velmora
