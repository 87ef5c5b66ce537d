// The script and the layers of a career mission, made from its row.
//
// At the start the script gives the goals (their words on the goals page,
// the MESSAGE page stating the mission), brings in the player's fortress
// (the one carried from the mission before, in the mission that brings
// the missile battery fitted with one when it lacks it; with none carried,
// or one the design check leaves unfit, the mission's own design), the
// depot to guard and the enemies there from the
// start. Then, every few ticks: the enemies due arrive, the goals are
// looked at (the enemies down, the ore gathered, the units built, the
// time) and their words show the progress. The mission is won when every
// goal is done, lost when the player's fortress or the depot is lost or the
// time runs out first. A won mission saves the player's fortress for the
// next; either way the outcome stays on screen a few seconds, the goals are
// scored and the game ends for the score screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo_career_table.h"
#include "demo_world.h"

namespace velmora::demo {

// The mission's places (the layer the script finds them in and the map
// labels): the player's start, the depot's, the enemies' (one for each
// place an enemy starts or arrives at) and, for a mission that asks for
// ore, the ore hill ahead of the start. Each label ends with the caret the
// map looks for and begins with the map's placement sign.
std::vector<DemoPlace> CareerPlaces(const CareerMission& row);
// The player's start (the first of them).
DemoPlace CareerStartPlace(const CareerMission& row);
// The ore hill the mission's orders send the player to (one of its
// valley's: the layout's, else the nearest the start).
DemoPlace CareerOreHill(const CareerMission& row);
// The ore hill ahead of the first mission's start, where the training
// sends the player.
DemoPlace CareerOreHill();

// The words the MESSAGE page shows while the mission runs, and the words
// over the view at its end.
std::string CareerMessageWords(const CareerMission& row);
inline constexpr const char* kCareerWonWords = "MISSION ACCOMPLISHED";
inline constexpr const char* kCareerFortressLostWords = "YOUR FORTRESS IS LOST";
inline constexpr const char* kCareerDepotLostWords = "THE DEPOT IS LOST";
inline constexpr const char* kCareerTimeUpWords = "TIME IS UP";

// The mission's compiled script.
std::vector<uint8_t> CareerMissionScript(const CareerMission& row);

// The script's own variables a test may read: whether each goal is done
// (1) or not (0), in goal order.
inline constexpr uint16_t kCareerGoalDone = 40;
// 1 when the player's fortress is the one carried in from the mission
// before, 0 when it is the mission's own.
inline constexpr uint16_t kCareerCarriedIn = 47;

}  // namespace velmora::demo
