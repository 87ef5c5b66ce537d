/*
 * Runs simulation frames on a manual clock and checks what they call, in what order, and what
 * state they leave. The fixture fills the global pools with three fortresses and two moving
 * objects for each of three lists; tests take from these under names that the call recorder puts
 * in its trace. The clock starts with nothing carried, so advancing it 32 ms owes one tick. The
 * game's globals point at members and locals of the test, so the clean-up empties them before the
 * next one.
 */
#include "game/simulation_frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frontend/front_end_state.h"
#include "game/app_state.h"
#include "platform/sound/sound_globals.h"
#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "game/call_recorder.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "gameui/gui_layout.h"
#include "network/net_game.h"
#include "platform/base/clock.h"
#include "script/script_vm.h"
#include "unit/moving_object.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/world_services.h"

namespace velmora {
namespace {

using Trace = std::vector<std::string>;

class SimulationFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&manual_);
        TheGameClock.Reset();
        TheGameClock.Rebase(0);
        TheGameClock.Step();  // pays what the rebase owes: 5 ticks, 26 ms carried
        // The 26 ms carried and these 6 make 32, one whole tick with a rest of 0, so each test can
        // count its ticks from the time it advances.
        manual_.Advance(6);
        TheGameClock.Step();  // nothing carried from here on
        // A flag left set would make the test's first frame rebase the clock and bring back the 5
        // ticks just paid.
        ClockResyncFlag = 0;
        for (int i = 0; i < 3; ++i) forts_.push_back(std::make_unique<Fort>(&TheFortList, &TheFortFreeList));
        for (int n = 0; n < 3; ++n)
            for (int i = 0; i < 2; ++i)
                objects_.push_back(std::make_unique<MovingObject>(&ActiveObjects[n], &FreeObjects[n]));
        CurrentPlayerView = &view_;
        MissionMachine = &mission_;
        recorder_.Name(&mission_, "mission");
        recorder_.Name(&view_, "view");
    }
    void TearDown() override {
        SimulationFrameTestCleanUp();
        SetClock(nullptr);
    }
    void SimulationFrameTestCleanUp() {
        // Empties the lists by dropping their links; the fortresses and objects themselves belong
        // to the fixture's vectors.
        TheFortList = FortList{};
        TheFortFreeList = FortList{};
        for (int n = 0; n < 3; ++n) ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
        CurrentPlayerView = nullptr;
        MissionMachine = nullptr;
        WorldStructures.clear();
        JumpGates.clear();
        StructureHealthRecords.clear();
        ConnectionLost = 0;
        DepartedPlayerCount = 0;
        // Only a game the test left open is closed here; closing takes the pointer's address and
        // leaves it null.
        if (TheNetGame) CloseNetGame(&TheNetGame);
        CurrentGameMusic = nullptr;
        // The music test hangs nodes from its own stack on these handles, so they must not outlive
        // it into another test.
        GameMusicA = GameMusicB = SoundHandle{};
        MenuTreeMoodState = 0;
        BuilderFlag = 0;
    }
    // Takes a fortress from the pool of three and names it for the trace. Fortresses join the list
    // at its end, so those taken as A, B, C are also updated in that order.
    Fort* InPlay(const char* name) {
        Fort* f = TakeFreeFort();
        recorder_.Name(f, name);
        return f;
    }
    // Takes an object from free list n, which holds two. It goes in at the head of the active
    // list, so the newest is updated first.
    MovingObject* Active(int n, const char* name) {
        MovingObject* o = ActivateMovingObject(n);
        recorder_.Name(o, name);
        return o;
    }

    ManualClock manual_{100000};
    test::CallRecorder recorder_;
    std::vector<std::unique_ptr<Fort>> forts_;
    std::vector<std::unique_ptr<MovingObject>> objects_;
    PlayerView view_;
    ScriptVM mission_;
};

