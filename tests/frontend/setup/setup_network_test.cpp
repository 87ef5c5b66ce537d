// Two set-up screens on the in-process network (one ManualClock, sessions
// drained inline): the host's accept routine gives the joining player a
// slot, the client follows the host's choices, each sees the other's slot
// block and text, the host's computer and closed slots reach the client,
// a joiner the host refuses sees why and is not announced as leaving, the
// host's leaving sends the client back, a player's leaving frees his slot
// on every machine and stops the host's start, and a player joins a slot the
// host opened although the mission has no fortress for it, and the set-up
// the score screen reopens for the session's next game keeps the slot the
// host closed ready.
#include <cstring>
#include <functional>

#include "frontend/connection_screen.h"
#include "frontend/score/score_screen_services.h"
#include "frontend/setup/setup_checks.h"
#include "frontend/setup/setup_fixture.h"
#include "frontend/setup/setup_layout.h"
#include "frontend/setup/setup_network.h"
#include "frontend/setup/start_game_from_setup.h"
#include "frontend/shell_state.h"
#include "gui/dialog/modal_box.h"
#include "network/net_game_test_support.h"
#include "network/net_game_messages.h"
#include "network/net_session.h"

namespace velmora {
namespace {

using namespace test;
using velmora::testing::NetGames;
using velmora::testing::ScriptedConnection;

class SetupNetworkTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        ThreeMissions("multi");
        ShellScreenId = kShellSetup;
    }
    void TearDown() override {
        for (auto* s : {&host_, &client_, &third_, &fourth_}) {
            TheSetupScreen = nullptr;
            TheNetGame = s->game;
            delete s->screen;
            s->screen = nullptr;
        }
        TheNetGame = nullptr;
        games_.reset();
        SetupTest::TearDown();
    }
    struct Machine {
        NetGame* game = nullptr;
        SetupScreen* screen = nullptr;
    };
    // One frame of a machine's screen with its globals.
    void Frame(Machine& m) {
        TheNetGame = m.game;
        TheSetupScreen = m.screen;
        m.screen->Frame();
        TheSetupScreen = nullptr;
    }
    void Round() {
        for (Machine* m : {&host_, &client_, &third_, &fourth_})
            if (m->screen) Frame(*m);
        games_->PumpAll();
    }
    template <class Done>
    bool RoundsUntil(Done done, int rounds = 100) {
        for (int i = 0; i < rounds; ++i) {
            if (done()) return true;
            Round();
        }
        return done();
    }
    // The host's game on slot 0 and its set-up screen, a dozen frames in.
    void OpenHost() {
        host_.game = games_->Add(true, "Host");
        ASSERT_NE(host_.game, nullptr);
        host_.game->SetPlayerSlot(0, 0);
        host_.screen = new SetupScreen(0, true);
        for (int i = 0; i < 12; ++i) Frame(host_);
    }
    // A client joins the host's game and is given slot 1: its row.
    void JoinClient(int32_t* row) {
        client_.game = games_->Add(false, "Client");
        ASSERT_NE(client_.game, nullptr);
        ASSERT_TRUE(RoundsUntil([&] {
            *row = client_.game->RefreshLocalRow();
            return *row > 0 && client_.game->GetSlotOfRow(*row) == 1;
        }));
    }

    std::unique_ptr<NetGames> games_ = std::make_unique<NetGames>();
    Machine host_, client_, third_, fourth_;
};

