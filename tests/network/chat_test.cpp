// The in-game chat: which targets a line may go to, the line's editing
// rules, message 9's reader, and lines travelling between machines.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontend/front_end_state.h"
#include "host/net/session_providers.h"
#include "network/chat_input.h"
#include "network/chat_log.h"
#include "network/chat_message.h"
#include "network/game_message_table.h"
#include "network/net_session.h"
#include "replication_machines.h"
#include "script/script_vm.h"
#include "support/net_message_writer.h"

namespace velmora {
namespace {

// n machines whose rows hold game slots 0..n-1, a statistics object per
// machine with the given teams, and a message display per machine.
class ChatMachines {
public:
    ChatMachines(const std::vector<int>& teams, const FaultSettings& faults = {})
        : net(int(teams.size()), faults, AddGameMessageHandlers),
          scores(teams.size()),
          displays(teams.size()) {
        const int n = int(teams.size());
        // The host hands every row its game slot (the row number here).
        net[0].Use();
        for (int r = 0; r < n; ++r) net[0].session->Players().SetPlayerData(r, 0, uint32_t(r));
        for (int i = 0; i < 20; ++i) net.Pump();
        for (int m = 0; m < n; ++m) {
            for (int slot = 0; slot < kScorePlayerCount; ++slot)
                scores[m].records[slot][kScoreTeamOffset] = uint8_t(slot < n ? teams[slot] : 255);
            scores[m].localPlayer = uint8_t(net[m].Row());
            net[m].onUse = [this, m] {
                Score = &scores[m];
                MissionMachine = &displays[m];
            };
        }
    }
    ~ChatMachines() {
        Score = nullptr;
        MissionMachine = nullptr;
    }
    void Use(int m) { net[m].Use(); }
    // Long enough for lost reliable messages to be sent again.
    void Pump() {
        for (int i = 0; i < 100; ++i) net.Pump(20);
    }
    // The lines a machine's message display holds.
    std::vector<std::string> Lines(int m) const {
        std::vector<std::string> out;
        for (const auto& line : displays[m].messageLines)
            if (line[0]) out.emplace_back(line);
        return out;
    }

