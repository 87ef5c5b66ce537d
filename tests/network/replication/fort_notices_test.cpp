// The notices a machine without a fortress sends to its owner (16..19):
// each, made by the fortress code on the copy's machine, changes the owner's
// fortress there; malformed ones, and ones about a fortress that is not the
// receiver's own, are refused and change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "fort/fort.h"
#include "fort/fort_collision.h"
#include "fort/hex_damage.h"
#include "fort/fort_tick.h"
#include "game/game_limits.h"
#include "game/unit_data.h"
#include "platform/base/byte_io.h"
#include "savegame/fort_save_record.h"
#include "support/fake_save_refs.h"
#include "net_machines.h"
#include "network/fort_net.h"
#include "network/fort_notices.h"
#include "network/game_message_handlers.h"
#include "network/net_game_start.h"
#include "network/net_object_registry.h"
#include "replication_support.h"
#include "support/fort/fort_game_fixture.h"
#include "support/game_message_writer.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using namespace velmora::test;
using namespace velmora::testing;

FortUnit* UnitAtCell(Fort* fort, HexPos at) { return fort->UnitAt(at); }

// An owner fortress on machine 0 (row 0) and its copy on machine 1.
struct OwnerWithCopy {
    FortGameFixture game;
    NetMachines m{2};
    Fort* owner = nullptr;
    Fort* copy = nullptr;

    OwnerWithCopy() {
        if (!m.ready || !RegisterDesign("crew", {{17, 16}, {16, 17}})) return;
        for (int i = 0; i < 2; ++i) {
            m.Use(i);
            FlushPendingNetMessages(m.games[size_t(i)], 1);
        }
        m.Use(0);
        owner = InitFortOnCurrentMachine("crew", -310.0f, 275.0f, 1.1f, 0);
        if (!owner || !m.Settle()) return;
        copy = NetGameRegistry(m.games[1])->FindFort(owner->networkId);
    }
};

// What a notice may change on the owner.
struct OwnerState {
    uint32_t timers[kFortTimerCount];
    float push[2];
    float segment[2][2];
    int32_t contactDamage, builderCooldown, placementCooldown;
    uint8_t lastAttacker;
    std::vector<uint32_t> shieldHits;
    std::vector<float> energies;
    std::vector<HexCell> cells;

    explicit OwnerState(const Fort& f)
        : push{f.tick.push[0], f.tick.push[1]},
          segment{{f.contact.segment[0][0], f.contact.segment[0][1]}, {f.contact.segment[1][0], f.contact.segment[1][1]}},
          contactDamage(f.contact.contactDamage),
          builderCooldown(f.builderCooldown),
          placementCooldown(f.placementCooldown),
          lastAttacker(f.lastAttacker),
          cells(std::begin(f.hexGrid), std::end(f.hexGrid)) {
        std::memcpy(timers, f.timers, sizeof timers);
        for (int i = 0; f.units && i < f.units->count; ++i) {
            const auto* u = static_cast<const FortUnit*>(f.units->data[i]);
            shieldHits.push_back(u->shield.hit);
            energies.push_back(u->energyLevel);
        }
    }
    bool operator==(const OwnerState& o) const {
        return std::memcmp(timers, o.timers, sizeof timers) == 0 && push[0] == o.push[0] && push[1] == o.push[1] &&
               std::memcmp(segment, o.segment, sizeof segment) == 0 && contactDamage == o.contactDamage &&
               builderCooldown == o.builderCooldown && placementCooldown == o.placementCooldown &&
               lastAttacker == o.lastAttacker && shieldHits == o.shieldHits && energies == o.energies &&
               cells == o.cells;
    }
};

