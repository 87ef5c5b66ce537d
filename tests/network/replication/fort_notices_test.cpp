// The notices a machine without a fortress sends to its owner (16..19):
// each, made by the fortress code on the copy's machine, changes the owner's
// fortress there; malformed ones, and ones about a fortress that is not the
// receiver's own, are refused and change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "demo_arms.h"
#include "demo_data_set.h"
#include "fort/flight_bounds.h"
#include "fort/fort.h"
#include "fort/fort_collision.h"
#include "fort/hex_damage.h"
#include "fort/fort_tick.h"
#include "game/game_clock.h"
#include "game/game_limits.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "platform/file/file_system.h"
#include "platform/base/byte_io.h"
#include "savegame/fort_save_record.h"
#include "support/fake_save_refs.h"
#include "net_machines.h"
#include "network/fort_net.h"
#include "network/fort_notices.h"
#include "network/game_message_handlers.h"
#include "network/net_game_start.h"
#include "network/net_object_registry.h"
#include "network/object_state_handler.h"
#include "network/object_state_store.h"
#include "network/object_state_updates.h"
#include "replication_support.h"
#include "support/fort/fort_game_fixture.h"
#include "support/game_message_writer.h"
#include "support/net_message_writer.h"
#include "support/temp_dir.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using namespace velmora::test;
using namespace velmora::testing;

FortUnit* UnitAtCell(Fort* fort, HexPos at) { return fort->UnitAt(at); }

// The demo set's unit data as the game's loader reads it: its fortress
// tuning and its projectile types, read once, before any fixture installs
// its own tables.
struct DemoUnitData {
    bool loaded = false;
    FortTuning tuning{};
    std::vector<ProjType> types;

};

// The demo set's tuning and projectile types in place of the test's, for
// as long as it lives.
class DemoUnitDataInstalled {
public:
    explicit DemoUnitDataInstalled(const DemoUnitData& demo) : tuning_(TheFortTuning()) {
        for (int row = 0; row < kProjTypeCount; ++row) types_.push_back(*ProjTypeAt(row));
        TheFortTuning() = demo.tuning;
        for (int row = 0; row < kProjTypeCount; ++row) *ProjTypeAt(row) = demo.types[size_t(row)];
    }
    ~DemoUnitDataInstalled() {
        TheFortTuning() = tuning_;
        for (int row = 0; row < kProjTypeCount; ++row) *ProjTypeAt(row) = types_[size_t(row)];
    }
    DemoUnitDataInstalled(const DemoUnitDataInstalled&) = delete;
    DemoUnitDataInstalled& operator=(const DemoUnitDataInstalled&) = delete;

private:
    FortTuning tuning_;
    std::vector<ProjType> types_;
};

const DemoUnitData& LoadedDemoUnitData() {
    static const DemoUnitData data = [] {
        DemoUnitData d;
        TempDir dir;
        for (const demo::DemoFile& f : demo::ComposeDemoFiles())
            if (f.path == "gamedata/gamedata.bin") dir.Write(f.path, f.bytes);
        if (!FileSystem::Create(dir.Path())) return d;
        if (GameFile* file = GameFileSystem()->OpenFile(kUnitDataFileName, "rb", __FILE__, __LINE__)) {
            char message[256] = {};
            d.loaded = ReadUnitDataFile(*file, kUnitDataFileName, message, sizeof message) == 0;
            GameFileSystem()->CloseFile(&file);
        }
        FileSystem::Destroy();
        d.tuning = TheFortTuning();
        for (int row = 0; row < kProjTypeCount; ++row) d.types.push_back(*ProjTypeAt(row));
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
        return d;
    }();
    return data;
}

