// The demo career: one row per mission, 1 to 24, from which one generator
// makes each mission's script, layers, designs, pages and texts. A row says
// what the mission asks (its goals), whom it sends (the enemies, when they
// come and where from, a fortress on the player's side to guard), how long
// it lasts, which film follows its win and what its briefing says. The
// world, the script number, the unit availability and the number of goals
// of each mission are the game's mission table's; the table's check holds
// every row to them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::demo {

inline constexpr int kCareerMissionCount = 24;

// What a goal asks of the player.
enum class CareerGoalKind : uint8_t {
    kDestroyEnemies,  // every enemy fortress of the mission down
    kKeepFortress,    // the player's fortress still flying at the end
    kGatherOre,       // `amount` ore gathered (the drill over an ore hill)
    kBuildUnits,      // `amount` units of build class `unitClass` on the fortress
    kGuardAlly,       // the fortress on the player's side still flying
    kWinInTime,       // every other goal done within the time limit
    kHoldOut,         // the fortress still flying when the time limit runs out
};

struct CareerGoal {
    CareerGoalKind kind = CareerGoalKind::kKeepFortress;
    int amount = 0;
    int unitClass = 0;
};

// The enemies' designs, weakest first.
enum class CareerDesign : uint8_t { kScout, kRaider, kHunter, kWarden, kBattleship, kWarlord };
inline constexpr int kCareerDesignCount = 6;

// An enemy: its design, the place it starts from (an index into the
// career's enemy places) and when it comes (seconds after the start; 0:
// there from the start).
struct CareerEnemy {
    CareerDesign design = CareerDesign::kScout;
    int place = 0;
    int arrivesAfterSeconds = 0;
};

inline constexpr int kCareerMostEnemies = 6;
// The most places a mission's enemies start from or arrive at.
inline constexpr int kCareerEnemyPlaces = 6;

// A place in the mission's valley: world x and z (north is +z, the top of
// the map).
struct CareerSpot {
    float x = 0.0f, z = 0.0f;
};

// Where a mission's things are, its own in its valley: the player's
// start, the places its enemies start from or arrive at (an enemy's
// `place` indexes them), the depot (a mission with one), and the ore hill
// its orders send the player to (the label of one of the valley's ore
// deposits; empty for none).
struct CareerLayout {
    CareerSpot start;
    std::vector<CareerSpot> enemyPlaces;
    CareerSpot depot;
    std::string oreHill;
};

struct CareerMission {
    int mission = 0;
    std::string title;
    // What the briefing tells: the mission as it is played. The pages and
    // the map's text are made from it, with the goals and the enemies.
    std::string briefing;
    std::vector<CareerGoal> goals;
    std::vector<CareerEnemy> enemies;
    bool ally = false;         // a depot on the player's side to guard
    int timeLimitMinutes = 0;  // 0: none
    // The film shown after the mission is won (in full screen), empty for
    // none: the front end's career films, by mission.
    std::string movie;
    CareerLayout layout;
};

// The career's rows, missions 1..24 in order.
const std::vector<CareerMission>& CareerMissions();
const CareerMission& CareerMissionOf(int mission);

// What a guard mission's orders tell the keeper: the side of the depot it
// holds, by a way of the compass ("HOLD YOUR FORTRESS ON THE NORTH SIDE OF
// THE DEPOT"), and how near, in the words kCareerGuardNearWords (no farther
// from the depot than it starts). Anywhere on that side (within the way's
// sector of the compass, kCompassHalfSector either side of its bearing, as
// the depot sees it) and that near, the keeper stands between the depot
// and every enemy with the depot's attackers within its cannons' reach:
// the table's check holds every guard row to it.
inline constexpr const char* kCareerGuardNearWords = "NO FARTHER FROM IT THAN YOU START";
inline constexpr float kCompassHalfSector = 3.14159265358979f / 8.0f;
// The ways a text names as the depot's side to hold ("NORTH" for "THE
// NORTH SIDE OF THE DEPOT"), in order.
std::vector<std::string> CareerGuardSides(const std::string& orders);
// The bearing of a way of the compass ("EAST": a half pi), clockwise from
// north (+z) towards east (+x); false for a word that is no way.
bool CompassBearing(const std::string& way, float* bearing);

// What a row's words and numbers come to.
std::string CareerGoalWords(const CareerGoal& goal, const CareerMission& row);
std::string CareerDesignName(CareerDesign design);
// How the enemies are named in the briefing: "A RAIDER", "TWO HUNTERS AND
// A WARDEN".
std::string CareerEnemyWords(const CareerMission& row);
// The unit availability of a mission (the mission table's career value):
// a unit type a fortress builds in it has a tech level below it.
float CareerUnitAvailability(int mission);
// The tech level of each offered unit row of the demo set: the career
// offers more kinds as it goes on, mission by mission.
float CareerRowTechLevel(int row);
// The world a mission plays in (the mission table's).
int CareerWorld(int mission);
// How the player's start and an enemy place face: the start towards what
// the orders send the player to first (the ore hill, the enemies there
// from the start; the depot turned aside, so that the chase view shows it
// beside the keeper), an enemy towards the depot or the start.
float CareerStartHeading(const CareerMission& row);
float CareerEnemyHeading(const CareerMission& row, const CareerSpot& place);

// Every fault of the rows against the rules: the mission table's world,
// script number and goal count; goals a mission can be won by (a goal of
// each kind at most once, a time limit for the goals that need one, an
// enemy to destroy, an ore goal a deposit can give); enemies at places of
// their own, arriving within the time; a film where the front end plays
// one; words the pages can draw (no word longer than a line takes);
// places in the open ground of the mission's valley, apart, joined by
// ways no mountain blocks, each mission's start its own among its
// valley's; a depot the player reaches well before any enemy can, its
// orders naming the one side of it to hold and how near (and no other
// mission's naming one), the keeper starting on that side, every enemy
// coming from that side, the keeper's cannons reaching an attacker at the
// depot from anywhere the orders let it hold, and the depot in the first
// view (beside the keeper, inside the view, near enough to be drawn); an
// ore hill that is one of the valley's; every word of the briefing about
// the scenery naming something that is there, every way of the compass it
// names one an enemy comes from, and a guard mission's naming the way of
// each. Empty when every row obeys.
std::vector<std::string> CareerTableFaults(const std::vector<CareerMission>& rows);

}  // namespace velmora::demo
