// Games of one network session on machines in one process: a fortress
// destroyed in a three-machine game counts once on every machine's score,
// and a second game after the first one's teardown starts on what the
// session kept of the first (held removals, senders, ids) without touching
// the first game's freed fortresses.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_death.h"
#include "fort/fort_lists.h"
#include "fort_object_support.h"
#include "frontend/score_screen.h"
#include "game/session_pools.h"
#include "net_machines.h"
#include "network/net_game_object.h"
#include "network/net_object_map.h"
#include "network/net_object_registry.h"
#include "replication_support.h"
#include "support/fort/fort_game_fixture.h"

namespace velmora {
namespace {

using namespace velmora::test;

// A fortress as one machine holds it (its own or a copy).
struct Held {
    int machine;
    Fort* fort;
};

// The end of a game on one machine, as the game session's teardown does
// it: held fortress messages dropped, every fortress of the machine taken
// out of play without counting as a kill, then the session forgets the
// game's objects.
void EndGameOn(NetMachines& m, int machine, const std::vector<Held>& forts) {
    m.Use(machine);
    FlushPendingNetMessages(m.games[size_t(machine)], 0);
    for (const Held& h : forts) {
        if (h.machine != machine) continue;
        h.fort->countsAsKill = 0;
        h.fort->destructionWord = 0;
        ResetFort(h.fort);
    }
    ForgetNetGameObjects(m.games[size_t(machine)]);
}

// The fortresses the game session's removal pass after the ticks takes out
// on this machine (those whose removal is pending).
int RemovePendingOn(NetMachines& m, int machine, const std::vector<Held>& forts) {
    m.Use(machine);
    int removed = 0;
    for (const Held& h : forts) {
        if (h.machine != machine || !h.fort->pendingRemoval) continue;
        ResetFort(h.fort);
        ++removed;
    }
    return removed;
}

TEST(SessionGames, AFortressDestroyedInAThreeMachineGameCountsOnceOnEveryMachine) {
    FortGameFixture game;
    ObjectPools pools;
    ASSERT_TRUE(RegisterDesign("keep"));
    NetMachines m(3);
    ASSERT_TRUE(m.ready);
    for (int i = 0; i < 3; ++i) {
        for (int p = 0; p < 4; ++p) m.scores[size_t(i)]->records[p][kScoreTeamOffset] = uint8_t(p);
        m.Use(i);
        FlushPendingNetMessages(m.games[size_t(i)], 1);
    }
    // Slot 1's fortress on machine 1, destroyed by slot 2.
    m.Use(1);
    Fort* victim = InitFortOnCurrentMachine("keep", 420.0f, -260.0f, 2.2f, 1);
    ASSERT_NE(victim, nullptr);
    ASSERT_TRUE(m.Settle());
    std::vector<Held> forts{{1, victim}};
    for (int i : {0, 2}) {
        Fort* copy = NetGameRegistry(m.games[size_t(i)])->FindFort(victim->networkId);
        ASSERT_NE(copy, nullptr) << i;
        forts.push_back({i, copy});
    }

    m.Use(1);
    BeginFortDeath(victim, 2);
    for (int tick = 0; tick < 1000 && !victim->pendingRemoval; ++tick) RunFortDeath(victim);
    ASSERT_TRUE(victim->pendingRemoval);
    ASSERT_EQ(RemovePendingOn(m, 1, forts), 1);
    ASSERT_TRUE(m.Settle());
    // The owner's removal took the copies out of play on the other two.
    for (int i : {0, 2}) EXPECT_EQ(RemovePendingOn(m, i, forts), 1) << i;
    ASSERT_TRUE(m.Settle());

    for (int i = 0; i < 3; ++i) {
        const ScoreScreen* s = m.scores[size_t(i)];
        EXPECT_EQ(ScoreScreen::PlayerStat(s, 1, 6), 1) << "forts lost, machine " << i;
        EXPECT_EQ(ScoreScreen::PlayerStat(s, 2, 2), 1) << "enemy forts killed, machine " << i;
        EXPECT_EQ(ScoreScreen::TeamStat(s, 2, 1), 1) << "team kills, machine " << i;
        EXPECT_EQ(ScoreScreen::TeamStat(s, 1, 3), 0) << i;
    }
}

TEST(SessionGames, ASecondGameStartsCleanAfterTheFirstWasTornDownOneMachineAfterTheOther) {
    FortGameFixture game;
    ASSERT_TRUE(RegisterDesign("keep"));
    NetMachines m(2);
    ASSERT_TRUE(m.ready);

    // The first game: a fortress of each machine, and its copy on the other.
    for (int i = 0; i < 2; ++i) {
        m.Use(i);
        FlushPendingNetMessages(m.games[size_t(i)], 1);
    }
    m.Use(0);
    Fort* a = InitFortOnCurrentMachine("keep", 420.0f, -260.0f, 2.2f, 0);
    m.Use(1);
    Fort* b = InitFortOnCurrentMachine("keep", -380.0f, 510.0f, 4.0f, 1);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(m.Settle());
    Fort* aCopy = NetGameRegistry(m.games[1])->FindFort(a->networkId);
    Fort* bCopy = NetGameRegistry(m.games[0])->FindFort(b->networkId);
    ASSERT_TRUE(aCopy && bCopy);
    const uint32_t oldIds[2] = {a->networkId, b->networkId};
    const std::vector<Held> first{{0, a}, {0, bCopy}, {1, b}, {1, aCopy}};

    // Machine 0 leaves the first game; machine 1 ends it a little later,
    // and its fortress's removal reaches machine 0 after its teardown.
    EndGameOn(m, 0, first);
    ASSERT_TRUE(m.Settle());
    EndGameOn(m, 1, first);
    ASSERT_TRUE(m.Settle());
    for (int i = 0; i < 2; ++i) {
        for (uint32_t id : oldIds) {
            EXPECT_EQ(NetObjects(m.games[size_t(i)])->Lookup(id), nullptr) << i;
            EXPECT_EQ(NetGameRegistry(m.games[size_t(i)])->FindFort(id), nullptr) << i;
        }
        // The next game has its ready check again.
        EXPECT_EQ(m.games[size_t(i)]->phaseActive, 1) << i;
    }
    // The pool goes with the first game; the second game makes its own.
    DeleteFortArray(FortRegistry);
    DestroyGrowArrayHolder(&FortRegistry);
    TheFortList = FortList{};
    TheFortFreeList = FortList{};
    CreateFortPool();

    // The second game starts on both machines (the held removal of the
    // first game's fortress is replayed now) and plays.
    for (int i = 0; i < 2; ++i) {
        m.Use(i);
        FlushPendingNetMessages(m.games[size_t(i)], 1);
    }
    m.Use(0);
    Fort* c = InitFortOnCurrentMachine("keep", 300.0f, 200.0f, 1.0f, 0);
    m.Use(1);
    Fort* d = InitFortOnCurrentMachine("keep", -300.0f, -200.0f, 3.0f, 1);
    ASSERT_TRUE(c && d);
    ASSERT_TRUE(m.Settle());
    Fort* cCopy = NetGameRegistry(m.games[1])->FindFort(c->networkId);
    Fort* dCopy = NetGameRegistry(m.games[0])->FindFort(d->networkId);
    ASSERT_TRUE(cCopy && dCopy);
    m.Use(0);
    // Each grows hexes out from its keep's side, one beside the last.
    for (uint32_t k = 0; k < 6; ++k) c->SetFortHex(HexPos{19 + k % 3, 16 + k / 3}, 2, 0);
    m.Use(1);
    for (uint32_t k = 0; k < 4; ++k) d->SetFortHex(HexPos{14 - k, 17}, 3, 0);
    ASSERT_TRUE(m.Settle());
    EXPECT_TRUE(SameFort(*c, *cCopy));
    EXPECT_TRUE(SameFort(*d, *dCopy));
    EXPECT_FALSE(cCopy->pendingRemoval);
    EXPECT_FALSE(dCopy->pendingRemoval);
    EXPECT_EQ(NetObjects(m.games[0])->Lookup(d->networkId), dCopy);
}

}  // namespace
}  // namespace velmora
