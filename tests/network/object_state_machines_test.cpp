// Object state updates between two machines on the in-process provider:
// repeats of an unchanged unit state, and remote moving objects that
// appear from their first update and go with the owner's removal notice.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "network/fort_net.h"
#include "network/fort_replicator.h"
#include "network/net_game_object.h"
#include "network/net_game_start.h"
#include "network/net_object_map.h"
#include "network/object_state_handler.h"
#include "network/object_state_updates.h"
#include "network/unit_channel.h"
#include "platform/base/game_random.h"
#include "replication_machines.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

// The owning fortress's sender of the reliable "object released" event.
class ReleaseRecorder final : public FortReplicator {
public:
    void SendObjectReleased(uint32_t netId) override { released.push_back(netId); }
    std::vector<uint32_t> released;
};

class ObjectStateMachinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameSrand(3);
        TheGameClock.tickLength = 32;
        TheGameClock.tickCounter = 100;
        net = std::make_unique<testing::ReplicationMachines>(2);
        ASSERT_TRUE(net->Complete(2));
        NetGameFocus((*net)[0].game)[(*net)[1].Row()] = CameraFocusSlot{1, 1000.0f, 1000.0f};
    }
    void TearDown() override {
        net.reset();
        for (int n = 0; n < kMovingObjectListCount; ++n) ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
    testing::ReplicationMachine& Owner() { return (*net)[0]; }
    testing::ReplicationMachine& Copy() { return (*net)[1]; }
    // Entries the copy's store holds for an id (none taken yet).
    // Long enough for held bundles and paced sends to go out and arrive.
    void Deliver() {
        for (int i = 0; i < 4; ++i) net->Pump(20);
    }
    uint32_t Received(uint32_t id) { return Copy().store->Find(id) ? Copy().store->EntriesInUse() : 0; }
    std::unique_ptr<testing::ReplicationMachines> net;
};

TEST_F(ObjectStateMachinesTest, AnUnchangedUnitStateIsRepeatedOnlyOnOddCounts) {
    UnitType type{};
    type.maxHitPoints = 50.0f;
    FortList active, free;
    Fort fort(&active, &free);
    fort.authoritative = 1;
    fort.x = fort.z = 1000.0f;
    FortUnit unit;
    unit.type = &type;
    unit.fort = &fort;
    unit.hitPoints = 50.0f;
    Owner().Use();
    UnitChannel::Create(&unit);
    RegisterFortUnitNet(&unit);
    // Sends 1..6: 1, 3, 5 go for the same state; a change goes at once.
    std::vector<uint32_t> counts;
    for (int send = 1; send <= 7; ++send) {
        if (send == 6) unit.hitPoints = 25.0f;
        Owner().Use();
        unit.netTimer.next = NowMs();  // due now
        SendFortUnitState(&unit);
        Deliver();
        counts.push_back(Received(unit.netId));
    }
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 1, 2, 2, 3, 4, 5}));
    EXPECT_EQ(unit.sendCounter, 7u);
}