TEST_F(SetupNetworkTest, TheClientFollowsTheHostAndEachSeesTheOthersSlotAndText) {
    ASSERT_NO_FATAL_FAILURE(OpenHost());
    ASSERT_EQ(host_.screen->state, kSetupRunning);
    EXPECT_STREQ(host_.screen->slots[0].name, "Host");  // the registry's name

    int32_t clientRow = -1;
    ASSERT_NO_FATAL_FAILURE(JoinClient(&clientRow));
    TheNetGame = client_.game;
    client_.screen = new SetupScreen(clientRow, true);
    ASSERT_EQ(client_.screen->localSlot, 1);
    for (int i = 0; i < 12; ++i) Frame(client_);
    EXPECT_STREQ(client_.screen->slots[1].name, "Client");
    std::strcpy(client_.screen->slots[1].chat, "hello\x01" "from slot one\x01");

    // The host picks the third mission and level 4 through its pick lists.
    TheNetGame = host_.game;
    TheSetupScreen = host_.screen;
    SetupClick(host_.screen, 60, 416);  // Mission
    ASSERT_TRUE(host_.screen->pick.open);
    ChoosePickEntry(host_.screen, 2);
    host_.screen->objectiveLevel = 4;
    TheSetupScreen = nullptr;

    ASSERT_TRUE(RoundsUntil([&] {
        return client_.screen->selectedMission[0] == 2 && std::strcmp(host_.screen->slots[1].name, "Client") == 0 &&
               std::strcmp(client_.screen->slots[0].name, "Host") == 0 && host_.screen->slots[1].chat[0] != 0;
    }));
    EXPECT_EQ(client_.screen->objectiveLevel, 4u);
    EXPECT_EQ(client_.screen->slots[2].team, -1);  // the third mission fixes slot 2 on both
    EXPECT_EQ(host_.screen->slots[2].team, -1);
    EXPECT_STREQ(host_.screen->slots[1].chat, "hello\x01" "from slot one\x01");
    EXPECT_EQ(host_.screen->slots[1].present, 1);
    // The host leaves: the client goes back too.
    host_.screen->state = kSetupLeaving;
    ASSERT_TRUE(RoundsUntil([&] { return client_.screen->state != kSetupRunning; }, 20));
    EXPECT_EQ(ShellScreenId, kShellMainMenu);
}

// Every machine builds its line-up from its own slots: a slot no player
// holds must look on the client as it does on the host.
TEST_F(SetupNetworkTest, TheHostsComputerAndClosedSlotsReachTheClientAndFollowItsChanges) {
    ASSERT_NO_FATAL_FAILURE(OpenHost());
    int32_t clientRow = -1;
    ASSERT_NO_FATAL_FAILURE(JoinClient(&clientRow));
    TheNetGame = client_.game;
    client_.screen = new SetupScreen(clientRow, true);
    ASSERT_TRUE(RoundsUntil([&] { return client_.screen->state == kSetupRunning && client_.screen->choiceTaken; }));

    // The host's clicks: slot 2 a computer, slot 3 closed.
    auto pick = [&](SetupControl control, int32_t slot, int32_t entry) {
        TheNetGame = host_.game;
        TheSetupScreen = host_.screen;
        const DisplayRect r = SetupControlRect(control, slot);
        SetupClick(host_.screen, r.left + 2, r.top + 2);
        ASSERT_TRUE(host_.screen->pick.open) << control << " of slot " << slot;
        ChoosePickEntry(host_.screen, entry);
        TheSetupScreen = nullptr;
    };
    pick(kControlPlayerType, 2, int32_t(kSetupComputer));
    pick(kControlPlayerType, 3, int32_t(kSetupClosed));
    auto same = [&](int32_t k) {
        uint8_t a[kSetupBlockBytes], b[kSetupBlockBytes];
        BuildSetupBlock(host_.screen, k, a);
        BuildSetupBlock(client_.screen, k, b);
        return std::memcmp(a, b, sizeof a) == 0;
    };
    ASSERT_TRUE(RoundsUntil([&] { return client_.screen->slots[2].type == kSetupComputer && same(2) && same(3); }));
    EXPECT_EQ(client_.screen->slots[2].team, host_.screen->slots[2].team);
    EXPECT_STREQ(client_.screen->slots[2].name, "Computer");
    EXPECT_EQ(client_.screen->slots[2].ready, 1);
    EXPECT_EQ(client_.screen->slots[3].type, kSetupClosed);
    EXPECT_STREQ(client_.screen->slots[3].name, "Closed");
    EXPECT_EQ(client_.screen->slots[3].team, host_.screen->slots[3].team);
    // The client's own slot stays its own; the host's slot goes by the
    // host's player block.
    EXPECT_EQ(client_.screen->localSlot, 1);
    EXPECT_STREQ(client_.screen->slots[1].name, "Client");
    EXPECT_STREQ(client_.screen->slots[0].name, "Host");

    // Opened again for a person: the client shows it waiting.
    pick(kControlPlayerType, 3, int32_t(kSetupPerson));
    ASSERT_TRUE(RoundsUntil([&] { return client_.screen->slots[3].type == kSetupPerson && same(3); }));
    EXPECT_STREQ(client_.screen->slots[3].name, "Waiting...");
    EXPECT_EQ(client_.screen->slots[3].ready, 0);
    EXPECT_TRUE(same(2));
}

