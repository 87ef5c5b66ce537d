// The network game object on the in-process network: joining and leaving,
// refusing players beyond the game's maximum, the host's start, closing the
// session, and the start-of-battle ready check.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontend/front_end_state.h"
#include "host/net/session_providers.h"
#include "host/system/host_window.h"
#include "network/net_game_links.h"
#include "network/net_game_messages.h"
#include "network/net_game_players.h"
#include "network/file_transfer.h"
#include "network/net_game_start.h"
#include "network/net_id_counters.h"
#include "network/net_wait_pump.h"
#include "network/net_game_test_support.h"

namespace velmora::testing {
namespace {

// The exact count matters, so this also waits for a departed player to disappear. RefreshLocalRow
// looks the machine's own row up again; below zero it is not known yet.
bool RowsKnown(NetGame* g, int32_t count) {
    return g->session->Players().UsedCount() == count && g->RefreshLocalRow() >= 0;
}

TEST(NetGameTest, JoinsAreCountedAndShownOnEveryMachine) {
    NetGames net;
    NetGame* host = net.Add(true, "Ann", 4, true);
    ASSERT_NE(host, nullptr);
    NetGame* b = net.Add(false, "Bob", 4, true);
    NetGame* c = net.Add(false, "Cy", 4, true);
    ASSERT_TRUE(b && c);
    // Each machine has its own player table and fills it from messages, so the counts below hold
    // once all three have caught up.
    ASSERT_TRUE(net.PumpUntil([&] { return RowsKnown(host, 3) && RowsKnown(b, 3) && RowsKnown(c, 3); }));
    EXPECT_EQ(host->joinedCount, 3);
    EXPECT_EQ(b->joinedCount, 3);
    EXPECT_EQ(c->joinedCount, 3);
    EXPECT_TRUE(NetGames::ConsoleHas(host, "Velmora startup.\r\nServer started for 4 players.\r\n"));
    EXPECT_TRUE(NetGames::ConsoleHas(host, "\r\nAnn is the server.\r\n"));
    EXPECT_TRUE(NetGames::ConsoleHas(host, "\r\nBob joined the game as player 1.\r\n"));
    EXPECT_TRUE(NetGames::ConsoleHas(c, "\r\nCy joined the game as player 2.\r\n"));
    EXPECT_FALSE(NetGames::ConsoleHas(b, "Server started"));
    // With the console shown the host starts only when the game is full.
    EXPECT_EQ(host->waitState, 0);
    EXPECT_EQ(b->waitState, 0);
    // Slots: FindRowBySlot and GetSlotOfRow follow SetPlayerSlot.
    EXPECT_EQ(host->GetSlotOfRow(1), -1);
    EXPECT_EQ(host->SetPlayerSlot(1, 2), 1);
    EXPECT_EQ(host->FindRowBySlot(2), 1);
    EXPECT_EQ(host->GetSlotOfRow(1), 2);
    // Ann, Bob and Cy fill rows 0 to 2, so row 3 is empty; like row 7 it answers -1, the same as a
    // player without a slot.
    EXPECT_EQ(host->GetSlotOfRow(3), -1);
    EXPECT_EQ(host->GetSlotOfRow(7), -1);
    ASSERT_TRUE(net.PumpUntil([&] { return b->FindRowBySlot(2) == 1; }));
}

TEST(NetGameTest, AJoinerBeyondTheMaximumIsRefusedAndCountsNothingOnLeaving) {
    NetGames net;
    NetGame* host = net.Add(true, "Ann", 2);
    NetGame* b = net.Add(false, "Bob", 2);
    ASSERT_TRUE(host && b);
    ASSERT_TRUE(net.PumpUntil([&] { return RowsKnown(host, 2) && b->waitState == 1; }));
    EXPECT_EQ(host->joinedCount, 2);
    NetGame* c = net.Add(false, "Cy", 2);
    ASSERT_NE(c, nullptr);
    // The third machine gets into the session itself; the refusal comes from the host as a game
    // state.
    ASSERT_TRUE(net.PumpUntil([&] { return c->waitState == int32_t(kGameStateFull); }));
    // Read now, because the session is gone after CloseSession.
    const uint32_t cId = c->session->LocalId();
    EXPECT_TRUE(host->IsRefused(cId));
    EXPECT_EQ(host->joinedCount, 2);
    // Still refused later, and PollStart says full.
    net.PumpAll();
    EXPECT_EQ(c->PollStart(), int32_t(kGameStateFull));
    EXPECT_EQ(c->waitState, int32_t(kGameStateFull));
    // Leaving counts nothing down and takes it off the list.
    c->CloseSession(false);
    ASSERT_TRUE(net.PumpUntil([&] { return host->session->Players().UsedCount() == 2; }));
    // The refused player was never counted, so taking one off here would leave 1 for two players.
    EXPECT_EQ(host->joinedCount, 2);
    EXPECT_FALSE(host->IsRefused(cId));
}

TEST(NetGameTest, PollStartReportsStartedOnceTheLocalSlotIsKnown) {
    NetGames net;
    NetGame* host = net.Add(true, "Ann");
    NetGame* b = net.Add(false, "Bob");
    ASSERT_TRUE(host && b);
    ASSERT_TRUE(net.PumpUntil([&] { return b->waitState == 1 && RowsKnown(b, 2); }));
    EXPECT_EQ(b->PollStart(), 0);  // started, but no slot yet
    host->SetPlayerSlot(0, 0);
    host->SetPlayerSlot(1, 1);
    // Slots set on the host reach Bob over the network. With both the start and his own slot
    // known, PollStart answers 1 and his console is gone.
    ASSERT_TRUE(net.PumpUntil([&] { return b->GetSlotOfRow(1) == 1; }));
    EXPECT_EQ(b->PollStart(), 1);
    EXPECT_EQ(b->console, nullptr);
    EXPECT_EQ(host->PollStart(), 1);
}

// Counts calls of the leave routine in more than one test, so each clears it first.
int g_leaves = 0;

// The host says "starting" again at every later join; a client whose lobby
// already closed its console must not get one back, or a player leaving in
// the game is written into that console and never reaches the chat log.
TEST(NetGameTest, ALaterJoinLeavesAStartedClientWithoutConsole) {
    NetGames net;
    NetGame* host = net.Add(true, "Ann");
    NetGame* b = net.Add(false, "Bob");
    ASSERT_TRUE(host && b);
    ASSERT_TRUE(net.PumpUntil([&] {
        // PollStart is what takes the console away, so it has to run on each pass and not once
        // after the wait.
        b->PollStart();
        return RowsKnown(b, 2) && b->console == nullptr;
    }));
    NetGame* c = net.Add(false, "Cy");
    ASSERT_TRUE(c);
    ASSERT_TRUE(net.PumpUntil([&] { return RowsKnown(b, 3) && RowsKnown(c, 3); }));
    // Ten more passes give a late state message time to arrive; checking at once could miss a
    // console that comes back.
    for (int i = 0; i < 10; ++i) net.PumpAll();
    EXPECT_EQ(b->console, nullptr);
    ChatLines().clear();
    // Only the player is destroyed; the session is not closed, so what Bob sees is a player's
    // departure.
    c->session->Service()->DestroyPlayer(c->session->LocalId());
    EXPECT_TRUE(net.PumpUntil([&] { return NetGames::ChatHas("Cy has left the game."); }));
}

TEST(NetGameTest, TheHostLeavingMidGameEndsTheGameOnce) {
    NetGames net;
    NetGame* host = net.Add(true, "Ann");
    NetGame* b = net.Add(false, "Bob");
    ASSERT_TRUE(host && b);
    ASSERT_TRUE(net.PumpUntil([&] { return RowsKnown(b, 2); }));
    // In the game: no console window.
    delete b->console;
    b->console = nullptr;
    g_leaves = 0;
    b->SetGameParams(nullptr, nullptr, nullptr, [](void*) { ++g_leaves; });
    ChatLines().clear();
    // The host's player goes first (the table reports row 0 leaving), then
    // its session closes (the session is lost).
    host->session->Service()->DestroyPlayer(host->session->LocalId());
    ASSERT_TRUE(net.PumpUntil([&] { return b->gameOver != 0; }));
    host->CloseSession(false);
    // The passes let the lost session be reported too; the leave count must still be 1.
    for (int i = 0; i < 20; ++i) net.PumpAll();
    EXPECT_EQ(g_leaves, 1);
    EXPECT_TRUE(NetGames::ChatHas("Ann has left the game."));
    EXPECT_TRUE(NetGames::ChatHas("Server is down.  Game over, man,"));
    // The routines of the table reached directly count once too.
    PlayerRecord r;
    r.playerId = 77;
    ShowPlayerLeft(b, 0, r, "Ann");
    ShowSessionLost(b);
    EXPECT_EQ(g_leaves, 1);
}

std::vector<uint32_t> g_departed;

// The game frame purges a departed player's fortresses and moving objects
// by the owner its objects' network ids name: what the network game hands
// it must be that owner, for ids the player's own counters issued.
TEST(NetGameTest, APlayerWhoLeavesIsHandedToTheFrameAsTheOwnerItsObjectsIdsName) {
    NetGames net;
    NetGame* host = net.Add(true, "Ann");
    NetGame* b = net.Add(false, "Bob");
    NetGame* c = net.Add(false, "Cy");
    ASSERT_TRUE(host && b && c);
    ASSERT_TRUE(net.PumpUntil([&] { return RowsKnown(host, 3) && RowsKnown(b, 3) && RowsKnown(c, 3); }));
    const int32_t cRow = c->RefreshLocalRow();
    ASSERT_GT(cRow, 0);
    NetIdCounters counters;
    // Issued as Cy's machine would issue it, with the owner in the bits from NetOwnerShift up.
    // Cy's row is read on Cy's own machine, the routine runs on Ann's, so the two must agree on
    // the owner.
    const uint32_t cFortId = counters.Next(cRow);
    // In the game: no console window, and the frame's routines given.
    delete host->console;
    host->console = nullptr;
    g_departed.clear();
    NetGameSetGameParams(host, [](uint32_t owner) { g_departed.push_back(owner); return 1; }, [] { return 1; });
    c->CloseSession(false);
    ASSERT_TRUE(net.PumpUntil([&] { return !g_departed.empty(); }));
    ASSERT_EQ(g_departed.size(), 1u);
    EXPECT_EQ(cFortId >> NetOwnerShift, g_departed[0]);
    // An id issued for row 1 names another owner, so the match above is not one that any id would
    // give.
    EXPECT_NE(counters.Next(1) >> NetOwnerShift, g_departed[0]);
}

TEST(NetGameTest, ALeavingPlayerMarksOnlyARealScoreSlot) {
    NetGame game;
    ScoreScreen score;
    // A global that points at a local: it is set back to null before score goes out of scope.
    Score = &score;
    struct Case {
        uint32_t slot;
        int marked;  // record marked, -1 none
    } cases[] = {{0xFFFFFFFFu, -1}, {2, 2}, {4, -1}, {0, 0}};
    // Just slots 0 to 3 have a record, so 4 and 0xFFFFFFFF must mark nothing. The records are
    // cleared in each round, or a mark from the last case would still show.
    for (const Case& k : cases) {
        std::memset(score.records, 0, sizeof score.records);
        PlayerRecord r;
        r.playerId = 9;
        r.data0 = k.slot;
        game.console = new NetConsole;
        ShowPlayerLeft(&game, 2, r, "Cy");
        delete game.console;
        game.console = nullptr;
        for (int s = 0; s < 4; ++s) EXPECT_EQ(score.records[s][85], s == k.marked ? 0xFF : 0) << k.slot;
    }
    Score = nullptr;
}

// Wait services that close the console at the n-th pass (and count them).
class ClosingConsole final : public NetWaitServices {
public:
    explicit ClosingConsole(int at) : at_(at) {}
    bool DispatchPending(NetConsole* console) override {
        // Counts before it compares, so at = 5 closes in the fifth pass. Counting goes on
        // afterwards, which lets the test see whether the lobby stopped there.
        if (++passes == at_ && console) console->Close();
        return true;
    }
    int passes = 0;

private:
    int at_;
};

TEST(NetGameTest, ClosingTheConsoleDuringTheLobbyCancelsForEveryone) {
    NetGames net;
    NetGame* host = net.Add(true, "Ann", 4, true);
    NetGame* b = net.Add(false, "Bob", 4, true);
    ASSERT_TRUE(host && b);
    ASSERT_TRUE(net.PumpUntil([&] { return RowsKnown(b, 2); }));
    ClosingConsole closer(5);
    // Installed for the whole process, so it must be removed before closer is destroyed.
    SetNetWaitServices(&closer);
    int32_t world = 3, day = 1;
    EXPECT_EQ(LobbyWaitForPlayers(host, &world, &day), 0);
    SetNetWaitServices(nullptr);
    EXPECT_EQ(closer.passes, 5);
    EXPECT_EQ(host->console, nullptr);
    // The host has to tell the clients before it gives up, or Bob would go on waiting.
    ASSERT_TRUE(net.PumpUntil([&] { return b->waitState == int32_t(kGameStateCancelled); }));
    EXPECT_TRUE(NetGames::ConsoleHas(b, "\r\nServer has canceled game.\r\n"));
}

TEST(NetGameTest, AQuitRequestEndsTheLobbyAndReachesTheMainLoop) {
    NetGames net;
    NetGame* host = net.Add(true, "Ann", 4, true);
    ASSERT_NE(host, nullptr);
    HeadlessWindowSystem windows;
    SetWindowSystem(&windows);
    windows.PostQuitMessage(0);
    int32_t world = 1, day = 0;
    EXPECT_EQ(LobbyWaitForPlayers(host, &world, &day), 0);
    HostMessage m;
    // Ending the lobby must not swallow the quit: unless it is in the queue afterwards, the main
    // loop would go on running.
    ASSERT_TRUE(windows.PeekMessage(&m));
    EXPECT_EQ(m.message, kMsgQuit);
    SetWindowSystem(nullptr);
}

TEST(NetGameTest, TheLobbyHandsBackTheHostsWorldOnceStarted) {
    NetGames net;
    NetGame* host = net.Add(true, "Ann", 2, true);
    NetGame* b = net.Add(false, "Bob", 2, true);
    ASSERT_TRUE(host && b);
    // The host is full at two and starts; the client learns the world.
    int32_t world = 5, day = 0;
    EXPECT_EQ(LobbyWaitForPlayers(host, &world, &day), 1);
    EXPECT_TRUE(host->console == nullptr);
    // The world comes by message, so Bob enters the lobby wait once it is there.
    ASSERT_TRUE(net.PumpUntil([&] { return b->world.selected != 0 && b->waitState == 1; }));
    // -1 is neither expected value, so both must have been written from what the host sent: world
    // 5, day 0.
    int32_t bw = -1, bd = -1;
    EXPECT_EQ(LobbyWaitForPlayers(b, &bw, &bd), 1);
    EXPECT_EQ(bw, 5);
    EXPECT_EQ(bd, 0);
}

TEST(NetGameTest, CloseSessionReturnsAtOnceOrWaitsAtMostEightSeconds) {
    {
        NetGames net;
        NetGame* host = net.Add(true, "Ann");
        ASSERT_NE(host, nullptr);
        // The clock is manual, so a difference of 0 means that CloseSession never moved it on. A
        // host alone has nothing unacknowledged to wait for.
        const uint32_t t0 = net.clock.NowMs();
        host->CloseSession(true);
        EXPECT_EQ(net.clock.NowMs() - t0, 0u);
        EXPECT_EQ(host->session, nullptr);
    }
    {
        NetGames net;
        NetGame* host = net.Add(true, "Ann");
        NetGame* b = net.Add(false, "Bob");
        ASSERT_TRUE(host && b);
        ASSERT_TRUE(net.PumpUntil([&] { return RowsKnown(host, 2) && RowsKnown(b, 2); }));
        // Lets the traffic of joining settle, so that the message sent below is what stays
        // unacknowledged.
        for (int i = 0; i < 10; ++i) net.PumpAll();
        // A silent machine acknowledges nothing, so the host's message stays in the resend queue
        // and CloseSession waits out its limit.
        SessionServiceGoSilent(b->session->Service());
        ASSERT_EQ(SendGameState(host->session, OthersMask(host->session), 7), 1);
        NetPump(host->session);
        // Without a queued resend the close would return at once and prove nothing about the
        // limit.
        ASSERT_GT(host->session->QueuedResends(), 0u);
        const uint32_t t0 = net.clock.NowMs();
        host->CloseSession(true);
        const uint32_t waited = net.clock.NowMs() - t0;
        EXPECT_GE(waited, NetGame::kCloseWaitMs);
        EXPECT_LE(waited, NetGame::kCloseWaitMs + 100);
    }
}

int g_sounds = 0;

TEST(NetGameTest, TheReadyCheckStartsTheBattle250MsAfterTheLastRow) {
    NetGames net;
    NetGame* host = net.Add(true, "Ann");
    NetGame* b = net.Add(false, "Bob");
    ASSERT_TRUE(host && b);
    ASSERT_TRUE(net.PumpUntil([&] { return RowsKnown(host, 2) && RowsKnown(b, 2); }));
    g_sounds = 0;
    host->playSound = [](int32_t s) { g_sounds += s == NetGame::kReadySound; };
    host->ResetGameState();
    b->ResetGameState();
    EXPECT_EQ(NetHoldFlag, 1);
    ChatLines().clear();
    // 0 means carry on; the step answers 1 when the check is given up. The host announces itself
    // ready in its first call.
    EXPECT_EQ(NetGameStartStep(host), 0u);
    EXPECT_TRUE(host->readySent);
    EXPECT_EQ(host->allReadyDeadline, 0u);  // Bob not ready yet
    EXPECT_EQ(NetGameStartStep(b), 0u);
    ASSERT_TRUE(net.PumpUntil([&] { return host->allReadyDeadline != 0; }, 50, 1));
    EXPECT_TRUE(NetGames::ChatHas("Bob stands ready."));
    EXPECT_TRUE(NetGames::ChatHas("Ann stands ready."));
    EXPECT_EQ(g_sounds, 1);
    const uint32_t deadline = host->allReadyDeadline;
    // Not before the deadline.
    while (int32_t(net.clock.NowMs() - deadline) < -1) {
        // Signed subtraction keeps the comparison right across a wrap of the 32-bit clock. The
        // loop stops at deadline - 1, so its last step runs at deadline - 2 and must still leave
        // the phase active.
        EXPECT_EQ(NetGameStartStep(host), 0u);
        EXPECT_EQ(host->phaseActive, 1);
        net.clock.Advance(1);
    }
    net.clock.Set(deadline);
    EXPECT_EQ(NetGameStartStep(host), 0u);
    EXPECT_EQ(host->phaseActive, 0);
    // Bob's own step is not called again, so the end of his phase has to come from the host.
    ASSERT_TRUE(net.PumpUntil([&] { return b->phaseActive == 0; }));
    EXPECT_EQ(NetHoldFlag, 0);
    EXPECT_EQ(NetGameFocus(host)[1].active, 1);
    int prepared = 0;
    for (const auto& l : ChatLines()) prepared += l == "Prepare for battle!.";
    // Both machines run in this process and share one chat log, so the line is there twice.
    EXPECT_EQ(prepared, 2);
}

TEST(NetGameTest, SilentMachinesEndTheReadyCheck) {
    // Run from both sides, since the host and a client must each give up on a silent partner.
    for (const bool silentHost : {false, true}) {
        NetGames net;
        NetGame* host = net.Add(true, "Ann");
        NetGame* b = net.Add(false, "Bob");
        ASSERT_TRUE(host && b);
        ASSERT_TRUE(net.PumpUntil([&] { return RowsKnown(host, 2) && RowsKnown(b, 2); }));
        host->ResetGameState();
        b->ResetGameState();
        g_leaves = 0;
        NetGame* quiet = silentHost ? host : b;
        NetGame* loud = silentHost ? b : host;
        loud->SetGameParams(nullptr, nullptr, nullptr, [](void*) { ++g_leaves; });
        SessionServiceGoSilent(quiet->session->Service());
        uint32_t result = 0;
        uint32_t start = net.clock.NowMs();
        // 70 steps of 1000 ms go past the 60 s limit. The clock moves by whole seconds, so the end
        // is accepted up to 62 s.
        for (int i = 0; i < 70 && !result; ++i) {
            net.PumpAll(1000);
            result = NetGameStartStep(loud);
        }
        EXPECT_EQ(result, 1u) << silentHost;
        EXPECT_EQ(g_leaves, 1);
        const uint32_t took = net.clock.NowMs() - start;
        EXPECT_GE(took, 60000u);
        EXPECT_LE(took, 62000u);
    }
}

// Handles the message but does not implement FileTransferSender, so the wait finds a handler and
// still no sender.
class NoSender final : public NetMessageHandler {
public:
    int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t*, size_t) override { return 1; }
};

// A file transfer handler at message 50 that completes when told to.
class FakeSender final : public NetMessageHandler, public FileTransferSender {
public:
    int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t*, size_t) override { return 1; }
    int StartSend(const char* const*, int32_t, DoneRoutine done, void* context) override {
        // Stored before the call below: in mode 1 done runs while StartSend is still on the stack,
        // so the caller must be ready for completion before StartSend returns.
        done_ = done;
        context_ = context;
        if (mode == 1) done(context, 1);
        return 1;
    }
    void Complete(int ok) {
        if (done_) done_(context_, ok);
    }
    // Static, because the handler list creates the object and the test sets the mode beforehand.
    static inline int mode = 0;  // 1: completes at once
    static inline FakeSender* last = nullptr;

private:
    DoneRoutine done_ = nullptr;
    void* context_ = nullptr;
};

