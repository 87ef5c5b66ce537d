// The world's objects between machines: a hit a copy sees on a
// health-controlled object (65) or a structure (68) is applied by the
// object's owner, a structure's new state (67) is taken by the copies when
// newer, and the game end (70) acts only while the game frame runs. The
// machines share one process, so each object's owner flag is switched to
// the machine that is handling its messages.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "game/app_state.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "gameui/hud/game_screen_gui.h"
#include "net_machines.h"
#include "network/fort_net.h"
#include "network/game_message_handlers.h"
#include "support/fort/fort_game_fixture.h"
#include "support/game_message_writer.h"
#include "unit/moving_object.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/world_model.h"

namespace velmora {
namespace {

using namespace velmora::test;
using namespace velmora::testing;

// The moving-object pools a resource drop needs; freed afterwards.
struct Pools {
    Pools() { CreateMovingObjectPools(); }
    ~Pools() {
        // Each pool is freed while its holder still exists, as the call takes that holder. The
        // list heads are then emptied, because they are globals and would carry over into whatever
        // test runs next.
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            FreeMovingObjectPool(MovingObjectRegistries[n]);
            DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
            ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
        }
    }
};

TEST(WorldObjectMessages, HitsSeenOnACopyAreAppliedByTheOwner) {
    FortGameFixture game;
    // Declared before the machines, so it is destroyed after them and the pools last as long as
    // the sessions do.
    Pools pools;
    NetMachines m(2);
    ASSERT_TRUE(m.ready);
    // A deposit under a health controller and a building, both of row 0.
    WorldObject deposit;
    deposit.hitPoints = deposit.maxHitPoints = 100.0f;
    deposit.typeParams[kDepositSalvageParam] = 10.0f;
    deposit.typeParams[kDepositDebrisClassParam] = 4.0f;
    StructureHealth* health = MakeStructureHealth(&deposit);
    ASSERT_NE(health, nullptr);
    // The ids are set by hand because the payloads further down name them: 0x51 is the controller
    // and 0x52 the structure.
    health->netId = 0x00000051u;
    WorldObject building;
    building.hitPoints = building.maxHitPoints = 60.0f;
    WorldStructure* structure = MakeWorldStructure(&building, kCategoryBuilding);
    ASSERT_NE(structure, nullptr);
    structure->netId = 0x00000052u;
    // Both machines look at the same two objects in memory, so the flags are set again before each
    // machine's pump: 1 for machine 0, the owner, and 0 for machine 1.
    m.net.beforePump = [&](size_t i) {
        m.Use(int(i));
        health->local = structure->local = i == 0 ? 1 : 0;
    };
    ProjType& shotType = *ProjTypeAt(3);
    // The entry belongs to the program's own table, not to this test, so the whole of it is kept
    // here and put back at the end.
    const ProjType saved = shotType;
    shotType.index = 3;
    shotType.damage = 20.0f;

    m.Use(1);
    health->local = structure->local = 0;
    MovingObjectList active, spare;
    MovingObject shot(&active, &spare);
    shot.type = &shotType;
    const float point[3] = {1.0f, 2.0f, 3.0f};
    health->OnProjectileHit(&shot, point);
    // The amount is more than the building's 60 hit points, so the test also shows that the result
    // stops at 0 instead of going to -15.
    structure->TakeHit(point, 75.0f);
    // The copy's own objects are untouched by its machine.
    EXPECT_EQ(deposit.hitPoints, 100.0f);
    EXPECT_EQ(building.hitPoints, 60.0f);
    ASSERT_TRUE(m.Settle());
    // One hit of 20 from 100 leaves 80. A message applied twice would leave 60.
    EXPECT_FLOAT_EQ(deposit.hitPoints, 80.0f);
    EXPECT_EQ(building.hitPoints, 0.0f);
    EXPECT_EQ(building.state, kStructureDestroyedState);

    // The owner refuses a hit for an object it does not own, an unknown id,
    // a short payload, a point that is not a number and a negative amount.
    m.Use(0);
    // From here the handlers are called directly, without a pump, so the hook above does not run
    // and the owner flags must be set by hand.
    health->local = structure->local = 1;
    NetSession* host = m.Session(0);
    const uint32_t from = host->Players().IdOfRow(1), to = host->LocalId();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        MessageIndex index;
        Payload payload;
    } refused[] = {
        {"unknown controller", 65, HealthDamagePayload(0x99, 1, 2, 3, 5)},
        {"short", 66, Cut(HealthDamagePayload(0x51, 1, 2, 3, 5), 1)},
        {"point not a number", 65, HealthDamagePayload(0x51, nan, 2, 3, 5)},
        {"negative damage (it would heal)", 65, HealthDamagePayload(0x51, 1, 2, 3, -50)},
        {"unknown structure", 68, StructureEventPayload(0x99, 0, 0, 0, 0)},
        {"structure event long", 68, Padded(StructureEventPayload(0x52, 0, 0, 0, 0), 1)},
    };
    // The calls are made as if machine 1 had sent them to the host, and a result of 0 means
    // refused. The deposit's hit points are checked after each case, so a handler that refuses
    // only after changing them also fails.
    for (const Case& c : refused) {
        NetMessageHandler* h = FindGameHandler(host, c.index);
        ASSERT_NE(h, nullptr) << c.what;
        EXPECT_EQ(h->Handle(host, &from, &to, GetWireType(c.index), c.payload.data(), c.payload.size()), 0) << c.what;
        // The deposit stands at 80 of 100, which leaves room to see a change either way: an
        // accepted hit of 5 would show 75, and the -50 would raise it even if the result were
        // capped at the maximum.
        EXPECT_FLOAT_EQ(deposit.hitPoints, 80.0f) << c.what;
    }
    // The payload below is well formed and names a known controller, so the cleared owner flag is
    // what has to cause the refusal.
    health->local = 0;
    const Payload notOwned = HealthDamagePayload(0x51, 1, 2, 3, 5);
    EXPECT_EQ(FindGameHandler(host, 65)->Handle(host, &from, &to, GetWireType(65), notOwned.data(), notOwned.size()), 0);
    EXPECT_FLOAT_EQ(deposit.hitPoints, 80.0f);