// The demo set's missile battery's projectile given the push effect: a data
// set whose shot pushes the fortress it hits.
void GiveTheMissileThePushEffect() {
    ProjType& missile = *ProjTypeAt(demo::kDemoMissileProjRow);
    missile.effectKind = kProjEffectPush;
    ASSERT_NE(missile.pull, 0.0f);
    ASSERT_NE(missile.seekSpeed, 0.0f);
}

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
    const DemoUnitData& demo = LoadedDemoUnitData();
    ASSERT_TRUE(demo.loaded);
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
    // (The demo set's tuning and shots, one of which pushes.)
    {
        const DemoUnitDataInstalled installed(demo);
        GiveTheMissileThePushEffect();
        owner->tick.push[0] = 99.0f;
        owner->timers[0] = 0;
        t.m.Use(1);
        copy->replicator->SendFortNotice18(7, 1.5f, -2.0f);
        copy->replicator->SendFortNotice18(7, 0.5f, 1.0f);
        ASSERT_TRUE(t.m.Settle());
        EXPECT_EQ(owner->tick.push[0], 2.0f);
        EXPECT_EQ(owner->tick.push[1], -1.0f);
        EXPECT_EQ(owner->timers[0], kRemotePushTicks);
    }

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

// The owner's machine's reader of push notices from the copy's machine,
// the owner's fortress free to fly.
struct PushReader {
    OwnerWithCopy& t;
    NetSession* s = nullptr;
    NetMessageHandler* h = nullptr;
    uint32_t from = 0, to = 0;

    explicit PushReader(OwnerWithCopy& game) : t(game) {
        t.owner->requestedFlags |= kFortMayFly;
        t.owner->UpdateFlags();
        s = t.m.Session(0);
        h = FindGameHandler(s, 18);
        from = s->Players().IdOfRow(1);
        to = s->LocalId();
        t.m.Use(0);
    }
    // 1 when the push (dx, dz) is taken, 0 when refused.
    int Handle(float dx, float dz) const {
        const Payload p = FortPushPayload(t.owner->networkId, dx, dz);
        return h->Handle(s, &from, &to, GetWireType(18), p.data(), p.size());
    }
};

// A push is what the hit of a shot that pushes gives: on the demo set's
// unit data, where no shot pushes, every push notice is refused, the
// strongest (one message of 1e4 along x and z, which threw a fortress
// 50,000 units in 25 frames) and the weakest alike, and the owner's
// fortress stays where its own flight leaves it.
TEST(FortNotices, OnTheDemoSetWhereNoShotPushesEveryPushIsRefused) {
    const DemoUnitData& demo = LoadedDemoUnitData();
    ASSERT_TRUE(demo.loaded);
    OwnerWithCopy t;
    ASSERT_NE(t.copy, nullptr);
    const DemoUnitDataInstalled installed(demo);
    EXPECT_EQ(MostFortPush(), 0.0f);
    const PushReader reader(t);
    ASSERT_NE(reader.h, nullptr);
    Fort* owner = t.owner;
    const float x = owner->x, z = owner->z;
    for (int frame = 0; frame < 25; ++frame) {
        for (const float push : {1e4f, 1.0f, 0.01f}) EXPECT_EQ(reader.Handle(push, push), 0) << push;
        UpdateFort(owner);
    }
    EXPECT_EQ(owner->timers[0], 0u);
    EXPECT_NEAR(owner->x, x, 1e-3f);
    EXPECT_NEAR(owner->z, z, 1e-3f);
}