TEST_F(SimulationFrameTest, TicksRunInTheirOrderThenThePerFrameWork) {
    Fort* a = InPlay("A");
    Fort* b = InPlay("B");
    Fort* c = InPlay("C");
    view_.Attach(a, true);
    // Drops the calls recorded while setting up but keeps the names, which the traces below still
    // need.
    recorder_.Clear();
    MovingObject* first = Active(0, "o1");
    MovingObject* second = Active(0, "o0");  // the head of list 0
    Active(2, "e");
    second->dead = 1;  // dies in the first tick, released at once
    (void)first;
    b->pendingRemoval = 1;  // removed after the ticks, mid-walk
    c->rebuildPending = 1;
    JumpGate gate;
    recorder_.Name(&gate, "gate");
    JumpGates.push_back(&gate);
    WorldStructure building(nullptr);
    recorder_.Name(&building, "building");
    WorldStructures.push_back(&building);
    StructureHealth health(nullptr, kIdentityMatrix4);
    recorder_.Name(&health, "health");
    StructureHealthRecords.push_back(&health);

    // 64 ms with nothing carried is exactly two ticks, hence the two tick traces.
    manual_.Advance(64);
    SimulationFrame(0);
    ASSERT_EQ(TheGameClock.ticks, 2u);
    // The mission script comes first, then the fortresses, the objects list by list, the view and
    // the collision checks. o0 precedes o1 because it was activated later. Its release falls in
    // the middle of the walk, and o1 must still be reached after it. The object in list 2 gets no
    // collision call against the fortresses.
    const Trace tick1 = {"RunScriptTick#mission", "UpdateFort#A", "UpdateFort#B", "UpdateFort#C",
                         "MovingObject::Update#o0", "MovingObject::UpdateLifetime#o0",
                         "MovingObject::CollideWithForts#o0", "MovingObject::Release#o0",
                         "MovingObject::Update#o1", "MovingObject::UpdateLifetime#o1",
                         "MovingObject::CollideWithForts#o1", "MovingObject::Update#e",
                         "MovingObject::UpdateLifetime#e", "PlayerView::Update#view", "CheckFortressCollisions",
                         "CheckFortressWorldCollisions"};
    // The same order without o0, which was released in the first tick. B is still updated, since
    // its pending removal waits until the ticks are over.
    const Trace tick2 = {"RunScriptTick#mission", "UpdateFort#A", "UpdateFort#B", "UpdateFort#C",
                         "MovingObject::Update#o1", "MovingObject::UpdateLifetime#o1",
                         "MovingObject::CollideWithForts#o1", "MovingObject::Update#e",
                         "MovingObject::UpdateLifetime#e", "PlayerView::Update#view", "CheckFortressCollisions",
                         "CheckFortressWorldCollisions"};
    // The hotkeys are handled once a frame, ahead of the first tick, however many ticks follow.
    Trace expected = {"HandleGameHotkeys"};
    expected.insert(expected.end(), tick1.begin(), tick1.end());
    expected.insert(expected.end(), tick2.begin(), tick2.end());
    // C's pending rebuild is done by its own tick, so the frame's rebuild
    // after the ticks finds nothing left to do.
    for (const char* s :
         {"WorldStructure::Update#building", "JumpGate::Update#gate", "StructureHealth::Update#health", "ResetFort#B"})
        expected.push_back(s);
    EXPECT_EQ(recorder_.calls, expected);
    // The index is left at the number of ticks run, not set back to 0 after the frame.
    EXPECT_EQ(TickIndex, 2u);
    EXPECT_EQ(CountForts(TheFortList), 2);
    EXPECT_EQ(TheFortList.first, a);
    // B was taken out from between its neighbours, so A must now link straight to C.
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->rebuildPending, 0u);
    // Matches the second tick alone, where o1 and e are left; both ticks together updated five
    // objects.
    EXPECT_EQ(ProcessedObjectCount, 2);
}

TEST_F(SimulationFrameTest, AHeldFrameAdvancesTheCounterButMovesNothing) {
    view_.Attach(InPlay("A"), true);
    recorder_.Clear();
    Active(0, "o");
    const uint32_t before = TheGameClock.tickCounter;
    manual_.Advance(96);
    SimulationFrame(1);
    // 96 ms are three ticks. The counter takes them all though no script, fortress or object runs,
    // and the view is updated once rather than three times.
    EXPECT_EQ(TheGameClock.tickCounter, before + 3);
    EXPECT_EQ(recorder_.calls, (Trace{"HandleGameHotkeys", "PlayerView::Update#view"}));
}

