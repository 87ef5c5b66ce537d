// Objects and units that fortress events make: a launch from the owner's
// fortress appears on its copy under the owner's id and goes with its
// release; an effect and a planted unit that the copy's machine sees are
// made by the owner and reach the copy through the owner's own events; the
// owner's planting rules; refused payloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "fort/hex_geometry.h"
#include "fort/last_hex_hit.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "network/fort_event_layout.h"
#include "network/net_object_map.h"
#include "fort_object_support.h"
#include "replication_support.h"
#include "support/fort/fort_game_fixture.h"
#include "support/game_message_writer.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using namespace velmora::test;
using namespace velmora::testing;

// The sends of one index.
std::vector<WireSend> SendsOf(const WireReplicator* wire, MessageIndex index) {
    std::vector<WireSend> out;
    for (const WireSend& s : wire->sent)
        if (s.index == index) out.push_back(s);
    return out;
}

// Every send, in the order sent.
std::vector<size_t> InOrder(const std::vector<WireSend>& sends) {
    std::vector<size_t> order(sends.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    return order;
}

// Applies sends on a machine, in order; each must be taken.
void ApplyOn(SessionlessGames& net, int machine, const std::vector<WireSend>& sends) {
    net.Use(machine);
    for (const WireSend& s : sends)
        EXPECT_EQ(RegistryApplyOrHold(net.Registry(machine), s.index, s.payload.data(), s.payload.size()), 1)
            << "message " << s.index;
}

// One game per machine (two machines without a session), the object pools
// and the test fortress tables; each test then brings its fortresses into
// play with one of the set-ups below.
class FortObjectEvents : public ::testing::Test {
protected:
    // The "keep" design's fortress owned by machine 0, its copy on machine 1.
    void MakeKeep() {
        ASSERT_TRUE(RegisterDesign("keep"));
        oc = MakeOwnerAndCopy(net, "keep");
        ASSERT_NE(oc.copy, nullptr);
    }
    // A struck fortress with a crew unit at (17, 16) and a firing one away
    // from it, each with its copy; the takeover type is the small unit.
    void MakeStruckAndFiring() {
        ASSERT_TRUE(RegisterDesign("crew", {{17, 16}}));
        ASSERT_TRUE(RegisterDesign("keep"));
        *UnitTypeAt(kTakeoverType) = *UnitTypeAt(kTestUnitSmall);
        struck = MakeOwnerAndCopy(net, "crew");
        firing = MakeOwnerAndCopy(net, "keep", -380.0f, 510.0f, 4.0f, 1);
        ASSERT_NE(struck.copy, nullptr);
        ASSERT_NE(firing.copy, nullptr);
    }

    FortGameFixture game;
    ObjectPools pools;
    SessionlessGames net{2};
    OwnerAndCopy oc;
    OwnerAndCopy struck;
    OwnerAndCopy firing;
};

TEST_F(FortObjectEvents, AnOwnersLaunchAppearsOnItsCopyUnderItsIdAndGoesWithItsRelease) {
    ASSERT_NO_FATAL_FAILURE(MakeKeep());

    // (The fortified hex of the design keeps effects of its own.)
    const std::vector<ObjectKey> copyBefore = ObjectKeys(*oc.copy);
    // The owner's fortress shows an effect on one of its hexes.
    MovingObject* spark = oc.owner->SpawnEffectAtHex(HexPos{17, 16}, kSparkRow);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->local, 1u);
    ASSERT_NE(spark->networkId, 0u);
    const std::vector<WireSend> launches = SendsOf(oc.wire, kLaunchIndex);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_FALSE(launches[0].toOwner);
    EXPECT_EQ(SerialOf(launches[0]), oc.wire->serial);

    Deliver(net, oc.wire->sent, InOrder(oc.wire->sent));
    ASSERT_EQ(Added(copyBefore, ObjectKeys(*oc.copy)).size(), 1u);
    const MovingObject* seen = oc.copy->activeObjects.head;  // the newest is first
    EXPECT_EQ(seen->networkId, spark->networkId);
    EXPECT_EQ(seen->local, 0u);
    EXPECT_EQ(seen->type, spark->type);
    EXPECT_EQ(seen->homeFort, oc.copy);
    EXPECT_EQ(seen->parentMatrix, &oc.copy->transform);  // it moves with the copy
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(seen->position[k], spark->position[k]);
    EXPECT_EQ(NetObjects(net.games[1])->Lookup(spark->networkId), seen);
    EXPECT_EQ(oc.copy->replicator->serial, oc.wire->serial);

    // Its release on the owner releases it on the copy.
    oc.wire->sent.clear();
    net.Use(0);
    spark->Release(0);
    ASSERT_EQ(SendsOf(oc.wire, kObjectReleasedIndex).size(), 1u);
    Deliver(net, oc.wire->sent, InOrder(oc.wire->sent));
    EXPECT_EQ(ObjectKeys(*oc.copy), copyBefore);
    EXPECT_EQ(NetObjects(net.games[1])->Lookup(LoadU32LE(launches[0].payload.data() + 8)), nullptr);

    // A copy without a free object of its own takes the launch (its serial
    // counts) and makes nothing, as the owner would have.
    net.Use(1);
    while (MovingObject* o = oc.copy->freeObjects.head) o->Activate();
    const int before = int(ObjectKeys(*oc.copy).size());
    oc.wire->sent.clear();
    net.Use(0);
    ASSERT_NE(oc.owner->SpawnEffectAtHex(HexPos{16, 17}, kSparkRow), nullptr);
    Deliver(net, oc.wire->sent, InOrder(oc.wire->sent));
    EXPECT_EQ(int(ObjectKeys(*oc.copy).size()), before);
    EXPECT_EQ(oc.copy->replicator->serial, oc.wire->serial);
}