    shotType = saved;
    // Both were made around objects on this test's stack, so they are removed before those go out
    // of scope.
    RemoveStructureHealth(health);
    RemoveWorldStructure(structure);
}

TEST(WorldObjectMessages, ACopyTakesAStructuresStateOnlyWhenNewer) {
    NetMachines m(2);
    ASSERT_TRUE(m.ready);
    WorldObject building;
    building.hitPoints = building.maxHitPoints = 60.0f;
    building.structureFlags = 0x100;  // a flag of this machine's own
    WorldStructure* structure = MakeWorldStructure(&building, kCategoryBuilding);
    ASSERT_NE(structure, nullptr);
    structure->netId = 0x00000052u;
    structure->local = 0;
    // The number the first case is measured against: 5 is newer than 4 and is taken, the second 5
    // is not, and 7 is taken although 6 never came.
    structure->sequence = 4;
    m.Use(1);
    NetSession* client = m.Session(1);
    NetMessageHandler* h = FindGameHandler(client, 67);
    ASSERT_NE(h, nullptr);
    const uint32_t from = client->Players().IdOfRow(0), to = client->LocalId();
    struct Case {
        const char* what;
        Payload payload;
        // A state that is not newer still returns 1, as it was understood and merely had nothing
        // to add. Only the unknown id and the cut payload return 0.
        int result;
        float hitPoints;
        int32_t state;
    } cases[] = {
        {"newer", StructureStatePayload(0x52, 5, 1, 30.0f), 1, 30.0f, 1},
        {"not newer", StructureStatePayload(0x52, 5, 3, 0.0f), 1, 30.0f, 1},
        {"destroyed", StructureStatePayload(0x52, 7, kStructureDestroyedState, 0.0f), 1, 0.0f, 3},
        {"unknown", StructureStatePayload(0x53, 9, 1, 9.0f), 0, 0.0f, 3},
        {"short", Cut(StructureStatePayload(0x52, 9, 1, 9.0f), 1), 0, 0.0f, 3},
    };
    // The cases run in order on one building, so each expects what the earlier ones left. The
    // short payload carries 9, newer than the 7 already taken, so its number cannot be why it is
    // refused.
    for (const Case& c : cases) {
        const Payload& p = c.payload;
        EXPECT_EQ(h->Handle(client, &from, &to, GetWireType(67), p.data(), p.size()), c.result) << c.what;
        EXPECT_EQ(building.hitPoints, c.hitPoints) << c.what;
        EXPECT_EQ(building.state, c.state) << c.what;
    }
    // Taking the destroyed state added its flag to the word and left the machine's own 0x100 in
    // place.
    EXPECT_EQ(building.structureFlags, 0x100u | kStructureDestroyedFlag);
    // The owner's own structure takes no state from others.
    structure->local = 1;
    // Its number, 20, is well past the last one taken, so only the owner flag stands in its way.
    const Payload mine = StructureStatePayload(0x52, 20, 1, 50.0f);
    EXPECT_EQ(h->Handle(client, &from, &to, GetWireType(67), mine.data(), mine.size()), 0);
    EXPECT_EQ(building.hitPoints, 0.0f);
    RemoveWorldStructure(structure);
}

