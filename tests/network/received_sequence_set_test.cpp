#include <gtest/gtest.h>

#include "network/received_sequence_set.h"
#include "platform/base/clock.h"

namespace velmora {
namespace {

class ReceivedSequenceSetTest : public ::testing::Test {
protected:
    void SetUp() override { SetClock(&clock_); }
    void TearDown() override { SetClock(nullptr); }
    ManualClock clock_{5000};
};

TEST_F(ReceivedSequenceSetTest, RepeatsAreDuplicatesUntilTheyExpireAndAreSwept) {
    ReceivedSequenceSet set;
    EXPECT_EQ(set.Record(0x10000001), 1);
    clock_.Advance(60000);
    EXPECT_EQ(set.Record(0x10000001), 0);  // renewed: now expires at 185,000
    clock_.Advance(60000);
    EXPECT_EQ(set.Record(0x10000001), 0);
    EXPECT_EQ(set.Record(0x10000101), 1);  // same bucket, other number

    // 120 s without a repeat: the sweep (due every 120 s) drops both.
    clock_.Advance(120000);
    EXPECT_TRUE(set.SweepIfDue());
    EXPECT_EQ(set.EntryCount(), 0u);
    EXPECT_FALSE(set.SweepIfDue());  // not again before another period
    EXPECT_EQ(set.Record(0x10000001), 1);

    // A number seen 119 s ago survives a sweep.
    clock_.Advance(1000);
    EXPECT_EQ(set.Record(0x20000001), 1);
    clock_.Advance(119000);
    EXPECT_TRUE(set.SweepIfDue());
    EXPECT_EQ(set.Record(0x20000001), 0);
}

TEST_F(ReceivedSequenceSetTest, AFloodStopsAtTheCapAndCountsUnrecordedNumbersAsNew) {
    ReceivedSequenceSet set(64);
    for (uint32_t i = 0; i < 1000; ++i) EXPECT_EQ(set.Record(0x30000000 + i), 1);
    EXPECT_EQ(set.EntryCount(), 64u);
    EXPECT_LE(set.PoolSize(), 64u);
    EXPECT_EQ(set.Record(0x30000000), 0);    // recorded before the cap
    EXPECT_EQ(set.Record(0x30000000 + 999), 1);  // never recorded: new again
    clock_.Advance(ReceivedSequenceSet::kExpiryMs);
    ASSERT_TRUE(set.SweepIfDue());
    EXPECT_EQ(set.EntryCount(), 0u);
    EXPECT_EQ(set.Record(0x30000000 + 999), 1);
    EXPECT_EQ(set.Record(0x30000000 + 999), 0);  // room again after the sweep
}

}  // namespace
}  // namespace velmora