TEST_F(SimulationFrameTest, ALostConnectionHoldsTheFrameAndClosesTheNetworkGame) {
    TheNetGame = CreateNetGame();
    ConnectionLost = 1;
    manual_.Advance(32);
    // The frame is not asked to hold, and a tick is due, yet the lost connection alone keeps the
    // mission script from running.
    SimulationFrame(0);
    EXPECT_EQ(TheNetGame, nullptr);
    EXPECT_EQ(recorder_.Count("RunScriptTick#mission"), 0);
}

TEST_F(SimulationFrameTest, AResyncRebasesOnTheOffsetOnlyWithoutANetworkGame) {
    JumpGate gate;
    recorder_.Name(&gate, "gate");
    JumpGates.push_back(&gate);
    // A smoking structure and a health record with a fortress near.
    WorldStructure building(nullptr);
    WorldStructures.push_back(&building);
    StructureHealth health(nullptr, kIdentityMatrix4);
    StructureHealthRecords.push_back(&health);
    // Puts in times and flags as a running game would have them, so that both a reset and its
    // absence show in the values.
    auto midGame = [&] {
        building.smokeEnd = building.nextPuff = 5000;
        health.fortNear = 1, health.seedTimer = 0, health.nextEvent = 7000;
    };
    midGame();
    GameTimeOffset = 1000;
    ClockResyncFlag = 1;
    // The manual clock has not moved: the 5 ticks come from the rebase itself. It owes 186 ms,
    // which is 5 times 32 with 26 left, so the clock reads 1000 + 186.
    SimulationFrame(0);
    EXPECT_EQ(ClockResyncFlag, 0);
    EXPECT_EQ(TheGameClock.ticks, 5u);
    EXPECT_EQ(TheGameClock.rest, 26u);
    EXPECT_EQ(TheGameClock.now, 1186u);
    // The reset comes before even the hotkeys, so nothing in this frame works with times booked on
    // the old clock.
    EXPECT_EQ(recorder_.calls.front(), "JumpGate::ResetState#gate");
    EXPECT_EQ(building.smokeEnd, 0u);
    EXPECT_EQ(building.nextPuff, 0u);
    EXPECT_EQ(health.fortNear, 0u);
    EXPECT_EQ(health.seedTimer, 1u);
    EXPECT_EQ(health.nextEvent, 0u);
    // The first half cleared these values; they are set again so that the network half can show
    // them kept.
    midGame();

    recorder_.Clear();
    TheNetGame = CreateNetGame();
    const uint32_t now = TheGameClock.now;
    ClockResyncFlag = 1;
    manual_.Advance(32);
    // With a network game the flag is still cleared, but the clock only steps on. The 26 ms
    // carried and 32 new ones make 58: one tick, 26 carried again.
    SimulationFrame(0);
    EXPECT_EQ(ClockResyncFlag, 0);
    EXPECT_EQ(TheGameClock.now, now + 32);
    EXPECT_EQ(TheGameClock.ticks, 1u);
    EXPECT_EQ(recorder_.Count("JumpGate::ResetState#gate"), 0);
    EXPECT_EQ(building.smokeEnd, 5000u);
    EXPECT_EQ(health.fortNear, 1u);
}

// A stall (a frame 10 s late) runs the six catch-up ticks, and the game
// clock then reads only those ticks and the carried rest further: what
// counts game time keeps step with what the ticks move. A network game's
// clock keeps the whole stall (it keeps step with the other machines').
TEST_F(SimulationFrameTest, AStallsLostTimeIsLostToTheGameClockOutsideANetworkGame) {
    struct Case {
        bool network;
        uint32_t advanced;
    };
    // The two cases share one clock. The short frame at the end of the first uses up the carried
    // rest, so the second starts from the same state.
    for (const Case c : {Case{false, 6 * 32 + 16}, Case{true, 10000}}) {
        SCOPED_TRACE(c.network ? "a network game" : "alone");
        if (c.network) TheNetGame = CreateNetGame();
        const uint32_t before = TheGameClock.Now();
        const uint32_t counter = TheGameClock.tickCounter;
        // 10000 ms are 312 ticks and 16 ms. Only six ticks are run, so alone the clock moves 6 *
        // 32 + 16 = 208 ms, while a network game's moves the full 10000.
        manual_.Advance(10000);
        SimulationFrame(0);
        EXPECT_EQ(TheGameClock.ticks, 6u);
        EXPECT_EQ(TheGameClock.tickCounter - counter, 6u);
        EXPECT_EQ(TheGameClock.now - before, c.advanced);
        EXPECT_EQ(TheGameClock.Now() - before, c.advanced);
        // The next frame of 32 ms owes one tick, as after any frame.
        manual_.Advance(32 - 16);
        SimulationFrame(0);
        EXPECT_EQ(TheGameClock.ticks, 1u);
        if (TheNetGame) CloseNetGame(&TheNetGame);
    }
}

