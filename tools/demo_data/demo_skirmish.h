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
// What the set-up and the map say of it, in a game against the computer
// and in a network game alike: how many fortresses come, and whose, is
// the set-up's choice (its open slots, each a computer's or a player's).
inline constexpr const char* kSkirmishDescription =
    "YOUR FORTRESS MEETS THOSE OF THE SLOTS THE SET-UP FILLS, COMPUTERS' OR OTHER PLAYERS'. THEY START TOGETHER ON "
    "THE FAR SIDE OF THE VALLEY AND EVERY TEAM FIGHTS THE OTHERS. THE LAST TEAM FLYING WINS; THE GAME ENDS AFTER "
    "TWENTY MINUTES.";

// The skirmish's fortress files, one for every slot (0..3), each found by
// the set-up in the first valley's folder: against the computer the
// player's and the three computers'; in a network game each of the four
// players' (the other three slots' own, which carry the player's missile
// battery too). Named by the colour the set-up shows for the slot's team;
// the player's own is the home fortress. The names are short: the set-up's
// fortress line ("Fort: " and the file's name) has room for about fifteen
// letters of a name.
inline constexpr const char* kSkirmishForts[] = {"home.for", "green.for", "blue.for", "yellow.for"};
inline constexpr const char* kNetworkForts[] = {"home.for", "net_green.for", "net_blue.for", "net_yellow.for"};

// In a network game, the words the message display shows just below the
// name of the player whose fortress has come into the valley.
inline constexpr const char* kFortressArrivalWords = "HAS COME WITH A FORTRESS";

// The skirmish's time limit in milliseconds of game time.
inline constexpr float kSkirmishTimeLimitMs = 20.0f * 60.0f * 1000.0f;

// The distance the fortress AI keeps from its target fortress (it brakes
// on the way in and backs off when nearer): inside its guns' reach.
inline constexpr float kFortAiStandoff = 100.0f;

void AddSkirmish(DemoFileMap& files);

}  // namespace velmora::demo