// On the demo set's data with a shot that pushes: a push no harder than
// the fastest fortress of the set's tuning flies is taken, a harder one
// (the one of 1e4) is refused; and the strongest taken, five a tick for
// as long as a hostile machine likes, drive the owner's fortress no faster
// than that and the drift a push adds to (5 a tick): 40 ticks move it a
// few hundred units, not across the valley.
TEST(FortNotices, PushesAreHeldToTheFastestAFortressOfTheLoadedTuningFlies) {
    const DemoUnitData& demo = LoadedDemoUnitData();
    ASSERT_TRUE(demo.loaded);
    OwnerWithCopy t;
    ASSERT_NE(t.copy, nullptr);
    const DemoUnitDataInstalled installed(demo);
    GiveTheMissileThePushEffect();
    const float most = MostFortPush();
    std::printf("the demo set's fastest fortress flight: %.2f a tick\n", most);
    ASSERT_GT(most, 1.0f);
    EXPECT_EQ(most, FastestFortFlight());
    EXPECT_LT(most, 100.0f);
    const PushReader reader(t);
    ASSERT_NE(reader.h, nullptr);
    Fort* owner = t.owner;
    EXPECT_EQ(reader.Handle(1e4f, 1e4f), 0);
    EXPECT_EQ(reader.Handle(0.0f, -1.01f * most), 0);
    EXPECT_EQ(owner->timers[0], 0u);
    const float along = most / std::sqrt(2.0f) * 0.999f;
    const float x = owner->x, z = owner->z;
    for (int tick = 0; tick < 40; ++tick) {
        for (int n = 0; n < 5; ++n) ASSERT_EQ(reader.Handle(along, -along), 1) << "tick " << tick;
        // However many came, the push is one of the fastest flight.
        ASSERT_LE(std::hypot(owner->tick.push[0], owner->tick.push[1]), most * 1.0001f) << "tick " << tick;
        UpdateFort(owner);
        ASSERT_LE(std::hypot(owner->velocityX, owner->velocityZ), most + 5.0f + 0.01f) << "tick " << tick;
    }
    const float moved = std::hypot(owner->x - x, owner->z - z);
    std::printf("40 ticks of the strongest pushes moved the fortress %.0f units\n", moved);
    EXPECT_GT(moved, 40.0f);
    EXPECT_LE(moved, 40.0f * (most + 5.0f));
    // Its record still passes the check a save's scan runs.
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

// A copy's state from its owner's machine, through the state reader: the
// copy is placed from its positions, and its velocity enters a contact
// with this machine's fortress, which takes that velocity over. A velocity
// (and a course speed) faster than any fortress of the demo set's tuning
// flies is held to that fastest flight, its direction kept; one within it
// comes across as it is.
TEST(CopyState, ACopysVelocityIsHeldToTheFastestAFortressOfTheLoadedTuningFlies) {
    const DemoUnitData& demo = LoadedDemoUnitData();
    ASSERT_TRUE(demo.loaded);
    const DemoUnitDataInstalled installed(demo);
    ObjectStateStore store{&TheGameClock};
    ObjectStateStore* const published = TheObjectStateStore;
    TheObjectStateStore = &store;
    TheGameClock.tickLength = 32;
    FortList active, free;
    Fort copy{&active, &free};
    copy.authoritative = 0;
    copy.networkId = 0x10000003;
    const float most = FastestFlightOf(copy);
    ASSERT_GT(most, 1.0f);
    ASSERT_LT(most, 100.0f);
    struct Case {
        const char* what;
        float vx, vz, speed;
        float heldX, heldZ, heldSpeed;
    };
    const float a = most / std::sqrt(2.0f);
    const Case cases[] = {
        {"one message of 1e4 along x and -z", 1e4f, -1e4f, 1.4e4f, a, -a, most},
        {"backwards, past the fastest flight", 0.0f, -2.0f * most, -2.0f * most, 0.0f, -most, -most},
        {"a speed of the game", 3.0f, -4.0f, 5.0f, 3.0f, -4.0f, 5.0f},
    };
    uint32_t time = 3200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        time += 32;
        const float motion[8] = {c.vx, c.vz, 0.0f, c.speed, 0.0f, 0.0f, 0.0f, 0.0f};
        testing::NetObjectStateFields f;
        f.time = f.receiveTime = time;
        f.netId = copy.networkId;
        const Payload m = testing::NetObjectState(f, testing::NetFortStateData(-310.0f, 275.0f, 1.1f, motion, 0));
        ASSERT_EQ(FileObjectState(m.data(), m.size()), 1);
        TheGameClock.tickCounter = time / 32;
        SmoothRemoteFortMotion(&copy, 0);
        EXPECT_NEAR(copy.velocityX, c.heldX, most * 1e-4f);
        EXPECT_NEAR(copy.velocityZ, c.heldZ, most * 1e-4f);
        EXPECT_NEAR(copy.speed, c.heldSpeed, most * 1e-4f);
        EXPECT_NEAR(copy.x, -310.0f, 1e-3f);
    }
    TheObjectStateStore = published;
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