    testing::ReplicationMachines net;
    std::vector<ScoreScreen> scores;
    std::vector<ScriptVM> displays;
};

struct ValidityCase {
    std::vector<int> teams;
    const char* valid;  // targets 0..6, from machine 0 (slot 0)
};

TEST(ChatTargetTest, ValidTargetsFollowTheTeams) {
    const ValidityCase cases[] = {
        // Two on different teams: "friendly" is only oneself, "enemy" one
        // single player, who is addressed by name.
        {{0, 1}, "0010100"},
        {{0, 0}, "1010100"},
        {{0, 1, 1}, "0110110"},
        {{0, 0, 1}, "1010110"},
        {{0, 0, 1, 1}, "1110111"},
        {{0, 1, 2, 3}, "0110111"},
    };
    for (const ValidityCase& c : cases) {
        ChatMachines chat(c.teams);
        chat.Use(0);
        std::string got;
        for (uint8_t t = 0; t < kChatTargetCount; ++t) got += ChatTargetMask(t, nullptr) ? '1' : '0';
        EXPECT_EQ(got, c.valid) << c.teams.size() << " players";
        PlayerMask mask = 0;
        ASSERT_TRUE(ChatTargetMask(kChatToAll, &mask));
        EXPECT_EQ(RowLevel(mask, chat.net[0].Row()), 0u) << "never to oneself";
        for (size_t m = 1; m < c.teams.size(); ++m) EXPECT_EQ(RowLevel(mask, chat.net[m].Row()), 3u);
        EXPECT_FALSE(ChatTargetMask(7, nullptr));
    }
}

TEST(ChatTargetTest, WithoutANetworkGameOnlyAllPlayersIsValid) {
    TheNetGame = nullptr;
    ScoreScreen score;
    Score = &score;
    for (uint8_t t = 0; t < kChatTargetCount; ++t) EXPECT_EQ(ChatTargetMask(t, nullptr), t == kChatToAll) << int(t);
    char label[64];
    ChatTargetLabel(4, label, sizeof label);
    EXPECT_STREQ(label, "Send to player 2");
    ChatTargetLabel(9, label, sizeof label);
    EXPECT_STREQ(label, "ERROR");
    Score = nullptr;
}

TEST(ChatInputTest, TheLineTakesPrintableCharactersUpTo159AndNoTilde) {
    TheNetGame = nullptr;
    ChatInput chat;
    EXPECT_EQ(chat.OnChar('a'), 0) << "not typing: nothing is taken";
    EXPECT_EQ(chat.OnKey('A'), 0);
    EXPECT_EQ(chat.OnKey(kChatKeyTab), 0) << "Tab opens the line only in a network game";
    ASSERT_EQ(chat.OnKey(kChatKeyEnter), 1);
    EXPECT_EQ(chat.target, kChatToAll);
    for (int i = 0; i < 200; ++i) chat.OnChar(i % 2 ? '~' : 'x');
    chat.OnChar(7);
    EXPECT_EQ(std::strlen(chat.text), 100u) << "every other one was a tilde";
    for (int i = 0; i < 100; ++i) chat.OnChar('y');
    EXPECT_EQ(std::strlen(chat.text), kChatTextSize - 1);
    EXPECT_EQ(chat.text[kChatTextSize - 2], 'y');
    EXPECT_EQ(std::strchr(chat.text, '~'), nullptr);
    EXPECT_EQ(chat.OnKey(kChatKeyBackspace), 1);
    EXPECT_EQ(chat.OnKey(kChatKeyLeft), 1);
    EXPECT_EQ(std::strlen(chat.text), kChatTextSize - 3);
    EXPECT_EQ(chat.OnKey('Q'), 1) << "every key is the line's while typing";
    chat.enabled = 0;
    EXPECT_EQ(chat.OnKey(kChatKeyEnter), 0);
}

TEST(ChatInputTest, EnterDoesNotOpenTheLineDuringAModalState) {
    TheNetGame = nullptr;
    ChatInput::modalStateActive = [] { return true; };
    ChatInput chat;
    EXPECT_EQ(chat.OnKey(kChatKeyEnter), 0);
    EXPECT_EQ(chat.typing, 0);
    ChatInput::modalStateActive = nullptr;
}

TEST(ChatMessageTest, TheTextMustEndWithTheNulAtThePayloadsEnd) {
    ChatMessage m;
    const testing::Bytes good = testing::NetChat(4, "hello");
    ASSERT_TRUE(ReadChatMessage(good.data(), good.size(), &m));
    EXPECT_EQ(m.kind, 4);
    EXPECT_EQ(m.text, "hello");
    testing::Bytes noNul = good;
    noNul.back() = '!';
    testing::Bytes early = good;
    early[3] = 0;
    const testing::Bytes tooLong = testing::NetChat(2, std::string(kChatTextSize, 'a'));
    const testing::Bytes cases[] = {noNul, early, tooLong, testing::Bytes{2}};
    for (const testing::Bytes& b : cases) EXPECT_FALSE(ReadChatMessage(b.data(), b.size(), &m)) << b.size();
    uint8_t out[kChatTextSize + 1];
    const std::string longText(300, 'b');
    ASSERT_EQ(WriteChatMessage(2, longText.c_str(), out, sizeof out), kChatTextSize + 1);
    EXPECT_TRUE(ReadChatMessage(out, kChatTextSize + 1, &m));
    EXPECT_EQ(m.text.size(), kChatTextSize - 1);
}

// A game slot in the player table comes from the network: one outside the
// four statistics records gives the line no team colour instead of reading
// past the records.
TEST(ChatLogTest, ASenderWhoseSlotIsOutsideTheRecordsShowsWithoutATeamColour) {
    ChatMachines chat({0, 1});
    chat.net[0].Use();
    ASSERT_EQ(chat.net[0].session->Players().SetPlayerData(1, 0, 200), 1);
    chat.Pump();
    chat.Use(0);
    ASSERT_EQ(chat.net[0].game->GetSlotOfRow(1), 200);
    ChatLog::Push(1, kChatToAll, "Over here");
    ChatLog::Push(1, 4, "Only you");
    EXPECT_EQ(chat.Lines(0), (std::vector<std::string>{"Peer: Over here", "<Peer>: Only you"}));
}

TEST(ChatEndToEndTest, ALineReachesItsTargetsUnderLossAndAnUnknownSenderIsASystemLine) {
    FaultSettings faults;
    faults.lossPercent = 20;
    ChatMachines chat({0, 1, 1}, faults);
    chat.Use(1);
    ChatInput input;
    TheChatInput = &input;
    // Tab opens the line on the first valid target after "friendly": the
    // one enemy is addressed by name, so "enemy players" is skipped.
    ASSERT_EQ(input.OnKey(kChatKeyTab), 1);
    EXPECT_EQ(input.target, kChatToAll);
    char label[64];
    input.GetChatTargetLabel(label, sizeof label);
    EXPECT_STREQ(label, "Send to all players");
    input.OnKey(kChatKeyTab);
    EXPECT_EQ(input.target, kChatToSlot0) << "the host, slot 0";
    input.GetChatTargetLabel(label, sizeof label);
    EXPECT_STREQ(label, "Send to Host");
    // To the one team mate by name: target 5 is slot 2.
    while (input.target != kChatToSlot0 + 2) input.OnKey(kChatKeyTab);
    input.GetChatTargetLabel(label, sizeof label);
    EXPECT_STREQ(label, "Send to Peer");
    for (const char* c = "Flank left"; *c; ++c) input.OnChar(uint8_t(*c));
    ASSERT_EQ(input.OnKey(kChatKeyEnter), 1);
    EXPECT_EQ(input.typing, 0);
    EXPECT_EQ(chat.Lines(1), std::vector<std::string>{"<Peer>: Flank left"}) << "shown locally";
    chat.Pump();
    EXPECT_EQ(chat.Lines(2), std::vector<std::string>{"<Peer>: Flank left"});
    EXPECT_TRUE(chat.Lines(0).empty()) << "not for the enemy";

    // To all: the host and the team mate see it.
    chat.Use(1);
    input.OnKey(kChatKeyEnter);
    while (input.target != kChatToAll) input.OnKey(kChatKeyTab);
    for (const char* c = "Go"; *c; ++c) input.OnChar(uint8_t(*c));
    input.OnKey(kChatKeyEnter);
    chat.Pump();
    EXPECT_EQ(chat.Lines(0), std::vector<std::string>{"Peer: Go"});
    TheChatInput = nullptr;

    // A line whose sender is not in the table shows as a system line.
    chat.Use(0);
    NetMessageHandler* handler = MakeChatHandler();
    const testing::Bytes b = testing::NetChat(2, "Server going down");
    const uint32_t stranger = 0x7777;
    EXPECT_EQ(handler->Handle(chat.net[0].session.get(), &stranger, nullptr, 0, b.data(), b.size()), 1);
    delete handler;
    EXPECT_EQ(chat.Lines(0), (std::vector<std::string>{"Peer: Go", "Server going down"}));
}

// A player types line after line while the link loses, doubles, delays and
// reorders what it carries: every other machine shows each line once, in
// the order typed (a lost line is not overtaken by the ones after it).
TEST(ChatEndToEndTest, OnePlayersLinesArriveOnceAndInTheOrderTypedThroughALossyReorderingLink) {
    FaultSettings faults;
    faults.seed = 3;
    faults.lossPercent = 30;
    faults.duplicatePercent = 5;
    faults.reorderPercent = 20;
    faults.delayMs = 60;
    faults.jitterMs = 50;
    ChatMachines chat({0, 1, 1}, faults);
    ChatInput input;
    TheChatInput = &input;
    std::vector<std::string> sent;
    for (int i = 1; i <= 8; ++i) {
        chat.Use(1);
        input.OnKey(kChatKeyEnter);
        while (input.target != kChatToAll) input.OnKey(kChatKeyTab);
        const std::string text = "Line " + std::to_string(i);
        for (char c : text) input.OnChar(uint8_t(c));
        ASSERT_EQ(input.OnKey(kChatKeyEnter), 1);
        sent.push_back("Peer: " + text);
        // Each line leaves in a datagram of its own.
        for (int p = 0; p < 3; ++p) chat.net.Pump(20);
    }
    for (int round = 0; round < 10 && (chat.Lines(0).size() < sent.size() || chat.Lines(2).size() < sent.size());
         ++round)
        chat.Pump();
    TheChatInput = nullptr;
    EXPECT_EQ(chat.Lines(1), sent) << "shown at once where typed";
    EXPECT_EQ(chat.Lines(0), sent);
    EXPECT_EQ(chat.Lines(2), sent);
}

// A machine killed without a word, or its link cut: the host's lines to
// everyone reach the two machines still there within a resend interval of
// being typed, in the order typed, however many wait for the one that
// answers nothing, and long before it could be reported gone (here never:
// the session waits ten minutes). As in the dead-link network run: four
// machines, twelve lines two thirds of a second apart. Before, a line left
// only once every player had acknowledged the last one, so the second line
// waited for the dead machine until it was reported gone.
TEST(ChatEndToEndTest, APlayerWhoAnswersNothingHoldsBackOnlyHisOwnLines) {
    ChatMachines chat({0, 1, 2, 3});
    SessionServiceGoSilent(chat.net[3].session->Service());
    ChatInput input;
    TheChatInput = &input;
    const uint32_t interval = chat.net[0].session->Link().resendIntervalMs;
    const int living[] = {1, 2};
    std::vector<std::string> typed;
    for (int i = 1; i <= 12; ++i) typed.push_back("While join3 is quiet " + std::to_string(i));
    std::vector<uint32_t> typedAt;
    std::vector<uint32_t> shownAt[2];
    const auto pump = [&] {
        chat.net.Pump(11);
        for (int k = 0; k < 2; ++k) {
            const size_t shown = chat.Lines(living[k]).size();
            while (shownAt[k].size() < shown) shownAt[k].push_back(chat.net.clock.NowMs());
        }
    };
    for (const std::string& text : typed) {
        chat.Use(0);
        input.OnKey(kChatKeyEnter);
        while (input.target != kChatToAll) input.OnKey(kChatKeyTab);
        for (char c : text) input.OnChar(uint8_t(c));
        ASSERT_EQ(input.OnKey(kChatKeyEnter), 1);
        typedAt.push_back(chat.net.clock.NowMs());
        // Two thirds of a second to the next line (twenty frames of the
        // run), the machines pumping every 11 ms.
        for (int step = 0; step < 60; ++step) pump();
    }
    TheChatInput = nullptr;
    for (int step = 0; step < 300 && (shownAt[0].size() < typed.size() || shownAt[1].size() < typed.size()); ++step)
        pump();
    std::vector<std::string> want;
    for (const std::string& text : typed) want.push_back("Host: " + text);
    for (int k = 0; k < 2; ++k) {
        const int m = living[k];
        EXPECT_EQ(chat.Lines(m), want) << "machine " << m;
        ASSERT_EQ(shownAt[k].size(), typed.size()) << "machine " << m;
        for (size_t i = 0; i < typed.size(); ++i)
            EXPECT_LE(shownAt[k][i] - typedAt[i], interval) << typed[i] << " reached machine " << m << " late";
    }
    EXPECT_TRUE(chat.Lines(3).empty());
    EXPECT_EQ(chat.net[0].session->Players().UsedCount(), 4) << "the quiet machine is still in the session";
}

}  // namespace
}  // namespace velmora