TEST(NetGameTest, SendFilesAndWaitStopsOnEveryWayOut) {
    struct Case {
        const char* name;
        int mode;
        FileWaitEnd end;
        int result;
    } cases[] = {
        {"done at once", 1, FileWaitEnd::kDone, 1},
        {"receiver leaves", 2, FileWaitEnd::kReceiverGone, 0},
        {"quit", 3, FileWaitEnd::kCancelled, 0},
        {"deadline", 4, FileWaitEnd::kDeadline, 0},
        {"receiver silent", 5, FileWaitEnd::kReceiverGone, 0},
        {"no sender", 6, FileWaitEnd::kNoSender, 0},
    };
    for (const Case& k : cases) {
        NetGames net;
        NetGame* host = net.Add(true, "Ann");
        NetGame* b = net.Add(false, "Bob");
        ASSERT_TRUE(host && b);
        ASSERT_TRUE(net.PumpUntil([&] { return RowsKnown(host, 2) && RowsKnown(b, 2); }));
        if (k.mode != 6) {
            // Adding the same key replaces the game's own transfer handler.
            host->session->Handlers().Add(GetWireType(kFileTransferIndex), [] {
                auto* s = new FakeSender;
                FakeSender::last = s;
                return static_cast<NetMessageHandler*>(s);
            });
        } else {
            // A handler at message 50 that cannot send files.
            host->session->Handlers().Add(GetWireType(kFileTransferIndex),
                                          [] { return static_cast<NetMessageHandler*>(new NoSender); });
        }
        // Outside mode 1 the sender never reports, so the wait can end just by the way out under
        // test.
        FakeSender::mode = k.mode == 1 ? 1 : 0;
        HeadlessWindowSystem windows;
        SetWindowSystem(&windows);
        if (k.mode == 2) b->CloseSession(false);
        if (k.mode == 3) windows.PostQuitMessage(0);
        if (k.mode == 5) SessionServiceGoSilent(b->session->Service());
        const char* files[] = {"CFD\\CFF0"};
        // Starts as kDone, so each failing case must write its own reason.
        FileWaitEnd why = FileWaitEnd::kDone;
        // 600000 ms is too long to be the cause in the other cases.
        const uint32_t deadline = k.mode == 4 ? 2000 : 600000;
        const uint32_t t0 = net.clock.NowMs();
        if (k.mode == 2) net.PumpUntil([&] { return host->session->Players().UsedCount() == 1; });
        EXPECT_EQ(SendFilesAndWait(host, files, 1, deadline, &why), k.result) << k.name;
        EXPECT_EQ(why, k.end) << k.name;
        if (k.mode == 4) {
            EXPECT_LE(net.clock.NowMs() - t0, 2100u);
        }
        if (k.mode == 3) {
            HostMessage m;
            ASSERT_TRUE(windows.PeekMessage(&m));
            EXPECT_EQ(m.message, kMsgQuit);
        }
        SetWindowSystem(nullptr);
    }
}