TEST_F(SimulationFrameTest, AResyncEndsAFreezeFirst) {
    TheGameClock.Freeze();
    manual_.Advance(5000);
    GameTimeOffset = 2000;
    ClockResyncFlag = 1;
    // The freeze count must drop to 0 or the clock would stand still. The 5000 ms spent frozen do
    // not show: the clock reads the offset plus the rebase's 186.
    SimulationFrame(0);
    EXPECT_EQ(TheGameClock.freezeCount, 0u);
    EXPECT_EQ(TheGameClock.now, 2186u);
    EXPECT_EQ(TheGameClock.ticks, 5u);
}

// The game time played in frames of at most half a second (a longer frame
// is a stall, whose lost time the game clock drops).
void Play(ManualClock& clock, uint32_t ms) {
    // Leaves 1 to 500 ms for the last frame: 10000 takes 19 turns and a final 500, and 5001 takes
    // ten turns and a final 1.
    for (; ms > 500; ms -= 500) {
        clock.Advance(500);
        SimulationFrame(0);
    }
    clock.Advance(ms);
    SimulationFrame(0);
}

TEST_F(SimulationFrameTest, TheMusicMoodChangesAtMostEveryTenSeconds) {
    // Hides the function of the same name to bind the fixture's clock, hence the qualified call
    // inside.
    auto Play = [this](uint32_t ms) { velmora::Play(manual_, ms); };
    SoundNode a, b;
    GameMusicA.node = &a;
    GameMusicB.node = &b;
    CurrentGameMusic = &GameMusicA;
    MusicMood = 1;
    // Starts the ten seconds now, so the first change is measured from here.
    MusicMoodTime = TheGameClock.now;
    view_.Attach(InPlay("A"), true);
    MenuTreeMoodState = 1;
    Play(10000);
    EXPECT_EQ(MusicMood, 1) << "exactly 10 s is not more than 10 s";
    // One more millisecond makes 10001, past the limit. Mood state 1 then gives mood 2 and the
    // second music handle.
    manual_.Advance(1);
    SimulationFrame(0);
    EXPECT_EQ(MusicMood, 2);
    EXPECT_EQ(CurrentGameMusic, &GameMusicB);
    const uint32_t changed = MusicMoodTime;
    EXPECT_EQ(changed, TheGameClock.now);
    MenuTreeMoodState = 0;
    Play(5000);
    EXPECT_EQ(MusicMood, 2) << "waits for 10 s after the last change";
    // 5000 and 5001 add up to 10001 since the last change, which is the time checked at the end.
    Play(5001);
    EXPECT_EQ(MusicMood, 1);
    EXPECT_EQ(CurrentGameMusic, &GameMusicA);
    EXPECT_EQ(MusicMoodTime, changed + 10001);
}

TEST_F(SimulationFrameTest, TheMoodStaysWithoutAFollowedFortressOrInTheBuilder) {
    MusicMood = 1;
    MusicMoodTime = TheGameClock.now;
    MenuTreeMoodState = 1;
    manual_.Advance(20000);
    SimulationFrame(0);
    EXPECT_EQ(MusicMood, 1);
    view_.Attach(InPlay("A"), true);
    BuilderFlag = 1;
    manual_.Advance(20000);
    SimulationFrame(0);
    EXPECT_EQ(MusicMood, 1);
}

