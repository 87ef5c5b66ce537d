// What the front end decides before a game and the objects it owns that
// the application frame creates or deletes.
//
// First version: plain records with the fields the frame reads.
#pragma once

#include <cstdint>

#include "frontend/loading_meter.h"

namespace velmora {

// The hand-off fields of a game start, written by the screens and read by
// the game start.
// The career mission to play; -1: none.
extern int16_t CurrentMission;
inline constexpr int16_t kNoMission = -1;
// 0 training game, 1 career mission, 2 game from the set-up screen, 3
// network game.
extern int32_t GameKind;
extern int32_t TrainingGameFlag;
extern int32_t SetupGameFlag;
extern int32_t NetworkGameFlag;
// A saved game is to be loaded by the next game start.
extern int32_t LoadPendingFlag;
// BuilderFlag: game/app_state.h.
// Set by the in-game menu's end command; cleared when a game starts.
extern uint8_t InGameMenuEndFlag;

// The last set-up of the set-up screen: frontend/setup/last_setup.h.
struct LastSetup;
extern LastSetup* LastSetupRecord;

// The unit library's choice kept between visits: per category (seven) the
// selected and the first visible entry, the current category, and whether
// a visit has left it.
struct UnitLibraryState {
    int32_t selected[7] = {};
    int32_t first[7] = {};
    int32_t current = -1;
    uint8_t valid = 0;
};
extern UnitLibraryState* KeptUnitLibraryState;

// The statistics of a game; null outside a game. Each player has a 180-byte
// record whose byte at +85 is the player's team. Until the score screen is
// built, statistics 8..12 are kept beside the records and every kill and
// loss booking is listed in order.
inline constexpr int kScorePlayerCount = 4;
inline constexpr int kScoreRecordSize = 180;
inline constexpr int kScoreTeamOffset = 85;

struct ScoreBooking {
    enum Kind : int32_t { kFortKill = 0, kUnitLoss = 1, kUnitKill = 2 };
    int32_t kind = 0;
    int32_t victim = 0;    // victim id or owner slot
    int32_t attacker = 0;  // killer id or attacker side
    float value = 0.0f;    // value or command level
};

// The three text fields of a player record and the text field of a team
// record (four 76-byte records, their statistics words first).
inline constexpr int kScoreTextSize = 29;
inline constexpr int kScorePlayerTextOffset[3] = {93, 122, 151};
inline constexpr int kScoreTeamCount = 4;
inline constexpr int kScoreTeamRecordSize = 76;
inline constexpr int kScoreTeamTextOffset = 64;
inline constexpr int kScoreTeamTextSize = 12;

struct ScoreScreen {
    uint8_t localPlayer = 0;
    uint8_t records[kScorePlayerCount][kScoreRecordSize] = {};
    uint8_t teamRecords[kScoreTeamCount][kScoreTeamRecordSize] = {};
    int32_t stats[kScorePlayerCount][13] = {};
    ScoreBooking bookings[64] = {};
    int32_t bookingCount = 0;

    uint8_t PlayerTeam(int player) const;
    static void AddPlayerStat8(ScoreScreen* screen, int player, int32_t amount);
    static void AddPlayerStat9(ScoreScreen* screen, int player, int32_t amount);
    static void AddPlayerStat10(ScoreScreen* screen, int player, int32_t amount);
    static void AddPlayerStat11(ScoreScreen* screen, int player, int32_t amount);
    static void AddPlayerStat12(ScoreScreen* screen, int player, int32_t amount);
    // Field n (0..20) of a player record and of a team record (the i32 at
    // byte 4n); an index outside the four records reads 0 and is not written.
    static int32_t PlayerStat(const ScoreScreen* screen, int player, int field);
    static int32_t TeamStat(const ScoreScreen* screen, int team, int field);
    static void StorePlayerStat(ScoreScreen* screen, int player, int field, int32_t value);
    static void StoreTeamStat(ScoreScreen* screen, int team, int field, int32_t value);
    // The numbered setters SetPlayerStat0..17 and SetTeamStat0..3 in one:
    // store the field and, in a network game, send the change.
    static void SetPlayerStat(ScoreScreen* screen, int player, int field, int32_t value);
    static void SetTeamStat(ScoreScreen* screen, int team, int field, int32_t value);
    static void RecordFortKill(ScoreScreen* screen, int victim, int killer);
    // Every player and team field, the counters and the bookings back to 0
    // (a mission restart); the local player stays.
    static void ClearStats(ScoreScreen* screen);
    static void RecordUnitLoss(ScoreScreen* screen, int ownerSlot, int attackerSide, float value);
    static void RecordUnitKill(ScoreScreen* screen, int ownerSlot, int attackerSide, float commandLevel);
    // The score screen's frame (shell screen 7): counts the results up and,
    // when it ends, routes the player on and deletes the object.
    void Frame();
};
extern ScoreScreen* Score;
void DeleteScoreScreen();

// In a network game the value (a projectile's local-origin flag), else 1;
// statistics are booked only when it is non-zero.
int32_t NetworkStatsArg(int32_t value, int32_t shooterSide);


// Deletes the front end's shell objects (main-menu buttons, surface pair,
// grid device, title object, cursor set, mission map screen, font manager)
// and clears their pointers.
void DeleteShellObjects();
// Deletes the fortress builder's objects.
void DeleteFortBuilderObjects();

}  // namespace velmora
