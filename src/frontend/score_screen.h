// The statistics of a game: four player records (one per game slot) and
// four team records, booked by the game through the setters below and, in
// a network game, mirrored to the other machines so that every machine
// shows the same score. The records are kept as their bytes, little-endian
// fields at fixed offsets, because save games store them whole and the
// statistics messages address a field by its byte offset.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int kScorePlayerCount = 4;
inline constexpr int kScoreRecordSize = 180;
inline constexpr int kScoreTeamCount = 4;
inline constexpr int kScoreTeamRecordSize = 76;

// Player record: fields 0..20 are the 32-bit words at byte 4n.
inline constexpr int kScorePlayerFieldCount = 21;
enum ScoreField : int {
    kFieldUnitsKilled = 0, kFieldUnitValueKilled = 1, kFieldFortsKilled = 2, kFieldCommandValueKilled = 3,
    kFieldUnitsLost = 4, kFieldUnitValueLost = 5, kFieldFortsLost = 6, kFieldCommandValueLost = 7,
    kFieldShots = 8, kFieldHits = 9,
    // The gathered resources, by the fortress intake's resource codes:
    // ore (0x20000), crystal (0x10000), rock (0x40000).
    kFieldOre = 10, kFieldCrystal = 11, kFieldRock = 12,
    // The mission's goals 1..3 achieved, as the mission's script reports
    // them (each also goes to team fields 16..18).
    kFieldGoal1 = 13, kFieldGoal2 = 14, kFieldGoal3 = 15,
    // The outcome of the game: non-zero when the player won. The program
    // does not judge it: the mission's script decides it and stores it
    // through the variable kMissionWonVariable (script/script_variables.h),
    // as the cheat that wins a mission does through the setter. The score
    // screen's verdict, the career's next mission and its movie read it.
    kFieldWon = 16,
    kFieldMissionTime = 17, kFieldAccuracy = 18, kFieldTimeLimit = 19, kFieldScore = 20,
};
inline constexpr int kScoreCheatedOffset = 84;
inline constexpr int kScoreTeamOffset = 85;  // i8 team, -1 without a player
inline constexpr int kScoreSettingsOffset = 86;  // 4 set-up settings, record 0
inline constexpr int kScoreInUseFlagOffset = 90;
// Name, fortress path, next fortress path: NUL-terminated texts.
inline constexpr int kScorePlayerTextOffset[3] = {93, 113, 145};
inline constexpr int kScorePlayerTextSize[3] = {20, 32, 35};

// Team record: fields 0..3 at 0..12, the name at 16, the member count and
// slots, the objective target, and fields 16..18 at 64..72 (the goals).
inline constexpr int kScoreTeamTextOffset = 16;
inline constexpr int kScoreTeamTextSize = 20;
inline constexpr int kScoreTeamMemberCountOffset = 36;
inline constexpr int kScoreTeamMembersOffset = 40;
inline constexpr int kScoreTeamTargetOffset = 56;
inline constexpr int kScoreTeamGoalField = 16;  // fields 16..18
inline constexpr int kScoreTeamFieldCount = kScoreTeamRecordSize / 4;

// Side codes of the event bookers: 0..3 a player slot, 0x10 | t team t
// alone, -1 nobody.
inline constexpr int32_t kSideTeamBit = 0x10;
inline constexpr int32_t kSideNobody = -1;

struct ScoreScreen {
    // Zeroed records; a career game's first record gets its fortress paths.
    ScoreScreen();

    uint8_t state = 0;     // the score screen's state 0..4
    uint8_t rowCount = 0;  // player columns shown
    uint8_t localPlayer = 0;
    uint8_t records[kScorePlayerCount][kScoreRecordSize] = {};
    uint8_t teamRecords[kScoreTeamCount][kScoreTeamRecordSize] = {};

    // The team byte of a slot (255 without a player or outside the slots).
    uint8_t PlayerTeam(int player) const;

    // Field n of a player record and of a team record; an index outside the
    // four records reads 0 and is not written. Store* write the field only
    // (the received messages and the script's unmirrored writes).
    static int32_t PlayerStat(const ScoreScreen* screen, int player, int field);
    static int32_t TeamStat(const ScoreScreen* screen, int team, int field);
    static void StorePlayerStat(ScoreScreen* screen, int player, int field, int32_t value);
    static void StoreTeamStat(ScoreScreen* screen, int team, int field, int32_t value);

    // SetPlayerStat0..17 and SetTeamStat0..3 in one: store the field and,
    // in a network game, send the change. Goals 13..15 also set team field
    // 16..18 of the player's team and redraw the objectives panel. A slot
    // or team outside 0..3 changes and sends nothing.
    static void SetPlayerStat(ScoreScreen* screen, int player, int field, int32_t value);
    static void SetTeamStat(ScoreScreen* screen, int team, int field, int32_t value);
    // Field n += amount, mirrored as an add.
    static void AddPlayerStat8(ScoreScreen* screen, int player, int32_t amount);
    static void AddPlayerStat9(ScoreScreen* screen, int player, int32_t amount);
    static void AddPlayerStat10(ScoreScreen* screen, int player, int32_t amount);
    static void AddPlayerStat11(ScoreScreen* screen, int player, int32_t amount);
    static void AddPlayerStat12(ScoreScreen* screen, int player, int32_t amount);

    // The event bookers, by side codes.
    static void RecordFortKill(ScoreScreen* screen, int32_t victim, int32_t killer);
    static void RecordUnitLoss(ScoreScreen* screen, int32_t victim, int32_t killer, int32_t amount);
    static void RecordCommandUnitLoss(ScoreScreen* screen, int32_t victim, int32_t killer, int32_t amount);
    // A player (side code 0..3) left the game with a fortress still in
    // play, which every machine takes out: the fortress counts as lost and
    // his goals and his win as not achieved. Not sent: every machine books
    // it itself.
    static void RecordDeparture(ScoreScreen* screen, int32_t side);

    // Player fields 0..20 and the cheated byte of every record, team fields
    // 0..2 and 16..18 to 0; the line-up (names, teams, paths, members,
    // team field 3) stays.
    static void ClearStats(ScoreScreen* screen);
    // The text to show for a team code ("" for a code outside 0..3).
    static const char* TeamName(const ScoreScreen* screen, int32_t team);

    // The score screen's frame (shell screen 7): counts the results up and,
    // when it ends, routes the player on and deletes the object.
    void Frame();
};
extern ScoreScreen* Score;
void DeleteScoreScreen();

// Whether game code books an event: in a network game the local flag (the
// machine that owns the fortress books, the setters mirror it), else 1.
int32_t NetworkStatsArg(int32_t local, int32_t side);

// Asks the in-game panels to redraw the objectives panel (when the game
// screen exists); the statistics call it when goals or kills change.
void RedrawObjectivesPanel();
// What RedrawObjectivesPanel runs (set by the game screen; null: nothing).
extern void (*RedrawObjectivesPanelHook)();

}  // namespace velmora