TEST_F(ObjectStateMachinesTest, RemoteObjectsAppearFromTheirUpdatesAndGoWithTheOwners) {
    ProjType* shell = ProjTypeAt(20);
    ASSERT_NE(shell, nullptr);
    const ProjType saved = *shell;
    shell->index = 20;
    shell->kind = -1;  // no model to load
    shell->launchSound = 65535;
    std::vector<std::unique_ptr<MovingObject>> pool;
    for (int i = 0; i < 6; ++i)
        pool.push_back(std::make_unique<MovingObject>(&ActiveObjects[kProjectilePool], &FreeObjects[kProjectilePool]));

    Owner().Use();
    const float at[3] = {1010.0f, 50.0f, 990.0f};
    MovingObject* shot = MovingObject::Launch(&FreeObjects[kProjectilePool], shell, at, nullptr, 0);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->local, 1u);
    ASSERT_NE(shot->networkId, 0u);
    shot->velocity[0] = 2.0f;
    shot->shooterId = 2;
    shot->timer.next = StateGameTime();
    SendUnitMotion(shot);
    Deliver();

    Copy().Use();
    EXPECT_EQ(CreateRemoteObjectsFromStore(), 1);
    auto* copy = static_cast<MovingObject*>(NetObjects(Copy().game)->Lookup(shot->networkId));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->local, 0u);
    EXPECT_EQ(copy->shooterId, 2);
    EXPECT_FLOAT_EQ(copy->position[0], 1010.0f);
    EXPECT_EQ(CreateRemoteObjectsFromStore(), 0);  // made once
    ApplyUnitNetState(copy, 0);  // takes the update, then moves on its own
    EXPECT_FLOAT_EQ(copy->position[0], 1012.0f);
    EXPECT_EQ(copy->dead, 0u);

    // The owner's object goes: its fortress tells the others reliably, and
    // its removal notice marks the copy.
    FortList forts, freeForts;
    Fort home(&forts, &freeForts);
    ReleaseRecorder recorder;
    home.replicator = &recorder;
    shot->homeFort = &home;
    const uint32_t shotId = shot->networkId;
    Owner().Use();
    shot->Release();
    EXPECT_EQ(recorder.released, std::vector<uint32_t>{shotId});
    home.replicator = nullptr;
    EXPECT_EQ(NetObjects(Owner().game)->Lookup(shot->networkId), nullptr);
    Deliver();
    Copy().Use();
    ApplyUnitNetState(copy, 0);
    EXPECT_EQ(copy->dead, 1u);

    // A remote object whose record is gone is released.
    copy->dead = 0;
    TheGameClock.tickCounter += 40;
    std::vector<uint32_t> purged;
    EXPECT_EQ(Copy().store->Purge(32, &purged), 1);
    EXPECT_EQ(purged, std::vector<uint32_t>{shotId});
    EXPECT_EQ(ReleaseRemoteObjectsOf(purged), 1);
    EXPECT_EQ(copy->active, 0u);
    EXPECT_EQ(NetObjects(Copy().game)->Lookup(shot->networkId), nullptr);
    *shell = saved;
}

