// The demo set's career mission: the first mission the career's pages and
// valley map lead to. Its briefing is the career's pages; in the game the
// mission states its goals, puts the player's fortress and a raider into
// the valley, and ends after a time limit for the score screen.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::demo {

// The career mission the demo's career starts (its row of the mission
// table).
inline constexpr int kDemoCareerMission = 1;

// The unit rows of the mission's two designs beside their command units,
// in their order on the fortress: the player's keeper has a plain unit
// (armour, the raider's first target), two guns and a generator to charge
// them; the raider one gun and its generator. Two guns given their targets
// outshoot the raider's one; left idle they lose to it.
std::vector<uint16_t> KeeperRows();
std::vector<uint16_t> RaiderRows();

// What the mission's start puts on the goals panel's MESSAGE page: the
// raider and the three goals.
std::string CareerBriefing();

// Adds the mission's script, its layers and its two fortress designs, by
// their paths in the set. The valley's world itself is the demo world.
void AddDemoCareer(std::map<std::string, std::vector<uint8_t>>& files);

// The training game's valley and mission script: the start menu's
// TRAINING (the first start's choice) plays mission script 9 on world 5
// whatever the mission table says.
inline constexpr int kDemoTrainingWorld = 5;
inline constexpr int kDemoTrainingScript = 9;

// The training's lessons, on the MESSAGE page from its start (and each as
// a line over the view).
inline constexpr const char* kTrainingLessons[2] = {"TRAINING: FLY YOUR FORTRESS AROUND THE VALLEY",
                                                    "BUILD A UNIT FROM THE FORT BUILDING LIST"};
std::string TrainingLessons();

// Adds the training mission's script and layers, with the player's
// fortress alone in the valley.
void AddDemoTraining(std::map<std::string, std::vector<uint8_t>>& files);

}  // namespace velmora::demo
