// The receive side: duplicates, bundles, the pump's order and re-entry, a
// full ack list, refused and oversized messages, and a full ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "fake_session.h"

namespace velmora {
namespace {

using namespace velmora::testing;

// Each test puts wire messages in front of a host session, pumps it and compares what was handled
// with what was sent. Test payloads start with a little-endian counter, read back from a shared
// log that is queried by session; a payload under four bytes reads as 0xFFFFFFFF. A fake service
// scripts arrivals and send results, except in the last test, which uses the loopback network and
// the real receive thread.
uint32_t CounterOf(const Delivery& d) { return d.payload.size() >= 4 ? LoadU32LE(d.payload.data()) : 0xFFFFFFFFu; }

std::vector<uint32_t> Counters(NetSession* s) {
    std::vector<uint32_t> out;
    for (const Delivery& d : DeliveryLog::Shared().Of(s)) out.push_back(CounterOf(d));
    return out;
}

// Alice sits in row 1, and her numbers here start at 0x10000001, with that row in the top four
// bits.
const uint32_t kAliceFirst = (1u << 28) + 1;

TEST(ReceivePumpTest, AReliableMessageReceivedTwiceIsHandledOnceAndAckedBothTimes) {
    FakeSession host(true);
    host.JoinOthers();
    const Bytes m = NetSequencedMessage(TestWireType(), kAliceFirst, Words({1}));
    host.dp.Deliver(kAliceId, m);
    EXPECT_EQ(NetPump(host.get()), 1);
    // Sends the waiting acknowledgement now, so that the repeat's goes out separately and both can
    // be counted. The repeat needs its own because the first may have been lost on the way.
    host->FlushBundles(true);
    host.dp.Deliver(kAliceId, m);
    // The pump's result counts the repeat as well, though no handler sees it.
    EXPECT_EQ(NetPump(host.get()), 1);
    host->FlushBundles(true);
    EXPECT_EQ(Counters(host.get()), std::vector<uint32_t>{1});
    const auto acks = host.AcksTo(kAliceId);
    EXPECT_EQ(std::count(acks.begin(), acks.end(), kAliceFirst), 2);
    EXPECT_EQ(host->DuplicatesDropped(), 1u);
}

TEST(ReceivePumpTest, ABundleWithARepeatedMiddleEntryDispatchesTheOthers) {
    FakeSession host(true);
    host.JoinOthers();
    host.dp.Deliver(kAliceId, NetSequencedMessage(TestWireType(), kAliceFirst + 1, Words({2})));
    NetPump(host.get());
    // Numbers need not arrive in order: kAliceFirst comes after kAliceFirst + 1 and is still new.
    // The middle entry alone is dropped, and the last carries no number, which gives 2, 1, 3.
    host.dp.Deliver(kAliceId, NetBundle({{NetSequencedMessage(TestWireType(), kAliceFirst, Words({1}))},
                                         {NetSequencedMessage(TestWireType(), kAliceFirst + 1, Words({2}))},
                                         {NetMessage(TestWireType(), Words({3}))}}));
    NetPump(host.get());
    EXPECT_EQ(Counters(host.get()), (std::vector<uint32_t>{2, 1, 3}));
}

TEST(ReceivePumpTest, MessagesAreDispatchedInArrivalOrder) {
    FakeSession host(true);
    host.JoinOthers();
    for (uint32_t i = 1; i <= 5; ++i) host.dp.Deliver(i % 2 ? kAliceId : kBobId, NetMessage(TestWireType(), Words({i})));
    EXPECT_EQ(NetPump(host.get()), 5);
    EXPECT_EQ(Counters(host.get()), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

// The session gets its handler from a factory, so the test has no instance to ask and reads the
// result here; -1 means the handler has not run.
int reentrantResult = -1;

class ReentrantHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t*, const uint32_t*, uint32_t, const uint8_t*, size_t) override {
        reentrantResult = NetPump(session);
        return 1;
    }
};

TEST(ReceivePumpTest, APumpCalledFromAHandlerReturnsZeroAtOnce) {
    FakeSession host(true);
    host->Handlers().Add(GetWireType(21), [] () -> NetMessageHandler* { return new ReentrantHandler; });
    host.JoinOthers();
    host.dp.Deliver(kAliceId, NetMessage(GetWireType(21), {}));
    host.dp.Deliver(kAliceId, NetMessage(TestWireType(), Words({9})));
    reentrantResult = -1;
    EXPECT_EQ(NetPump(host.get()), 2);
    EXPECT_EQ(reentrantResult, 0);
    EXPECT_EQ(Counters(host.get()), std::vector<uint32_t>{9});  // still dispatched once, by the outer pump
}

TEST(ReceivePumpTest, MalformedAndUnknownMessagesAreDroppedWholeWithoutEffect) {
    FakeSession host(true);
    host.JoinOthers();
    struct Case {
        const char* what;
        Bytes bytes;
        int result;
    };
    Bytes runOff = NetBundle({{NetMessage(TestWireType(), Words({1}))}, {NetMessage(TestWireType(), Words({2}))}});
    runOff[3] = 200;  // the first entry claims more than the bundle holds
    const Case cases[] = {
        {"unknown type", NetMessage(GetWireType(22), Words({1})), 0},
        {"short sequenced", Bytes{uint8_t(TestWireType() | 0x80), 1, 2}, 0},
        {"bundle running off its end", runOff, 0},
        {"bundle with a negative count", NetBundle({{NetMessage(TestWireType(), Words({1}))}}, -1), 0},
        {"bundle in a bundle", NetBundle({{NetBundle({{NetMessage(TestWireType(), Words({1}))}})}}), 0},
        {"empty bundle", NetBundle({}), 1},
    };
    for (const Case& c : cases) {
        // The top bit of the type byte marks a message with a sequence number, so it is masked off
        // before the type is compared.
        const int r = (c.bytes[0] & 0x7F) == kNetBundleType
                          ? host->DispatchBundle(kAliceId, kHostId, c.bytes.data(), c.bytes.size())
                          : host->DispatchMessage(kAliceId, kHostId, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(r, c.result) << c.what;
    }
    // The refused bundles hold intact test messages too, so an empty log shows that none of their
    // entries got through.
    EXPECT_TRUE(DeliveryLog::Shared().Of(host.get()).empty());
    // A system message without a handler is accepted and ignored.
    const Bytes odd = Words({0x484B, 0});
    // With sender id 0 an unknown message returns 1, unlike the unknown type from a player above,
    // which returns 0.
    EXPECT_EQ(host->DispatchMessage(0, kHostId, odd.data(), odd.size()), 1);
    const Bytes unknown = Words({0x77});
    EXPECT_EQ(host->DispatchMessage(0, kHostId, unknown.data(), unknown.size()), 1);
}

TEST(ReceivePumpTest, WithTheAckListFullAndUnsendableEveryMessageIsStillHandledAndLaterAcked) {
    FakeSession host(true);
    host.JoinOthers();
    host->MutableLink().bundling = false;
    NetPump(host.get());
    host.dp.results.assign(1000, DPERR_GENERIC);  // nothing leaves: the list cannot be flushed
    constexpr uint32_t kCount = 40;
    for (uint32_t i = 0; i < kCount; ++i)
        host.dp.Deliver(kAliceId, NetSequencedMessage(TestWireType(), kAliceFirst + i, Words({i})));
    EXPECT_EQ(NetPump(host.get()), int(kCount));
    EXPECT_EQ(Counters(host.get()).size(), kCount);  // none lost to the full list
    // The list keeps 16 of the 40 acknowledgements; the other 24 are not held, so they depend on
    // Alice sending again.
    EXPECT_EQ(host->PendingAckCount(1), 16);
    // The link recovers; Alice repeats everything; each is acked, none handled again.
    host.dp.results.clear();
    host.dp.sent.clear();
    for (uint32_t i = 0; i < kCount; ++i)
        host.dp.Deliver(kAliceId, NetSequencedMessage(TestWireType(), kAliceFirst + i, Words({i})));
    NetPump(host.get());
    NetPump(host.get());
    // A number is recorded as received even when its acknowledgement could not be kept, so no
    // repeat is handled.
    EXPECT_EQ(Counters(host.get()).size(), kCount);
    auto acks = host.AcksTo(kAliceId);
    std::sort(acks.begin(), acks.end());
    // A number may be acknowledged twice, once from the 16 held back and once for its repeat, so
    // distinct ones are counted.
    acks.erase(std::unique(acks.begin(), acks.end()), acks.end());
    EXPECT_EQ(acks.size(), kCount);
}

TEST(ReceivePumpTest, AReceiveErrorOrAnOversizedMessageDropsThatMessageOnly) {
    FakeSession host(true);
    host.JoinOthers();
    FakeDirectPlay::Incoming failed;
    failed.result = DPERR_GENERIC;
    host.dp.inbox.push_back(failed);
    host.dp.Deliver(kAliceId, NetMessage(TestWireType(), Words({1})));
    // Every byte is a valid type, so the length alone gets this message refused.
    host.dp.Deliver(kAliceId, Bytes(5000, TestWireType()));
    host.dp.Deliver(kAliceId, NetMessage(TestWireType(), Words({2})));
    EXPECT_EQ(NetPump(host.get()), 2);
    EXPECT_EQ(Counters(host.get()), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(host->DroppedReceives(), 2u);
    EXPECT_TRUE(host.dp.inbox.empty());
}

TEST(ReceivePumpTest, AFullRingIsDrainedAgainWithoutAnotherArrival) {
    // The real receive thread: the ring fills while the game does not pump;
    // once the pump empties it, the rest comes without a new message.
    LoopbackSessions net({}, NetSession::ReceiveMode::kThread);
    NetSession* host = net.Host();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->ThreadRunning());
    IDirectPlay2* sender = CreateService(LoopbackNetwork::kProviderGuid);
    ASSERT_NE(sender, nullptr);
    const auto found = FindSessions(sender);
    ASSERT_EQ(found.size(), 1u);
    Event senderEvent;
    DPID senderId = 0;
    ASSERT_EQ(JoinSession(sender, found[0], &senderId, &senderEvent, "Flood"), DP_OK);
    constexpr uint32_t kCount = 420;  // 1,110 ring bytes each: more than the ring holds
    Bytes message = NetMessage(TestWireType(), Bytes(1100, 0));
    for (uint32_t i = 0; i < kCount; ++i) {
        // Byte 0 is the type, so the counter goes at offset 1, where CounterOf finds it as the
        // first payload word.
        StoreU32LE(message.data() + 1, i);
        ASSERT_EQ(sender->Send(senderId, host->LocalId(), DPSEND_GUARANTEED, message.data(), uint32_t(message.size())), DP_OK);
    }
    // Wait (bounded) until the thread has stopped at a full ring.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (host->RingCount() < 300 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(host->RingCount(), 300u);
    ASSERT_LT(host->RingCount(), kCount);
    // Nothing more is sent from here on, so the thread has to resume by itself once the pump frees
    // room. This wait shares the 20-second deadline with the one above.
    while (DeliveryLog::Shared().CountOf(host) < kCount && std::chrono::steady_clock::now() < deadline) {
        NetPump(host);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto got = DeliveryLog::Shared().Of(host);
    // A short log has to end the test here, since the loop below indexes kCount entries.
    ASSERT_EQ(got.size(), kCount);
    for (uint32_t i = 0; i < kCount; ++i) EXPECT_EQ(CounterOf(got[i]), i);  // in order, none lost
    sender->Close();
    sender->Release();
}

}  // namespace
}  // namespace velmora