TEST_F(SetupNetworkTest, AJoinWithoutAFreePersonSlotIsRefusedAndALeaveWithoutASlotIsIgnored) {
    host_.game = games_->Add(true, "Host");
    ASSERT_NE(host_.game, nullptr);
    host_.screen = new SetupScreen(0, true);
    for (int i = 0; i < 12; ++i) Frame(host_);
    for (int k = 1; k < 4; ++k) host_.screen->slots[k].type = kSetupClosed;
    Frame(host_);
    EXPECT_EQ(SetupAcceptPlayer(host_.screen, 2, "Late"), 0);
    host_.screen->slots[3].type = kSetupPerson;
    Frame(host_);
    TheNetGame = host_.game;
    EXPECT_EQ(SetupAcceptPlayer(host_.screen, 2, "Late"), 1);
    // A leave while no slot has lost its player changes no slot.
    const SetupSlotState before = host_.screen->slots[1];
    SetupPlayerLeft(host_.screen, "Nobody");
    EXPECT_EQ(host_.screen->slots[1].type, before.type);
    EXPECT_STREQ(BoxText().c_str(), "Nobody has left the game.");
}

// A third machine comes through the connection screen while the host has
// no free person slot: the host refuses it, its own screen says why, and
// when it goes nobody is told that a player left (it never was one), on
// the host or on the client that took it in.
NetGames* g_games = nullptr;
ScriptedConnection* g_late = nullptr;
std::function<void()> g_othersRound;

TEST_F(SetupNetworkTest, AJoinerTheHostRefusesSeesWhyAndIsNotAnnouncedAsLeaving) {
    ASSERT_NO_FATAL_FAILURE(OpenHost());
    for (int k = 2; k < 4; ++k) host_.screen->slots[k].type = kSetupClosed;
    Frame(host_);
    int32_t clientRow = -1;
    ASSERT_NO_FATAL_FAILURE(JoinClient(&clientRow));
    TheNetGame = client_.game;
    client_.screen = new SetupScreen(clientRow, true);
    for (int i = 0; i < 12; ++i) Frame(client_);
    ASSERT_TRUE(RoundsUntil([&] { return std::strcmp(host_.screen->slots[1].name, "Client") == 0; }));
    DeleteModalBox();
    const int32_t hostCount = host_.game->joinedCount, clientCount = client_.game->joinedCount;

    // The connection screen of the third machine: its own box, the rest of
    // the display left out; the other machines run beside its wait.
    ScriptedConnection late(false, "Late");
    g_games = games_.get();
    g_late = &late;
    g_othersRound = [this] { Round(); };
    ConnectionScreenServices s = DefaultConnectionScreenServices();
    s.clear = [](bool) { return true; };
    s.present = [] {};
    s.prepareDesktop = [] {};
    s.restoreDisplay = [] {};
    s.showMainMenu = [] {};
    s.makeGame = [] {
        auto* game = new NetGame;
        game->runner = g_late;
        return game;
    };
    s.startGame = [](NetGame* game) { return game->Start(0, nullptr, true, &g_games->clock, 4, false, nullptr); };
    s.pollStart = [](NetGame* game) {
        g_othersRound();
        TheNetGame = game;
        return game->PollStart();
    };
    TheConnectionScreenServices = s;
    ShellScreenId = kShellConnection;
    ReplaceConnectionScreen();
    for (int i = 0; i < 8 && ShellScreenId == kShellConnection; ++i) ConnectionScreenFrame();
    TheConnectionScreenServices = DefaultConnectionScreenServices();
    g_othersRound = nullptr;
    DeleteConnectionScreen();
    EXPECT_EQ(ShellScreenId, kShellMainMenu);
    EXPECT_EQ(TheNetGame, nullptr);
    EXPECT_EQ(BoxText(), "Server is full.");

    // Its leaving reaches the others; a box of theirs would replace its.
    for (int i = 0; i < 10; ++i) Round();
    EXPECT_EQ(BoxText(), "Server is full.");
    EXPECT_EQ(client_.game->joinedCount, clientCount);
    EXPECT_EQ(host_.game->joinedCount, hostCount);
    EXPECT_STREQ(client_.screen->slots[1].name, "Client");
    EXPECT_STREQ(host_.screen->slots[1].name, "Client");
}

