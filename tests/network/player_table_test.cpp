// The session's link parameters and player table: capabilities, group
// masks through joins and leaves, the table's messages and their versions,
// and the refusals of malformed or foreign table messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "fake_session.h"

namespace velmora {
namespace {

using namespace velmora::testing;

// These tests run a session over a fake DirectPlay service and check what Open sets up, then its
// player table. A host's rows follow joins and leaves that NetPump takes in, while a client has no
// rows until the host's table message arrives. The table's messages carry a sequence number, by
// which repeats are dropped, and a version, by which the table judges age, so the tests keep the
// first fresh while they vary the second.
TEST(NetSessionLinkTest, LinkParametersFollowTheCapabilities) {
    struct Case {
        uint32_t maxBuffer, latency, hundredBaud, maxQueue, flags;
        uint32_t maxMessage, lifetime, resend, bundle, threshold, budget;
        int32_t highWater, acks;
        bool groupSend;
    };
    // The first case leaves every capability at 0 and gets defaults. In the second, latency 100
    // gives a lifetime of 3 x 100 ms and a resend interval of 4 x 100 ms, and the 4096-byte buffer
    // is cut to 1200. The bundle size is four fifths of that, 960, and the threshold 85 percent of
    // the bundle, 816. The third shows rounding down: 85 percent of 32 is 27.2 and gives 27.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 1024, 200, 250, 819, 696, 1000000, 102, 16, false},
        {4096, 100, 288, 50, 0, 1200, 300, 400, 960, 816, 2880, 40, 16, false},
        {40, 7, 1, 128, DPCAPS_NAMESERVICE, 40, 21, 28, 32, 27, 9, 102, 9, true},
    };
    for (const Case& c : cases) {
        DPCAPS caps;
        caps.dwMaxBufferSize = c.maxBuffer;
        caps.dwLatency = c.latency;
        caps.dwHundredBaud = c.hundredBaud;
        caps.dwMaxQueueSize = c.maxQueue;
        caps.dwFlags = c.flags;
        FakeSession s(true, caps);
        ASSERT_EQ(s.opened, 1);
        const LinkParameters& l = s->Link();
        // The cases differ in maxBuffer, so this value names the failing one.
        SCOPED_TRACE(c.maxBuffer);
        EXPECT_EQ(l.maxMessageSize, c.maxMessage);
        EXPECT_EQ(l.unreliableLifetimeMs, c.lifetime);
        EXPECT_EQ(l.resendIntervalMs, c.resend);
        EXPECT_EQ(l.bundleSize, c.bundle);
        EXPECT_EQ(l.bundleThreshold, c.threshold);
        EXPECT_EQ(l.byteBudget, c.budget);
        EXPECT_EQ(l.queueHighWater, c.highWater);
        EXPECT_EQ(l.acksPerMessage, c.acks);
        EXPECT_EQ(l.groupSend, c.groupSend);
        EXPECT_TRUE(l.bundling);
        EXPECT_EQ(s.dp.openFlags, DPOPEN_CREATE);
    }
}

TEST(NetSessionLinkTest, OpenFailsWhenTheServiceRefusesAndLockIsTheHostsAlone) {
    FakeSession host(true);
    // The session holds the lock as a group in the service: Lock creates it and Unlock destroys
    // it, which is why the fake's group lists are checked.
    EXPECT_EQ(host->Lock(), 1);
    EXPECT_EQ(host->Lock(), 0);  // already locked
    ASSERT_EQ(host.dp.groups.size(), 1u);
    EXPECT_STREQ(host.dp.groups[0], "locked");
    EXPECT_EQ(host->Unlock(), 1);
    EXPECT_EQ(host.dp.destroyedGroups.size(), 1u);
    FakeSession client(false);
    EXPECT_EQ(client.dp.openFlags, DPOPEN_JOIN);
    EXPECT_EQ(client->Lock(), 0);
    host->Close();
    EXPECT_EQ(host.dp.destroyed, std::vector<DPID>{kHostId});
    EXPECT_EQ(host.dp.closes, 1);

    FakeDirectPlay refusing;
    refusing.openResult = DPERR_NOSESSIONS;
    ManualClock clock(1);
    JoiningNetSession session(&refusing, nullptr, &clock, NetSession::ReceiveMode::kInline);
    DPSESSIONDESC2 desc;
    EXPECT_EQ(session.Open(desc, false, "x", "x"), 0);
}

TEST(PlayerTableTest, GroupMasksFollowJoinsAndLeavesAndAFifthPlayerFindsNoRow) {
    FakeSession host(true);
    PlayerTable& t = host->Players();
    EXPECT_EQ(t.GetLocalPlayerIndex(), 0);
    EXPECT_EQ(t.GroupMask(2), 0u);
    host.JoinOthers();
    EXPECT_EQ(t.UsedCount(), 4);
    // Each row has two bits, row r's starting at bit 2r, and the level is written into them. Level
    // 2 for rows 1 to 3 is 0x08 + 0x20 + 0x80 = 0xA8, level 3 sets both bits for 0xFC, and level 0
    // selects nobody.
    EXPECT_EQ(t.GroupMask(0), 0u);
    EXPECT_EQ(t.GroupMask(1), 0x54u);  // rows 1..3 at level 1, not row 0
    EXPECT_EQ(t.GroupMask(2), 0xA8u);
    EXPECT_EQ(t.GroupMask(3), 0xFCu);
    EXPECT_EQ(t.FindById(kBobId), 2);
    EXPECT_STREQ(t.Row(3).name, "Carol");

    EXPECT_EQ(t.AddPlayer(0x105, "Dave"), 0);
    EXPECT_EQ(t.UsedCount(), 4);
    EXPECT_EQ(t.FindById(0x105), -1);

    host.dp.Leave(kBobId);
    NetPump(host.get());
    EXPECT_EQ(t.UsedCount(), 3);
    EXPECT_EQ(t.FindById(kBobId), -1);
    // With row 2 empty, its 0x20 drops out of 0xA8 and leaves 0x88.
    EXPECT_EQ(t.GroupMask(2), 0x88u);
    // The freed row takes the next player.
    host.dp.Join(0x105, "Dave");
    NetPump(host.get());
    EXPECT_EQ(t.FindById(0x105), 2);
    EXPECT_EQ(t.GroupMask(3), 0xFCu);

    // A reliable send to the others never reaches this machine.
    host.dp.sent.clear();
    uint32_t sequence = 0;
    const auto payload = Words({7});
    ASSERT_EQ(NetSend(host.get(), t.GroupMask(2), TestWireType(), payload.data(), payload.size(), true, &sequence), 1);
    // The resend queue holds one entry for each addressed row, here rows 1, 2 and 3.
    EXPECT_EQ(host->CountResends(sequence), 3);
    for (const auto& sent : host.dp.sent) EXPECT_NE(sent.to, kHostId);
}

TEST(PlayerTableTest, CallbacksReportJoinsLeavesAndTheOccupiedRowsAtOnce) {
    FakeSession host(true);
    host.JoinOthers();
    struct Seen {
        std::vector<std::pair<char, int32_t>> events;
        int lost = 0;
    } seen;
    host->Players().SetCallbacks(
        &seen, [](void* c, int32_t row, const PlayerRecord&, const char*) { static_cast<Seen*>(c)->events.push_back({'j', row}); },
        [](void* c, int32_t row, const PlayerRecord&, const char*) { static_cast<Seen*>(c)->events.push_back({'l', row}); },
        [](void* c) { ++static_cast<Seen*>(c)->lost; });
    // No pump has run since SetCallbacks, so these four joins come from that call itself.
    EXPECT_EQ(seen.events, (std::vector<std::pair<char, int32_t>>{{'j', 0}, {'j', 1}, {'j', 2}, {'j', 3}}));
    seen.events.clear();
    host.dp.Leave(kAliceId);
    // Sender id 0 marks a DirectPlay system message. A lost session raises its own callback and
    // reports no leave for players still in their rows.
    host.dp.Deliver(0, WriteSessionLostMessage());
    NetPump(host.get());
    EXPECT_EQ(seen.events, (std::vector<std::pair<char, int32_t>>{{'l', 1}}));
    EXPECT_EQ(seen.lost, 1);
}

TEST(PlayerTableTest, TheTableMessageIsTakenByVersionAndRefusedWhenMalformedOrForeign) {
    FakeSession client(false);
    PlayerTable& t = client->Players();
    EXPECT_EQ(t.GetLocalPlayerIndex(), -1);
    client.ReceiveTable(5, FakeSession::FourRows(), 1);
    ASSERT_EQ(t.UsedCount(), 4);
    EXPECT_EQ(t.GetLocalPlayerIndex(), 1);
    EXPECT_EQ(t.GroupMask(2), 0xA2u);  // rows 0, 2, 3

    auto rows = FakeSession::FourRows();
    rows[2] = {0x105, "Dave"};
    // Sequence number 2 is fresh, so the repeat check lets this through and the version, 3 after
    // 5, is what stops it.
    client.ReceiveTable(3, rows, 2);  // older: ignored
    EXPECT_EQ(t.IdOfRow(2), kBobId);
    client.ReceiveTable(6, rows, 3);
    EXPECT_EQ(t.IdOfRow(2), 0x105u);

    // The header's counts are given apart from the rows so that the two can disagree. Version 9 is
    // above the 6 taken last, so age is no reason for a refusal.
    auto bytes = [&](uint32_t version, uint16_t count, uint16_t used, size_t rowsGiven) {
        std::vector<NetPlayerRow> r = FakeSession::FourRows();
        r.resize(rowsGiven);
        return NetPlayerTable(version, count, used, r);
    };
    struct Bad {
        const char* what;
        DPID from;
        Bytes payload;
    };
    Bytes longer = bytes(9, 4, 4, 4);
    longer.push_back(0);
    // Row 2 now holds 0x105, while all of these payloads have Bob there, so a table taken by
    // mistake would show as a changed id.
    const Bad bad[] = {
        {"three rows", kHostId, bytes(9, 3, 3, 3)},
        {"more used than rows", kHostId, bytes(9, 4, 5, 4)},
        {"short", kHostId, bytes(9, 4, 4, 3)},
        {"long", kHostId, longer},
        {"not from the host", kBobId, bytes(9, 4, 1, 4)},
    };
    // Starts past the numbers 1 to 3 used above, since a repeated number would be dropped before
    // the table looked at it.
    uint32_t sequence = 10;
    for (const Bad& b : bad) {
        client.dp.Deliver(b.from, NetSequencedMessage(kNetPlayerTableType, sequence++, b.payload));
        NetPump(client.get());
        EXPECT_EQ(t.IdOfRow(2), 0x105u) << b.what;
        EXPECT_EQ(t.UsedCount(), 4) << b.what;
    }
    // A name without its terminator ends in NUL after 19 characters.
    rows[3].name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Version 7 is taken although 9 was offered before it, so a refused table does not raise the
    // stored version.
    client.ReceiveTable(7, rows, sequence++);
    EXPECT_STREQ(t.Row(3).name, "ABCDEFGHIJKLMNOPQRS");
}

TEST(PlayerTableTest, TheHostTakesAClientsOwnRowOnlyAndIgnoresOlderVersions) {
    FakeSession host(true);
    host.JoinOthers();
    PlayerTable& t = host->Players();
    struct Step {
        const char* what;
        DPID from;
        uint8_t type;
        Bytes payload;
        uint32_t data0;
        const char* name;
    };
    // The steps build on each other, and each names what row 1 must hold after it. Data and names
    // have separate versions: a name of version 1 is taken after data of version 4. Refused
    // messages leave the version alone, so Alice's data of version 5 still counts as newer after
    // the refused ones of version 9.
    const Step steps[] = {
        {"own row", kAliceId, kNetPlayerDataType, NetPlayerData(4, 1, 2, 9), 2, "Alice"},
        {"older version", kAliceId, kNetPlayerDataType, NetPlayerData(3, 1, 3, 9), 2, "Alice"},
        {"another's row", kBobId, kNetPlayerDataType, NetPlayerData(9, 1, 3, 9), 2, "Alice"},
        {"row outside", kAliceId, kNetPlayerDataType, NetPlayerData(9, 4, 3, 9), 2, "Alice"},
        {"short", kAliceId, kNetPlayerDataType, Bytes(12, 0), 2, "Alice"},
        {"name", kAliceId, kNetPlayerNameType, NetPlayerName(1, 1, "Alicia"), 2, "Alicia"},
        {"name of another", kCarolId, kNetPlayerNameType, NetPlayerName(2, 1, "Eve"), 2, "Alicia"},
        {"name unterminated", kAliceId, kNetPlayerNameType, NetPlayerName(2, 1, std::string(20, 'z')), 2,
         "zzzzzzzzzzzzzzzzzzz"},
        {"name long", kAliceId, kNetPlayerNameType, [] { Bytes b = NetPlayerName(3, 1, "X"); b.push_back(0); return b; }(), 2,
         "zzzzzzzzzzzzzzzzzzz"},
        {"newer version", kAliceId, kNetPlayerDataType, NetPlayerData(5, 1, 3, 9), 3, "zzzzzzzzzzzzzzzzzzz"},
    };
    uint32_t sequence = (1u << 28) + 1;
    for (const Step& s : steps) {
        host.dp.Deliver(s.from, NetSequencedMessage(s.type, sequence++, s.payload));
        NetPump(host.get());
        EXPECT_EQ(t.Row(1).data0, s.data0) << s.what;
        EXPECT_STREQ(t.Row(1).name, s.name) << s.what;
    }
    EXPECT_EQ(t.Row(1).data1, 9u);
    // Rows run from 0 to 3 and a row's data words are 0 and 1; setting anything outside these
    // returns 0.
    EXPECT_EQ(t.SetPlayerName(4, "x"), 0);
    EXPECT_EQ(t.SetPlayerName(-1, "x"), 0);
    EXPECT_EQ(t.SetPlayerData(4, 0, 1), 0);
    EXPECT_EQ(t.SetPlayerData(1, 2, 1), 0);

    // A new player in a row starts its versions again.
    host.dp.Leave(kAliceId);
    host.dp.Join(0x106, "Fred");
    NetPump(host.get());
    ASSERT_EQ(t.FindById(0x106), 1);
    // Version 1 is below the 5 that Alice's data had reached in this row, so it would be ignored
    // if the row had kept her versions.
    host.dp.Deliver(0x106, NetSequencedMessage(kNetPlayerDataType, sequence++, NetPlayerData(1, 1, 1, 1)));
    NetPump(host.get());
    EXPECT_EQ(t.Row(1).data0, 1u);
}

// A row is its player's by id: a renamed player stays (its queued messages
// and the callbacks' view of it are kept), while a row taken by another id
// reports a leave and a join and drops what was queued for the old player.
TEST(PlayerTableTest, ARenamedPlayerStaysWhileANewIdInTheRowLeavesAndJoins) {
    FakeSession client(false);
    PlayerTable& t = client->Players();
    client.ReceiveTable(1, FakeSession::FourRows(), 1);
    ASSERT_EQ(t.GetLocalPlayerIndex(), 1);
    struct Seen {
        std::vector<std::pair<char, int32_t>> events;
        int lost = 0;
    } seen;
    t.SetCallbacks(
        &seen, [](void* c, int32_t row, const PlayerRecord&, const char*) { static_cast<Seen*>(c)->events.push_back({'j', row}); },
        [](void* c, int32_t row, const PlayerRecord&, const char*) { static_cast<Seen*>(c)->events.push_back({'l', row}); },
        [](void* c) { ++static_cast<Seen*>(c)->lost; });
    // SetCallbacks has just reported the filled rows as joins, which would otherwise mix with the
    // events under test.
    seen.events.clear();

    // A reliable message to Bob (row 2) and one to Carol (row 3) wait for
    // their acknowledgements.
    const auto payload = Words({7});
    uint32_t toBob = 0, toCarol = 0;
    ASSERT_EQ(NetSend(client.get(), RowLevelMask(2, 2), TestWireType(), payload.data(), payload.size(), true, &toBob), 1);
    ASSERT_EQ(NetSend(client.get(), RowLevelMask(3, 2), TestWireType(), payload.data(), payload.size(), true, &toCarol), 1);
    ASSERT_EQ(client->CountResends(toBob), 1);
    ASSERT_EQ(client->CountResends(toCarol), 1);

    // This machine's own player and Bob are renamed.
    auto rows = FakeSession::FourRows();
    rows[1].name = "Alicia";
    rows[2].name = "Robert";
    client.ReceiveTable(2, rows, 2);
    EXPECT_TRUE(seen.events.empty());
    EXPECT_EQ(seen.lost, 0);
    // The local row is matched by id too, so a new name does not lose it.
    EXPECT_EQ(t.GetLocalPlayerIndex(), 1);
    EXPECT_STREQ(t.Row(1).name, "Alicia");
    EXPECT_STREQ(t.Row(2).name, "Robert");
    EXPECT_EQ(t.GroupMask(2), 0xA2u);
    EXPECT_EQ(client->CountResends(toBob), 1);

    // Carol's row is taken by Dave: a leave and a join, and what waited for
    // Carol is gone.
    rows[3] = {0x105, "Dave"};
    client.ReceiveTable(3, rows, 3);
    EXPECT_EQ(seen.events, (std::vector<std::pair<char, int32_t>>{{'l', 3}, {'j', 3}}));
    EXPECT_EQ(client->CountResends(toCarol), 0);
    EXPECT_EQ(client->CountResends(toBob), 1);
    // The mask speaks of rows, not ids, so Dave in Carol's place leaves it at 0x02 + 0x20 + 0x80.
    EXPECT_EQ(t.GroupMask(2), 0xA2u);
}

}  // namespace
}  // namespace velmora
