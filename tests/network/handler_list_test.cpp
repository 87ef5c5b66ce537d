// The handler list: one object per factory, replaced entries deleted once,
// the search over sorted keys, and the hooks and ticks the session calls.
#include <gtest/gtest.h>

#include "fake_session.h"

namespace velmora {
namespace {

using namespace velmora::testing;

// One tally serves the objects of both factories. It outlives a test, so each test clears it
// before the calls it measures.
struct Counts {
    int made = 0, deleted = 0, ticks = 0, sends = 0, receives = 0, handled = 0;
} counts;

class CountingHandler : public NetMessageHandler {
public:
    CountingHandler() {
        ++counts.made;
        // Set in the constructor, so the flags already hold when the list first sees the object
        // and asks which hooks exist.
        hookFlags = kHasTick | kHasSendHook | kHasReceiveHook;
    }
    ~CountingHandler() override { ++counts.deleted; }
    int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t*, size_t) override {
        ++counts.handled;
        return 1;
    }
    void Tick(NetSession*) override { ++counts.ticks; }
    void OnSend(NetSession*, uint32_t, uint32_t, const uint8_t*, size_t) override { ++counts.sends; }
    void OnReceive(NetSession*, const uint32_t*, const uint32_t*, uint32_t, uint8_t* data, size_t length) override {
        ++counts.receives;
        if (length >= 1) data[0] = 0x5A;  // hooks may mark what arrived before it is queued
    }
};

// The two bodies match but the functions differ, and the list tells factories apart by function,
// so they stand for two objects.
NetMessageHandler* MakeCounting() { return new CountingHandler; }
NetMessageHandler* MakeOtherCounting() { return new CountingHandler; }

TEST(HandlerListTest, OneObjectPerFactorySortedKeysAndReplacedObjectsDeletedOnce) {
    counts = {};
    {
        HandlerList list;
        list.Add(0x30, MakeCounting);
        list.Add(0x10, MakeCounting);
        list.Add(0x20, MakeOtherCounting);
        EXPECT_TRUE(list.Dirty());
        list.Rebuild();
        EXPECT_FALSE(list.Dirty());
        // Three keys but two factories: 0x10 and 0x30 share one object, 0x20 has its own.
        EXPECT_EQ(counts.made, 2);
        ASSERT_EQ(list.Entries().size(), 3u);
        EXPECT_EQ(list.Entries()[0].key, 0x10u);
        EXPECT_EQ(list.Entries()[2].key, 0x30u);
        EXPECT_EQ(list.Find(0x10)->object, list.Find(0x30)->object);
        EXPECT_NE(list.Find(0x10)->object, list.Find(0x20)->object);
        // 0x15 lies between two keys and 0x31 past the last; the search must miss both, not settle
        // on a neighbour.
        EXPECT_EQ(list.Find(0x15), nullptr);
        EXPECT_EQ(list.Find(0x31), nullptr);
        EXPECT_TRUE(list.AnySendHook());
        EXPECT_TRUE(list.AnyReceiveHook());
        // Replacing one key deletes the shared object once; both entries lose it.
        list.Add(0x30, MakeOtherCounting);
        EXPECT_EQ(counts.deleted, 1);
        EXPECT_EQ(list.Find(0x10)->object, nullptr);
        list.Rebuild();
        EXPECT_EQ(counts.deleted, 2);  // the old 0x20 object, remade
        // Both keys now name MakeOtherCounting, so the rebuild gives them one object.
        EXPECT_EQ(list.Find(0x30)->object, list.Find(0x20)->object);
    }
    // The list is gone here. A leaked object would leave deleted below made, a second delete would
    // push it above.
    EXPECT_EQ(counts.deleted, counts.made);
}

TEST(HandlerListTest, TheSessionCallsTicksAndTheSendAndReceiveHooks) {
    FakeSession host(true);
    host.JoinOthers();
    const WireType type = GetWireType(23);
    host->Handlers().Add(type, MakeCounting);
    host->Handlers().Add(GetWireType(24), MakeCounting);
    counts = {};
    NetPump(host.get());
    EXPECT_EQ(counts.ticks, 2);  // one object, ticked once per entry
    const Bytes payload = Words({1});
    ASSERT_EQ(NetSend(host.get(), RowLevelMask(1, 3), type, payload.data(), payload.size(), false, nullptr), 1);
    host->FlushBundles(true);
    EXPECT_EQ(counts.sends, 1);
    // Two messages travel in one bundle; the hook and the handler run per message, so each count
    // reaches 2.
    host.dp.Deliver(kAliceId, NetBundle({{NetMessage(type, Words({1}))}, {NetMessage(type, Words({2}))}}));
    NetPump(host.get());
    EXPECT_EQ(counts.receives, 2);
    EXPECT_EQ(counts.handled, 2);
}

}  // namespace
}  // namespace velmora