// The link speed the host's service reports decides how many may join: below
// 20,001 bytes a second (a modem) the host's set-up closes slots 2 and 3,
// so a third machine is turned away until the host opens a slot for it;
// at the service's own speed every slot waits for a player.
TEST_F(SetupNetworkTest, ASlowLinkClosesTheLastTwoSlotsUntilTheHostOpensOne) {
    struct Case {
        const char* what;
        uint32_t hundredBaud;  // 0: the service's own figure
        bool slowLink;
    };
    for (const Case& c : {Case{"28,800 baud", 288, true}, Case{"160,000 baud: 20,000 bytes", 1600, true},
                          Case{"160,100 baud: 20,012 bytes", 1601, false}, Case{"the service's speed", 0, false}}) {
        SCOPED_TRACE(c.what);
        games_.reset();  // its end puts back the service settings
        games_ = std::make_unique<NetGames>();
        host_ = client_ = third_ = Machine{};
        NetServiceConfig config = GetNetServiceConfig();
        config.hundredBaud = c.hundredBaud;
        SetNetServiceConfig(config);
        host_.game = games_->Add(true, "Host");
        ASSERT_NE(host_.game, nullptr);
        EXPECT_EQ(SetupLinkIsSlow(host_.game), c.slowLink);
        host_.game->SetPlayerSlot(0, 0);
        host_.screen = new SetupScreen(0, true);
        for (int i = 0; i < 12; ++i) Frame(host_);
        for (int k = 1; k < 4; ++k) {
            const bool closed = c.slowLink && k >= 2;
            EXPECT_EQ(host_.screen->slots[k].type, closed ? kSetupClosed : kSetupPerson) << k;
            EXPECT_STREQ(host_.screen->slots[k].name, closed ? "Closed" : "Waiting...") << k;
        }
        if (c.slowLink) {
            // The host opens slot 2 through its player-type list.
            TheNetGame = host_.game;
            TheSetupScreen = host_.screen;
            const DisplayRect r = SetupControlRect(kControlPlayerType, 2);
            SetupClick(host_.screen, r.left + 2, r.top + 2);
            ASSERT_TRUE(host_.screen->pick.open);
            ChoosePickEntry(host_.screen, int32_t(kSetupPerson));
            TheSetupScreen = nullptr;
            Frame(host_);
            EXPECT_EQ(host_.screen->slots[2].type, kSetupPerson);
            EXPECT_EQ(host_.screen->slots[3].type, kSetupClosed);
        }
        // Two machines join, into slots 1 and 2.
        for (Machine* m : {&client_, &third_}) {
            const int32_t slot = m == &client_ ? 1 : 2;
            m->game = games_->Add(false, m == &client_ ? "Client" : "Third");
            ASSERT_NE(m->game, nullptr);
            ASSERT_TRUE(RoundsUntil([&] {
                const int32_t row = m->game->RefreshLocalRow();
                return row > 0 && m->game->GetSlotOfRow(row) == slot;
            })) << slot;
            EXPECT_NE(m->game->waitState, int32_t(kGameStateFull)) << slot;
        }
        for (Machine* m : {&host_, &client_, &third_}) {
            TheSetupScreen = nullptr;
            TheNetGame = m->game;
            delete m->screen;
            m->screen = nullptr;
        }
        TheNetGame = nullptr;
    }
}