TEST_F(SimulationFrameTest, DepartedPlayersLoseTheirObjectsAndFortresses) {
    TheNetGame = CreateNetGame();
    Fort* mine = InPlay("mine");
    Fort* theirs = InPlay("theirs");
    mine->networkId = 1u << NetOwnerShift;
    // The owner's number sits above the shift and the object's own number below it, so this is
    // number 5 of player 2. The purge has to compare the upper part only.
    theirs->networkId = (2u << NetOwnerShift) | 5;
    MovingObject* o1 = Active(1, "keep");
    MovingObject* o2 = Active(1, "gone");
    o1->networkId = 1u << NetOwnerShift;
    o2->networkId = 2u << NetOwnerShift;
    DepartedPlayers[0] = 2;
    DepartedPlayerCount = 1;
    PurgeDepartedPlayers();
    EXPECT_EQ(DepartedPlayerCount, 0);
    EXPECT_EQ(CountForts(TheFortList), 1);
    EXPECT_EQ(TheFortList.first, mine);
    // The fortress may still be read after its removal because the fixture owns it. The cleared
    // mark keeps it from counting as a kill.
    EXPECT_EQ(theirs->countsAsKill, 0u);
    EXPECT_EQ(ActiveObjects[1].head, o1);
    // The departed player's object was the head of this list, so the one kept must become the head
    // and also its end.
    EXPECT_EQ(o1->next, nullptr);
}

// A player killed mid-game (his machine gone) had a fortress still flying:
// every machine takes it out, and every machine's score counts it lost and
// his goals and win not achieved. Nobody brought it down: no kill is
// booked, for anyone. A fortress of his that fell earlier was booked then
// and is not counted again.
TEST_F(SimulationFrameTest, ADepartedPlayersFortressStillFlyingCountsAsLostAndHisGoalsAsNotAchieved) {
    TheNetGame = CreateNetGame();
    ScoreScreen score;
    Score = &score;
    Fort* mine = InPlay("mine");
    Fort* theirs = InPlay("theirs");
    mine->networkId = 1u << NetOwnerShift;
    mine->ownId = 1;
    theirs->networkId = (2u << NetOwnerShift) | 5;
    theirs->ownId = 2;
    // Both slots start alike, so slot 1, whose player stays, shows that the purge touches only the
    // departed player's score.
    for (const int slot : {1, 2}) {
        ScoreScreen::StorePlayerStat(&score, slot, 14, 50);  // the fortress kept
        ScoreScreen::StorePlayerStat(&score, slot, 13, 100);
        ScoreScreen::StorePlayerStat(&score, slot, 4, 3);    // units lost before
    }
    ScoreScreen::StorePlayerStat(&score, 2, 16, 1);
    DepartedPlayers[0] = 2;
    DepartedPlayerCount = 1;
    PurgeDepartedPlayers();
    // The score screen is a local of this test, so the global must let go of it before the test
    // returns.
    Score = nullptr;
    EXPECT_EQ(CountForts(TheFortList), 1);
    struct Want {
        int slot, field, value;
    };
    // Slot 2 gains one in field 6 and loses fields 13, 14 and 16, while the 3 booked earlier in
    // field 4 stays. Field 2 stays 0 for both players.
    const Want wants[] = {{2, 6, 1},  {2, 13, 0}, {2, 14, 0}, {2, 15, 0}, {2, 16, 0}, {2, 4, 3},
                          {1, 6, 0},  {1, 13, 100}, {1, 14, 50}, {1, 2, 0}, {2, 2, 0}, {1, 4, 3}};
    for (const Want& w : wants)
        EXPECT_EQ(ScoreScreen::PlayerStat(&score, w.slot, w.field), w.value) << "slot " << w.slot << " field " << w.field;
    for (int team = 0; team < kScoreTeamCount; ++team)
        for (int field = 0; field < 4; ++field) EXPECT_EQ(ScoreScreen::TeamStat(&score, team, field), 0);
}

TEST_F(SimulationFrameTest, SyncRestartsReplicatedTimersOnlyInANetworkGame) {
    MovingObject* o = Active(0, "o");
    o->hasNetworkRecord = 1;
    o->timer.next = 5;
    // Without a network game the call leaves the timer at 5; with one, the object marked as having
    // a network record gets the time passed in.
    SyncAllToNetwork(777);
    EXPECT_EQ(o->timer.next, 5u);
    TheNetGame = CreateNetGame();
    SyncAllToNetwork(777);
    EXPECT_EQ(o->timer.next, 777u);
}

}  // namespace
}  // namespace velmora
