// The demo set's career and training played headless: the set's files in
// a data folder, the game started by the game session's own start (the
// mission table's world and script, the career's fortress files and tech
// level), the frames of the simulation on a manual clock from a fixed seed,
// and a player's hands (career_pilot.h) doing what the mission asks: the
// jewel on every cannon, the building list where a goal asks for units,
// the drill over the ore hill where it asks for ore, the depot guarded,
// and flying to the enemies. The player knows only what a person at the
// screen knows: the orders on the career's pages (in a guard mission, the
// side of the depot to hold and how near), the mission map's labels (his
// start, the depot, the ore hill, where each enemy comes from) and the
// enemies his radar shows round his fortress, by the radar's own rules
// (the tree's rows updated after each frame as the game's frame updates
// them); he looks once a second, does one thing a look, and acts on what
// the look before showed him (between looks his hands keep the fortress on
// the course he chose). In a guard mission he holds where the orders say
// and lets the enemies come to him (turning there to meet each, as he
// reads the orders: GuardReading).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "career/career_pilot.h"
#include "demo_data_set.h"
#include "game/session_fixture.h"
#include "game/texture_display.h"

namespace velmora::test {

// What a mission came to.
struct PlayedMission {
    int mission = 0;
    bool started = false;
    bool over = false;       // the script ended the game
    bool won = false;        // the player's "mission won"
    int goalsDone = 0;       // goal fields set in the player's record
    int goals = 0;
    uint32_t missionMs = 0;  // the mission time the script booked
    int frames = 0;
    bool carried = false;    // the mission before left its file for the fortress
    bool carriedIn = false;  // and the fortress came in from it
    int unitsAtStart = 0;
    int batteriesAtStart = 0;  // missile batteries the fortress came with
    int volleys = 0;           // Space pressed on a charged battery
    int32_t shots = 0, hits = 0;  // the player's statistics at the end
    int32_t unitsLost = 0;
    std::string guardSide;  // the depot's side the player read in the orders
    std::vector<std::string> lines;  // what the game said over the view
    std::string Describe() const;
};

// The enemy fortress (of another team than `team`) nearest a fortress.
Fort* NearestEnemy(const Fort& to, uint32_t team);
// Whether the radar shows a fortress to the player: its tree row marks it
// for the radar, it is detected, and its place turned with the view falls
// on the radar's round face.
bool OnTheRadar(const Fort& fort);

// Where a player who reads a guard mission's orders holds: on the side of
// the depot they name, `turn` of the way's half sector off its bearing
// (-1 .. 1, the sector's edges), `share` of the way out to his start's
// distance from the depot ("no farther than you start"); and whether,
// once there, he turns his fortress to meet each attacker as it comes
// (towards the enemy his last look showed nearest the depot), as a player
// at the screen does, or keeps the bearing he arrived on.
struct GuardReading {
    float turn = 0.0f;
    float share = 1.0f;
    bool turnsToMeet = false;
};
// A fortress's missile batteries: how many, and the first (null: none).
int MissileBatteriesOf(const Fort& fort);
FortUnit* MissileBatteryOf(const Fort& fort);

// What the career pages' PLAY GAME and the map's button hand the game's
// start: a career mission, a fresh score whose first record alone is a
// player; and the mission's own fixed seed, or with `attempt` another
// try's (the game's chances fall otherwise: another play of the mission).
void HandOffCareerMission(int mission, int attempt = 0);

// A unit whose model is missing is not built: every unit model slot gets
// an empty model before a game starts, in place of the units' own models
// (which a test asks for with unitModels_); the game's end frees them.
void GiveUnitsEmptyModels();

class CareerGameTest : public SessionTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Plays career mission `mission` as a person plays it, from the
    // career's state as it stands (the fortress files of the missions won
    // before), for at most `minutes` of game time.
    // With `extraUnitClass` (a build class), the player first builds one
    // unit of it beyond what the goals ask for.
    PlayedMission PlayMission(int mission, int minutes, int extraUnitClass = -1);

    // The two ends of PlayMission for a test that plays a mission its own
    // way: the career's start of mission `mission` (false when the game did
    // not start), and what it came to, the game shut down.
    bool StartMission(int mission, PlayedMission* out);
    void EndMission(PlayedMission* out);
    // The set's skirmish started as the set-up's "Play Game" hands it to
    // the game's start: each slot's fortress copied to "CFD\CFF<slot>"
    // and named by its record, the player's slot 0 and three computers'
    // each its own team, the middle resources and skill. False when the
    // game did not start. (EndMission ends it.)
    bool StartSkirmish();

    // One frame: the keys' snapshot, 32 ms, the simulation, and the tree's
    // rows brought up to date as the game's frame does after it (what the
    // radar shows).
    void Frame();

    CareerPilot pilot_;
    // The units' own models loaded as the program loads them (converted
    // from the set's models into the data folder on first use) in place
    // of empty ones.
    bool unitModels_ = false;
    // What a test does on each frame PlayMission plays, with the player's
    // fortress, after the player's hands and before the frame; none when
    // empty.
    std::function<void(Fort& keeper, int frame)> everyFrame_;
    // How the player reads a guard mission's orders.
    GuardReading guardReading_;
    // Which try of the mission StartMission plays (HandOffCareerMission).
    int attempt_ = 0;

private:
    // The display framework on the software device: the world's models
    // (the ore hills among them, whose shapes make them deposits) load
    // into its buffers.
    std::unique_ptr<TestTextureDisplay> display_;
    static std::vector<demo::DemoFile>* files_;
};

}  // namespace velmora::test
