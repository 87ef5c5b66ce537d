/*
 * Keeps the player and team counters of a game as little-endian words inside byte records, and
 * passes changes on while TheNetGame is set. Kill and loss events arrive as side codes, are
 * resolved to a player slot and a team, and reach the records through two add helpers that check
 * the indexes, store, then send the amount. The Set routines write through the Store routines and
 * then send the new value, while the Store routines, RecordDeparture and ClearStats change local
 * memory alone. The static routines accept a null object: they then book nothing and read as 0 or
 * an empty text.
 */
#include "frontend/score_screen.h"

#include <cstring>

#include "frontend/front_end_state.h"
#include "game/app_state.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "network/stat_messages.h"
#include "platform/base/byte_io.h"

namespace velmora {

void (*RedrawObjectivesPanelHook)() = nullptr;

namespace {
constexpr const char* kCareerFortFiles[2] = {"savegame\\crv0001.a", "savegame\\crv0002.a"};
}  // namespace

void RedrawObjectivesPanel() {
    if (RedrawObjectivesPanelHook) RedrawObjectivesPanelHook();
}

namespace {

constexpr int kTeamUnitKills = 0, kTeamFortKills = 1, kTeamFriendlyUnitKills = 2, kTeamFriendlyFortKills = 3;
constexpr int kFieldUnitKills = 0, kFieldUnitKillAmount = 1, kFieldFortKills = 2, kFieldCommandKillAmount = 3;
constexpr int kFieldUnitLosses = 4, kFieldUnitLossAmount = 5, kFieldFortLosses = 6, kFieldCommandLossAmount = 7;

bool ValidIndex(int index) { return index >= 0 && index < kScorePlayerCount; }

// Does no range check, so the caller must have checked the field. Field n starts at byte 4n: team
// field 17, for example, is at byte 68.
uint8_t* Field(uint8_t* record, int field) { return record + 4 * field; }

void AddPlayerField(ScoreScreen* s, int player, int field, int32_t amount) {
    if (!s || !ValidIndex(player) || field < 0 || field >= kScorePlayerFieldCount) return;
    uint8_t* p = Field(s->records[player], field);
    // The sum is made unsigned so that an overflow wraps instead of being undefined; a negative
    // amount still subtracts.
    StoreU32LE(p, LoadU32LE(p) + uint32_t(amount));
    // Sends the amount and not the new total, so that adds booked on different machines add up
    // instead of overwriting each other.
    if (TheNetGame) SendStatAdd(TheNetGame, player, field, amount);
}

void AddTeamField(ScoreScreen* s, int team, int field, int32_t amount) {
    // The bound spans the whole 76-byte record, including words 4 to 15 that hold the name,
    // members and target. The callers here pass fields 0 to 3.
    if (!s || !ValidIndex(team) || field < 0 || field >= kScoreTeamFieldCount) return;
    uint8_t* p = Field(s->teamRecords[team], field);
    StoreU32LE(p, LoadU32LE(p) + uint32_t(amount));
    if (TheNetGame) SendTeamStatAdd(TheNetGame, team, field, amount);
}

// A side code resolved: the player slot and the team, each -1 for none. A
// player whose team byte is not 0..3 has no team; a code that is neither a
// slot nor a team code 0x10..0x13 is nobody.
struct Side {
    int player = -1;
    int team = -1;
};

// Reads s without a null check, so the bookers test it first. Code 2 gives slot 2 and that slot's
// team; code 0x12 gives team 2 and no player; -1 leaves both at -1.
Side Resolve(const ScoreScreen* s, int32_t code) {
    Side side;
    if (code >= 0 && code < kScorePlayerCount) {
        side.player = code;
        const uint8_t team = s->PlayerTeam(code);
        side.team = team < kScoreTeamCount ? team : -1;
    } else if (code >= kSideTeamBit && code < kSideTeamBit + kScoreTeamCount) {
        side.team = code & 15;
    }
    return side;
}

// The shape both unit bookers share; they differ in the amount fields.
void RecordLoss(ScoreScreen* s, int32_t victimCode, int32_t killerCode, int32_t amount, int victimAmountField,
                int killerAmountField) {
    if (!s) return;
    const Side victim = Resolve(s, victimCode), killer = Resolve(s, killerCode);
    // The loss is booked whoever the killer was, even nobody or the victim's own side.
    if (victim.player >= 0) {
        AddPlayerField(s, victim.player, kFieldUnitLosses, 1);
        AddPlayerField(s, victim.player, victimAmountField, amount);
    }
    // The teams decide whether a kill counts. If slots 0 and 2 are both in team 1, a kill between
    // them adds 1 to team 1's friendly kills and nothing to the killer's own record. A killer
    // without a team still gets the player fields when the victim has one; when neither has a
    // team, no kill is booked.
    if (killer.team != victim.team) {
        if (killer.team >= 0) AddTeamField(s, killer.team, kTeamUnitKills, 1);
        if (killer.player >= 0) {
            AddPlayerField(s, killer.player, kFieldUnitKills, 1);
            AddPlayerField(s, killer.player, killerAmountField, amount);
        }
    } else if (killer.team >= 0) {
        AddTeamField(s, killer.team, kTeamFriendlyUnitKills, 1);
    }
}

void SetText(uint8_t* at, int size, const char* text) {
    // The whole field is cleared first, so no bytes of a longer old text remain and the last byte
    // stays NUL: a 32-byte field takes at most 31 characters.
    std::memset(at, 0, size_t(size));
    std::strncpy(reinterpret_cast<char*>(at), text, size_t(size - 1));
}

}  // namespace

ScoreScreen::ScoreScreen() {
    // The program's front end, not this visit's: the shell's teardown
    // clears FrontEndEnabled before every game, so a career's second
    // mission found it clear and carried no fortress.
    if (!ProgramFrontEnd || GameKind != 1) return;
    // The career carries its fortress from mission to mission through two
    // files, used in turn.
    const char* path = "";
    const char* next = kCareerFortFiles[0];
    // The file written as next for one mission is the path of the following one. Mission 1 names
    // crv0001.a as next; mission 2 has crv0001.a as path and crv0002.a as next; mission 3 has them
    // the other way round.
    if (CurrentMission > 1) {
        const bool even = CurrentMission % 2 == 0;
        path = kCareerFortFiles[even ? 0 : 1];
        next = kCareerFortFiles[even ? 1 : 0];
    }
    SetText(records[0] + kScorePlayerTextOffset[1], kScorePlayerTextSize[1], path);
    SetText(records[0] + kScorePlayerTextOffset[2], kScorePlayerTextSize[2], next);
}

uint8_t ScoreScreen::PlayerTeam(int player) const {
    // The byte is returned unsigned, so a stored -1 and a slot out of range both give 255, and
    // callers reject both with one comparison against kScoreTeamCount.
    return ValidIndex(player) ? records[player][kScoreTeamOffset] : uint8_t(0xFF);
}

int32_t ScoreScreen::PlayerStat(const ScoreScreen* s, int player, int field) {
    return s && ValidIndex(player) && field >= 0 && field < kScorePlayerFieldCount
               ? LoadI32LE(s->records[player] + 4 * field)
               : 0;
}

int32_t ScoreScreen::TeamStat(const ScoreScreen* s, int team, int field) {
    return s && ValidIndex(team) && field >= 0 && field < kScoreTeamFieldCount ? LoadI32LE(s->teamRecords[team] + 4 * field)
                                                                                : 0;
}

void ScoreScreen::StorePlayerStat(ScoreScreen* s, int player, int field, int32_t value) {
    if (s && ValidIndex(player) && field >= 0 && field < kScorePlayerFieldCount)
        StoreU32LE(s->records[player] + 4 * field, uint32_t(value));
}

void ScoreScreen::StoreTeamStat(ScoreScreen* s, int team, int field, int32_t value) {
    if (s && ValidIndex(team) && field >= 0 && field < kScoreTeamFieldCount)
        StoreU32LE(s->teamRecords[team] + 4 * field, uint32_t(value));
}

void ScoreScreen::SetPlayerStat(ScoreScreen* s, int player, int field, int32_t value) {
    // Fields 18..20 are the score screen's own results.
    if (!s || !ValidIndex(player) || field < 0 || field > 17) return;
    const bool goal = field >= kFieldGoal1 && field <= kFieldGoal3;
    if (goal) RedrawObjectivesPanel();
    StorePlayerStat(s, player, field, value);
    if (TheNetGame) SendStatSet(TheNetGame, player, field, value);
    if (!goal) return;
    const uint8_t team = s->PlayerTeam(player);
    if (team >= kScoreTeamCount) return;
    // Goal fields 13 to 15 map to team fields 16 to 18: field 14 gives 16 + 14 - 13 = 17. The
    // team's copy is sent as its own message, because StorePlayerStat writes just the player's
    // field.
    const int teamField = kScoreTeamGoalField + field - kFieldGoal1;
    StoreTeamStat(s, team, teamField, value);
    if (TheNetGame) SendTeamStatSet(TheNetGame, team, teamField, value);
}

void ScoreScreen::SetTeamStat(ScoreScreen* s, int team, int field, int32_t value) {
    if (!s || !ValidIndex(team) || field < 0 || field >= kScoreTeamFieldCount) return;
    StoreTeamStat(s, team, field, value);
    if (TheNetGame) SendTeamStatSet(TheNetGame, team, field, value);
}

void ScoreScreen::AddPlayerStat8(ScoreScreen* s, int p, int32_t n) { AddPlayerField(s, p, 8, n); }
void ScoreScreen::AddPlayerStat9(ScoreScreen* s, int p, int32_t n) { AddPlayerField(s, p, 9, n); }
void ScoreScreen::AddPlayerStat10(ScoreScreen* s, int p, int32_t n) { AddPlayerField(s, p, 10, n); }
void ScoreScreen::AddPlayerStat11(ScoreScreen* s, int p, int32_t n) { AddPlayerField(s, p, 11, n); }
void ScoreScreen::AddPlayerStat12(ScoreScreen* s, int p, int32_t n) { AddPlayerField(s, p, 12, n); }

void ScoreScreen::RecordFortKill(ScoreScreen* s, int32_t victimCode, int32_t killerCode) {
    if (!s) return;
    const Side victim = Resolve(s, victimCode), killer = Resolve(s, killerCode);
    if (victim.player >= 0) AddPlayerField(s, victim.player, kFieldFortLosses, 1);
    // Follows the team rule of RecordLoss, but with the fortress fields and no amount.
    if (killer.team != victim.team) {
        if (killer.team >= 0) AddTeamField(s, killer.team, kTeamFortKills, 1);
        if (killer.player >= 0) AddPlayerField(s, killer.player, kFieldFortKills, 1);
    } else if (killer.team >= 0) {
        AddTeamField(s, killer.team, kTeamFriendlyFortKills, 1);
    }
    RedrawObjectivesPanel();
}

// Booked where the fortress is taken out of play, on every machine alike
// (each removes a departed player's fortress itself), so it is not sent:
// mirrored, every machine would count it once for each machine. Before,
// the score page of a player killed mid-game credited him with a kept
// fortress (its goal DONE, no fortress lost) on every machine.
void ScoreScreen::RecordDeparture(ScoreScreen* s, int32_t side) {
    if (!s || !ValidIndex(side)) return;
    uint8_t* record = s->records[side];
    StoreU32LE(Field(record, kFieldFortLosses), LoadU32LE(Field(record, kFieldFortLosses)) + 1);
    // Relies on kFieldWon coming directly after the three goals: the loop clears fields 13 to 16.
    // The team's goal fields 16 to 18 are left as they are.
    for (int field = kFieldGoal1; field <= kFieldWon; ++field) StoreU32LE(Field(record, field), 0);
    RedrawObjectivesPanel();
}

void ScoreScreen::RecordUnitLoss(ScoreScreen* s, int32_t victim, int32_t killer, int32_t amount) {
    // The two bookers differ in the amounts alone: here fields 5 and 1, for command units fields 7
    // and 3. Both kinds count as one unit in fields 4 and 0.
    RecordLoss(s, victim, killer, amount, kFieldUnitLossAmount, kFieldUnitKillAmount);
}

void ScoreScreen::RecordCommandUnitLoss(ScoreScreen* s, int32_t victim, int32_t killer, int32_t amount) {
    RecordLoss(s, victim, killer, amount, kFieldCommandLossAmount, kFieldCommandKillAmount);
}

void ScoreScreen::ClearStats(ScoreScreen* s) {
    if (!s) return;
    for (auto& record : s->records) {
        // Clears 4 x 21 = 84 bytes and so stops right before the cheated byte at 84. The team,
        // settings, in-use flag and texts behind it must survive.
        std::memset(record, 0, 4 * kScorePlayerFieldCount);
        record[kScoreCheatedOffset] = 0;
    }
    for (auto& team : s->teamRecords) {
        // The fields are listed singly because the words between them hold the line-up; clearing
        // the record in one go would erase the team's name and members.
        for (int field : {0, 1, 2, 16, 17, 18}) StoreU32LE(team + 4 * field, 0);
    }
}

const char* ScoreScreen::TeamName(const ScoreScreen* s, int32_t team) {
    static const char* const kDefault[kScoreTeamCount] = {"TEAM A", "TEAM B", "TEAM C", "TEAM D"};
    if (!s || team < 0 || team >= kScoreTeamCount) return "";
    // With a single column, any valid team code gives the name in record 0. The pointer leads into
    // the object's own bytes, so it must not outlive the object.
    if (s->rowCount == 1) return reinterpret_cast<const char*>(s->records[0] + kScorePlayerTextOffset[0]);
    int members = 0;
    for (int p = 0; p < kScorePlayerCount; ++p) members += s->PlayerTeam(p) == team;
    // A team without members shows its default name even if its record still holds a text.
    if (members == 0) return kDefault[team];
    const char* name = reinterpret_cast<const char*>(s->teamRecords[team] + kScoreTeamTextOffset);
    return name[0] ? name : kDefault[team];
}

// The side is ignored. In a network game a local flag of 0 keeps this machine from booking;
// otherwise an event seen by four machines would be added and mirrored four times.
int32_t NetworkStatsArg(int32_t local, int32_t) { return IsNetworkGame() ? local : 1; }

}  // namespace velmora
