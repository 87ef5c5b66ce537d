/*
 * Decides when a replicated object's next update is due, whether it is a full one, and at which
 * level each player is addressed. Start picks a period row and Restart sets the due time; Step is
 * then polled and moves that time on itself. NetTieredMask takes the same row and full flag, turns
 * the distance to each active focus into a tier and then a level, and joins the levels into one
 * mask.
 */
#include "network/net_update_timer.h"

#include "network/net_game.h"
#include "platform/base/game_random.h"

namespace velmora {

const NetPeriodRow kNetPeriodRows[kNetPeriodRowCount] = {
    {200, 5, 3000.0f * 3000.0f, 5000.0f * 5000.0f, 1e12f},
    {100, 10, 300.0f * 300.0f, 800.0f * 800.0f, 1e12f},
    {250, 4, 50.0f * 50.0f, 150.0f * 150.0f, 250.0f * 250.0f},
    {142, 7, 75.0f * 75.0f, 150.0f * 150.0f, 300.0f * 300.0f},
    {500, 4, 75.0f * 75.0f, 150.0f * 150.0f, 250.0f * 250.0f},
    {200, 5, 80.0f * 80.0f, 150.0f * 150.0f, 250.0f * 250.0f},
    {125, 8, 100.0f * 100.0f, 200.0f * 200.0f, 300.0f * 300.0f},
};

void NetUpdateTimer::Start(int32_t kind, uint32_t now) {
    if (kind < 0 || kind >= kNetPeriodRowCount) {
        Stop();
        return;
    }
    periodRow = kind;
    Restart(now);
}

void NetUpdateTimer::Restart(uint32_t now) {
    const NetPeriodRow* row = Row();
    // Set back by less than one period, so the next Step is due at once and the random part shifts
    // the later ones: on a 200 ms row, a remainder of 50 at time 1000 gives 950, then 1150.
    next = row ? now - uint32_t(GameRand()) % row->periodMs : now;
    countdown = 0;
}

const NetPeriodRow* NetUpdateTimer::Row() const {
    return periodRow >= 0 && periodRow < kNetPeriodRowCount ? &kNetPeriodRows[periodRow] : nullptr;
}

bool NetUpdateTimer::Step(uint32_t now, bool forceFull, bool* full) {
    const NetPeriodRow* row = Row();
    // The signed difference keeps the comparison right when the 32-bit time wraps.
    if (!row || int32_t(now - next) < 0) return false;
    const uint32_t period = row->periodMs;
    const uint32_t behind = now - next;
    // Missed periods are skipped and the phase is kept: period 200, due 1000, now 1450 gives 1600.
    if (behind > period) next += (behind / period + 1) * period;
    else next += period;
    bool isFull = false;
    // With factor 5 a full update sets 5, four normal ones count down to 1, and the next is full.
    // A forced one leaves this count alone.
    if (countdown <= 1) {
        isFull = true;
        countdown = row->fullFactor;
    } else {
        --countdown;
    }
    if (full) *full = isFull || forceFull;
    return true;
}

int32_t NetDistanceTier(const NetPeriodRow& row, float d2) {
    if (d2 < row.near2) return 3;
    if (d2 < row.middle2) return 2;
    if (d2 < row.far2) return 1;
    return 0;
}

uint32_t NetTierLevel(bool full, int32_t tier) {
    static constexpr uint32_t kLevels[2][4] = {{0, 1, 2, 3}, {1, 2, 3, 3}};
    return tier >= 0 && tier < 4 ? kLevels[full ? 1 : 0][tier] : 0;
}

PlayerMask NetTieredMask(const NetPeriodRow& row, bool full, float x, float z, const CameraFocusSlot* focus,
                         int32_t count) {
    PlayerMask mask = 0;
    for (int32_t r = 0; focus && r < count && r < 16; ++r) {
        if (!focus[r].active) continue;
        const float dx = x - focus[r].x, dz = z - focus[r].z;
        mask |= RowLevelMask(r, NetTierLevel(full, NetDistanceTier(row, dx * dx + dz * dz)));
    }
    return mask;
}

}  // namespace velmora