TEST(GameMessages, TheGameEndsOrRestartsOnlyWhileTheGameFrameRuns) {
    NetMachines m(2);
    ASSERT_TRUE(m.ready);
    m.Use(1);
    NetSession* client = m.Session(1);
    NetMessageHandler* h = FindGameHandler(client, 70);
    ASSERT_NE(h, nullptr);
    const uint32_t from = client->Players().IdOfRow(0), to = client->LocalId();
    const uint8_t savedMode = App.appMode;
    struct Case {
        uint8_t mode;
        Payload payload;
        int result, gameOver, restart;
    } cases[] = {
        {kAppModeInGame, WordPayload(kGameEndRestart), 1, 0, 1},
        {kAppModeInGame, WordPayload(kGameEndLeave), 1, 1, 0},
        {kAppModeInGame, WordPayload(2), 0, 0, 0},
        {kAppModeInGame, Padded(WordPayload(kGameEndLeave), 1), 0, 0, 0},
        {kAppModeFrontEnd, WordPayload(kGameEndLeave), 0, 0, 0},
        {kAppModeLeavingGame, WordPayload(kGameEndRestart), 0, 0, 0},
    };
    // The last two cases send words that the first two show accepted in the game, so the mode
    // alone decides them.
    for (const Case& c : cases) {
        App.appMode = c.mode;
        // Cleared for each case, or the restart set by the first would still be there when the
        // second expects 0.
        GameOver = RestartPending = 0;
        EXPECT_EQ(h->Handle(client, &from, &to, GetWireType(70), c.payload.data(), c.payload.size()), c.result);
        EXPECT_EQ(GameOver, c.gameOver);
        EXPECT_EQ(RestartPending, c.restart);
    }
    App.appMode = savedMode;
    GameOver = RestartPending = 0;
}

TEST(GameMessages, AStatisticRedrawsTheGoalsPageOnlyWhenItIsShown) {
    NetMachines m(2);
    ASSERT_TRUE(m.ready);
    auto gui = std::make_unique<GameScreenGui>();
    TheGameScreenGui = gui.get();
    m.Use(1);
    NetSession* client = m.Session(1);
    const uint32_t from = client->Players().IdOfRow(0), to = client->LocalId();
    NetMessageHandler* h = FindGameHandler(client, 61);
    ASSERT_NE(h, nullptr);
    const Payload stat = StatPayload(1, 8, 2);
    // The same message is accepted on both pages. Only the redraw request differs, and it is
    // cleared first so that a request from one page cannot pass for the other's.
    for (int32_t page : {kGoalsPageNavigation, kGoalsPageGoals}) {
        gui->goalsPageShown = page;
        gui->goalsRedrawRequest = 0;
        EXPECT_EQ(h->Handle(client, &from, &to, GetWireType(61), stat.data(), stat.size()), 1);
        EXPECT_EQ(gui->goalsRedrawRequest, page == kGoalsPageGoals ? 1 : 0) << page;
    }
    // The screen is destroyed before the machines are, so the global must not point at it while
    // they close.
    TheGameScreenGui = nullptr;
}

}  // namespace
}  // namespace velmora