TEST(FortNotices, EachNoticeFromTheCopysMachineChangesTheOwnersFortress) {
    OwnerWithCopy t;
    ASSERT_NE(t.copy, nullptr);
    Fort* owner = t.owner;
    Fort* copy = t.copy;
    ASSERT_EQ(owner->units->count, 3);

    // 16: the copy's shield hit test marked one unit; the owner's shields of
    // exactly that unit take the hit (its own stale mark is cleared).
    FortUnit* ownerA = UnitAtCell(owner, HexPos{17, 16});
    FortUnit* ownerB = UnitAtCell(owner, HexPos{16, 17});
    ASSERT_NE(ownerA, nullptr);
    ASSERT_NE(ownerB, nullptr);
    ownerB->shield.hit = 1;
    t.m.Use(1);
    FortUnit* copyA = UnitAtCell(copy, HexPos{17, 16});
    ASSERT_NE(copyA, nullptr);
    copyA->shield.hit = 1;
    int code = -1;
    AbsorbHexHit(copy, HexPos{17, 16}, 12.0f, 0.0f, nullptr, &code);
    owner->AlertLevel() = 0;
    ASSERT_TRUE(t.m.Settle());
    EXPECT_EQ(ownerA->shield.hit, 1u);
    EXPECT_EQ(ownerB->shield.hit, 0u);
    EXPECT_GT(owner->AlertLevel(), 0u);

    // 17: a hit on the fortress-wide shield raises the owner's alert.
    owner->AlertLevel() = 0;
    t.m.Use(1);
    AbsorbFortHit(copy, 30.0f, nullptr, &code);
    ASSERT_TRUE(t.m.Settle());
    EXPECT_GT(owner->AlertLevel(), 0u);

    // 18: two pushes add up; the first one clears what a finished push left.
    owner->tick.push[0] = 99.0f;
    owner->timers[0] = 0;
    t.m.Use(1);
    copy->replicator->SendFortNotice18(7, 1.5f, -2.0f);
    copy->replicator->SendFortNotice18(7, 0.5f, 1.0f);
    ASSERT_TRUE(t.m.Settle());
    EXPECT_EQ(owner->tick.push[0], 2.0f);
    EXPECT_EQ(owner->tick.push[1], -1.0f);
    EXPECT_EQ(owner->timers[0], kRemotePushTicks);

    // 19: the contact the copy's machine worked out, from player 1.
    FortCollisionNotice n;
    n.netIdB = owner->networkId;
    n.netIdA = 0x10000007;
    n.playerA = 1;
    const float points[4] = {-20.0f, 8.0f, 6.0f, 30.0f};
    std::memcpy(n.contactPoints, points, sizeof points);
    n.contactDamage = 0;  // stored as 1
    owner->builderCooldown = owner->placementCooldown = 0;
    t.m.Use(1);
    const int before = FortCollisionNoticesSent();
    SendFortCollision(n);
    EXPECT_EQ(FortCollisionNoticesSent(), before + 1);
    ASSERT_TRUE(t.m.Settle());
    EXPECT_EQ(owner->contact.segment[0][0], -20.0f);
    EXPECT_EQ(owner->contact.segment[1][1], 30.0f);
    EXPECT_EQ(owner->contact.contactDamage, 1);
    EXPECT_EQ(owner->lastAttacker, 1);
    EXPECT_EQ(owner->builderCooldown, kContactCooldownTicks);
    EXPECT_EQ(owner->placementCooldown, kContactCooldownTicks);
    // Nothing of it reached the copy.
    EXPECT_EQ(copy->builderCooldown, 0);
}

TEST(FortNotices, MalformedNoticesAndNoticesAboutACopyAreRefusedWithoutAChange) {
    OwnerWithCopy t;
    ASSERT_NE(t.copy, nullptr);
    const uint32_t id = t.owner->networkId;
    const uint32_t unit = UnitAtCell(t.owner, HexPos{17, 16})->netId;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float seg[4] = {1, 2, 3, 4}, badSeg[4] = {1, nan, 3, 4}, farSeg[4] = {1, 2, 1e30f, 4};
    struct Case {
        const char* what;
        MessageIndex index;
        Payload payload;
        int machine;  // whose handler gets it
    } cases[] = {
        {"unit list short", 16, Cut(FortUnitListPayload(id, 17, 16, 5, 0, 0, 3, {}), 1), 0},
        {"unit list counting a unit it lacks", 16, Cut(FortUnitListPayload(id, 17, 16, 5, 0, 0, 3, {unit}), 4), 0},
        {"unit list long", 16, Padded(FortUnitListPayload(id, 17, 16, 5, 0, 0, 3, {unit}), 4), 0},
        {"unit list x 32", 16, FortUnitListPayload(id, 32, 16, 5, 0, 0, 3, {unit}), 0},
        {"unit list kind 114", 16, FortUnitListPayload(id, 17, 16, 5, 0, 0, 114, {unit}), 0},
        {"unit list unknown unit", 16, FortUnitListPayload(id, 17, 16, 5, 0, 0, 3, {unit, 0x0FFFFFFF}), 0},
        {"unit list damage not a number", 16, FortUnitListPayload(id, 17, 16, nan, 0, 0, 3, {unit}), 0},
        {"shield hit short", 17, Cut(FortShieldHitPayload(id, 5, 0), 1), 0},
        {"shield hit not a number", 17, FortShieldHitPayload(id, nan, 0), 0},
        {"push long", 18, Padded(FortPushPayload(id, 1, 1), 1), 0},
        {"push infinite", 18, FortPushPayload(id, std::numeric_limits<float>::infinity(), 1), 0},
        {"push 3e38", 18, FortPushPayload(id, 1, 3e38f), 0},
        {"push past the fastest speed", 18, FortPushPayload(id, -1.01f * kMostSpeed, 1), 0},
        {"collision short", 19, Cut(FortCollisionPayload(id, 7, 1, seg, 5), 1), 0},
        {"collision side 5", 19, FortCollisionPayload(id, 7, 5, seg, 5), 0},
        {"collision side 200", 19, FortCollisionPayload(id, 7, 200, seg, 5), 0},
        {"collision point not a number", 19, FortCollisionPayload(id, 7, 1, badSeg, 5), 0},
        {"collision point far outside the world", 19, FortCollisionPayload(id, 7, 1, farSeg, 5), 0},
        {"collision hit count negative", 19, FortCollisionPayload(id, 7, 1, seg, -1006562048), 0},
        {"collision hit count past every hit point", 19, FortCollisionPayload(id, 7, 1, seg, 0x7FFFFFFF), 0},
        {"unknown fortress", 18, FortPushPayload(0x00000F00, 1, 1), 0},
        {"a push for the copy", 18, FortPushPayload(id, 1, 1), 1},
        {"a collision for the copy", 19, FortCollisionPayload(id, 7, 1, seg, 5), 1},
    };
    const OwnerState owner(*t.owner), copy(*t.copy);
    for (const Case& c : cases) {
        t.m.Use(c.machine);
        NetSession* s = t.m.Session(c.machine);
        NetMessageHandler* h = FindGameHandler(s, c.index);
        ASSERT_NE(h, nullptr) << c.what;
        const uint32_t from = s->Players().IdOfRow(1 - c.machine), to = s->LocalId();
        EXPECT_EQ(h->Handle(s, &from, &to, GetWireType(c.index), c.payload.data(), c.payload.size()), 0) << c.what;
        EXPECT_TRUE(OwnerState(*t.owner) == owner) << c.what;
        EXPECT_TRUE(OwnerState(*t.copy) == copy) << c.what;
    }
}

