#include "fort/fort_resources.h"

#include <cstdint>

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "game/unit_type.h"
#include "fort/fort_builder.h"
#include "frontend/front_end_state.h"
#include "network/fort_replicator.h"
#include "platform/base/run_log.h"
#include "platform/base/trunc_to_int.h"

namespace velmora {

namespace {

constexpr float kWeights[3] = {kCrystalWeight, kOreWeight, kRockWeight};

float Weighted(float c, float o, float r) { return kCrystalWeight * c + kOreWeight * o + kRockWeight * r; }

}  // namespace

int32_t CostInPoints(float crystal, float ore, float rock) {
    return TruncToInt(kCrystalWeight * crystal) + TruncToInt(kOreWeight * ore) + TruncToInt(kRockWeight * rock);
}

float& FortResource(Fort* fort, int i) { return i == 0 ? fort->crystal : i == 1 ? fort->ore : fort->rock; }
float FortResource(const Fort* fort, int i) { return i == 0 ? fort->crystal : i == 1 ? fort->ore : fort->rock; }

bool IsAccountMode(const Fort* fort) {
    // The builder's mode byte is 0 while the player designs.
    return TheFortBuilder && TheFortBuilder->mode == 0 && fort->authoritative &&
           (fort->effectiveFlags & kFortLocalPlayer) != 0;
}

bool CanAffordWithReserve(const Fort* fort, float crystal, float ore, float rock) {
    const float cost[3] = {crystal, ore, rock};
    if (IsAccountMode(fort)) {
        int64_t balance = TheFortBuilder->budget;
        for (int i = 0; i < 3; ++i) {
            const float have = FortResource(fort, i);
            if (cost[i] <= have) continue;
            balance -= TruncToInt((cost[i] - have) * kWeights[i]);
            if (balance < 0) return false;
        }
        return true;
    }
    if (TheFortBuilder && TheFortBuilder->mode == 0) return false;
    if (fort->kindFlags & kFortKindInterchangeable)
        return Weighted(crystal, ore, rock) <= Weighted(fort->crystal, fort->ore, fort->rock);
    return false;
}

bool CanAffordCost(const Fort* fort, const float cost[3]) {
    for (int i = 0; i < 3; ++i)
        if (cost[i] > FortResource(fort, i)) return CanAffordWithReserve(fort, cost[0], cost[1], cost[2]);
    return true;
}

bool CanAffordUnit(const Fort* fort, const UnitType* type) {
    if (!fort || !type) return false;
    const int count = FortUnitCount(fort);
    if (count >= kFortUnitCapacity) return CanAffordWithReserve(fort, type->cost[0], type->cost[1], type->cost[2]);
    return CanAffordCost(fort, type->cost);
}

namespace {

// The account pays first and the stock covers the rest.
void ChargeFromAccount(Fort* fort, const float cost[3]) {
    int32_t account = TheFortBuilder->budget;
    float share[3];
    for (int i = 0; i < 3; ++i) {
        const float have = FortResource(fort, i);
        share[i] = cost[i];
        if (cost[i] > have) {
            account -= TruncToInt((cost[i] - have) * kWeights[i]);
            share[i] = have;
        }
    }
    if (account / 4 >= share[0]) {
        account -= TruncToInt(4.0f * share[0]);
    } else {
        fort->crystal -= float(TruncToInt(share[0]) - account / 4);
        account %= 4;
    }
    if (float(account) >= share[1]) {
        account -= TruncToInt(share[1]);
    } else {
        fort->ore -= float(TruncToInt(share[1]) - account);
        account = 0;
    }
    const int32_t q = account / 9;
    if (float(q) >= share[2]) {
        account -= TruncToInt(9.0f * share[2]);
    } else {
        fort->rock -= float(TruncToInt(share[2]) - q);
        account -= 9 * q;
    }
    TheFortBuilder->budget = account < 0 ? 0 : account;
}

// The weighted cost taken from the weighted stock, the rest kept in the
// stock's proportions.
void ChargeInterchangeable(Fort* fort, const float cost[3]) {
    if (cost[0] <= fort->crystal && cost[1] <= fort->ore && cost[2] <= fort->rock) {
        fort->crystal -= cost[0];
        fort->ore -= cost[1];
        fort->rock -= cost[2];
        return;
    }
    const float w = Weighted(cost[0], cost[1], cost[2]);
    const float s = Weighted(fort->crystal, fort->ore, fort->rock);
    // Nothing to share out (a stock of 0 or in debt): nothing is charged,
    // rather than dividing by it.
    if (s <= 0.0f || w > s) return;
    const float left = s - w;
    const float c = left * (kCrystalWeight * fort->crystal / s) / kCrystalWeight;
    const float o = left * (fort->ore / s);
    const float r = left * (kRockWeight * fort->rock / s) / kRockWeight;
    fort->crystal = c;
    fort->ore = o;
    fort->rock = r;
}

}  // namespace

void ChargeFortCost(Fort* fort, float crystal, float ore, float rock) {
    const float cost[3] = {crystal, ore, rock};
    if (IsAccountMode(fort)) {
        ChargeFromAccount(fort, cost);
    } else if (!TheFortBuilder && (fort->kindFlags & kFortKindInterchangeable)) {
        ChargeInterchangeable(fort, cost);
    } else {
        fort->crystal -= crystal;
        fort->ore -= ore;
        fort->rock -= rock;
    }
}

void RefundUnitCost(Fort* fort, float crystal, float ore, float rock) {
    if (IsAccountMode(fort)) {
        TheFortBuilder->budget += CostInPoints(crystal, ore, rock);
        return;
    }
    fort->crystal += crystal;
    fort->ore += ore;
    fort->rock += rock;
}

void AddFortResource(Fort* fort, uint32_t kind, float amount) {
    void (*book)(ScoreScreen*, int, int32_t) = nullptr;
    int resource = 0;
    if (kind == kResourceCrystal) {
        fort->crystal += amount;
        book = &ScoreScreen::AddPlayerStat11;
        resource = 0;
    } else if (kind == kResourceOre) {
        fort->ore += amount;
        book = &ScoreScreen::AddPlayerStat10;
        resource = 1;
    } else if (kind == kResourceRock) {
        fort->rock += amount;
        book = &ScoreScreen::AddPlayerStat12;
        resource = 2;
    } else {
        return;
    }
    // What a player's fortress catches is that player's gathered resources,
    // in a game against the computer as in a network game (where this runs
    // on the fortress's own machine and the statistics send the change on):
    // refunds and other rises of the stocks are no catch and never come
    // here. Only the four player slots have statistics: team ids and other
    // ids book nothing. Whole units are booked; the fractions add up.
    const uint8_t id = fort->ownId;
    if (!Score || (id & 0x10) || id >= kScorePlayerCount) return;
    float& carry = fort->caughtFraction[resource];
    carry += amount;
    const int32_t whole = TruncToInt(carry);
    carry -= float(whole);
    if (RunLogEnabled())
        RunLog("gathered\t%llu\tfort=%08x\tplayer=%d\tkind=%d\tamount=%.3f\tbooked=%d",
               static_cast<unsigned long long>(RunLogWallMs()), fort->networkId, int(id), resource, double(amount),
               int(whole));
    if (whole != 0) book(Score, id, whole);
}

}  // namespace velmora