TEST_F(FortObjectEvents, AnEffectTheCopysMachineSeesIsShownByTheOwnerAndReachesTheCopy) {
    ASSERT_NO_FATAL_FAILURE(MakeKeep());
    WireReplicator* copyWire = WireOf(oc.copy);
    ASSERT_NE(copyWire, nullptr);
    // Only hexes are hit here: no unit is planted.
    ProjTypeAt(kShotRow)->effectKind = 0;

    const std::vector<ObjectKey> ownerBefore = ObjectKeys(*oc.owner), copyBefore = ObjectKeys(*oc.copy);
    // A shot of the copy's machine hits a hex of the copy; the owner's
    // machine holds that shot as a remote object.
    net.Use(1);
    float at[3];
    CellInWorld(oc.copy, HexPos{17, 16}, at);
    const float still[3] = {0.0f, 0.0f, 0.0f};
    MovingObject* shot = MovingObject::LaunchWithVelocity(&FreeObjects[kProjectilePool], ProjTypeAt(kShotRow), at, still);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->networkId >> 28, 1u);
    shot->flags |= kHexHitEffectBit;
    net.Use(0);
    MovingObject* remoteShot = MovingObject::Launch(&FreeObjects[kProjectilePool], ProjTypeAt(kShotRow), at, nullptr,
                                                    shot->networkId);
    ASSERT_NE(remoteShot, nullptr);

    net.Use(1);
    HitCell(oc.copy, HexPos{17, 16}, kHitHex);
    shot->ImpactEffects(1);
    EXPECT_EQ(shot->dead, 1u);
    EXPECT_EQ(ObjectKeys(*oc.copy), copyBefore);  // the copy shows nothing by itself
    const std::vector<WireSend> effects = SendsOf(copyWire, kHexEffectIndex);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_TRUE(effects[0].toOwner);
    EXPECT_EQ(SerialOf(effects[0]), 0u);
    EXPECT_EQ(copyWire->serial, 0u);  // a copy numbers nothing

    // The owner launches the effect as its own and ends the shot.
    ApplyOn(net, 0, effects);
    const std::vector<ObjectKey> shown = Added(ownerBefore, ObjectKeys(*oc.owner));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, kSparkRow);
    EXPECT_EQ(shown[0].local, 1u);
    EXPECT_EQ(shown[0].id >> 28, 0u);
    EXPECT_EQ(remoteShot->dead, 1u);
    // Where the copy's machine saw it, in the fortress's own frame.
    const HexCentre c = HexCellCentre(HexPos{17, 16});
    EXPECT_NEAR(shown[0].x, c.x, 1e-3f);
    EXPECT_NEAR(shown[0].z, c.z, 1e-3f);

    // The owner's launch reaches the copy under the owner's id.
    Deliver(net, oc.wire->sent, InOrder(oc.wire->sent));
    std::vector<ObjectKey> onCopy = Added(copyBefore, ObjectKeys(*oc.copy));
    ASSERT_EQ(onCopy.size(), 1u);
    onCopy[0].local = 1;
    EXPECT_EQ(onCopy[0], shown[0]);
}

