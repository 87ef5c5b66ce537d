// The fortress's AI steering block: the goals and commands that the
// fortress-AI script sets through the movement instructions and script
// variables, and that the script run loop hands to the flight controls.
#pragma once

#include <cstdint>

namespace velmora {

struct WorldObject;

struct FortAiSteering {
    int32_t period = 10;  // ticks between AI decisions; also the AI wait
    int32_t thrustCommand = 0;  // 0 none, 1 accelerate, 2 decelerate
    int32_t turnCommand = 0;    // 0 none, 1 lowers the turn rate, 2 raises it
    float standoffDistance = 0.0f;
    float nearLimit = 0.0f;
    float farLimit = 0.0f;
    float headingOffset = 0.0f;
    float headingTolerance = 0.0f;
    float thrustHeadingTolerance = 0.0f;
    float flankAngle = 0.0f;
    float flankTolerance = 0.0f;
    float turnGain = 0.0f;
    float thrustGain = 0.0f;
    uint32_t turnEnable = 0;
    uint32_t thrustEnable = 0;
    uint32_t arrivalFlag = 0;  // result of the last steering call
    float desiredSpeed = 0.0f;
    float desiredHeading = 0.0f;
    // Route state: the detour waypoint and the ticks until the next re-plan.
    WorldObject* routeWaypoint = nullptr;
    int32_t routeCountdown = 0;
    uint32_t routeDistanceFlag = 0;  // non-zero: distances follow the link graph
    float waypoint[3] = {0.0f, 0.0f, 0.0f};
    float waypointFacing = 0.0f;
    uint32_t objectMask = 0;  // world-object mask bits set by scripts
    // The control inputs the run loop copies the commands into on leaving.
    int32_t turnInput = 0;
    int32_t thrustInput = 0;

    // Clears the route state so that the AI plans a new route.
    void ResetRoute() {
        routeWaypoint = nullptr;
        routeCountdown = 0;
    }
};

}  // namespace velmora