// The strongest push a notice may carry, as often as a hostile machine
// likes, throws the owner's fortress no farther than the world's edge, at
// no more than the game's fastest: it flies there and stops, and its state
// is one a save holds.
TEST(FortNotices, PushesOfTheFastestSpeedLeaveTheOwnersFortressAtTheWorldsEdge) {
    OwnerWithCopy t;
    ASSERT_NE(t.copy, nullptr);
    Fort* owner = t.owner;
    owner->requestedFlags |= kFortMayFly;
    owner->UpdateFlags();
    NetSession* s = t.m.Session(0);
    NetMessageHandler* h = FindGameHandler(s, 18);
    ASSERT_NE(h, nullptr);
    const uint32_t from = s->Players().IdOfRow(1), to = s->LocalId();
    t.m.Use(0);
    for (int tick = 0; tick < 40; ++tick) {
        // Five notices a tick, each of 1e5 units a tick along x and z.
        for (int n = 0; n < 5; ++n) {
            const Payload push = FortPushPayload(owner->networkId, 1e5f, -1e5f);
            ASSERT_EQ(h->Handle(s, &from, &to, GetWireType(18), push.data(), push.size()), 1);
        }
        UpdateFort(owner);
        ASSERT_LE(std::fabs(owner->x), kWorldHalfExtent) << "tick " << tick;
        ASSERT_LE(std::fabs(owner->z), kWorldHalfExtent) << "tick " << tick;
        ASSERT_LE(std::fabs(owner->velocityX), kMostSpeed) << "tick " << tick;
        ASSERT_LE(std::fabs(owner->velocityZ), kMostSpeed) << "tick " << tick;
    }
    // At the corner the pushes lead to, and its record passes the check a
    // save's scan runs.
    EXPECT_EQ(owner->x, kWorldHalfExtent);
    EXPECT_EQ(owner->z, -kWorldHalfExtent);
    FakeSaveRefs refs;
    refs.Assign(SaveRefKind::Fort, owner, 0);
    FortSaveRecord record;
    PackFortRecord(*owner, refs, &record);
    ByteWriter bytes;
    WriteFortRecord(record, bytes);
    SaveRecordLimits limits;
    limits.forts = 1;
    EXPECT_TRUE(CheckFortRecord(bytes.Data().data(), bytes.Size(), limits));
}

// The ready message of the start of a battle waits while some unit has no
// id yet: here a unit the copy made past the range its owner gave out.
TEST(ReadyCheckIds, AMachineSaysReadyOnlyOnceEveryUnitOfEveryFortressHasItsId) {
    OwnerWithCopy t;
    ASSERT_NE(t.copy, nullptr);
    NetGame* client = t.m.games[1];
    t.m.Use(1);
    auto* extra = new FortUnit;
    const HexPos at{15, 17};
    ASSERT_EQ(BuildFortUnit(extra, t.copy, t.copy, &at, 0, UnitTypeAt(kTestUnitSmall), 1, nullptr), 1);
    ASSERT_EQ(extra->netId, 0u);
    EXPECT_EQ(ReadyCheck(client), 0);
    EXPECT_EQ(client->readySent, 0);
    EXPECT_EQ(NetGameRowReadyFlag(client, 1), 0);
    DiscardFortUnit(extra);
    EXPECT_EQ(ReadyCheck(client), 0);
    EXPECT_EQ(client->readySent, 1);
    EXPECT_EQ(NetGameRowReadyFlag(client, 1), 1);
    // The host learns it.
    ASSERT_TRUE(t.m.Settle());
    EXPECT_EQ(NetGameRowReadyFlag(t.m.games[0], 1), 1);
}

}  // namespace
}  // namespace velmora