// A moving object's updates follow its period (200 ms) and its tiers from
// the other player's focus: within the far distance (250) every due time,
// beyond it only the full update of every fifth due time, at level 1.
TEST_F(ObjectStateMachinesTest, AMovingObjectIsSentByItsPeriodAndItsDistanceFromTheFocus) {
    ProjType* shell = ProjTypeAt(20);
    ASSERT_NE(shell, nullptr);
    const ProjType saved = *shell;
    shell->index = 20;
    shell->kind = -1;  // no model to load
    shell->launchSound = 65535;
    std::vector<std::unique_ptr<MovingObject>> pool;
    for (int i = 0; i < 2; ++i)
        pool.push_back(std::make_unique<MovingObject>(&ActiveObjects[kProjectilePool], &FreeObjects[kProjectilePool]));
    struct Case {
        float distance;  // from the copy's focus at (1000, 1000), turned 30 degrees off the x axis
        uint64_t sent;   // in four seconds (20 due times)
    };
    const Case cases[] = {{50.0f, 20}, {120.0f, 20}, {200.0f, 20}, {249.0f, 20}, {251.0f, 4}, {400.0f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Owner().Use();
        const float at[3] = {1000.0f + c.distance * 0.8660254f, 50.0f, 1000.0f + c.distance * 0.5f};
        MovingObject* shot = MovingObject::Launch(&FreeObjects[kProjectilePool], shell, at, nullptr, 0);
        ASSERT_NE(shot, nullptr);
        ASSERT_EQ(shot->local, 1u);
        Deliver();
        const uint64_t before = Owner().session->Traffic().ObjectState(2).messages;
        shot->timer.next = StateGameTime() + 1;  // due on the first tick, a full update
        // Four seconds of ticks of 32 ms; the shot stands still.
        for (int tick = 0; tick < 125; ++tick) {
            ++TheGameClock.tickCounter;
            Owner().Use();
            SendUnitMotion(shot);
            net->Pump(32);
        }
        Deliver();
        EXPECT_EQ(Owner().session->Traffic().ObjectState(2).messages - before, c.sent);
        Owner().Use();
        shot->Release();
        Deliver();
    }
    *shell = saved;
}

// The start of battle makes remote objects from their first update; once
// the battle runs, records unused for 32 ticks are purged and their objects
// released, but nothing is made from the store any more, and a remote
// object launched by its fortress before its first update stays.
TEST_F(ObjectStateMachinesTest, RemoteObjectsAreMadeAtTheStartOfBattleAndPurgedOnlyWhenUnused) {
    ProjType* shell = ProjTypeAt(20);
    ASSERT_NE(shell, nullptr);
    const ProjType saved = *shell;
    shell->index = 20;
    shell->kind = -1;
    shell->launchSound = 65535;
    std::vector<std::unique_ptr<MovingObject>> pool;
    for (int i = 0; i < 6; ++i)
        pool.push_back(std::make_unique<MovingObject>(&ActiveObjects[kProjectilePool], &FreeObjects[kProjectilePool]));
    auto sendShot = [&](float x) {
        Owner().Use();
        const float at[3] = {x, 40.0f, 1010.0f};
        MovingObject* shot = MovingObject::Launch(&FreeObjects[kProjectilePool], shell, at, nullptr, 0);
        EXPECT_NE(shot, nullptr);
        if (!shot) return shot;
        shot->timer.next = StateGameTime();
        SendUnitMotion(shot);
        Deliver();
        return shot;
    };
    auto copyOf = [&](const MovingObject* shot) {
        return static_cast<MovingObject*>(NetObjects(Copy().game)->Lookup(shot->networkId));
    };
    MovingObject* first = sendShot(990.0f);
    ASSERT_NE(first, nullptr);

    Copy().Use();
    Copy().game->phaseActive = 1;
    ApplyPendingUnitCreates();
    EXPECT_EQ(copyOf(first), nullptr) << "the per-frame step makes nothing";
    EXPECT_EQ(NetGameStartStep(Copy().game), 0u);
    MovingObject* copy = copyOf(first);
    ASSERT_NE(copy, nullptr) << "made by the start of battle";
    TheGameClock.tickCounter += 40;
    ApplyPendingUnitCreates();
    EXPECT_EQ(copy->active, 1u) << "never purged while the battle starts";

    // The battle runs: the object made lasts the frame its record was made
    // in, and goes once nothing used its record for 32 ticks.
    Copy().game->phaseActive = 0;
    MovingObject* second = sendShot(1000.0f);
    ASSERT_NE(second, nullptr);
    Copy().Use();
    Copy().game->phaseActive = 1;
    ASSERT_EQ(NetGameStartStep(Copy().game), 0u);
    Copy().game->phaseActive = 0;
    MovingObject* secondCopy = copyOf(second);
    ASSERT_NE(secondCopy, nullptr);
    ApplyPendingUnitCreates();
    EXPECT_EQ(secondCopy->active, 1u) << "made and released in one frame";
    EXPECT_EQ(copy->active, 0u) << "its record aged out: released";
    EXPECT_EQ(Copy().store->Find(first->networkId), nullptr);

    // An update that arrives during the battle makes no object.
    MovingObject* third = sendShot(1020.0f);
    ASSERT_NE(third, nullptr);
    Copy().Use();
    ApplyPendingUnitCreates();
    EXPECT_EQ(copyOf(third), nullptr);

    // The fortress's launch event made this copy before its first update;
    // a purge of other records leaves it.
    const float at[3] = {1000.0f, 40.0f, 1000.0f};
    MovingObject* launched = MovingObject::Launch(&FreeObjects[kProjectilePool], shell, at, nullptr, 0x00ABCDEFu);
    ASSERT_NE(launched, nullptr);
    ASSERT_EQ(launched->local, 0u);
    TheGameClock.tickCounter += 40;
    ApplyPendingUnitCreates();
    EXPECT_EQ(secondCopy->active, 0u);
    EXPECT_EQ(launched->active, 1u) << "it never had a record to lose";
    launched->Release();
    Owner().Use();
    for (MovingObject* shot : {first, second, third}) shot->Release();
    *shell = saved;
}

}  // namespace
}  // namespace velmora