TEST_F(FortObjectEvents, UnitsPlantedOnACopyAreMadeByTheOwnerForThePlantingFortressAndReachTheCopy) {
    ASSERT_NO_FATAL_FAILURE(MakeStruckAndFiring());
    WireReplicator* copyWire = WireOf(struck.copy);
    ASSERT_NE(copyWire, nullptr);
    FortUnit* crew = struck.owner->UnitAt(HexPos{17, 16});
    ASSERT_NE(crew, nullptr);
    const uint32_t crewId = crew->netId;

    // On the copy's machine a takeover shot of the firing fortress hits the
    // crew unit of the struck copy.
    net.Use(1);
    float at[3];
    CellInWorld(struck.copy, HexPos{17, 16}, at);
    MovingObject* shot = MovingObject::LaunchFromFort(&FreeObjects[kProjectilePool], ProjTypeAt(kShotRow), firing.copy, at);
    ASSERT_NE(shot, nullptr);
    HitCell(struck.copy, HexPos{17, 16}, kHitUnit);
    shot->ApplyKindEffect();
    ASSERT_EQ(SendsOf(copyWire, kUnitPlantIndex).size(), 1u);
    EXPECT_EQ(struck.copy->UnitAt(HexPos{17, 16})->netId, crewId);  // the copy changes nothing itself

    // The owner takes the crew unit over: the old unit goes, one of the
    // takeover type stands there for the firing fortress.
    ApplyOn(net, 0, SendsOf(copyWire, kUnitPlantIndex));
    FortUnit* taken = struck.owner->UnitAt(HexPos{17, 16});
    ASSERT_NE(taken, nullptr);
    EXPECT_NE(taken->netId, crewId);
    EXPECT_EQ(taken->owner, firing.owner);
    EXPECT_EQ(taken->typeIndex, kTakeoverType);
    EXPECT_LT(taken->facingIndex, 6u);
    EXPECT_EQ(SendsOf(struck.wire, kUnitDestroyedIndex).size(), 1u);
    EXPECT_EQ(SendsOf(struck.wire, kUnitBuiltIndex).size(), 1u);
    Deliver(net, struck.wire->sent, InOrder(struck.wire->sent));
    EXPECT_TRUE(SameFort(*struck.owner, *struck.copy));
    EXPECT_EQ(struck.copy->UnitAt(HexPos{17, 16})->owner, firing.copy);

    // A plain plant goes on an empty present hex of the copy, facing 0.
    HexPos empty{0, 0};
    for (uint32_t i = 0; i < 1024 && empty.x == 0; ++i) {
        const HexPos p{i / 32, i % 32};
        if (struck.copy->IsHexPresent(p) && !struck.copy->UnitAt(p)) empty = p;
    }
    ASSERT_NE(empty.x, 0u);
    struck.wire->sent.clear();
    copyWire->sent.clear();
    net.Use(1);
    CellInWorld(struck.copy, empty, at);
    MovingObject* seeds =
        MovingObject::LaunchFromFort(&FreeObjects[kProjectilePool], ProjTypeAt(kPlantShotRow), firing.copy, at);
    ASSERT_NE(seeds, nullptr);
    HitCell(struck.copy, empty, kHitHex);
    seeds->ApplyKindEffect();
    ApplyOn(net, 0, SendsOf(copyWire, kUnitPlantIndex));
    FortUnit* planted = struck.owner->UnitAt(empty);
    ASSERT_NE(planted, nullptr);
    EXPECT_EQ(planted->owner, firing.owner);
    EXPECT_EQ(planted->typeIndex, kTestUnitSmall);
    EXPECT_EQ(planted->facingIndex, 0u);
    Deliver(net, struck.wire->sent, InOrder(struck.wire->sent));
    EXPECT_TRUE(SameFort(*struck.owner, *struck.copy));
}

