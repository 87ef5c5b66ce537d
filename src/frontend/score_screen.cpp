#include "frontend/front_end_state.h"
#include "network/fort_replicator.h"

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
