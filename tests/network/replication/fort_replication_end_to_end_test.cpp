// End to end: an owner fortress on one machine and its copy on another,
// over sessions of the in-process provider that lose, repeat and reorder
// datagrams (fixed seeds, ManualClock). The owner is scripted through the
// fortress code itself: hex builds, a crater that empties a piece of 130
// hexes, crater marks and their healing, unit builds, damage and losses.
// The copy ends with the owner's grid, units and ids.
#include <gtest/gtest.h>

#include "fort/fort.h"
#include "game/unit_data.h"
#include "net_machines.h"
#include "network/net_object_registry.h"
#include "replication_support.h"
#include "support/fort/fort_game_fixture.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using namespace velmora::test;

bool BridgeCell(int x, int y) {
    if (y >= 14 && y <= 18) return x >= 14 && x <= 18;
    if (y >= 19 && y <= 21) return x == 16;
    if (y >= 22 && y <= 31) return x >= 4 && x <= 16 && !(y == 31 && (x == 4 || x == 5));
    return false;
}


FortUnit* BuildSmallUnit(Fort* fort, HexPos at, int facing) {
    auto* unit = new FortUnit;
    if (BuildFortUnit(unit, fort, fort, &at, facing, UnitTypeAt(kTestUnitSmall), 1, nullptr)) return unit;
    delete unit;
    return nullptr;
}

std::vector<uint8_t> DamageStates(const Fort& fort) {
    std::vector<std::pair<uint32_t, uint8_t>> byId;
    for (int i = 0; fort.units && i < fort.units->count; ++i) {
        const auto* u = static_cast<const FortUnit*>(fort.units->data[i]);
        byId.emplace_back(u->netId, u->damageState);
    }
    std::sort(byId.begin(), byId.end());
    std::vector<uint8_t> states;
    for (auto& p : byId) states.push_back(p.second);
    return states;
}

TEST(FortReplicationEndToEnd, ACopyOnASecondMachineEndsEqualToItsOwnerUnderLossRepeatsAndReordering) {
    FortGameFixture game;
    ASSERT_TRUE(RegisterDesign("bridge", {{17, 16}}));
    FaultSettings faults;
    faults.seed = 59;
    faults.lossPercent = 10;
    faults.duplicatePercent = 10;
    faults.reorderPercent = 25;
    NetMachines m(2, faults);
    ASSERT_TRUE(m.ready);
    for (int i = 0; i < 2; ++i) {
        m.Use(i);
        FlushPendingNetMessages(m.games[size_t(i)], 1);
    }

    m.Use(0);
    Fort* owner = InitFortOnCurrentMachine("bridge", 420.0f, -260.0f, 2.2f, 0);
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(m.Settle());
    Fort* copy = NetGameRegistry(m.games[1])->FindFort(owner->networkId);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, owner);
    EXPECT_TRUE(SameFort(*owner, *copy));

    // The script of the owner, with the network pumped between the steps
    // only now and then, so that many events are in flight at once.
    m.Use(0);
    ASSERT_EQ(BuildHexes(owner, BridgeCell), 150);
    for (uint32_t k = 0; k < 12; ++k) owner->SetFortHex(HexPos{19 + k % 4, 12 + k / 4}, (k & 1) ? 3 : 2, 0);
    FortUnit* a = BuildSmallUnit(owner, HexPos{15, 15}, 2);
    FortUnit* b = BuildSmallUnit(owner, HexPos{18, 17}, 5);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    m.net.PumpAll();
    m.Use(0);
    owner->CraterFortHex(HexPos{16, 20}, 1);  // empties 130 hexes: two batches
    owner->CraterFortHex(HexPos{17, 15}, 1);  // held by six neighbours: a crater mark
    owner->CraterFortHex(HexPos{15, 17}, 1);
    m.net.PumpAll();
    m.Use(0);
    owner->HealFortHex(HexPos{15, 17}, 0);
    a->hitPoints = a->type->maxHitPoints * 0.2f;
    UpdateUnitDamageState(a);
    FortUnit* designUnit = owner->UnitAt(HexPos{17, 16});
    ASSERT_NE(designUnit, nullptr);
    DiscardFortUnit(designUnit);
    FortUnit* c = BuildSmallUnit(owner, HexPos{20, 13}, 1);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(m.Settle());

    m.Use(0);
    EXPECT_EQ(PresentHexes(*owner), 25 + 1 + 12);
    EXPECT_NE(owner->Cell(HexPos{17, 15}) & kHexCrater, 0u);
    EXPECT_EQ(owner->Cell(HexPos{15, 17}) & kHexCrater, 0u);
    EXPECT_TRUE(SameFort(*owner, *copy));
    EXPECT_EQ(DamageStates(*owner), DamageStates(*copy));
    EXPECT_EQ(copy->replicator->serial, owner->replicator->serial);
    EXPECT_TRUE(copy->replicator->outOfOrder.empty());
    // The faults did happen: some reliable messages had to be sent again.
    EXPECT_GT(m.Session(0)->ResendsSent() + m.Session(1)->ResendsSent(), 0u);
}

}  // namespace
}  // namespace velmora