// A mission for three: slot 3 has no fortress, so the mission closes it. The
// host opens it for a person; a fourth machine joins into it and keeps it,
// under its own name, on every machine.
TEST_F(SetupNetworkTest, AFourthPlayerTakesTheSlotTheHostOpened) {
    MissionListEntryDesc three;
    three.name = "Three Way";
    three.number = 31.0f;
    for (int k = 0; k < 3; ++k) three.forts[k] = "keep" + std::to_string(k) + ".for";
    Valley("greyvale", "multi", {three});

    ASSERT_NO_FATAL_FAILURE(OpenHost());
    ASSERT_EQ(host_.screen->slots[3].type, kSetupClosed);
    // The host opens slot 3 through its player-type list.
    TheNetGame = host_.game;
    TheSetupScreen = host_.screen;
    const DisplayRect r = SetupControlRect(kControlPlayerType, 3);
    SetupClick(host_.screen, r.left + 2, r.top + 2);
    ASSERT_TRUE(host_.screen->pick.open);
    ChoosePickEntry(host_.screen, int32_t(kSetupPerson));
    TheSetupScreen = nullptr;
    ASSERT_EQ(host_.screen->slots[3].type, kSetupPerson);

    // Three machines join one after another (each screen opens before the
    // next machine stores its name in the shared registry).
    struct Joiner {
        Machine* machine;
        const char* name;
        int32_t slot;
    };
    for (const Joiner& j : {Joiner{&client_, "Client", 1}, Joiner{&third_, "Third", 2}, Joiner{&fourth_, "Fourth", 3}}) {
        j.machine->game = games_->Add(false, j.name);
        ASSERT_NE(j.machine->game, nullptr) << j.name;
        int32_t row = -1;
        ASSERT_TRUE(RoundsUntil([&] {
            row = j.machine->game->RefreshLocalRow();
            return row > 0 && j.machine->game->GetSlotOfRow(row) == j.slot;
        })) << j.name;
        TheNetGame = j.machine->game;
        j.machine->screen = new SetupScreen(row, true);
        ASSERT_EQ(j.machine->screen->localSlot, j.slot);
        ASSERT_TRUE(RoundsUntil([&] {
            return j.machine->screen->state == kSetupRunning && j.machine->screen->choiceTaken;
        })) << j.name;
    }
    const char* const names[4] = {"Host", "Client", "Third", "Fourth"};
    Machine* const all[4] = {&host_, &client_, &third_, &fourth_};
    auto settled = [&] {
        for (Machine* m : all)
            for (int k = 0; k < 4; ++k)
                if (!m->screen || m->screen->slots[k].type != kSetupPerson ||
                    std::strcmp(m->screen->slots[k].name, names[k]) != 0)
                    return false;
        return true;
    };
    ASSERT_TRUE(RoundsUntil(settled, 200));
    for (int i = 0; i < 20; ++i) Round();  // and it stays so
    EXPECT_TRUE(settled());
    for (Machine* m : all) {
        EXPECT_EQ(m->screen->state, kSetupRunning);
        // Every machine's session still holds the fourth player in slot 3.
        const int32_t row = m->game->FindRowBySlot(3);
        ASSERT_GE(row, 0);
        EXPECT_STREQ(m->game->session->Players().Row(row).name, "Fourth");
    }
    // Its slot has no fortress of the mission; it is not ready, so the
    // player chooses one.
    EXPECT_EQ(fourth_.screen->chosen[3].kind, kSetupClassNone);
    EXPECT_EQ(fourth_.screen->slots[3].ready, 0);
    EXPECT_EQ(host_.screen->slots[3].ready, 0);
    EXPECT_EQ(BoxText(), "");
}

