#include "frontend/front_end_state.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "network/stat_messages.h"

namespace velmora {

namespace {
void AddStat(ScoreScreen* screen, int player, int stat, int32_t amount) {
    if (!screen || player < 0 || player >= kScorePlayerCount) return;
    screen->stats[player][stat] += amount;
}

void Book(ScoreScreen* screen, int32_t kind, int victim, int attacker, float value) {
    if (!screen) return;
    constexpr int32_t kCapacity = int32_t(sizeof screen->bookings / sizeof screen->bookings[0]);
    if (screen->bookingCount >= kCapacity) return;
    screen->bookings[screen->bookingCount++] = ScoreBooking{kind, victim, attacker, value};
}
}  // namespace

uint8_t ScoreScreen::PlayerTeam(int player) const {
    if (player < 0 || player >= kScorePlayerCount) return 0;
    return records[player][kScoreTeamOffset];
}

void ScoreScreen::AddPlayerStat8(ScoreScreen* s, int p, int32_t n) { AddStat(s, p, 8, n); }
void ScoreScreen::AddPlayerStat9(ScoreScreen* s, int p, int32_t n) { AddStat(s, p, 9, n); }
void ScoreScreen::AddPlayerStat10(ScoreScreen* s, int p, int32_t n) { AddStat(s, p, 10, n); }
void ScoreScreen::AddPlayerStat11(ScoreScreen* s, int p, int32_t n) { AddStat(s, p, 11, n); }
void ScoreScreen::AddPlayerStat12(ScoreScreen* s, int p, int32_t n) { AddStat(s, p, 12, n); }

namespace {
constexpr int kPlayerStatCount = 21;
constexpr int kTeamStatCount = kScoreTeamRecordSize / 4;  // 19
bool ValidStat(int index, int field, int fieldCount = kPlayerStatCount) {
    return index >= 0 && index < kScorePlayerCount && field >= 0 && field < fieldCount;
}
int32_t ReadField(const uint8_t* record, int field) {
    const uint8_t* p = record + 4 * field;
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
void WriteField(uint8_t* record, int field, int32_t value) {
    uint8_t* p = record + 4 * field;
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(uint32_t(value) >> (8 * i));
}
}  // namespace

int32_t ScoreScreen::PlayerStat(const ScoreScreen* s, int player, int field) {
    return s && ValidStat(player, field) ? ReadField(s->records[player], field) : 0;
}
int32_t ScoreScreen::TeamStat(const ScoreScreen* s, int team, int field) {
    return s && ValidStat(team, field, kTeamStatCount) ? ReadField(s->teamRecords[team], field) : 0;
}
void ScoreScreen::StorePlayerStat(ScoreScreen* s, int player, int field, int32_t value) {
    if (s && ValidStat(player, field)) WriteField(s->records[player], field, value);
}
void ScoreScreen::StoreTeamStat(ScoreScreen* s, int team, int field, int32_t value) {
    if (s && ValidStat(team, field, kTeamStatCount)) WriteField(s->teamRecords[team], field, value);
}
void ScoreScreen::SetPlayerStat(ScoreScreen* s, int player, int field, int32_t value) {
    if (!s || !ValidStat(player, field)) return;
    StorePlayerStat(s, player, field, value);
    if (TheNetGame) SendStatSet(TheNetGame, player, field, value);
}
void ScoreScreen::SetTeamStat(ScoreScreen* s, int team, int field, int32_t value) {
    if (!s || !ValidStat(team, field, kTeamStatCount)) return;
    StoreTeamStat(s, team, field, value);
    if (TheNetGame) SendTeamStatSet(TheNetGame, team, field, value);
}

void ScoreScreen::ClearStats(ScoreScreen* s) {
    if (!s) return;
    const uint8_t local = s->localPlayer;
    *s = ScoreScreen{};
    s->localPlayer = local;
}

void ScoreScreen::RecordFortKill(ScoreScreen* s, int victim, int killer) {
    Book(s, ScoreBooking::kFortKill, victim, killer, 0.0f);
}

void ScoreScreen::RecordUnitLoss(ScoreScreen* s, int ownerSlot, int attackerSide, float value) {
    Book(s, ScoreBooking::kUnitLoss, ownerSlot, attackerSide, value);
}

void ScoreScreen::RecordUnitKill(ScoreScreen* s, int ownerSlot, int attackerSide, float commandLevel) {
    Book(s, ScoreBooking::kUnitKill, ownerSlot, attackerSide, commandLevel);
}

int32_t NetworkStatsArg(int32_t value, int32_t) { return IsNetworkGame() ? value : 1; }

}  // namespace velmora
