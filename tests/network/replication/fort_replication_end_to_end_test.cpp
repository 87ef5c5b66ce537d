// End to end: an owner fortress on one machine and its copy on another,
// over sessions of the in-process provider that lose, repeat and reorder
// datagrams (fixed seeds, ManualClock). The owner is scripted through the
// fortress code itself: hex builds, a crater that empties a piece of 130
// hexes, crater marks and their healing, unit builds, damage and losses.
// The copy ends with the owner's grid, units and ids.
#include <gtest/gtest.h>

#include <algorithm>

#include "fort/fort.h"
#include "game/unit_data.h"
#include "fort_object_support.h"
#include "net_machines.h"
#include "network/net_object_map.h"
#include "network/net_object_registry.h"
#include "replication_support.h"
#include "support/fort/fort_game_fixture.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using namespace velmora::test;


// A link that loses a tenth of the datagrams, repeats a tenth and
// reorders a quarter, by the given seed.
FaultSettings BadLink(uint32_t seed) {
    FaultSettings faults;
    faults.seed = seed;
    faults.lossPercent = 10;
    faults.duplicatePercent = 10;
    faults.reorderPercent = 25;
    return faults;
}

// Both machines' games past the messages of their start.
void FlushStartUp(NetMachines& m) {
    for (int i = 0; i < 2; ++i) {
        m.Use(i);
        FlushPendingNetMessages(m.games[size_t(i)], 1);
    }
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
    NetMachines m(2, BadLink(59));
    ASSERT_TRUE(m.ready);
    FlushStartUp(m);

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
    // Twelve more beside the keep's edge, each beside one built before.
    for (uint32_t k = 0; k < 12; ++k) owner->SetFortHex(HexPos{19 + k % 4, 14 - k / 4}, (k & 1) ? 3 : 2, 0);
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

// A normal hex the builder upgrades in place (a heal with the upgrade)
// and a fortified one it scraps back to normal change no hex count: the
// copy must still follow, its mass and hex costs with it.
TEST(FortReplicationEndToEnd, AHexUpgradedOrScrappedInPlaceChangesOnTheCopyToo) {
    FortGameFixture game;
    ASSERT_TRUE(RegisterDesign("bridge", {{17, 16}}));
    NetMachines m(2, BadLink(23));
    ASSERT_TRUE(m.ready);
    FlushStartUp(m);
    m.Use(0);
    Fort* owner = InitFortOnCurrentMachine("bridge", -310.0f, 540.0f, 4.1f, 0);
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(m.Settle());
    Fort* copy = NetGameRegistry(m.games[1])->FindFort(owner->networkId);
    ASSERT_NE(copy, nullptr);
    m.Use(0);
    // Two hexes beside the keep.
    const HexPos plain{19, 16}, strong{14, 17};
    owner->SetFortHex(plain, 2, 0);
    owner->SetFortHex(strong, 3, 0);
    ASSERT_TRUE(m.Settle());
    m.Use(0);
    owner->HealFortHex(plain, 1);
    owner->ScrapHexOrUnit(strong, 0, 0);
    ASSERT_NE(owner->Cell(plain) & kHexFortified, 0u);
    ASSERT_EQ(owner->Cell(strong) & kHexFortified, 0u);
    ASSERT_TRUE(m.Settle());
    m.Use(0);
    EXPECT_TRUE(SameFort(*owner, *copy));
    EXPECT_FLOAT_EQ(copy->mass, owner->mass);
    for (int r = 0; r < 3; ++r) EXPECT_FLOAT_EQ(copy->hexCost[r], owner->hexCost[r]) << "resource " << r;
}

// Launches, effects and planted units end to end: the owner's machine owns
// a struck fortress and a firing one, the other machine holds their copies.
// The owner's fortress shows effects and releases one; on the copies'
// machine shots of the firing copy hit the struck copy (an effect on a hex,
// a takeover of a crew unit, a unit planted on an empty hex), which the
// owner makes and sends back. Every message crosses a lossy, repeating and
// reordering link; at the end the struck copy has its owner's grid, units,
// ids and objects.
TEST(FortReplicationEndToEnd, LaunchesEffectsAndPlantedUnitsReachTheCopyUnderLossRepeatsAndReordering) {
    FortGameFixture game;
    ObjectPools pools;
    ASSERT_TRUE(RegisterDesign("crew", {{17, 16}}));
    ASSERT_TRUE(RegisterDesign("keep"));
    *UnitTypeAt(kTakeoverType) = *UnitTypeAt(kTestUnitSmall);
    NetMachines m(2, BadLink(4059));
    ASSERT_TRUE(m.ready);
    FlushStartUp(m);
    m.Use(0);
    Fort* struck = InitFortOnCurrentMachine("crew", 420.0f, -260.0f, 2.2f, 0);
    Fort* firing = InitFortOnCurrentMachine("keep", -380.0f, 510.0f, 4.0f, 1);
    ASSERT_TRUE(struck && firing);
    ASSERT_TRUE(m.Settle());
    Fort* struckCopy = NetGameRegistry(m.games[1])->FindFort(struck->networkId);
    Fort* firingCopy = NetGameRegistry(m.games[1])->FindFort(firing->networkId);
    ASSERT_TRUE(struckCopy && firingCopy);
    const std::vector<ObjectKey> copyBefore = ObjectKeys(*struckCopy);

    // The owner shows three effects and releases the second.
    m.Use(0);
    MovingObject* sparks[3];
    const HexPos sparkAt[3] = {{16, 17}, {17, 17}, {15, 16}};
    for (int i = 0; i < 3; ++i) ASSERT_NE(sparks[i] = struck->SpawnEffectAtHex(sparkAt[i], kSparkRow), nullptr);
    m.net.PumpAll();
    m.Use(0);
    sparks[1]->Release(0);

    // On the copies' machine: a shot of the firing copy lands on a hex of
    // the struck copy (an effect), a takeover shot on the crew unit, and a
    // planting shot on an empty hex.
    m.Use(1);
    ProjTypeAt(kShotRow)->effectKind = 0;
    float at[3];
    CellInWorld(struckCopy, HexPos{16, 17}, at);
    MovingObject* shot = MovingObject::LaunchFromFort(&FreeObjects[kProjectilePool], ProjTypeAt(kShotRow), firingCopy, at);
    ASSERT_NE(shot, nullptr);
    shot->flags |= kHexHitEffectBit;
    HitCell(struckCopy, HexPos{16, 17}, kHitHex);
    shot->ImpactEffects(1);
    m.net.PumpAll();
    m.Use(1);
    ProjTypeAt(kShotRow)->effectKind = 3;
    CellInWorld(struckCopy, HexPos{17, 16}, at);
    MovingObject* takeover =
        MovingObject::LaunchFromFort(&FreeObjects[kProjectilePool], ProjTypeAt(kShotRow), firingCopy, at);
    ASSERT_NE(takeover, nullptr);
    HitCell(struckCopy, HexPos{17, 16}, kHitUnit);
    takeover->ApplyKindEffect();
    const HexPos empty{16, 17};
    ASSERT_TRUE(struckCopy->IsHexPresent(empty));
    ASSERT_EQ(struckCopy->UnitAt(empty), nullptr);
    CellInWorld(struckCopy, empty, at);
    MovingObject* seeds =
        MovingObject::LaunchFromFort(&FreeObjects[kProjectilePool], ProjTypeAt(kPlantShotRow), firingCopy, at);
    ASSERT_NE(seeds, nullptr);
    HitCell(struckCopy, empty, kHitHex);
    seeds->ApplyKindEffect();
    ASSERT_TRUE(m.Settle());

    // The owner made them all: the spark of the hit, the taken-over unit
    // and the planted one, both for the firing fortress.
    m.Use(0);
    const FortUnit* taken = struck->UnitAt(HexPos{17, 16});
    const FortUnit* planted = struck->UnitAt(empty);
    ASSERT_TRUE(taken && planted);
    EXPECT_EQ(taken->typeIndex, kTakeoverType);
    EXPECT_EQ(taken->owner, firing);
    EXPECT_EQ(planted->typeIndex, kTestUnitSmall);
    EXPECT_EQ(planted->owner, firing);
    const std::vector<ObjectKey> onOwner = ObjectKeys(*struck);
    EXPECT_EQ(std::count_if(onOwner.begin(), onOwner.end(), [](const ObjectKey& k) { return k.type == kSparkRow; }), 3);

    // The copy ends like its owner.
    EXPECT_TRUE(SameFort(*struck, *struckCopy));
    EXPECT_EQ(struckCopy->UnitAt(HexPos{17, 16})->owner, firingCopy);
    EXPECT_EQ(struckCopy->UnitAt(empty)->owner, firingCopy);
    std::vector<ObjectKey> ownerObjects = onOwner, copyObjects = ObjectKeys(*struckCopy);
    for (ObjectKey& k : ownerObjects) k.local = 0;
    auto byId = [](const ObjectKey& p, const ObjectKey& q) { return p.id < q.id; };
    std::sort(ownerObjects.begin(), ownerObjects.end(), byId);
    std::sort(copyObjects.begin(), copyObjects.end(), byId);
    EXPECT_EQ(copyObjects, ownerObjects);
    // (The owner's unit loss adds an object of its own, copied as well.)
    const std::vector<ObjectKey> added = Added(copyBefore, copyObjects);
    EXPECT_EQ(std::count_if(added.begin(), added.end(), [](const ObjectKey& k) { return k.type == kSparkRow; }), 3);
    for (const ObjectKey& k : Added(copyBefore, copyObjects)) EXPECT_NE(NetObjects(m.games[1])->Lookup(k.id), nullptr);
    EXPECT_EQ(struckCopy->replicator->serial, struck->replicator->serial);
    EXPECT_TRUE(struckCopy->replicator->outOfOrder.empty());
    EXPECT_GT(m.Session(0)->ResendsSent() + m.Session(1)->ResendsSent(), 0u);
}

}  // namespace
}  // namespace velmora