// Two players join; the first leaves the set-up. On the host and on the
// other client his slot waits again under "Waiting..." (the left routine
// runs once the session's table no longer holds him), and the host's
// "Play Game" is refused while the person slot is empty.
TEST_F(SetupNetworkTest, APlayerWhoLeavesFreesHisSlotOnEveryMachineAndTheHostCannotStartWithoutHim) {
    ASSERT_NO_FATAL_FAILURE(OpenHost());
    ASSERT_EQ(host_.screen->slots[1].type, kSetupPerson);
    ASSERT_EQ(host_.screen->slots[2].type, kSetupPerson);
    struct Joiner {
        Machine* machine;
        const char* name;
        int32_t slot;
    };
    for (const Joiner& j : {Joiner{&client_, "Leaver", 1}, Joiner{&third_, "Stayer", 2}}) {
        j.machine->game = games_->Add(false, j.name);
        ASSERT_NE(j.machine->game, nullptr) << j.name;
        int32_t row = -1;
        ASSERT_TRUE(RoundsUntil([&] {
            row = j.machine->game->RefreshLocalRow();
            return row > 0 && j.machine->game->GetSlotOfRow(row) == j.slot;
        })) << j.name;
        TheNetGame = j.machine->game;
        j.machine->screen = new SetupScreen(row, true);
        ASSERT_TRUE(RoundsUntil([&] {
            return j.machine->screen->state == kSetupRunning && j.machine->screen->choiceTaken;
        })) << j.name;
    }
    ASSERT_TRUE(RoundsUntil([&] {
        return std::strcmp(host_.screen->slots[1].name, "Leaver") == 0 &&
               std::strcmp(third_.screen->slots[1].name, "Leaver") == 0 &&
               std::strcmp(host_.screen->slots[2].name, "Stayer") == 0 && host_.screen->slots[1].present == 1;
    }));
    DeleteModalBox();

    // The first joiner leaves: his screen goes, his session closes.
    TheNetGame = client_.game;
    delete client_.screen;
    client_.screen = nullptr;
    client_.game->CloseSession(false);
    TheNetGame = nullptr;
    ASSERT_TRUE(RoundsUntil([&] { return host_.game->FindRowBySlot(1) < 0 && third_.game->FindRowBySlot(1) < 0; }));
    for (int i = 0; i < 10; ++i) Round();
    EXPECT_EQ(BoxText(), "Leaver has left the game.");
    for (Machine* m : {&host_, &third_}) {
        EXPECT_STREQ(m->screen->slots[1].name, "Waiting...");
        EXPECT_EQ(m->screen->slots[1].present, 0);
        EXPECT_EQ(m->screen->slots[1].ready, 0);
        EXPECT_STREQ(m->screen->slots[2].name, "Stayer");
    }
    EXPECT_EQ(host_.screen->slots[2].present, 1);

    // Every other slot ready: the empty person slot still stops the start.
    DeleteModalBox();
    host_.screen->slots[2].ready = 1;
    host_.screen->slots[3].type = kSetupClosed;
    host_.screen->slots[3].ready = 1;
    TheNetGame = host_.game;
    EXPECT_FALSE(StartGameFromSetup(host_.screen));
    EXPECT_EQ(BoxText(), "Not all players are present");
    EXPECT_EQ(ShellScreenId, kShellSetup);
}

