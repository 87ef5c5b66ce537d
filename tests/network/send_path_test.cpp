// The send side on a counting service: shared records, the service's
// results, bundles, expiry, pacing and the rows that empty.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fake_session.h"
#include "network/object_state_message.h"
#include "platform/base/byte_io.h"

namespace velmora {
namespace {

using namespace velmora::testing;

const Bytes kPayload = Words({0xAABBCCDD});

TEST(SendPathTest, AReliableSendToTheOthersSharesOneRecordUntilEveryRowAcks) {
    FakeSession host(true);
    host.JoinOthers();
    // The three table broadcasts (numbers 1..3) are still waiting for acks.
    const uint32_t usedBefore = host->Arena().UsedBlockCount();
    const uint32_t queuedBefore = host->QueuedResends();
    uint32_t sequence = 0;
    ASSERT_EQ(NetSend(host.get(), host->Players().GroupMask(2), TestWireType(), kPayload.data(), kPayload.size(), true,
                      &sequence),
              1);
    EXPECT_EQ(sequence, 4u);
    EXPECT_EQ(host->CountResends(sequence), 3);
    EXPECT_EQ(host->Arena().UsedBlockCount(), usedBefore + 1);  // one record for three entries
    // Acks come from the rows; an ack from a stranger or with another number
    // retires nothing.
    EXPECT_EQ(host->RemoveAcked(0x999, sequence), 0);
    EXPECT_EQ(host->RemoveAcked(kAliceId, sequence + 100), 0);
    EXPECT_EQ(host->RemoveAcked(kAliceId, sequence), 1);
    EXPECT_EQ(host->RemoveAcked(kAliceId, sequence), 0);
    EXPECT_EQ(host->RemoveAcked(kBobId, sequence), 1);
    EXPECT_EQ(host->Arena().UsedBlockCount(), usedBefore + 1);
    EXPECT_EQ(host->RemoveAcked(kCarolId, sequence), 1);
    EXPECT_EQ(host->CountResends(sequence), 0);
    EXPECT_EQ(host->Arena().UsedBlockCount(), usedBefore);

    // A mask with only the local row, or nothing, queues nothing and succeeds.
    EXPECT_EQ(NetSend(host.get(), RowLevelMask(0, 3), TestWireType(), kPayload.data(), kPayload.size(), true, nullptr), 1);
    EXPECT_EQ(NetSend(host.get(), 0, TestWireType(), kPayload.data(), kPayload.size(), true, nullptr), 1);
    EXPECT_EQ(host->QueuedResends(), queuedBefore);
    EXPECT_EQ(host->Arena().UsedBlockCount(), usedBefore);
}

// A service that reaches every player with one send (the group-send flag):
// a reliable message to all the others is queued once, repeated to all
// until each player it went to has acknowledged it (through the session's
// own receive path) or has left, and then retired.
TEST(SendPathTest, AReliableMessageQueuedOnceForAllPlayersIsRetiredWhenEachPlayerAckedOrLeft) {
    DPCAPS caps{};
    caps.dwFlags = DPCAPS_NAMESERVICE;
    FakeSession host(true, caps);
    ASSERT_TRUE(host->Link().groupSend);
    host.JoinOthers();
    host->MutableLink().bundling = false;
    const uint32_t queuedBefore = host->QueuedResends();
    const uint32_t usedBefore = host->Arena().UsedBlockCount();
    // The sends of one sequenced message to all players.
    auto sentToAll = [&](uint32_t sequence) {
        size_t n = 0;
        for (const auto& sent : host.dp.sent)
            n += sent.to == DPID_ALLPLAYERS && sent.data.size() >= 5 && (sent.data[0] & 0x80) &&
                 LoadU32LE(sent.data.data() + 1) == sequence;
        return n;
    };

    uint32_t first = 0;
    ASSERT_EQ(NetSend(host.get(), host->Players().GroupMask(2), TestWireType(), kPayload.data(), kPayload.size(), true,
                      &first),
              1);
    EXPECT_EQ(host->CountResends(first), 1);  // one entry for the three players
    EXPECT_EQ(sentToAll(first), 1u);
    // Two of three acknowledge: it is still repeated to all.
    host.dp.Deliver(kAliceId, NetAck(first));
    host.dp.Deliver(kBobId, NetAck(first));
    host.dp.Deliver(kBobId, NetAck(first));  // a repeated ack changes nothing
    NetPump(host.get());
    EXPECT_EQ(host->CountResends(first), 1);
    host.clock.Advance(host->Link().resendIntervalMs + 1);
    NetPump(host.get());
    EXPECT_EQ(sentToAll(first), 2u);
    // The third: retired, its record freed, nothing repeated any more.
    host.dp.Deliver(kCarolId, NetAck(first));
    NetPump(host.get());
    EXPECT_EQ(host->CountResends(first), 0);
    EXPECT_EQ(host->QueuedResends(), queuedBefore);
    EXPECT_EQ(host->Arena().UsedBlockCount(), usedBefore);
    host.clock.Advance(host->Link().resendIntervalMs + 1);
    NetPump(host.get());
    EXPECT_EQ(sentToAll(first), 2u);

    // A player who leaves owes no acknowledgement.
    uint32_t second = 0;
    ASSERT_EQ(NetSend(host.get(), host->Players().GroupMask(2), TestWireType(), kPayload.data(), kPayload.size(), true,
                      &second),
              1);
    host.dp.Deliver(kAliceId, NetMultiAck({second}));
    host.dp.Deliver(kCarolId, NetAck(second));
    NetPump(host.get());
    EXPECT_EQ(host->CountResends(second), 1);
    host.dp.Leave(kBobId);
    NetPump(host.get());
    EXPECT_EQ(host->CountResends(second), 0);
}

TEST(SendPathTest, TheServicesResultsDecideWhetherAnEntryIsDoneAndWhenSendingPauses) {
    struct Case {
        const char* what;
        HRESULT result;
        bool stays;
        bool pauses;
        bool counted;
    };
    const Case cases[] = {
        {"sent", DP_OK, false, false, true},
        {"below the high-water", 101, false, false, true},
        {"at the high-water", 102, false, true, true},
        {"busy", DPERR_BUSY, true, true, false},
        {"invalid argument", E_INVALIDARG, false, false, false},
        {"invalid player", DPERR_INVALIDPLAYER, false, false, false},
        {"other failure", DPERR_GENERIC, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSession host(true);
        host.JoinOthers();
        host->MutableLink().bundling = false;
        NetPump(host.get());
        host.dp.sent.clear();
        host.dp.results = {c.result};
        const uint32_t windowBefore = host->Rate().windowMessages;
        ASSERT_EQ(NetSend(host.get(), RowLevelMask(1, 3), TestWireType(), kPayload.data(), kPayload.size(), false, nullptr), 1);
        ASSERT_EQ(host.dp.sent.size(), 1u);
        EXPECT_EQ(host.dp.sent[0].to, kAliceId);
        EXPECT_EQ(host.dp.sent[0].flags, DPSEND_TRYONCE);
        EXPECT_EQ(host->QueuedUnreliable(3), c.stays ? 1u : 0u);
        // The pause is Alice's alone: her link is full (or this machine's,
        // and then the sends to the others are refused in turn).
        EXPECT_EQ(host->NextSendTime(), 0u);
        EXPECT_EQ(host->RowPausedUntil(1), c.pauses ? host.clock.NowMs() + 20 : 0u);
        EXPECT_EQ(host->Rate().windowMessages, windowBefore + (c.counted ? 1 : 0));
        if (!c.pauses) continue;
        // Nothing goes out to Alice during the pause, which ends 20 ms
        // later; what is for Bob goes meanwhile.
        host.dp.sent.clear();
        ASSERT_EQ(NetSend(host.get(), RowLevelMask(1, 3), TestWireType(), kPayload.data(), kPayload.size(), false, nullptr), 1);
        ASSERT_EQ(NetSend(host.get(), RowLevelMask(2, 3), TestWireType(), kPayload.data(), kPayload.size(), false, nullptr), 1);
        ASSERT_EQ(host.dp.sent.size(), 1u);
        EXPECT_EQ(host.dp.sent[0].to, kBobId);
        host.clock.Advance(19);
        NetPump(host.get());
        EXPECT_EQ(host.dp.sent.size(), 1u);
        host.clock.Advance(1);
        NetPump(host.get());
        ASSERT_GE(host.dp.sent.size(), 2u);
        EXPECT_EQ(host.dp.sent[1].to, kAliceId);
        EXPECT_EQ(host->QueuedUnreliable(3), 0u);
    }
}

TEST(SendPathTest, ABundleIsDroppedAfterSeventeenFailedSends) {
    FakeSession host(true);
    host.JoinOthers();
    host->FlushBundles(true);  // the tables and pings go
    EXPECT_EQ(host->BundleCount(2), 0);
    host.dp.sent.clear();
    host.dp.results.assign(17, DPERR_GENERIC);
    ASSERT_EQ(NetSend(host.get(), RowLevelMask(1, 2), TestWireType(), kPayload.data(), kPayload.size(), false, nullptr), 1);
    EXPECT_EQ(host->QueuedUnreliable(2), 0u);  // in the bundle
    EXPECT_EQ(host->BundleCount(2), 1);        // row 1's bundle (0 is all players)
    for (int i = 0; i < 16; ++i) host->FlushBundles(true);
    EXPECT_EQ(host->BundleCount(2), 1);
    EXPECT_EQ(host->BundleRetries(2), 16u);
    host->FlushBundles(true);
    EXPECT_EQ(host->BundleCount(2), 0);
    EXPECT_EQ(host->BundleRetries(2), 0u);
    EXPECT_EQ(host.dp.sent.size(), 17u);
    host->FlushBundles(true);
    EXPECT_EQ(host.dp.sent.size(), 17u);  // nothing left to send
}

// A service whose link is full answers "busy" until it has room again (a
// modem's budget may hold a machine's sends back for most of a second):
// the bundle waits for the room, however many times it is refused, and the
// other rows' bundles get their turn after it, so no destination is
// starved by the order of the walk.
TEST(SendPathTest, ABundleRefusedAsBusyWaitsForRoomInsteadOfBeingDropped) {
    FakeSession host(true);
    host.JoinOthers();
    host->FlushBundles(true);  // the tables and pings go
    host.dp.sent.clear();
    host.dp.results.assign(40, DPERR_BUSY);
    ASSERT_EQ(NetSend(host.get(), RowLevelMask(1, 2), TestWireType(), kPayload.data(), kPayload.size(), false, nullptr), 1);
    ASSERT_EQ(NetSend(host.get(), RowLevelMask(2, 2), TestWireType(), kPayload.data(), kPayload.size(), false, nullptr), 1);
    ASSERT_EQ(host->BundleCount(2), 1);  // row 1's bundle
    ASSERT_EQ(host->BundleCount(3), 1);  // row 2's bundle
    // Each refusal pauses the sends to its row for 20 ms; forty of them go
    // by.
    for (int i = 0; i < 200 && !host.dp.results.empty(); ++i) {
        host.clock.Advance(20);
        host->FlushBundles(true);
    }
    ASSERT_TRUE(host.dp.results.empty());
    EXPECT_EQ(host->BundleRetries(2), 0u);  // a refusal as busy is no failed send
    // Room again: both bundles go, each once.
    host.clock.Advance(20);
    host->FlushBundles(true);
    EXPECT_EQ(host->BundleCount(2), 0);
    EXPECT_EQ(host->BundleCount(3), 0);
    size_t toAlice = 0, toBob = 0;
    for (size_t i = 40; i < host.dp.sent.size(); ++i) {
        toAlice += host.dp.sent[i].to == kAliceId;
        toBob += host.dp.sent[i].to == kBobId;
    }
    EXPECT_EQ(toAlice, 1u);
    EXPECT_EQ(toBob, 1u);
}

// While the link has no room, a machine makes a state of its fortress (and
// of a unit of it) every little while: once there is room, each row gets
// the newest state of the fortress, once; of the unit, which carries
// one-shot marks, every state. A newer state took the older one's place in
// the queue instead of queueing behind it, where the oldest went first and
// most ran out of time unsent on a modem.
TEST(SendPathTest, ANewerStateOfAnObjectTakesTheWaitingOnesPlaceForEachRow) {
    FakeSession host(true);
    host.JoinOthers();
    host->MutableLink().bundling = false;
    host->FlushBundles(true);
    const int32_t alice = host->Players().FindById(kAliceId), bob = host->Players().FindById(kBobId);
    const auto sendState = [&](PlayerMask mask, uint8_t kind, uint32_t id, uint32_t time) {
        ObjectStateHeader h;
        h.time = time;
        h.netId = id;
        h.kind = kind;
        h.length = kind == kStateOfFort ? uint8_t(kFortStateSize) : 12;
        uint8_t data[kObjectStateMaxData] = {uint8_t(time)};
        uint8_t message[kObjectStateMaxMessage];
        const size_t n = WriteObjectState(message, h, data);
        ASSERT_EQ(NetSend(host.get(), mask, GetWireType(kObjectStateIndex), message, n, false, nullptr), 1);
    };
    const uint32_t fort = 0x10000001, unit = 0x10000002, other = 0x10000003;
    const PlayerMask both = RowLevelMask(alice, 2) | RowLevelMask(bob, 2);
    // No room on this machine's link: the service refuses the send to each
    // of them, and sending to each pauses for 20 ms.
    host.dp.results.assign(2, DPERR_BUSY);
    for (uint32_t t = 1; t <= 5; ++t) {
        sendState(both, kStateOfFort, fort, t);
        sendState(both, kStateOfFortUnit, unit, t);
    }
    sendState(RowLevelMask(alice, 3), kStateOfFort, other, 9);
    EXPECT_EQ(host->SupersededUnreliable(), 8u);  // four newer fortress states for each of two rows
    host.dp.sent.clear();
    host.clock.Advance(20);
    NetPump(host.get());
    for (const DPID to : {kAliceId, kBobId}) {
        std::map<uint32_t, std::vector<uint32_t>> times;  // by object
        for (const auto& m : host.MessagesTo(to)) {
            ObjectStateHeader h;
            if (m.empty() || m[0] != GetWireType(kObjectStateIndex) ||
                !ReadObjectState(m.data() + 1, m.size() - 1, &h, nullptr))
                continue;
            times[h.netId].push_back(h.time);
        }
        EXPECT_EQ(times[fort], std::vector<uint32_t>{5}) << to;
        EXPECT_EQ(times[unit], (std::vector<uint32_t>{1, 2, 3, 4, 5})) << to;
        EXPECT_EQ(times[other], to == kAliceId ? std::vector<uint32_t>{9} : std::vector<uint32_t>{}) << to;
    }
    EXPECT_EQ(host->ExpiredUnreliable(), 0u);
}

TEST(SendPathTest, AnUnreliableEntryStillQueuedAtThreeLatenciesIsDiscardedUnsent) {
    DPCAPS caps;
    caps.dwLatency = 100;
    FakeSession host(true, caps);
    host.JoinOthers();
    host->MutableLink().bundling = false;
    NetPump(host.get());
    host.dp.results.assign(1000, DPERR_GENERIC);
    const uint32_t recordsBefore = host->Arena().UsedBlockCount();  // the unacked table broadcasts
    ASSERT_EQ(NetSend(host.get(), RowLevelMask(1, 2), TestWireType(), kPayload.data(), kPayload.size(), false, nullptr), 1);
    EXPECT_EQ(host->QueuedUnreliable(2), 1u);
    host.clock.Advance(299);
    NetPump(host.get());
    EXPECT_EQ(host->QueuedUnreliable(2), 1u);
    host.clock.Advance(1);
    NetPump(host.get());
    EXPECT_EQ(host->QueuedUnreliable(2), 0u);
    EXPECT_EQ(host->UnreliablePoolInUse(), 0u);
    EXPECT_EQ(host->Arena().UsedBlockCount(), recordsBefore);
}

TEST(SendPathTest, SendsStopWhileTheMeasuredRateIsAboveTheBudget) {
    DPCAPS caps;
    caps.dwHundredBaud = 288;  // 2,880 bytes a second
    FakeSession host(true, caps);
    // The set-up's traffic in bundles as large as the link allows: this is
    // of the rate alone.
    host->MutableLink().bundleFill = host->Link().bundleSize;
    host.JoinOthers();
    host->MutableLink().bundling = false;
    const Bytes big(400, 1);
    // Eight messages of 401 bytes: the eighth starts below the budget and
    // ends above it, so it still goes.
    host.dp.sent.clear();
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(NetSend(host.get(), RowLevelMask(1, 2), TestWireType(), big.data(), big.size(), false, nullptr), 1);
    EXPECT_EQ(host.dp.sent.size(), 8u);
    host.clock.Advance(20);
    NetPump(host.get());  // the window closes: 3,208 bytes within the second
    EXPECT_GT(host->Rate().bytesPerSecond, 2880u);
    host.dp.sent.clear();
    ASSERT_EQ(NetSend(host.get(), RowLevelMask(1, 2), TestWireType(), big.data(), big.size(), false, nullptr), 1);
    EXPECT_TRUE(host.dp.sent.empty());
    EXPECT_EQ(host->QueuedUnreliable(2), 1u);
    // Once those bytes are a second old, sending resumes (the held message
    // expired meanwhile; the next one goes).
    int rounds = 0;
    for (; rounds < 60 && host.dp.sent.empty(); ++rounds) {
        host.clock.Advance(20);
        ASSERT_EQ(NetSend(host.get(), RowLevelMask(1, 2), TestWireType(), big.data(), 1, false, nullptr), 1);
    }
    EXPECT_FALSE(host.dp.sent.empty());
    EXPECT_GE(rounds, 48);  // not before the second is over
}

TEST(SendPathTest, AReliableSendBeforeTheLocalRowIsKnownIsRefused) {
    FakeSession client(false);
    EXPECT_EQ(client->Players().GetLocalPlayerIndex(), -1);
    EXPECT_EQ(NetSend(client.get(), RowLevelMask(0, 3), TestWireType(), kPayload.data(), kPayload.size(), true, nullptr), 0);
    EXPECT_EQ(SendToPlayer(client.get(), kHostId, TestWireType(), kPayload.data(), kPayload.size(), true, nullptr), 0);
    EXPECT_EQ(client->QueuedResends(), 0u);
    EXPECT_EQ(client->Arena().UsedBlockCount(), 0u);
    // Once the table names its row, the numbers are that row's.
    client.ReceiveTable(1, FakeSession::FourRows(), 1);
    uint32_t sequence = 0;
    EXPECT_EQ(NetSend(client.get(), RowLevelMask(0, 3), TestWireType(), kPayload.data(), kPayload.size(), true, &sequence), 1);
    EXPECT_EQ(sequence >> 28, 1u);
}

TEST(SendPathTest, AClientDropsTheQueuedEntriesOfARowWhosePlayerLeft) {
    FakeSession client(false);
    client.ReceiveTable(1, FakeSession::FourRows(), 1);
    client->MutableLink().bundling = false;
    client.dp.results.assign(1000, DPERR_GENERIC);  // nothing leaves
    for (int32_t row : {0, 2, 3}) {
        ASSERT_EQ(NetSend(client.get(), RowLevelMask(row, 2), TestWireType(), kPayload.data(), kPayload.size(), true, nullptr), 1);
        ASSERT_EQ(NetSend(client.get(), RowLevelMask(row, 2), TestWireType(), kPayload.data(), kPayload.size(), false, nullptr), 1);
    }
    EXPECT_EQ(client->QueuedResends(), 3u);
    EXPECT_EQ(client->QueuedUnreliable(2), 3u);
    client.dp.results.clear();
    // The host's table: Bob's row now holds Dave.
    auto rows = FakeSession::FourRows();
    rows[2] = {0x105, "Dave"};
    client.ReceiveTable(2, rows, 2);
    EXPECT_EQ(client->Players().IdOfRow(2), 0x105u);
    EXPECT_EQ(client.dp.SentTo(0x105).size(), 0u);  // nothing meant for Bob reaches Dave
    // The host itself leaving.
    client.dp.results.assign(1000, DPERR_GENERIC);
    ASSERT_EQ(NetSend(client.get(), RowLevelMask(0, 2), TestWireType(), kPayload.data(), kPayload.size(), true, nullptr), 1);
    client.dp.Leave(kHostId);
    NetPump(client.get());
    EXPECT_EQ(client->Players().IdOfRow(0), 0u);
    EXPECT_EQ(client->QueuedResends(), 1u);  // Carol's alone
    EXPECT_EQ(client->CountResends(0), 1);
}

TEST(SendPathTest, AMessageTooLargeForABundleGoesOutAlone) {
    FakeSession host(true);
    host.JoinOthers();
    NetPump(host.get());
    host.dp.sent.clear();
    const Bytes big(1000, 7);  // over the 819-byte bundle
    uint32_t sequence = 0;
    ASSERT_EQ(NetSend(host.get(), RowLevelMask(1, 2), TestWireType(), big.data(), big.size(), true, &sequence), 1);
    ASSERT_EQ(host.dp.sent.size(), 1u);
    EXPECT_EQ(host.dp.sent[0].to, kAliceId);
    EXPECT_EQ(host.dp.sent[0].data.size(), 1005u);
    EXPECT_EQ(host.dp.sent[0].data[0], TestWireType() | 0x80);
    EXPECT_EQ(host->CountResends(sequence), 1);
}

// A machine killed without a word: its row acknowledges nothing, and until
// its link times out everything sent to it waits for acks. Only its oldest
// message is sent again, as a probe, while the rows that answer get theirs
// as before; once it answers, the rest follows at once.
TEST(SendPathTest, ASilentRowGetsOnlyItsOldestMessageAgainUntilItAnswers) {
    FakeSession host(true);
    host.JoinOthers();
    host->MutableLink().bundling = false;
    const int32_t alice = host->Players().FindById(kAliceId);
    const int32_t bob = host->Players().FindById(kBobId);
    ASSERT_GE(alice, 0);
    ASSERT_GE(bob, 0);
    const PlayerMask both = RowLevelMask(alice, 2) | RowLevelMask(bob, 2);
    std::vector<uint32_t> sequences;
    for (int i = 0; i < 10; ++i) {
        uint32_t sequence = 0;
        ASSERT_EQ(NetSend(host.get(), both, TestWireType(), kPayload.data(), kPayload.size(), true, &sequence), 1);
        sequences.push_back(sequence);
    }
    // Our messages to a player (the session's own keep-alives aside).
    auto sendsTo = [&](DPID to) {
        size_t n = 0;
        for (const auto& s : host.dp.SentTo(to))
            if (!s.data.empty() && (s.data[0] & 0x7F) == (TestWireType() & 0x7F)) ++n;
        return n;
    };
    // Alice answers nothing either at first; once Bob has been silent for
    // longer than a silent row's time she acknowledges everything.
    for (int step = 0; step < int(NetSession::kSilentRowMs / 250) + 4; ++step) {
        host.clock.Advance(250);
        NetPump(host.get());
    }
    for (uint32_t sequence = 1; sequence <= sequences.back(); ++sequence) host->RemoveAcked(kAliceId, sequence);
    host.dp.sent.clear();
    for (int step = 0; step < 8; ++step) {
        host.clock.Advance(250);
        NetPump(host.get());
    }
    // Two seconds of resends at a quarter of a second: one probe each time.
    EXPECT_LE(sendsTo(kBobId), 8u);
    EXPECT_GE(sendsTo(kBobId), 4u);
    EXPECT_EQ(sendsTo(kAliceId), 0u);  // she has everything
    EXPECT_EQ(host->CountResends(sequences.back()), 1);  // Bob's copy still waits
    // Bob answers the probe: his other messages go on the next round.
    ASSERT_EQ(host->RemoveAcked(kBobId, sequences.front()), 1);
    host.dp.sent.clear();
    host.clock.Advance(250);
    NetPump(host.get());
    EXPECT_GE(sendsTo(kBobId), sequences.size() - 1);
}

}  // namespace
}  // namespace velmora
