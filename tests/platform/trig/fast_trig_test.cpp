#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/game_random.h"
#include "platform/trig/fast_trig.h"
#include "platform/trig/vector_math.h"

namespace velmora {
namespace {

TEST(TrigTablesTest, EntriesMatchTheFunctionsToFloatPrecision) {
    const float* c = CosineTable();
    const float* t = TangentTable();
    const float* a = ArctangentTable();
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(c[4096], 0.0f);
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[2048], 1.0f);
    EXPECT_EQ(t[4096], 50000.0f);
    EXPECT_EQ(a[0], 0.0f);
    EXPECT_EQ(a[4096], kQuarterPi);
    for (int i : {1, 1000, 2048, 4095}) {
        double x = i * M_PI / 8192.0;
        EXPECT_EQ(c[i], float(std::cos(x))) << i;
        EXPECT_EQ(t[i], float(std::tan(x))) << i;
        EXPECT_EQ(a[i], float(std::atan(i / 4096.0))) << i;
    }
}

struct Case {
    const char* what;
    float got;
    float want;
};

TEST(FastTrigTest, EdgeValues) {
    const float* c = CosineTable();
    const Case cases[] = {
        {"cos 0", FastCos(0.0f), 1.0f},
        {"cos pi/2", FastCos(kHalfPi), 0.0f},
        {"cos pi", FastCos(kPi), -1.0f},
        {"cos 3pi/2", FastCos(3.0f * kHalfPi), 0.0f},
        {"cos 2pi", FastCos(kTwoPi), 1.0f},
        {"cos pi/3 (index 2731)", FastCos(kPi / 3.0f), c[2731]},
        {"cos 2pi/3 (second quarter)", FastCos(2.0f * kPi / 3.0f), -c[8192 - 5461]},
        {"cos 4pi/3 (third quarter)", FastCos(4.0f * kPi / 3.0f), -c[10923 - 8192]},
        {"cos 5pi/3 (fourth quarter)", FastCos(5.0f * kPi / 3.0f), c[16384 - 13653]},
        {"sin pi/2 via cos", FastCos(kHalfPi - kHalfPi), 1.0f},
        {"sin -pi/2 via cos", FastCos(-kHalfPi - kHalfPi), -1.0f},
        {"tan 0", FastTan(0.0f), 0.0f},
        {"tan pi/4", FastTan(kQuarterPi), 1.0f},
        {"tan pi/2", FastTan(kHalfPi), 50000.0f},
        {"tan 3pi/4", FastTan(3.0f * kQuarterPi), -1.0f},
        {"tan -pi/4", FastTan(-kQuarterPi), -1.0f},
        {"tan pi", FastTan(kPi), 0.0f},
        {"atan2 1,1", FastAtan2(1.0f, 1.0f), kQuarterPi},
        {"atan2 -1,-1", FastAtan2(-1.0f, -1.0f), -(kPi - kQuarterPi)},
        {"atan2 0,0", FastAtan2(0.0f, 0.0f), kQuarterPi},
        {"atan2 0,-1", FastAtan2(0.0f, -1.0f), kPi},
        {"atan2 0,1", FastAtan2(0.0f, 1.0f), 0.0f},
        {"atan2 1,0", FastAtan2(1.0f, 0.0f), kHalfPi},
        {"atan2 -1,0", FastAtan2(-1.0f, 0.0f), -kHalfPi},
        {"atan2 1,2", FastAtan2(1.0f, 2.0f), ArctangentTable()[2048]},
        {"atan2 2,1", FastAtan2(2.0f, 1.0f), kHalfPi - ArctangentTable()[2048]},
        {"atan2 -1,2", FastAtan2(-1.0f, 2.0f), -ArctangentTable()[2048]},
        {"atan2 1,-2", FastAtan2(1.0f, -2.0f), kPi - ArctangentTable()[2048]},
    };
    for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
}

TEST(FastTrigTest, CosineIsEvenAndClosetoTheLibrary) {
    for (float x = -20.0f; x <= 20.0f; x += 0.173f) {
        EXPECT_EQ(FastCos(-x), FastCos(x)) << x;
        // One table step is pi / 8192: the error stays within half a step.
        EXPECT_NEAR(FastCos(x), std::cos(double(x)), 2e-4) << x;
    }
}

// The float angle nearest to (step + 0.5) / scale whose product with scale
// is exactly step + 0.5, or 0 when none lies within 64 floats of it.
float ExactTieAngle(int step, float scale) {
    const float want = float(step) + 0.5f;
    const float start = want / scale;
    float down = start, up = start;
    for (int i = 0; i < 64; ++i) {
        if (down * scale == want) return down;
        if (up * scale == want) return up;
        down = std::nextafter(down, 0.0f);
        up = std::nextafter(up, 10.0f);
    }
    return 0.0f;
}

TEST(FastTrigTest, IndexRoundsHalfToEven) {
    // Angles whose scaled value (a float product, as the routines compute
    // it) lies exactly halfway between two steps take the even step, in
    // every routine; rounding half up or away from zero would take the odd
    // step for half of them.
    const float scale = 8192.0f / kPi;
    int ties = 0;
    for (int step = 0; step < 40; ++step) {
        float angle = ExactTieAngle(step, scale);
        if (angle == 0.0f) continue;
        ++ties;
        int even = (step % 2 == 0) ? step : step + 1;
        EXPECT_EQ(FastCos(angle), CosineTable()[even]) << step;
        EXPECT_EQ(FastCos(-angle), CosineTable()[even]) << step;
        EXPECT_EQ(FastTan(angle), TangentTable()[even]) << step;
        EXPECT_EQ(FastTan(-angle), -TangentTable()[even]) << step;
    }
    EXPECT_GE(ties, 20);  // the search must have found real ties
    // The arctangent's index: (2k + 1) / 8192 * 4096 is exactly k + 0.5.
    for (int k = 0; k < 4096; k += 97) {
        int even = (k % 2 == 0) ? k : k + 1;
        EXPECT_EQ(FastAtan2(float(2 * k + 1), 8192.0f), ArctangentTable()[even]) << k;
        EXPECT_EQ(FastAtan2(8192.0f, float(2 * k + 1)), kHalfPi - ArctangentTable()[even]) << k;
    }
    // Just above a tie rounds up, just below rounds down.
    EXPECT_EQ(FastCos(2.6f / scale), CosineTable()[3]);
    EXPECT_EQ(FastCos(2.4f / scale), CosineTable()[2]);
}

TEST(FastTrigTest, NonFiniteAnglesUseTheIndefiniteIndex) {
    // The processor's 0x80000000 masks to index 0.
    EXPECT_EQ(FastCos(NAN), 1.0f);
    EXPECT_EQ(FastCos(INFINITY), 1.0f);
    EXPECT_EQ(FastTan(NAN), 0.0f);
}

TEST(AngleTest, WrapAngleTable) {
    const struct {
        float in, out;
    } cases[] = {
        {kPi, -kPi},
        {-kPi, -kPi},
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {kTwoPi, 0.0f},
        {kTwoPi + 1.0f, std::fmod(kTwoPi + 1.0f, kTwoPi)},
        {4.0f, 4.0f - kTwoPi},
        {-4.0f, -4.0f + kTwoPi},
        {-kTwoPi - 1.0f, std::fmod(-kTwoPi - 1.0f, kTwoPi)},
        {7.0f * kPi, std::fmod(7.0f * kPi, kTwoPi) - kTwoPi},
    };
    for (const auto& c : cases) {
        float a = c.in;
        WrapAngle(a);
        EXPECT_EQ(a, c.out) << c.in;
        EXPECT_GE(a, -kPi);
        EXPECT_LT(a, kPi);
    }
}

TEST(AngleTest, AngleDifferenceTable) {
    const struct {
        float a, b, want;
    } cases[] = {
        {0.0f, kPi, -kPi},  // exactly pi counts as >= pi
        {kPi, 0.0f, kPi},   // -pi is brought up to pi
        {0.0f, 1.0f, 1.0f},
        {1.0f, 0.0f, -1.0f},
        {3.0f, -3.0f, -6.0f + kTwoPi},
        {-3.0f, 3.0f, 6.0f - kTwoPi},
    };
    for (const auto& c : cases) EXPECT_EQ(AngleDifference(c.a, c.b), c.want) << c.a << " " << c.b;
}

TEST(RandomIntTest, DrawsTheGameRandomModuloN) {
    GameSrand(7);
    GameRandom reference(7);
    for (int n : {1, 2, 6, 100, 32768, 40000}) EXPECT_EQ(RandomInt(n), reference.Next() % n) << n;
    // A zero or negative modulus must not trap.
    EXPECT_EQ(RandomInt(0), 0);
    EXPECT_EQ(RandomInt(-5), 0);
}

struct V2 {
    float x, y;
};
struct V3 {
    float x, y, z;
};

TEST(VectorTest, ScalarProjection) {
    EXPECT_EQ(ScalarProjection(V2{0, 0}, V2{3, 4}), 0.0f);
    EXPECT_EQ(ScalarProjection(V2{3, 4}, V2{0, 0}), 5.0f);
    EXPECT_FLOAT_EQ(ScalarProjection(V2{3, 4}, V2{1, 0}), 3.0f);
    EXPECT_FLOAT_EQ(ScalarProjection(V2{3, 4}, V2{0, -2}), -4.0f);
    EXPECT_FLOAT_EQ(ScalarProjection(V2{2, 2}, V2{-1, 1}), 0.0f);
}

// The ground distance ignores height, takes either order, and is the exact
// distance rounded once: no float square overflows, underflows or adds a
// second rounding.
TEST(VectorTest, GroundDistanceTable) {
    struct Case {
        float ax, az, bx, bz;
        float want;
    };
    const Case cases[] = {
        {1000.0f, -500.0f, 1003.0f, -496.0f, 5.0f},
        {1003.0f, -496.0f, 1000.0f, -500.0f, 5.0f},
        {-250.5f, 75.25f, -250.5f, 75.25f, 0.0f},
        {-2e19f, 0.0f, 2e19f, 3e19f, 5e19f},    // the squares exceed the float range
        {0.0f, 0.0f, 3e-30f, -4e-30f, 5e-30f},  // the squares fall below it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << ", " << c.az << " to " << c.bx << ", " << c.bz);
        EXPECT_FLOAT_EQ(GroundDistance(c.ax, c.az, c.bx, c.bz), c.want);
    }
    // Squaring and adding in float rounds three times and lands one step
    // above the exact distance here.
    EXPECT_EQ(GroundDistance(0.0f, 0.0f, 1.1f, 4.9f), float(std::sqrt(double(1.1f) * 1.1f + double(4.9f) * 4.9f)));
    EXPECT_NE(GroundDistance(0.0f, 0.0f, 1.1f, 4.9f), std::sqrt(1.1f * 1.1f + 4.9f * 4.9f));
}

// Segments cross only when each one's ends lie strictly on both sides of
// the other's line; the crossing's place is given along the first.
TEST(VectorTest, SegmentsCrossTable) {
    struct Case {
        float p[2], q[2], a[2], b[2];
        bool crosses;
        float t;
    };
    const Case cases[] = {
        {{-480.0f, 96.0f}, {-472.0f, 96.0f}, {-478.0f, 92.0f}, {-478.0f, 104.0f}, true, 0.25f},
        {{-472.0f, 96.0f}, {-480.0f, 96.0f}, {-478.0f, 92.0f}, {-478.0f, 104.0f}, true, 0.75f},
        {{0.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, -1.0f}, {4.0f, 1.0f}, false, 0.0f},    // touches at q
        {{0.0f, 0.0f}, {4.0f, 0.0f}, {2.0f, 0.0f}, {6.0f, 0.0f}, false, 0.0f},     // on one line
        {{0.0f, 0.0f}, {4.0f, 0.0f}, {5.0f, -1.0f}, {5.0f, 1.0f}, false, 0.0f},    // beyond q
        {{0.0f, 0.0f}, {4.0f, 4.0f}, {0.0f, 4.0f}, {4.0f, 0.0f}, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p[0] << "," << c.p[1] << " -> " << c.q[0] << "," << c.q[1] << " against "
                                        << c.a[0] << "," << c.a[1] << " -> " << c.b[0] << "," << c.b[1]);
        float t = -1.0f;
        EXPECT_EQ(SegmentsCross(c.p[0], c.p[1], c.q[0], c.q[1], c.a[0], c.a[1], c.b[0], c.b[1], &t), c.crosses);
        if (c.crosses) EXPECT_FLOAT_EQ(t, c.t);
        else EXPECT_EQ(t, -1.0f);  // left as it was
    }
    // The side value's sign, and the tolerance around the line.
    EXPECT_GT(LineSide(0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 2.0f), 0.0f);
    EXPECT_LT(LineSide(0.0f, 0.0f, 1.0f, 0.0f, 0.5f, -2.0f), 0.0f);
    EXPECT_EQ(SideSign(LineSide(0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 2.0f)), 1);
    EXPECT_EQ(SideSign(kSideTolerance), 0);
    EXPECT_EQ(SideSign(-kSideTolerance), 0);
    EXPECT_EQ(SideSign(2.0f * kSideTolerance), 1);
    EXPECT_EQ(SideSign(-2.0f * kSideTolerance), -1);
    EXPECT_FALSE(OppositeSides(0.0f, 1.0f));
    EXPECT_TRUE(OppositeSides(-0.5f, 1.0f));
    const float finite[3] = {1.0f, -2.0f, 3.0f};
    const float nan[3] = {1.0f, std::nanf(""), 3.0f};
    const float inf[3] = {1.0f, 2.0f, -INFINITY};
    EXPECT_TRUE(FinitePoint(finite));
    EXPECT_FALSE(FinitePoint(nan));
    EXPECT_FALSE(FinitePoint(inf));
}

TEST(VectorTest, NormalizeAndCross) {
    V3 zero{0, 0, 0};
    NormalizeVector3(zero);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    V3 v{3, 0, 4};
    NormalizeVector3(v);
    EXPECT_EQ(v.x, 0.6f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.8f);
    V3 tiny{1e-30f, 0, 0};  // squares underflow in float, not in double
    NormalizeVector3(tiny);
    EXPECT_EQ(tiny.x, 1.0f);

    V3 x{1, 0, 0}, y{0, 1, 0}, out{};
    CrossProduct3(out, x, y);
    EXPECT_EQ(out.z, 1.0f);
    EXPECT_EQ(out.x, 0.0f);
    CrossProduct3(out, y, x);
    EXPECT_EQ(out.z, -1.0f);
    V3 a{1, 2, 3}, b{4, 5, 6};
    CrossProduct3(a, a, b);  // output aliasing an input
    EXPECT_EQ(a.x, -3.0f);
    EXPECT_EQ(a.y, 6.0f);
    EXPECT_EQ(a.z, -3.0f);
}

TEST(MatrixTest, RowVectorProductAndAliasing) {
    // Scale by 2, then translate by (1, 2, 3): the translation is not scaled.
    float s[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}};
    float t[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
    float out[4][4];
    MultiplyMatrices(out, s, t);
    EXPECT_EQ(out[0][0], 2.0f);
    EXPECT_EQ(out[3][0], 1.0f);
    EXPECT_EQ(out[3][1], 2.0f);
    EXPECT_EQ(out[3][2], 3.0f);
    MultiplyMatrices(out, t, s);
    EXPECT_EQ(out[3][0], 2.0f);
    EXPECT_EQ(out[3][2], 6.0f);

    float a[4][4], b[4][4], expect[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = float(i * 4 + j + 1);
            b[i][j] = float((i + 1) * (j + 2) % 7) - 3.0f;
        }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[i][k] * b[k][j];
            expect[i][j] = sum;
        }
    MultiplyMatrices(a, a, b);  // out is the first input
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(a[i][j], expect[i][j]) << i << j;
}

// A matrix type holding its 16 floats as member m, laid out like the
// renderer's matrices.
struct Matrix16 {
    float m[16];
};

TEST(MatrixTest, FullProductReadsTheFourthColumns) {
    // A perspective projection's fourth column carries w = z; a product that
    // treated the matrices as affine would lose it.
    const Matrix16 view = {{1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 10, 20, 30, 1}};
    const Matrix16 projection = {{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1.5f, 1, 0, 0, -4, 0}};
    Matrix16 out{};
    MultiplyMatrices(out, view, projection);
    const float want[16] = {2, 0, 0, 0, 0, 0, 1.5f, 1, 0, 3, 0, 0, 20, 60, 41, 30};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out.m[i], want[i]) << i;
    // The same through the array forms, and with out aliasing an input.
    float flat[16];
    MultiplyMatrices(flat, view.m, projection.m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(flat[i], want[i]) << i;
    Matrix16 alias = projection;
    MultiplyMatrices(alias, view, alias);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(alias.m[i], want[i]) << i;
}

}  // namespace
}  // namespace velmora
