// The network game's routines the program installs for a game: chat lines
// of the other machines and the game's own lines (a player stands ready,
// the host goes) reach the in-game chat log, the mission machine's message
// ring, on two machines of the in-process network.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/net_game_link.h"
#include "network/chat_message.h"
#include "network/net_game_messages.h"
#include "network/net_game_test_support.h"
#include "platform/sound/game_sound.h"
#include "script/script_vm.h"

namespace velmora {
namespace {

using velmora::testing::NetGames;

class RecordingSounds : public GameSoundSink {
public:
    void PlaySoundAt(int, float, float, float, int) override {}
    void PlaySoundClassDefault(int) override {}
    void PlaySoundKey(int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

bool RingHas(const ScriptVM& vm, const char* text) {
    for (const char* line : vm.messageLines)
        if (std::strcmp(line, text) == 0) return true;
    return false;
}

TEST(NetGameLinkTest, ChatAndTheGamesOwnLinesReachTheInGameChatLog) {
    NetGames net;
    NetGame* host = net.Add(true, "Ann");
    NetGame* client = net.Add(false, "Bob");
    ASSERT_TRUE(host && client);
    ASSERT_TRUE(net.PumpUntil([&] {
        return client->session->Players().IdOfRow(0) != 0 && client->session->Players().IdOfRow(1) != 0 &&
               host->session->Players().IdOfRow(1) != 0;
    }));
    // The game starts: the program installs its routines; there is no
    // console window any more.
    for (NetGame* g : {host, client}) {
        InstallNetGameRoutines(g);
        delete g->console;
        g->console = nullptr;
        g->RefreshLocalRow();
    }
    ScriptVM machine(nullptr);
    MissionMachine = &machine;
    RecordingSounds sounds;
    SetGameSoundSink(&sounds);

    // A chat line from the host reaches the client's log under the host's
    // name.
    TheNetGame = host;
    ASSERT_EQ(SendChatMessage(host->session, OthersMask(host->session), 2, "hold the pass"), 1);
    TheNetGame = client;
    EXPECT_TRUE(net.PumpUntil([&] { return RingHas(machine, "Ann: hold the pass"); }));

    // The host stands ready after the client did: the client shows it as a
    // system line and plays the ready sound.
    client->readySent = 1;
    ASSERT_EQ(SendReadyCheck(host->session, 0, 0), 1);
    EXPECT_TRUE(net.PumpUntil([&] { return RingHas(machine, "Ann stands ready."); }));
    EXPECT_EQ(sounds.keys, std::vector<int>{NetGame::kReadySound});

    // The host goes: the client's log says so and the game is over.
    host->session->Service()->DestroyPlayer(host->session->LocalId());
    EXPECT_TRUE(net.PumpUntil([&] { return client->gameOver != 0; }));
    EXPECT_TRUE(RingHas(machine, "Ann has left the game."));
    EXPECT_TRUE(RingHas(machine, "Server is down.  Game over, man,"));

    SetGameSoundSink(nullptr);
    MissionMachine = nullptr;
    TheNetGame = nullptr;
}

}  // namespace
}  // namespace velmora
