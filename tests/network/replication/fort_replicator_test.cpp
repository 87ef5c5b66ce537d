// The owner of a fortress numbers its events and the copy applies them in
// that order: batches of emptied hexes, held early events, unnumbered hits,
// unit id ranges, failed sends and refused payloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "game/session_pools.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "fort/hex_damage.h"
#include "fort/hex_grid_rules.h"
#include "unit/fort_unit.h"
#include "network/fort_event_layout.h"
#include "unit/moving_object.h"
#include "platform/base/byte_io.h"
#include "replication_support.h"
#include "support/fort/fort_game_fixture.h"
#include "support/game_message_writer.h"

namespace velmora {
namespace {

using namespace velmora::test;
using namespace velmora::testing;



TEST(FortReplication, ACraterOf130HexesGoesOutAs126Then4WithConsecutiveSerialsAndTheCopyCatchesUpOutOfOrder) {
    FortGameFixture game;
    SessionlessGames net(2);
    ASSERT_TRUE(RegisterDesign("bridge"));
    OwnerAndCopy oc = MakeOwnerAndCopy(net, "bridge");
    ASSERT_NE(oc.copy, nullptr);
    ASSERT_NE(oc.copy, oc.owner);
    EXPECT_EQ(oc.copy->authoritative, 0u);
    EXPECT_FLOAT_EQ(oc.copy->x, 420.0f);
    EXPECT_FLOAT_EQ(oc.copy->heading, 2.2f);
    ASSERT_TRUE(SameFort(*oc.owner, *oc.copy));
    // The owner builds the bridge and its piece; the copy gets the events
    // in a shuffled order.
    const int built = BuildHexes(oc.owner, BridgeCell);
    ASSERT_EQ(PresentHexes(*oc.owner), 25 + 2 + 129);
    ASSERT_EQ(oc.wire->sent.size(), size_t(built));
    std::vector<size_t> order(oc.wire->sent.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::mt19937 shuffle(59);
    std::shuffle(order.begin(), order.end(), shuffle);
    Deliver(net, oc.wire->sent, order);
    ASSERT_TRUE(SameFort(*oc.owner, *oc.copy));
    oc.wire->sent.clear();

    const uint32_t before = oc.wire->serial;
    oc.owner->CraterFortHex(HexPos{16, 20}, 1);
    EXPECT_EQ(PresentHexes(*oc.owner), 25 + 1);
    ASSERT_EQ(oc.wire->sent.size(), 2u);
    const WireSend& full = oc.wire->sent[0];
    const WireSend& rest = oc.wire->sent[1];
    EXPECT_EQ(full.index, kHexBatchIndex);
    EXPECT_EQ(full.payload[8], 126);
    EXPECT_EQ(full.payload.size(), 9u + 2 * 126);
    EXPECT_EQ(SerialOf(full), before + 1);
    EXPECT_EQ(rest.index, kHexBatchIndex);
    EXPECT_EQ(rest.payload[8], 4 | 0x80);  // the flush at the end of the crater is forced
    EXPECT_EQ(SerialOf(rest), before + 2);
    EXPECT_FALSE(full.toOwner);

    // The second batch arrives first: it waits for the first.
    Deliver(net, oc.wire->sent, {1});
    EXPECT_EQ(PresentHexes(*oc.copy), 25 + 2 + 129);
    Deliver(net, oc.wire->sent, {0});
    EXPECT_TRUE(SameFort(*oc.owner, *oc.copy));
    EXPECT_EQ(oc.copy->replicator->serial, oc.wire->serial);
}

TEST(FortReplication, EventsWithSerials5_7_6AreAppliedAs5ThenBoth6And7) {
    FortGameFixture game;
    SessionlessGames net(2);
    ASSERT_TRUE(RegisterDesign("keep"));
    OwnerAndCopy oc = MakeOwnerAndCopy(net, "keep");
    ASSERT_NE(oc.copy, nullptr);
    FortReplicator* r = oc.copy->replicator;
    r->serial = 4;
    const uint32_t id = oc.copy->networkId;
    // Hexes grown out along the keep's row, one beside the last: serial n
    // builds (14 + n, 16), beside the keep's (18, 16).
    auto present = [&](uint32_t serial) { return (oc.copy->Cell(HexPos{14 + serial, 16}) & kHexPresent) != 0; };
    net.Use(1);
    struct Step {
        uint32_t serial;
        bool p5, p6, p7;
        uint32_t applied;
    } steps[] = {{5, true, false, false, 5}, {7, true, false, false, 5}, {6, true, true, true, 7}};
    for (const Step& s : steps) {
        const Payload p = HexSetEvent(id, s.serial, 14 + s.serial, 16, 2);
        ASSERT_EQ(RegistryApplyOrHold(net.Registry(1), kHexSetIndex, p.data(), p.size()), 1);
        EXPECT_EQ(present(5), s.p5) << "after serial " << s.serial;
        EXPECT_EQ(present(6), s.p6) << "after serial " << s.serial;
        EXPECT_EQ(present(7), s.p7) << "after serial " << s.serial;
        EXPECT_EQ(r->serial, s.applied);
    }
    // A repeat of an applied serial changes nothing.
    const Payload again = HexSetEvent(id, 6, 22, 16, 2);
    EXPECT_EQ(RegistryApplyOrHold(net.Registry(1), kHexSetIndex, again.data(), again.size()), 1);
    EXPECT_EQ(oc.copy->Cell(HexPos{22, 16}) & kHexPresent, 0u);
    EXPECT_TRUE(r->outOfOrder.empty());
    // A serial no owner can have in flight is refused, not kept for ever.
    const Payload far = HexSetEvent(id, r->serial + 70000, 22, 16, 2);
    EXPECT_EQ(RegistryApplyOrHold(net.Registry(1), kHexSetIndex, far.data(), far.size()), 0);
    EXPECT_TRUE(r->outOfOrder.empty());
}

TEST(FortReplication, HexDamageFromAMachineWithoutTheFortressIsAppliedAtOnceOnTheOwner) {
    FortGameFixture game;
    SessionlessGames net(2);
    ASSERT_TRUE(RegisterDesign("keep"));
    OwnerAndCopy oc = MakeOwnerAndCopy(net, "keep");
    ASSERT_NE(oc.copy, nullptr);
    // The copy's machine reports a hit through the copy's sender.
    net.Use(1);
    oc.copy->replicator->active = 1;
    oc.copy->replicator->SendHexDamage(kHexDamageIndex, HexPos{17, 16}, 40.0f, nullptr);
    auto* copyWire = WireOf(oc.copy);
    ASSERT_NE(copyWire, nullptr);
    ASSERT_EQ(copyWire->sent.size(), 1u);
    EXPECT_TRUE(copyWire->sent[0].toOwner);
    EXPECT_EQ(SerialOf(copyWire->sent[0]), 0u);
    // On the owner the unnumbered hit is applied at once.
    net.Use(0);
    const HexCell before = oc.owner->Cell(HexPos{17, 16});
    const auto& hit = copyWire->sent[0].payload;
    ASSERT_EQ(RegistryApplyOrHold(net.Registry(0), kHexDamageIndex, hit.data(), hit.size()), 1);
    EXPECT_LT(HexHitPoints(oc.owner->Cell(HexPos{17, 16})), HexHitPoints(before));
    EXPECT_EQ(oc.owner->replicator->serial, 0u);
}

TEST(FortReplication, AHitSeenOnACopyLandsOnTheOwnerAsTheSameHitWouldLandThere) {
    FortGameFixture game;
    SessionlessGames net(2);
    ASSERT_TRUE(RegisterDesign("crew", {{17, 16}, {16, 17}}));
    OwnerAndCopy oc = MakeOwnerAndCopy(net, "crew");
    ASSERT_NE(oc.copy, nullptr);
    oc.copy->replicator->active = 1;
    WireReplicator* copyWire = WireOf(oc.copy);
    ASSERT_NE(copyWire, nullptr);
    // A shot of damage kind 3 that hurts the units of other fortresses only;
    // the small units' armour takes a quarter of a kind 3 hit.
    constexpr int kShotRow = 12;
    ProjType& shotType = *ProjTypeAt(kShotRow);
    const ProjType keptShotType = shotType;
    shotType.index = kShotRow;
    shotType.damageKind = 3;
    shotType.objectFlags = kObjectDamagesOtherUnits;
    UnitType& small = *UnitTypeAt(kTestUnitSmall);
    const UnitType keptSmall = small;
    small.armour[2] = 0.25f;
    constexpr uint8_t kShooter = 2;
    const float full = small.maxHitPoints > 0.0f ? small.maxHitPoints : 100.0f;
    const struct {
        const char* what;
        bool ownShot;
        float expectedLeft;
    } cases[] = {
        {"a shot of another side", false, full * 0.75f},
        {"a shot of the struck fortress itself", true, full},
    };
    const HexPos localCell{16, 17}, remoteCell{17, 16};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FortUnit* localUnit = oc.owner->UnitAt(localCell);
        FortUnit* remoteUnit = oc.owner->UnitAt(remoteCell);
        ASSERT_NE(localUnit, nullptr);
        ASSERT_NE(remoteUnit, nullptr);
        for (FortUnit* u : {localUnit, remoteUnit, oc.copy->UnitAt(remoteCell)}) {
            ASSERT_NE(u, nullptr);
            u->hitPoints = full;
            u->lastAttacker = 255;
        }
        // The hit as it lands on the owner's machine: the shot is another
        // machine's there.
        net.Use(0);
        MovingObjectList active, free;
        MovingObject there(&active, &free);
        there.type = &shotType;
        there.flags = shotType.objectFlags;
        there.shooterId = kShooter;
        there.firingFort = c.ownShot ? oc.owner : nullptr;
        there.networkId = 0x10000077;
        ApplyHexDamage(oc.owner, localCell, full, &there);
        // The same shot seen hitting the copy on the other machine goes to
        // the owner, which applies it.
        net.Use(1);
        MovingObject here(&active, &free);
        here.type = &shotType;
        here.flags = shotType.objectFlags;
        here.shooterId = kShooter;
        here.firingFort = c.ownShot ? oc.copy : nullptr;
        here.networkId = 0x10000078;
        here.local = 1;
        copyWire->sent.clear();
        ApplyHexDamage(oc.copy, remoteCell, full, &here);
        EXPECT_FLOAT_EQ(oc.copy->UnitAt(remoteCell)->hitPoints, full) << "only the owner changes its units";
        ASSERT_EQ(copyWire->sent.size(), 1u);
        const auto& hit = copyWire->sent[0].payload;
        ASSERT_EQ(hit.size(), 30u);
        EXPECT_EQ(hit[24], kShotRow);
        EXPECT_EQ(hit[25], kShooter);
        EXPECT_EQ(LoadU32LE(hit.data() + 26), c.ownShot ? oc.copy->networkId : 0u);
        net.Use(0);
        ASSERT_EQ(RegistryApplyOrHold(net.Registry(0), kHexDamageIndex, hit.data(), hit.size()), 1);
        EXPECT_FLOAT_EQ(localUnit->hitPoints, c.expectedLeft);
        EXPECT_FLOAT_EQ(remoteUnit->hitPoints, localUnit->hitPoints);
        EXPECT_EQ(remoteUnit->lastAttacker, localUnit->lastAttacker);
        EXPECT_EQ(remoteUnit->lastAttacker, c.ownShot ? 255 : kShooter);
    }
    shotType = keptShotType;
    small = keptSmall;
}

TEST(FortReplication, ACopyGetsExactlyTheOwnersThreeUnitIdsAndAFourthUnitOfItsOwnGetsNone) {
    FortGameFixture game;
    SessionlessGames net(2);
    ASSERT_TRUE(RegisterDesign("crew", {{17, 16}, {16, 17}}));
    OwnerAndCopy oc = MakeOwnerAndCopy(net, "crew");
    ASSERT_NE(oc.copy, nullptr);
    ASSERT_EQ(UnitKeys(*oc.owner).size(), 3u);
    EXPECT_TRUE(SameFort(*oc.owner, *oc.copy));
    for (const UnitKey& k : UnitKeys(*oc.copy)) {
        EXPECT_NE(k.id, 0u);
        EXPECT_EQ(k.id >> 28, 0u);  // made by the owner's row 0
    }
    EXPECT_EQ(oc.copy->netSerial, oc.copy->netMark);  // the range is used up
    net.Use(1);
    auto* extra = new FortUnit;
    const HexPos at{15, 17};
    ASSERT_EQ(BuildFortUnit(extra, oc.copy, oc.copy, &at, 0, UnitTypeAt(kTestUnitSmall), 1, nullptr), 1);
    EXPECT_EQ(extra->netId, 0u);
    EXPECT_EQ(NetObjects(net.games[1])->Lookup(0), nullptr);
}

TEST(FortReplication, AFailedSendGivesItsSerialBackSoTheCopyDoesNotFreeze) {
    FortGameFixture game;
    SessionlessGames net(2);
    ASSERT_TRUE(RegisterDesign("keep"));
    OwnerAndCopy oc = MakeOwnerAndCopy(net, "keep");
    ASSERT_NE(oc.copy, nullptr);
    oc.wire->failSends = 1;
    // Two hexes beside the keep, on two of its sides.
    oc.owner->SetFortHex(HexPos{19, 16}, 2, 0);
    EXPECT_TRUE(oc.wire->sent.empty());
    EXPECT_EQ(oc.wire->serial, 0u);
    oc.owner->SetFortHex(HexPos{14, 17}, 2, 0);
    ASSERT_EQ(oc.wire->sent.size(), 1u);
    EXPECT_EQ(SerialOf(oc.wire->sent[0]), 1u);
    Deliver(net, oc.wire->sent, {0});
    EXPECT_NE(oc.copy->Cell(HexPos{14, 17}) & kHexPresent, 0u);
    EXPECT_TRUE(oc.copy->replicator->outOfOrder.empty());
}

TEST(FortReplication, MalformedEventsAreRefusedAndLeaveTheCopyAsItWas) {
    FortGameFixture game;
    SessionlessGames net(2);
    ASSERT_TRUE(RegisterDesign("crew", {{17, 16}}));
    OwnerAndCopy oc = MakeOwnerAndCopy(net, "crew");
    ASSERT_NE(oc.copy, nullptr);
    const uint32_t id = oc.copy->networkId;
    const uint32_t unit = UnitKeys(*oc.copy)[0].id;
    const uint32_t ownerUnknown = (1u << 28) + 999;
    struct Case {
        const char* what;
        MessageIndex index;
        Payload payload;
    } cases[] = {
        {"short", kHexSetIndex, Cut(HexSetEvent(id, 0, 5, 5, 2), 1)},
        {"long", kHexSetIndex, Padded(HexSetEvent(id, 0, 5, 5, 2), 1)},
        {"x outside", kHexSetIndex, HexSetEvent(id, 0, 32, 5, 2)},
        {"y outside", kHexHealthIndex, HexHealthEvent(id, 0, 5, 40, 1, 1)},
        {"health byte not 1", kHexHealthIndex, HexHealthEvent(id, 0, 17, 16, 2, 1)},
        {"batch count over 126", kHexBatchIndex, HexBatchEvent(id, 0, 127, std::vector<std::pair<uint8_t, uint8_t>>(127, {16, 17}))},
        {"batch shorter than its count", kHexBatchIndex, HexBatchEvent(id, 0, 3, {{16, 17}, {17, 17}})},
        {"batch pair outside", kHexBatchIndex, HexBatchEvent(id, 0, 2, {{16, 17}, {17, 77}})},
        {"unit type 126", kUnitBuiltIndex, UnitBuiltEvent(id, 0, id, 0x123, 20, 20, 0, 126, 1)},
        {"facing 6", kUnitBuiltIndex, UnitBuiltEvent(id, 0, id, 0x123, 20, 20, 6, 1, 1)},
        {"unknown owner", kUnitBuiltIndex, UnitBuiltEvent(id, 0, ownerUnknown, 0x123, 20, 20, 0, 1, 1)},
        {"unit id taken", kUnitBuiltIndex, UnitBuiltEvent(id, 0, id, unit, 20, 20, 0, 1, 1)},
        {"unknown unit", kUnitDestroyedIndex, UnitDestroyedEvent(id, 0, unit + 77)},
        {"unknown unit state", kUnitDamageStateIndex, UnitDamageStateEvent(id, 0, unit + 77, 2)},
        {"projectile kind 114", kHexDamageIndex, HexDamageEvent(id, 17, 16, 10.0f, 0, 114, 0, 0)},
        {"launch kind 114", kLaunchIndex, LaunchEvent(id, 0, 5, 0, 0, 0, 114)},
    };
    const std::vector<UnitKey> unitsBefore = UnitKeys(*oc.copy);
    HexCell gridBefore[1024];
    std::memcpy(gridBefore, oc.copy->hexGrid, sizeof gridBefore);
    net.Use(1);
    for (const Case& c : cases) {
        EXPECT_EQ(RegistryApplyOrHold(net.Registry(1), c.index, c.payload.data(), c.payload.size()), 0) << c.what;
        EXPECT_EQ(std::memcmp(gridBefore, oc.copy->hexGrid, sizeof gridBefore), 0) << c.what;
        EXPECT_EQ(UnitKeys(*oc.copy), unitsBefore) << c.what;
    }
}

// A hex set is taken only where the grid the game runs (and a save holds)
// may have one: beside the hull, inside the rim, as a plain or fortified
// hex. A batch that cuts hexes off from the core drops them there at once,
// as the owner's crater did. Whatever comes, the copy's grid stays one the
// game runs.
TEST(FortReplication, HexesGoOnlyWhereTheGameBuildsThemAndWhatABatchCutsOffFalls) {
    FortGameFixture game;
    SessionlessGames net(2);
    ASSERT_TRUE(RegisterDesign("keep"));
    OwnerAndCopy oc = MakeOwnerAndCopy(net, "keep");
    ASSERT_NE(oc.copy, nullptr);
    Fort* copy = oc.copy;
    const uint32_t id = copy->networkId;
    net.Use(1);
    auto apply = [&](MessageIndex index, const Payload& p) {
        return RegistryApplyOrHold(net.Registry(1), index, p.data(), p.size());
    };
    struct Case {
        const char* what;
        uint32_t x, y, kind;
    } refused[] = {
        {"apart from the hull", 5, 5, 2},
        {"on row 0", 16, 0, 2},
        {"on column 31", 31, 16, 2},
        {"on column 0", 0, 17, 3},
        {"of kind 4", 19, 16, 4},
        {"of kind 0", 19, 16, 0},
    };
    HexCell before[kFortCellCount];
    std::memcpy(before, copy->hexGrid, sizeof before);
    for (const Case& c : refused) {
        EXPECT_EQ(apply(kHexSetIndex, HexSetEvent(id, 0, c.x, c.y, c.kind)), 0) << c.what;
        EXPECT_EQ(std::memcmp(before, copy->hexGrid, sizeof before), 0) << c.what;
        EXPECT_TRUE(HexGridRunnable(copy->hexGrid)) << c.what;
    }
    // Beside the hull: built, then fortified; beside the new one, built.
    EXPECT_EQ(apply(kHexSetIndex, HexSetEvent(id, 0, 19, 16, 2)), 1);
    EXPECT_NE(copy->Cell(HexPos{19, 16}) & kHexPresent, 0u);
    EXPECT_EQ(apply(kHexSetIndex, HexSetEvent(id, 0, 19, 16, 3)), 1);
    EXPECT_NE(copy->Cell(HexPos{19, 16}) & kHexFortified, 0u);
    EXPECT_EQ(apply(kHexSetIndex, HexSetEvent(id, 0, 20, 16, 2)), 1);
    EXPECT_TRUE(HexGridRunnable(copy->hexGrid));
    // The two hexes that hold (18, 16) to the keep go: it falls, and the
    // hexes beyond it with it; the keep's own stay.
    EXPECT_EQ(apply(kHexBatchIndex, HexBatchEvent(id, 0, 2, {{17, 16}, {17, 17}})), 1);
    for (uint32_t x : {17u, 18u, 19u, 20u}) EXPECT_EQ(copy->Cell(HexPos{x, 16}) & kHexPresent, 0u) << x;
    for (HexPos p : {HexPos{16, 16}, HexPos{15, 17}, HexPos{16, 17}})
        EXPECT_NE(copy->Cell(p) & kHexPresent, 0u) << p.x << "," << p.y;
    EXPECT_TRUE(HexGridRunnable(copy->hexGrid));
}

// An object the owner releases leaves the copy's machine too; an event
// naming no object there is refused (its serial still counts).
TEST(FortReplication, AReleasedObjectIsReleasedOnTheCopysMachine) {
    FortGameFixture game;
    CreateMovingObjectPools();
    SessionlessGames net(2);
    ASSERT_TRUE(RegisterDesign("keep"));
    OwnerAndCopy oc = MakeOwnerAndCopy(net, "keep");
    ASSERT_NE(oc.copy, nullptr);
    // The copy's machine holds a world object the owner's machine made
    // (bound to the owner's id as the network makes it).
    net.Use(1);
    const float at[3] = {420.0f, 30.0f, -260.0f};
    MovingObject* shot = MovingObject::Launch(&FreeObjects[kProjectilePool], ProjTypeAt(3), at, nullptr, 0x00000033u);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->local, 0u);
    net.Use(0);
    oc.owner->replicator->SendObjectReleased(0x00000033u);
    oc.owner->replicator->SendObjectReleased(0x00000034u);
    ASSERT_EQ(oc.wire->sent.size(), 2u);
    net.Use(1);
    const auto& known = oc.wire->sent[0].payload;
    const auto& unknown = oc.wire->sent[1].payload;
    EXPECT_EQ(oc.copy->replicator->ApplyEvent(kObjectReleasedIndex, known.data(), known.size()), 1);
    EXPECT_EQ(shot->active, 0u);
    EXPECT_EQ(ActiveObjects[kProjectilePool].head, nullptr);
    EXPECT_EQ(oc.copy->replicator->ApplyEvent(kObjectReleasedIndex, unknown.data(), unknown.size()), 0);
    EXPECT_EQ(oc.copy->replicator->serial, 2u);
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
}

}  // namespace
}  // namespace velmora