// With the game's own transfer handler, a file that cannot be read fails
// the wait at once: nothing was started that could ever report.
TEST(NetGameTest, SendFilesAndWaitThroughTheTransferHandlerFailsAtOnceForAFileItCannotRead) {
    NetGames net;
    NetGame* host = net.Add(true, "Ann");
    NetGame* b = net.Add(false, "Bob");
    ASSERT_TRUE(host && b);
    ASSERT_TRUE(net.PumpUntil([&] { return RowsKnown(host, 2) && RowsKnown(b, 2); }));
    ASSERT_NE(FindFileTransferHandler(host->session), nullptr);
    HeadlessWindowSystem windows;
    SetWindowSystem(&windows);
    const char* files[] = {"CFD\\CFF9 is not here"};
    FileWaitEnd why = FileWaitEnd::kDone;
    const uint32_t t0 = net.clock.NowMs();
    EXPECT_EQ(SendFilesAndWait(host, files, 1, 600000, &why), 0);
    // kFailed, not kNoSender: the handler is there and can send, but this file could not be
    // started.
    EXPECT_EQ(why, FileWaitEnd::kFailed);
    EXPECT_LT(net.clock.NowMs() - t0, 100u);
    // A transfer left behind would never finish, so none may be counted.
    EXPECT_EQ(FindFileTransferHandler(host->session)->TransferCount(), 0u);
    SetWindowSystem(nullptr);
}

TEST(NetGameTest, PlayerNameComesFromTheRegistryElseTheLogin) {
    NetGames net;
    char name[8];
    // Nothing was saved by this test yet, so the name may come from the login; it must not be
    // empty.
    LoadPlayerName(name, sizeof name);
    EXPECT_GT(std::strlen(name), 0u);
    SavePlayerName("Marguerite of the Long Name");
    LoadPlayerName(name, sizeof name);
    // Eight bytes hold seven characters and the terminator, so the saved name comes back cut after
    // Marguer.
    EXPECT_STREQ(name, "Marguer");
}

}  // namespace
}  // namespace velmora::testing
