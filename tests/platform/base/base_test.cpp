#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/base/byte_io.h"
#include "platform/base/clock.h"
#include "platform/base/game_random.h"
#include "platform/base/trunc_to_int.h"

namespace velmora {
namespace {

TEST(GameRandomTest, FirstOutputsFromSeedOne) {
    GameRandom r(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected) EXPECT_EQ(r.Next(), e);
}

TEST(GameRandomTest, ThreadGeneratorSeedsAndStaysInRange) {
    GameSrand(12345);
    GameRandom reference(12345);
    for (int i = 0; i < 1000; ++i) {
        int v = GameRand();
        EXPECT_EQ(v, reference.Next());
        EXPECT_GE(v, 0);
        EXPECT_LE(v, GameRandom::kMax);
    }
}

TEST(TruncToIntTest, EdgeValues) {
    struct Case { float in; int32_t out; };
    const Case cases[] = {
        {-0.5f, 0},
        {0.99f, 0},
        {-1.99f, -1},
        {2147483520.0f, 2147483520},           // largest float below 2^31
        {2147483648.0f, INT32_MIN},            // 2^31 is out of range
        {-2147483648.0f, INT32_MIN},           // -2^31 is in range and exact
        {-2147483904.0f, INT32_MIN},           // below -2^31
        {std::numeric_limits<float>::infinity(), INT32_MIN},
        {-std::numeric_limits<float>::infinity(), INT32_MIN},
        {std::numeric_limits<float>::quiet_NaN(), INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;
    EXPECT_EQ(TruncToInt(-3000.7), -3000);
    EXPECT_EQ(TruncToInt(std::nan("")), INT32_MIN);
}

// Figures a save or another machine may make larger than an int holds are
// shown at the nearest end of the range, never converted out of it.
TEST(SaturateToIntTest, EdgeValues) {
    struct Case { float in; int32_t out; };
    const Case cases[] = {
        {-0.5f, 0},
        {1999.99f, 1999},
        {-1.99f, -1},
        {2147483520.0f, 2147483520},
        {2147483648.0f, INT32_MAX},
        {5e9f, INT32_MAX},
        {1e30f, INT32_MAX},
        {-2147483648.0f, INT32_MIN},
        {-1e30f, INT32_MIN},
        {std::numeric_limits<float>::infinity(), INT32_MAX},
        {-std::numeric_limits<float>::infinity(), INT32_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SaturateToInt(c.in), c.out) << c.in;
}

TEST(ByteIoTest, ReadsLittleEndianFieldsAndFailsPastTheEnd) {
    const uint8_t data[] = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12,
                            0x00, 0x00, 0x80, 0x3F, 'a', 'b', 0, 'z'};
    ByteReader r(data, sizeof data);
    EXPECT_EQ(r.U8(), 0x01);
    EXPECT_EQ(r.U16(), 0x1234);
    EXPECT_EQ(r.U32(), 0x12345678u);
    EXPECT_EQ(r.F32(), 1.0f);
    EXPECT_EQ(r.FixedString(4), "ab");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(r.U16(), 0);
    EXPECT_FALSE(r.ok());
    // Once failed, even a read that would fit yields nothing.
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteIoTest, HugeCountsDoNotWrap) {
    const uint8_t data[8] = {};
    ByteReader r(data, sizeof data);
    r.Skip(4);
    EXPECT_TRUE(r.Bytes(SIZE_MAX).empty());
    EXPECT_FALSE(r.ok());
}

TEST(ByteIoTest, WriterRoundTrip) {
    ByteWriter w;
    w.U8(7);
    w.I16(-2);
    w.U32(0xDEADBEEF);
    w.F32(-0.25f);
    w.FixedString("longer than six", 6);
    w.PatchU32(3, 0xCAFEF00D);
    ByteReader r(w.Data());
    EXPECT_EQ(r.U8(), 7);
    EXPECT_EQ(r.I16(), -2);
    EXPECT_EQ(r.U32(), 0xCAFEF00Du);
    EXPECT_EQ(r.F32(), -0.25f);
    EXPECT_EQ(r.FixedString(6), "longer");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(w.Size(), 1u + 2 + 4 + 4 + 6);
}

TEST(ByteIoTest, PatchOutsideTheBufferWritesNothing) {
    ByteWriter w;
    w.U32(0x11223344);
    w.U32(0x55667788);
    const std::vector<uint8_t> before = w.Data();
    // Offsets past the end, and offsets whose sum with 4 wraps around.
    for (size_t offset : {size_t(5), size_t(8), size_t(100), SIZE_MAX, SIZE_MAX - 1, SIZE_MAX - 3}) {
        w.PatchU32(offset, 0xAABBCCDD);
        EXPECT_EQ(w.Data(), before) << offset;
    }
    w.PatchU32(4, 0xAABBCCDD);  // the last whole field still patches
    ByteReader r(w.Data());
    EXPECT_EQ(r.U32(), 0x11223344u);
    EXPECT_EQ(r.U32(), 0xAABBCCDDu);
}

TEST(ClockTest, ManualClockDrivesNowAndSleep) {
    ManualClock manual(0xFFFFFFF0u);
    SetClock(&manual);
    uint32_t start = NowMs();
    SleepMs(0x20);
    EXPECT_EQ(NowMs() - start, 0x20u);  // wraps through zero
    EXPECT_EQ(NowMs(), 0x10u);
    SetClock(nullptr);
    uint32_t a = NowMs();
    SleepMs(2);
    EXPECT_GE(NowMs() - a, 2u);
}

// Set to wait in real time, the stepped clock still advances by the sleep
// and real time passes too (another program gets to answer meanwhile).
TEST(ClockTest, AManualClockWaitingInRealTimeDoesBoth) {
    ManualClock manual(100);
    SystemClock real;
    SetClock(&manual);
    uint32_t before = real.NowMs();
    SleepMs(30);
    EXPECT_EQ(manual.NowMs(), 130u);
    EXPECT_LT(real.NowMs() - before, 25u);
    manual.SetWaitsInRealTime(true);
    before = real.NowMs();
    SleepMs(30);
    EXPECT_EQ(manual.NowMs(), 160u);
    EXPECT_GE(real.NowMs() - before, 30u);
    SetClock(nullptr);
}

}  // namespace
}  // namespace velmora
