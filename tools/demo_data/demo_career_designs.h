// The career's fortress designs: the enemies' (a scout up to the warlord),
// the depot the player guards, and the fortress the player flies: the
// keeper of the first mission, and for every later mission the fortress a
// player brings who did what the missions before asked (the keeper with
// the units their building goals called for). A mission starts the
// player's fortress from the one carried from the mission before; with
// none carried (the first mission, or a mission chosen by number) from
// that design.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "demo_career_table.h"
#include "support/design_file_writer.h"

namespace velmora::demo {

// The design of an enemy, the depot's, and the player's fortress of a
// mission when none is carried in.
test::DesignFileDesc CareerEnemyDesign(CareerDesign design);
test::DesignFileDesc CareerDepotDesign();
test::DesignFileDesc CareerPlayerDesign(int mission);

// The names the scripts load them by (the file names without ".for").
std::string CareerEnemyDesignFile(CareerDesign design);
inline constexpr const char* kCareerDepotDesignFile = "career_depot";
std::string CareerPlayerDesignFile(int mission);

// The player's fortress: its name and the number of units of a build
// class it carries into a mission (when none is carried in; the missile
// battery counts among the attack units).
inline constexpr const char* kCareerPlayerFortName = "KEEPER";
int CareerPlayerUnitsOfClass(int mission, int buildClass);
// The same over a table of the career's own: the fortress a mission
// chosen by number starts with, and the one a player carries in from the
// mission before (as it started there, with what that mission's building
// goals had him build, and the battery the forge fits).
int CareerKeeperUnitsOfClass(const std::vector<CareerMission>& rows, int mission, int buildClass);
int CareerCarriedUnitsOfClass(const std::vector<CareerMission>& rows, int mission, int buildClass);

// The mission from which the player's fortress carries a missile battery:
// the first of the sawtooth ridges, whose hunters come with two cannons.
// Every design of the player's from it on carries one among the units its
// generators charge, and in it a fortress carried in without one is
// fitted with the battery (the forge's design: the battery where the
// mission's own design has it, or beside the fortress's units where that
// is taken): the player keeps what he built. (The
// building list offers the battery from the second mission on, and the
// career's stocks pay for it: a player who built one gets no second.)
inline constexpr int kCareerBatteryMission = 8;
bool CareerPlayerCarriesBattery(int mission);
// The forge's design of a mission that fits the carried fortress with a
// unit: the mission's own design of the player's with only its command
// unit and the units the mission brings (the battery's mission: the
// battery). The script names it as the fortress's orders.
test::DesignFileDesc CareerForgeDesign(int mission);
std::string CareerForgeDesignFile(int mission);

// Adds every design to the set, in the folder every valley searches
// after its own.
void AddCareerDesigns(std::map<std::string, std::vector<uint8_t>>& files);

}  // namespace velmora::demo