// The owner's planting rules for what arrives: a takeover replaces any unit
// but the command unit; other types only take an empty hex; a missing hex
// takes nothing. Each row: the payload and whether the cell then holds a
// unit planted by the other fortress.
TEST_F(FortObjectEvents, TheOwnerPlantsByItsRules) {
    ASSERT_NO_FATAL_FAILURE(MakeStruckAndFiring());
    Fort* fort = struck.owner;
    ASSERT_NE(fort->commandUnit, nullptr);
    const HexPos core = fort->commandUnit->at;
    const uint32_t id = fort->networkId, planter = firing.owner->networkId;
    struct Case {
        const char* what;
        HexPos cell;
        uint32_t type;
        bool planted;  // a unit of the planting fortress stands there after
    } cases[] = {
        {"plain type on an occupied hex", {17, 16}, uint32_t(kTestUnitSmall), false},
        {"takeover of the command unit", core, uint32_t(kTakeoverType), false},
        {"missing hex", {3, 3}, uint32_t(kTakeoverType), false},
        {"takeover of a crew unit", {17, 16}, uint32_t(kTakeoverType), true},
    };
    net.Use(0);
    for (const Case& c : cases) {
        const Payload p = UnitPlantEvent(id, planter, c.cell.x, c.cell.y, c.type);
        EXPECT_EQ(RegistryApplyOrHold(net.Registry(0), kUnitPlantIndex, p.data(), p.size()), 1) << c.what;
        const FortUnit* there = fort->UnitAt(c.cell);
        EXPECT_EQ(there && there->owner == firing.owner, c.planted) << c.what;
    }
    EXPECT_EQ(fort->UnitAt(core), fort->commandUnit);
}

// Payloads of the three rows that name a bad field, or that reach the wrong
// machine, are refused and change nothing.
TEST_F(FortObjectEvents, MalformedOrMisdirectedObjectEventsAreRefusedWithoutAChange) {
    ASSERT_NO_FATAL_FAILURE(MakeKeep());
    const uint32_t id = oc.owner->networkId;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const uint32_t unknownFort = (1u << 28) + 999;
    struct Case {
        const char* what;
        int machine;  // 0: the owner's, 1: the copy's
        MessageIndex index;
        Payload payload;
    } cases[] = {
        {"effect kind 114", 0, kHexEffectIndex, HexEffectEvent(id, 0, 1, 1, 1, 114)},
        {"effect at no number", 0, kHexEffectIndex, HexEffectEvent(id, 0, nan, 1, 1, kSparkRow)},
        {"effect short", 0, kHexEffectIndex, Cut(HexEffectEvent(id, 0, 1, 1, 1, kSparkRow), 1)},
        {"effect to a copy", 1, kHexEffectIndex, HexEffectEvent(id, 0, 1, 1, 1, kSparkRow)},
        {"plant x 32", 0, kUnitPlantIndex, UnitPlantEvent(id, id, 32, 16, kTestUnitSmall)},
        {"plant type 126", 0, kUnitPlantIndex, UnitPlantEvent(id, id, 17, 17, 126)},
        {"plant by an unknown fortress", 0, kUnitPlantIndex, UnitPlantEvent(id, unknownFort, 17, 17, kTestUnitSmall)},
        {"plant by no fortress", 0, kUnitPlantIndex, UnitPlantEvent(id, 0, 17, 17, kTestUnitSmall)},
        {"plant on a copy", 1, kUnitPlantIndex, UnitPlantEvent(id, id, 17, 17, kTestUnitSmall)},
        {"launch id 0", 1, kLaunchIndex, LaunchEvent(id, 0, 0, 1, 1, 1, kSparkRow)},
        {"launch at no number", 1, kLaunchIndex, LaunchEvent(id, 0, 77, 1, nan, 1, kSparkRow)},
        {"launch long", 1, kLaunchIndex, Padded(LaunchEvent(id, 0, 77, 1, 1, 1, kSparkRow), 1)},
        {"launch on the owner", 0, kLaunchIndex, LaunchEvent(id, 0, 77, 1, 1, 1, kSparkRow)},
        {"launch under an id in use", 1, kLaunchIndex, LaunchEvent(id, 0, id, 1, 1, 1, kSparkRow)},
    };
    const std::vector<UnitKey> ownerUnits = UnitKeys(*oc.owner), copyUnits = UnitKeys(*oc.copy);
    const std::vector<ObjectKey> ownerObjects = ObjectKeys(*oc.owner), copyObjects = ObjectKeys(*oc.copy);
    for (const Case& c : cases) {
        net.Use(c.machine);
        EXPECT_EQ(RegistryApplyOrHold(net.Registry(c.machine), c.index, c.payload.data(), c.payload.size()), 0)
            << c.what;
        EXPECT_EQ(ObjectKeys(*oc.owner), ownerObjects) << c.what;
        EXPECT_EQ(ObjectKeys(*oc.copy), copyObjects) << c.what;
        EXPECT_EQ(UnitKeys(*oc.owner), ownerUnits) << c.what;
        EXPECT_EQ(UnitKeys(*oc.copy), copyUnits) << c.what;
    }
    EXPECT_TRUE(oc.wire->sent.empty());
}

}  // namespace
}  // namespace velmora