// Back at the set-up for the session's next game each machine's own text
// box starts empty, and the others see it empty too, not its lines of the
// last game.
TEST_F(SetupNetworkTest, TheNextGamesSetupEmptiesEachTextBoxOnEveryMachine) {
    ASSERT_NO_FATAL_FAILURE(OpenHost());
    int32_t clientRow = -1;
    ASSERT_NO_FATAL_FAILURE(JoinClient(&clientRow));
    TheNetGame = client_.game;
    client_.screen = new SetupScreen(clientRow, true);
    for (int i = 0; i < 12; ++i) Frame(client_);
    std::strcpy(host_.screen->slots[0].chat, "good luck\x01");
    std::strcpy(client_.screen->slots[1].chat, "see you\x01");
    ASSERT_TRUE(RoundsUntil([&] {
        return std::strcmp(client_.screen->slots[0].chat, "good luck\x01") == 0 &&
               std::strcmp(host_.screen->slots[1].chat, "see you\x01") == 0;
    }));

    // The game was played; each score screen makes the next set-up.
    for (Machine* m : {&host_, &client_}) {
        LastSetupRecord->Save(m->screen);
        TheNetGame = m->game;
        delete m->screen;
        m->screen = nullptr;
        ASSERT_TRUE(DefaultScoreScreenServices().createSetupScreen(true));
        m->screen = TheSetupScreen;
        TheSetupScreen = nullptr;
    }
    for (int i = 0; i < 30; ++i) Round();
    EXPECT_STREQ(host_.screen->slots[0].chat, "");
    EXPECT_STREQ(client_.screen->slots[1].chat, "");
    EXPECT_STREQ(client_.screen->slots[0].chat, "");
    EXPECT_STREQ(host_.screen->slots[1].chat, "");
}

// After a game the score screen opens the set-up anew for the next game of
// the session, restoring the last one: a slot the host had closed comes
// back closed, and it must be ready as a freshly closed slot is, or the
// host can never start that game ("All ready boxes are not checked").
TEST_F(SetupNetworkTest, TheSetupTheScoreScreenReopensKeepsTheClosedSlotReady) {
    ASSERT_NO_FATAL_FAILURE(OpenHost());
    // The host closes slot 2 through its player-type list.
    TheNetGame = host_.game;
    TheSetupScreen = host_.screen;
    const DisplayRect r = SetupControlRect(kControlPlayerType, 2);
    SetupClick(host_.screen, r.left + 2, r.top + 2);
    ASSERT_TRUE(host_.screen->pick.open);
    ChoosePickEntry(host_.screen, int32_t(kSetupClosed));
    TheSetupScreen = nullptr;
    Frame(host_);
    ASSERT_EQ(host_.screen->slots[2].type, kSetupClosed);
    ASSERT_EQ(host_.screen->slots[2].ready, 1);
    // The game starts (its start keeps the set-up) and ends; the score
    // screen's own routine makes the next set-up for the host's row.
    LastSetupRecord->Save(host_.screen);
    delete host_.screen;
    host_.screen = nullptr;
    TheNetGame = host_.game;
    ASSERT_TRUE(DefaultScoreScreenServices().createSetupScreen(true));
    host_.screen = TheSetupScreen;
    TheSetupScreen = nullptr;
    ASSERT_NE(host_.screen, nullptr);
    EXPECT_EQ(host_.screen->skipRestore, 0);
    for (int i = 0; i < 12; ++i) Frame(host_);
    ASSERT_EQ(host_.screen->state, kSetupRunning);
    EXPECT_EQ(host_.screen->localSlot, 0);
    EXPECT_EQ(host_.screen->slots[2].type, kSetupClosed);
    EXPECT_STREQ(host_.screen->slots[2].name, "Closed");
    EXPECT_EQ(host_.screen->slots[2].ready, 1);
    // The other slots keep their own rules: the host's ready, an empty
    // person slot waiting and not ready.
    EXPECT_EQ(host_.screen->slots[0].ready, 1);
    EXPECT_EQ(host_.screen->slots[1].type, kSetupPerson);
    EXPECT_EQ(host_.screen->slots[1].ready, 0);
}

}  // namespace
}  // namespace velmora
