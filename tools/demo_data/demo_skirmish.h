// The demo's skirmish: the mission lists of the thirteen valleys (the
// first lists one skirmish, the others nothing), the skirmish's scripts
// for a game against the computer and a network game, its three
// fortresses and its layers, and the computer fortresses' AI.
#pragma once

#include "demo_world.h"

namespace velmora::demo {

// The mission number the first valley's list gives its skirmish: the row
// of the mission table that plays the first world with script 0.
inline constexpr int kSkirmishMission = 0;
// Its name in the set-up's list and its title on the in-game map.
inline constexpr const char* kSkirmishTitle = "SKIRMISH";
// What the set-up and the map say of it.
inline constexpr const char* kSkirmishDescription =
    "YOUR FORTRESS AND THREE COMPUTERS' MEET IN THE VALLEY. THE COMPUTERS START TOGETHER ON THE FAR SIDE AND FIGHT "
    "ONE ANOTHER AS WELL AS YOU. THE LAST TEAM FLYING WINS; THE GAME ENDS AFTER TWENTY MINUTES.";

// The skirmish's time limit in milliseconds of game time.
inline constexpr float kSkirmishTimeLimitMs = 20.0f * 60.0f * 1000.0f;

// The distance the fortress AI keeps from its target fortress (it brakes
// on the way in and backs off when nearer): inside its guns' reach.
inline constexpr float kFortAiStandoff = 100.0f;

void AddSkirmish(DemoFileMap& files);

}  // namespace velmora::demo
