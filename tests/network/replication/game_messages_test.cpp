// The game messages between machines on the in-process provider: each
// payload's effect on the receiver, malformed payloads refused without a
// change, the ready messages and the statistics sent by their setters.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "network/camera_focus.h"
#include "network/net_console.h"
#include "network/game_message_handlers.h"
#include "network/setup_messages.h"
#include "network/structure_notices.h"
#include "network/net_object_map.h"
#include "network/fort_net.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/world_model.h"
#include "network/script_messages.h"
#include "network/stat_messages.h"
#include "script/script_vm.h"
#include "net_machines.h"
#include "platform/base/byte_io.h"
#include "support/fort/recording_fakes.h"
#include "support/game_message_writer.h"

namespace velmora {
namespace {

using namespace velmora::test;
using namespace velmora::testing;

int32_t PlayerField(const ScoreScreen* s, int row, int offset) { return int32_t(LoadU32LE(s->records[row] + offset)); }
int32_t TeamField(const ScoreScreen* s, int row, int offset) { return int32_t(LoadU32LE(s->teamRecords[row] + offset)); }

TEST(GameMessages, EachPayloadHasItsEffectOnTheReceivingMachine) {
    NetMachines m(2);
    ASSERT_TRUE(m.ready);
    NetSession* host = m.Session(0);
    const PlayerMask toClient = RowLevelMask(1, 2);
    const uint32_t script[5] = {1, 2, 3, 0xFFFFFFFF, 5};
    struct Case {
        const char* what;
        MessageIndex index;
        Payload payload;
        std::function<bool()> effect;
    };
    ScoreScreen* s1 = m.scores[1];
    NetGame* g1 = m.games[1];
    // The lobby's console, as the start of a network game opens it: the
    // texts of messages 10 and 11 go there while it is open.
    g1->console = new NetConsole;
    const Case cases[] = {
        {"player statistic set", 60, StatPayload(2, 8, 77), [&] { return PlayerField(s1, 2, 8) == 77; }},
        {"player statistic add", 61, StatPayload(2, 8, 5), [&] { return PlayerField(s1, 2, 8) == 82; }},
        {"player statistic at the last offset", 60, StatPayload(3, 176, 4), [&] { return PlayerField(s1, 3, 176) == 4; }},
        {"team statistic set", 62, StatPayload(1, 72, 9), [&] { return TeamField(s1, 1, 72) == 9; }},
        {"team statistic add", 63, StatPayload(1, 72, 3), [&] { return TeamField(s1, 1, 72) == 12; }},
        {"ready from a row", 59, RowValuePayload(0, 1),
         [&] { return static_cast<ReadyHandler*>(FindGameHandler(m.Session(1), 59))->rowReady[0] == 1; }},
        // Ready check: flag 0 says ready, flag 1 is a row leaving the check
        // (nothing is marked); the host's all-rows word 0 starts the battle.
        {"ready check of one row", 12, RowValuePayload(2, 0), [&] { return NetGameRowReadyFlag(g1, 2) == 1; }},
        {"a row leaving the ready check marks nothing", 12, RowValuePayload(3, 1),
         [&] { return NetGameRowReadyFlag(g1, 3) == 0 && g1->phaseActive == 1; }},
        {"every row ready", 12, RowValuePayload(0xFF, 0),
         [&] { return g1->phaseActive == 0 && g1->gameOver == 0 && NetGameRowReadyFlag(g1, 3) == 0; }},
        {"world selection", 10, WorldSelectionPayload(1, 7, 1, 2),
         [&] {
             return std::string(NetGameConsoleText(g1)).find("\r\n2 player game.\r\nServer has selected world 7 at night\r\n") !=
                    std::string::npos;
         }},
        {"a later world selection is ignored", 10, WorldSelectionPayload(1, 9, 0, 4),
         [&] { return NetGameWorld(g1)->world == 7; }},
        {"game state 1", 11, WordPayload(1),
         [&] { return std::string(NetGameConsoleText(g1)).find("\r\nStarting game.\r\n") != std::string::npos; }},
        {"game state 7 only stored", 11, WordPayload(7), [&] { return NetGameState(g1) == 7; }},
        {"script message", 54, ScriptPayload(script),
         [&] {
             uint32_t out[5];
             return PopScriptMessage(FindScriptMessageHandler(g1), out) == 1 && out[3] == 0xFFFFFFFF;
         }},
    };
    for (const Case& c : cases) {
        m.Use(0);
        ASSERT_EQ(NetSend(host, toClient, GetWireType(c.index), c.payload.data(), c.payload.size(), true, nullptr), 1)
            << c.what;
        ASSERT_TRUE(m.Settle()) << c.what;
        m.Use(1);
        EXPECT_TRUE(c.effect()) << c.what;
    }
}

TEST(GameMessages, MalformedPayloadsAreRefusedWithoutAChange) {
    NetMachines m(2);
    ASSERT_TRUE(m.ready);
    m.Use(1);
    NetSession* client = m.Session(1);
    struct Case {
        const char* what;
        MessageIndex index;
        Payload payload;
    } cases[] = {
        {"statistic short", 60, Cut(StatPayload(0, 0, 1), 1)},
        {"statistic long", 61, Padded(StatPayload(0, 0, 1), 1)},
        {"statistic row 4", 60, StatPayload(4, 0, 1)},
        {"statistic row 255", 62, StatPayload(255, 0, 1)},
        {"statistic offset not a multiple of 4", 60, StatPayload(0, 6, 1)},
        {"player offset past 176", 61, StatPayload(0, 180, 1)},
        {"team offset past 72", 63, StatPayload(0, 76, 1)},
        {"ready row 4", 59, RowValuePayload(4, 1)},
        {"ready short", 59, Cut(RowValuePayload(1, 1), 1)},
        {"ready check row 4", 12, RowValuePayload(4, 0)},
        {"ready check long", 12, Padded(RowValuePayload(1, 0), 2)},
        {"world selection short", 10, Cut(WorldSelectionPayload(1, 2, 0, 2), 1)},
        {"game state long", 11, Padded(WordPayload(1), 1)},
        {"script short", 54, Cut(ScriptPayload(std::array<uint32_t, 5>{1, 2, 3, 4, 5}.data()), 4)},
        {"camera focus row 4", 14, CameraFocusPayload(4, 1.0f, 2.0f)},
        {"camera focus short", 14, Cut(CameraFocusPayload(1, 1.0f, 2.0f), 1)},
        {"sound long", 15, Padded(SoundPayload(3, 1, 2, 3), 1)},
        {"set-up choice short", 55, SetupChoicePayload(1, {1, 2, 3, 4, 5, 6, 7})},
        {"set-up block row 8", 56, SetupBlockPayload(1, 8, 7)},
        {"set-up text row 4", 57, SetupTextPayload(1, 4, "Name")},
        {"set-up text without its NUL", 57, SetupTextPayload(1, 1, "Name", false)},
        {"set-up text of no bytes", 57, Cut(SetupTextPayload(1, 1, ""), 1)},
        {"set-up flag long", 58, Padded(WordPayload(1), 1)},
    };
    const ScoreScreen before = *m.scores[1];
    test::RecordingSoundSink sounds;
    for (const Case& c : cases) {
        NetMessageHandler* h = FindGameHandler(client, c.index);
        ASSERT_NE(h, nullptr) << c.what;
        const uint32_t from = client->Players().IdOfRow(0), to = client->LocalId();
        EXPECT_EQ(h->Handle(client, &from, &to, GetWireType(c.index), c.payload.data(), c.payload.size()), 0) << c.what;
        EXPECT_EQ(std::memcmp(&before, m.scores[1], sizeof before), 0) << c.what;
        EXPECT_EQ(NetGameRowReadyFlag(m.games[1], 1), 0) << c.what;
        EXPECT_STREQ(NetGameConsoleText(m.games[1]), "") << c.what;
        EXPECT_EQ(ScriptMessageCount(FindScriptMessageHandler(m.games[1])), 0) << c.what;
        const auto* ready = static_cast<ReadyHandler*>(FindGameHandler(client, 59));
        EXPECT_EQ(ready->rowReady[1] + ready->notReady + ready->hostSaid, 0) << c.what;
        uint8_t block[kSetupBlockSize];
        char text[8];
        uint8_t choice[kSetupChoiceSize];
        EXPECT_EQ(TakeSetupChoice(m.games[1], choice) + TakeSetupBlock(m.games[1], 1, block) +
                      GetSetupText(m.games[1], 1, text, sizeof text),
                  0)
            << c.what;
        EXPECT_EQ(SetupFlag(m.games[1]), 0u) << c.what;
        EXPECT_EQ(NetGameFocus(m.games[1])[1].x, 0.0f) << c.what;
        EXPECT_TRUE(sounds.played.empty()) << c.what;
    }
    // Without a score screen a statistic fails.
    Score = nullptr;
    const Payload ok = StatPayload(0, 0, 1);
    const uint32_t from = client->Players().IdOfRow(0), to = client->LocalId();
    EXPECT_EQ(FindGameHandler(client, 60)->Handle(client, &from, &to, GetWireType(60), ok.data(), ok.size()), 0);
}

TEST(GameMessages, EveryPlayerReadyOnlyWhenEachRowSaidSoAndNoOneTookItBack) {
    NetMachines m(3);
    ASSERT_TRUE(m.ready);
    struct Step {
        int machine;
        uint8_t value;
        bool toAll;  // SendReadyToAll, else SendReady from the host
        bool allReadyOnHost;
    } steps[] = {
        {1, 1, true, false},
        {2, 1, true, false},
        {0, 1, true, true},
        {2, 0, false, false},  // a not-ready word clears the whole state's verdict
        {2, 1, true, true},
    };
    for (const Step& s : steps) {
        m.Use(s.machine);
        ASSERT_EQ(s.toAll ? SendReadyToAll(m.games[size_t(s.machine)], s.value) : SendReady(m.games[size_t(s.machine)], s.value), 1);
        ASSERT_TRUE(m.Settle());
        m.Use(0);
        EXPECT_EQ(AllPlayersReady(m.games[0]), s.allReadyOnHost) << "after machine " << s.machine;
    }
    ClearReadyStates(m.games[0]);
    EXPECT_FALSE(AllPlayersReady(m.games[0]));
}

TEST(GameMessages, StatisticSettersOfOneMachineReachTheOthers) {
    NetMachines m(3);
    ASSERT_TRUE(m.ready);
    m.Use(1);
    StatSends().clear();
    ScoreScreen::SetPlayerStat(Score, 1, 3, 55);
    ScoreScreen::SetTeamStat(Score, 2, 18, -4);
    ASSERT_EQ(SendStatAdd(m.games[1], 1, 3, 5), 1);
    ASSERT_EQ(SendTeamStatAdd(m.games[1], 2, 18, 1), 1);
    EXPECT_EQ(SendStatSet(m.games[1], 1, 45, 1), 0);  // byte 180: past the record
    EXPECT_EQ(SendTeamStatSet(m.games[1], 4, 0, 1), 0);
    ASSERT_EQ(StatSends().size(), 4u);
    ASSERT_TRUE(m.Settle());
    for (int other : {0, 2}) {
        EXPECT_EQ(ScoreScreen::PlayerStat(m.scores[size_t(other)], 1, 3), 60) << "machine " << other;
        EXPECT_EQ(ScoreScreen::TeamStat(m.scores[size_t(other)], 2, 18), -3) << "machine " << other;
    }
}

TEST(GameMessages, TheFortressSideScriptSendEchoesIntoItsOwnQueue) {
    NetMachines m(2);
    ASSERT_TRUE(m.ready);
    const uint32_t words[5] = {10, 20, 30, 40, 50};
    m.Use(0);
    ASSERT_EQ(SendScriptMessageToOthers(m.games[0], words, true), 1);
    SendScriptMessage(m.Session(0), 0x2, words);  // to player slot 1 only
    ASSERT_TRUE(m.Settle());
    EXPECT_EQ(ScriptMessageCount(FindScriptMessageHandler(m.games[0])), 1);
    EXPECT_EQ(ScriptMessageCount(FindScriptMessageHandler(m.games[1])), 2);
    uint32_t out[5] = {};
    ASSERT_EQ(PeekScriptMessage(FindScriptMessageHandler(m.games[1]), out), 1);
    EXPECT_EQ(out[4], 50u);
    EXPECT_EQ(ScriptMessageCount(FindScriptMessageHandler(m.games[1])), 2);
}

TEST(GameMessages, SetUpPayloadsAreKeptPerRowWhenNewerAndASenderChangeStartsTheRowAfresh) {
    NetMachines m(2);
    ASSERT_TRUE(m.ready);
    m.Use(1);
    NetSession* client = m.Session(1);
    NetMessageHandler* blocks = FindGameHandler(client, 56);
    NetMessageHandler* texts = FindGameHandler(client, 57);
    ASSERT_NE(blocks, nullptr);
    ASSERT_EQ(blocks, FindGameHandler(client, 55));  // one object for the family
    uint8_t out[kSetupBlockSize] = {};
    EXPECT_EQ(TakeSetupBlock(m.games[1], 2, out), 0);
    struct Step {
        uint32_t sender, serial;
        uint8_t fill;
        uint8_t kept;  // the block's fill afterwards
    } steps[] = {
        {7, 5, 0x11, 0x11},
        {7, 4, 0x22, 0x11},  // older: ignored
        {7, 5, 0x33, 0x11},  // not newer: ignored
        {9, 1, 0x44, 0x44},  // another sender: the row starts afresh
        {9, 2, 0x55, 0x55},
    };
    for (const Step& s : steps) {
        const Payload p = SetupBlockPayload(s.serial, 2, s.fill);
        const uint32_t to = client->LocalId();
        ASSERT_EQ(blocks->Handle(client, &s.sender, &to, GetWireType(56), p.data(), p.size()), 1);
        ASSERT_EQ(TakeSetupBlock(m.games[1], 2, out), 1);
        EXPECT_EQ(out[0], s.kept) << "sender " << s.sender << " serial " << s.serial;
        EXPECT_EQ(out[124], s.kept);
    }
    EXPECT_EQ(TakeSetupBlock(m.games[1], 1, out), 0);  // other rows untouched
    // The rows past the players' speak for the slots the host owns: taken
    // from the host only.
    const uint32_t hostId = client->Players().IdOfRow(0), playerId = client->LocalId();
    ASSERT_NE(hostId, 0u);
    for (uint32_t sender : {playerId, 7u}) {
        const Payload p = SetupBlockPayload(1, uint8_t(kSetupHostSlotRow + 2), 0x77);
        EXPECT_EQ(blocks->Handle(client, &sender, &playerId, GetWireType(56), p.data(), p.size()), 0) << sender;
        EXPECT_EQ(TakeSetupBlock(m.games[1], kSetupHostSlotRow + 2, out), 0) << sender;
    }
    const Payload owned = SetupBlockPayload(1, uint8_t(kSetupHostSlotRow + 3), 0x77);
    ASSERT_EQ(blocks->Handle(client, &hostId, &playerId, GetWireType(56), owned.data(), owned.size()), 1);
    ASSERT_EQ(TakeSetupBlock(m.games[1], kSetupHostSlotRow + 3, out), 1);
    EXPECT_EQ(out[0], 0x77);
    EXPECT_EQ(TakeSetupBlock(m.games[1], 3, out), 0);  // the player's row of that slot untouched
    // A text ends at its NUL, inside the payload.
    const Payload t = SetupTextPayload(1, 3, "Red Baron");
    const uint32_t from = 7, to = client->LocalId();
    ASSERT_EQ(texts->Handle(client, &from, &to, GetWireType(57), t.data(), t.size()), 1);
    char text[16];
    ASSERT_EQ(GetSetupText(m.games[1], 3, text, sizeof text), 1);
    EXPECT_STREQ(text, "Red Baron");

    // Over the wire: the host's numbered choice, block, text and flag.
    m.Use(0);
    const uint8_t choice[kSetupChoiceSize] = {1, 2, 3, 4, 5, 6, 7, 1};
    uint8_t block[kSetupBlockSize];
    std::memset(block, 0x66, sizeof block);
    ASSERT_EQ(SendSetupChoice(m.games[0], choice), 1);
    ASSERT_EQ(SendSetupBlock(m.games[0], 0, block), 1);
    ASSERT_EQ(SendSetupText(m.games[0], 0, "Host"), 1);
    ASSERT_EQ(SendSetupFlag(m.games[0], 1, 42), 1);
    ASSERT_TRUE(m.Settle());
    m.Use(1);
    uint8_t got[kSetupChoiceSize] = {};
    ASSERT_EQ(TakeSetupChoice(m.games[1], got), 1);
    EXPECT_EQ(std::memcmp(got, choice, sizeof got), 0);
    // The choice is taken once: a set-up screen opened after it (the next
    // game's) must not act on the start of the game it began.
    EXPECT_EQ(TakeSetupChoice(m.games[1], got), 0);
    EXPECT_EQ(TakeSetupChoice(m.games[1], got), 0);
    // The host's next choice is taken again.
    m.Use(0);
    const uint8_t next[kSetupChoiceSize] = {1, 2, 3, 4, 5, 6, 7, 0};
    ASSERT_EQ(SendSetupChoice(m.games[0], next), 1);
    ASSERT_TRUE(m.Settle());
    m.Use(1);
    ASSERT_EQ(TakeSetupChoice(m.games[1], got), 1);
    EXPECT_EQ(std::memcmp(got, next, sizeof got), 0);
    ASSERT_EQ(TakeSetupBlock(m.games[1], 0, out), 1);
    EXPECT_EQ(out[60], 0x66);
    ASSERT_EQ(GetSetupText(m.games[1], 0, text, sizeof text), 1);
    EXPECT_STREQ(text, "Host");
    EXPECT_EQ(SetupFlag(m.games[1]), 42u);
}

// The set-up screen sends each machine's state once, when it changed: one
// copy lost on a bad link must not leave another machine with the old
// state (a ready box it never sees ticked). Every machine sends between
// pumps, so each message travels on its own; half the datagrams are lost,
// some doubled and some held back behind later ones.
TEST(GameMessages, SetUpStateSentOnceReachesEveryMachineThroughALossyLink) {
    FaultSettings faults;
    faults.lossPercent = 50;
    faults.duplicatePercent = 5;
    faults.reorderPercent = 10;
    faults.seed = 11;
    NetMachines m(3, faults);
    ASSERT_TRUE(m.ready);
    const char* const names[3] = {"Host ready", "Alice ready", "Bob ready"};
    auto blockOf = [](int row, uint8_t version) {
        std::array<uint8_t, kSetupBlockSize> b;
        b.fill(uint8_t(0x10 * (row + 1) + version));
        return b;
    };
    // Two versions of each state, the second sent after the first: every
    // machine must end with the second.
    for (uint8_t version = 0; version < 2; ++version) {
        for (int i = 0; i < 3; ++i) {
            m.Use(i);
            ASSERT_EQ(SendSetupBlock(m.games[i], i, blockOf(i, version).data()), 1);
            m.net.PumpAll(40);
            ASSERT_EQ(SendSetupText(m.games[i], i, version ? names[i] : "typing"), 1);
            m.net.PumpAll(40);
        }
        m.Use(0);
        const uint8_t choice[kSetupChoiceSize] = {2, 1, 0, 3, 1, 0, 0, 0};
        uint8_t running[kSetupChoiceSize];
        std::memcpy(running, choice, sizeof running);
        running[1] = uint8_t(running[1] + version);
        ASSERT_EQ(SendSetupChoice(m.games[0], running), 1);
        m.net.PumpAll(40);
        ASSERT_EQ(SendSetupBlock(m.games[0], kSetupHostSlotRow + 3, blockOf(kSetupHostSlotRow + 3, version).data()), 1);
        m.net.PumpAll(40);
    }
    ASSERT_TRUE(m.Settle(6000));
    for (int j = 0; j < 3; ++j) {
        m.Use(j);
        for (int i = 0; i < 3; ++i) {
            if (i == j) continue;
            uint8_t block[kSetupBlockSize] = {};
            ASSERT_EQ(TakeSetupBlock(m.games[j], i, block), 1) << "machine " << j << " lacks the block of row " << i;
            EXPECT_EQ(block[0], blockOf(i, 1)[0]) << "machine " << j << ", row " << i;
            char text[32] = {};
            ASSERT_EQ(GetSetupText(m.games[j], i, text, sizeof text), 1) << "machine " << j << ", row " << i;
            EXPECT_STREQ(text, names[i]) << "machine " << j;
        }
        if (j == 0) continue;
        uint8_t block[kSetupBlockSize] = {};
        ASSERT_EQ(TakeSetupBlock(m.games[j], kSetupHostSlotRow + 3, block), 1) << "machine " << j;
        EXPECT_EQ(block[0], blockOf(kSetupHostSlotRow + 3, 1)[0]) << "machine " << j;
        uint8_t choice[kSetupChoiceSize] = {};
        ASSERT_EQ(TakeSetupChoice(m.games[j], choice), 1) << "machine " << j;
        EXPECT_EQ(choice[1], 2) << "machine " << j;
    }
}

TEST(GameMessages, ASoundGoesToTheRowsWhoseFocusLiesWithinItsRangeTheEdgeIncluded) {
    NetMachines m(3);
    ASSERT_TRUE(m.ready);
    // Alice and Bob say where they look; the host knows both rows' focus.
    m.Use(0);
    SetPlayerCameraActive(m.games[0], 1, true);
    SetPlayerCameraActive(m.games[0], 2, true);
    m.Use(1);
    ASSERT_EQ(SendCameraFocusPoint(m.games[1], RowLevelMask(0, 2), 100.0f, 200.0f), 1);
    m.Use(2);
    ASSERT_EQ(SendCameraFocusPoint(m.games[2], RowLevelMask(0, 2), -500.0f, 40.0f), 1);
    ASSERT_TRUE(m.Settle());
    ASSERT_FLOAT_EQ(NetGameFocus(m.games[0])[1].z, 200.0f);
    test::RecordingSoundSink sounds;
    struct Case {
        float x, z, range;
        size_t heard;  // sounds played (on Alice's machine only: Bob is far)
    } cases[] = {
        {130.0f, 200.0f, 30.0f, 1},     // exactly at the range
        {100.0f, 240.0f, 39.99f, 0},    // just outside
        {118.0f, 224.0f, 30.0f, 1},     // 3-4-5 at 30
    };
    for (const Case& c : cases) {
        sounds.played.clear();
        m.Use(0);
        ASSERT_EQ(SendSound(m.games[0], 12, c.x, 7.0f, c.z, c.range, true), 1);
        ASSERT_TRUE(m.Settle());
        EXPECT_EQ(sounds.played.size(), c.heard) << c.x << ", " << c.z;
        if (!sounds.played.empty()) {
            EXPECT_EQ(sounds.played[0].id, 12);
            EXPECT_FLOAT_EQ(sounds.played[0].y, 7.0f);
        }
    }
    // A row switched off hears nothing, however close.
    SetPlayerCameraActive(m.games[0], 1, false);
    sounds.played.clear();
    ASSERT_EQ(SendSound(m.games[0], 12, 100.0f, 0.0f, 200.0f, 50.0f, true), 1);
    ASSERT_TRUE(m.Settle());
    EXPECT_TRUE(sounds.played.empty());
}

TEST(GameMessages, AStructureNoticeOfAnUnknownKindIsRefusedAndOneForAMissingControllerIsRetriedEvery100Ms) {
    NetMachines m(2);
    ASSERT_TRUE(m.ready);
    auto* notices = static_cast<StructureNoticeList*>(FindGameHandler(m.Session(1), 13));
    ASSERT_NE(notices, nullptr);
    const uint32_t from = m.Session(1)->Players().IdOfRow(0), to = m.Session(1)->LocalId();
    for (const Payload& bad : {StructureNoticePayload(6, 0, 0x20000001u), StructureNoticePayload(2, 0, 0x20000001u),
                               Cut(StructureNoticePayload(3, 0, 0x20000001u), 1)})
        EXPECT_EQ(notices->Handle(m.Session(1), &from, &to, GetWireType(13), bad.data(), bad.size()), 0);
    EXPECT_TRUE(notices->waiting.empty());

    // The host names controller 0's id before this machine made it.
    const uint32_t id = 0x00000042u;
    const Payload notice = StructureNoticePayload(kNoticeHealthController, 0, id);
    m.Use(0);
    ASSERT_EQ(NetSend(m.Session(0), RowLevelMask(1, 2), GetWireType(13), notice.data(), notice.size(), true, nullptr), 1);
    ASSERT_TRUE(m.Settle());
    ASSERT_EQ(notices->waiting.size(), 1u);
    const uint32_t passes = notices->passes;
    for (int i = 0; i < 25; ++i) m.net.PumpAll(10);  // 250 ms
    EXPECT_GE(notices->passes - passes, 2u);
    EXPECT_LE(notices->passes - passes, 3u);
    EXPECT_EQ(notices->waiting.size(), 1u);

    // Once the controller exists the next pass hands it the id.
    WorldObject object;
    StructureHealth* health = MakeStructureHealth(&object);
    ASSERT_NE(health, nullptr);
    for (int i = 0; i < 11; ++i) m.net.PumpAll(10);
    EXPECT_TRUE(notices->waiting.empty());
    EXPECT_EQ(health->netId, id);
    EXPECT_EQ(NetObjects(m.games[1])->Lookup(id), health);
    RemoveStructureHealth(health);
}

// The host's structures and controllers tell the other machine their ids
// as they are made: by kind and row in their list, and the other machine's
// object of that row takes the id. (The lists are one per process here, so
// the row is the host's own object.)
TEST(GameMessages, TheHostsNewStructuresAndControllersNameTheirIdsToTheOthers) {
    NetMachines m(2);
    ASSERT_TRUE(m.ready);
    auto* notices = static_cast<StructureNoticeList*>(FindGameHandler(m.Session(1), 13));
    ASSERT_NE(notices, nullptr);
    m.Use(0);
    WorldObject object;
    WorldStructure* structure = MakeWorldStructure(&object, kCategoryBuilding);
    ASSERT_NE(structure, nullptr);
    EXPECT_EQ(SentStructureMessages.lastNoticeKind, kNoticeWorldStructure);
    EXPECT_EQ(SentStructureMessages.lastNoticeNumber, uint32_t(WorldStructures.size() - 1));
    StructureHealth* health = MakeStructureHealth(&object);
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(SentStructureMessages.lastNoticeKind, kNoticeHealthController);
    EXPECT_EQ(SentStructureMessages.lastNoticeNumber, uint32_t(StructureHealthRecords.size() - 1));
    ASSERT_NE(structure->netId, 0u);
    ASSERT_NE(health->netId, 0u);
    EXPECT_EQ(NetObjects(m.games[1])->Lookup(structure->netId), nullptr);
    ASSERT_TRUE(m.Settle());
    for (int i = 0; i < 11; ++i) m.net.PumpAll(10);
    EXPECT_TRUE(notices->waiting.empty());
    EXPECT_EQ(NetObjects(m.games[1])->Lookup(structure->netId), structure);
    EXPECT_EQ(NetObjects(m.games[1])->Lookup(health->netId), health);
    RemoveStructureHealth(health);
    DeleteWorldStructures();
}

TEST(GameMessages, AHealthStateIsTakenOnlyWhenNewerAndOnlyForAKnownController) {
    NetMachines m(2);
    ASSERT_TRUE(m.ready);
    WorldObject object;
    StructureHealth* health = MakeStructureHealth(&object);
    ASSERT_NE(health, nullptr);
    health->netId = 0x00000077u;
    health->sequence = 3;
    m.Use(1);
    NetSession* client = m.Session(1);
    NetMessageHandler* handler = FindGameHandler(client, 64);
    ASSERT_NE(handler, nullptr);
    const uint32_t from = client->Players().IdOfRow(0), to = client->LocalId();
    struct Case {
        const char* what;
        Payload payload;
        int result;
        float hitPoints;  // afterwards
    } cases[] = {
        {"newer", HealthStatePayload(0x77, 4, 1, 25.0f, 0.5f, 2.0f), 1, 25.0f},
        {"not newer", HealthStatePayload(0x77, 4, 0, 99.0f, 0.0f, 0.0f), 1, 25.0f},
        {"unknown id", HealthStatePayload(0x78, 9, 0, 99.0f, 0.0f, 0.0f), 0, 25.0f},
        {"short", Cut(HealthStatePayload(0x77, 9, 0, 99.0f, 0.0f, 0.0f), 1), 0, 25.0f},
        {"gate state of no gate", GateStatePayload(0x77, 9, 1, 2), 0, 25.0f},
    };
    for (const Case& c : cases) {
        const MessageIndex index = std::string(c.what).rfind("gate", 0) == 0 ? 69 : 64;
        NetMessageHandler* h = FindGameHandler(client, index);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->Handle(client, &from, &to, GetWireType(index), c.payload.data(), c.payload.size()), c.result)
            << c.what;
        EXPECT_FLOAT_EQ(object.hitPoints, c.hitPoints) << c.what;
    }
    EXPECT_EQ(object.structureFlags & 1u, 1u);
    EXPECT_FLOAT_EQ(object.damageLook, 2.0f);
    EXPECT_EQ(health->sequence, 4u);
    RemoveStructureHealth(health);
}

// The script queue keeps arrival order across the growth of its nodes, and
// reuses the nodes of read or cleared messages instead of growing again.
TEST(GameMessages, TheScriptQueueKeepsItsOrderAndReusesItsNodes) {
    ScriptMessageQueue queue;
    uint32_t out[5];
    EXPECT_FALSE(queue.Peek(out));
    EXPECT_FALSE(queue.Pop(out));
    auto words = [](uint32_t n) { return std::array<uint32_t, 5>{n, n + 1, n + 2, ~n, 5}; };
    for (uint32_t n = 0; n < 40; ++n) ASSERT_TRUE(queue.Append(words(n).data()));
    EXPECT_EQ(queue.Count(), 40u);
    EXPECT_EQ(queue.Capacity(), 48u);  // three steps of 16
    for (uint32_t n = 0; n < 25; ++n) {
        ASSERT_TRUE(queue.Pop(out));
        const std::array<uint32_t, 5> got{out[0], out[1], out[2], out[3], out[4]};
        EXPECT_EQ(got, words(n));
    }
    // Read nodes carry new messages behind the 15 still waiting.
    for (uint32_t n = 40; n < 70; ++n) ASSERT_TRUE(queue.Append(words(n).data()));
    EXPECT_EQ(queue.Capacity(), 48u);
    ASSERT_TRUE(queue.Peek(out));
    EXPECT_EQ(out[0], 25u);
    for (uint32_t n = 25; n < 70; ++n) {
        ASSERT_TRUE(queue.Pop(out));
        EXPECT_EQ(out[0], n);
    }
    EXPECT_FALSE(queue.Pop(out));
    // A cleared queue is empty and takes messages again from its free nodes.
    for (uint32_t n = 0; n < 20; ++n) ASSERT_TRUE(queue.Append(words(n).data()));
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_FALSE(queue.Peek(out));
    ASSERT_TRUE(queue.Append(words(7).data()));
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out[3], ~7u);
    EXPECT_EQ(queue.Capacity(), 48u);
}

// A script machine made in a network game takes the local player's slot
// from the network player table, where the host may have changed it since
// the statistics were set up.
TEST(GameMessages, ANewScriptMachineTakesItsPlayerFromTheNetworkPlayerTable) {
    NetMachines m(2);
    ASSERT_TRUE(m.ready);
    m.Use(0);
    ASSERT_EQ(m.games[0]->SetPlayerSlot(1, 2), 1);
    ASSERT_TRUE(m.Settle());
    m.Use(1);
    m.scores[1]->localPlayer = 0;
    {
        ScriptVM vm(nullptr);
        EXPECT_EQ(m.scores[1]->localPlayer, 2);
        EXPECT_EQ(vm.playerIndex, 2);
    }
    // Without a network game the statistics keep their own.
    TheNetGame = nullptr;
    m.scores[1]->localPlayer = 3;
    ScriptVM single(nullptr);
    EXPECT_EQ(single.playerIndex, 3);
}

}  // namespace
}  // namespace velmora
