/*
 * Tests the two weather effects, streaks (WeatherEffect1) and flakes (WeatherEffect2), which share
 * a base class. Constructing one scatters its particles in a cylinder round the viewer and colours
 * them by distance band; Update then moves them by fall speed and wind and respawns strays on
 * certain frames. On the hardware path Draw turns them into screen vertices, while on the software
 * path the pixels are there after Update. Streaks use particles in pairs, upper end first. Tests
 * overwrite single particles after construction to get known positions, and the wind, random seed
 * and current effect are globals set by the fixtures.
 */
#include "scene/weather/weather_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw_canvas.h"
#include "platform/base/game_random.h"
#include "render/math/matrix4.h"
#include "scene/weather/degree_sin_cos_table.h"
#include "world/wind_field.h"

namespace velmora {
namespace {

const float kOrigin[3] = {0.0f, 0.0f, 0.0f};

class WeatherEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scattering draws on the game's random numbers, so a fixed seed makes the positions the
        // same on every run.
        GameSrand(7);
        SetUniformWind(0.0f, 0.0f);
    }
    void TearDown() override {
        // Runs after tests that never created a global effect as well, so it has to accept that
        // there is none.
        DeleteWeatherEffect();
        SetUniformWind(0.0f, 0.0f);
    }
};

Matrix4 Zero() {
    Matrix4 m{};
    for (float& v : m.m) v = 0.0f;
    return m;
}

TEST_F(WeatherEffectTest, DensitySetsTheCountOfEachKind) {
    struct Case {
        int kind;
        float density;
        int32_t count;
    };
    const Case cases[] = {{1, 1.0f, 1536}, {2, 1.0f, 1536}, {1, 0.5f, 768}, {2, 0.5f, 768}, {1, 0.0f, 0}};
    for (const Case& c : cases) {
        WeatherEffect1 streaks(nullptr, nullptr, 0, 0, kOrigin, 1.0f);
        WeatherEffect2 flakes(nullptr, nullptr, 0, 0, kOrigin, 1.0f);
        WeatherEffect& e = c.kind == 1 ? static_cast<WeatherEffect&>(streaks) : flakes;
        EXPECT_EQ(e.SetDensity(c.density), 1);
        EXPECT_EQ(e.Count(), c.count) << c.kind << " " << c.density;
        EXPECT_EQ(e.Density(), c.density);
    }
}

TEST_F(WeatherEffectTest, ADensityOutsideZeroToOneIsRefusedWithoutChange) {
    WeatherEffect1 e(nullptr, nullptr, 0, 0, kOrigin, 0.5f);
    // NaN fails every ordered comparison, so a check that only looks for values below 0 or above 1
    // would let it through.
    for (float bad : {1.5f, -0.25f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(e.SetDensity(bad), 0);
        EXPECT_EQ(e.Density(), 0.5f);
        EXPECT_EQ(e.Count(), 768);
    }
}

TEST_F(WeatherEffectTest, ColourRampRunsFromTheNearToTheFarColour) {
    WeatherEffect1 streaks(nullptr, nullptr, 1, 0, kOrigin, 1.0f);
    WeatherEffect2 flakes(nullptr, nullptr, 1, 0, kOrigin, 1.0f);
    EXPECT_EQ(streaks.bandColours[0], 0xC0ACACACu);
    EXPECT_EQ(flakes.bandColours[0], 0xFFFFFFFFu);
    // 255 - 223/7 = 223.1 for alpha, 255 - 115/7 = 238.6 for the channels.
    EXPECT_EQ(flakes.bandColours[1], 0xDFEEEEEEu);
    // Eight bands leave seven steps between the near and far colours. The fractions are cut off,
    // as 223.1 becomes 0xDF, so the last band may miss the far colour by one.
    for (const WeatherEffect* e : {static_cast<const WeatherEffect*>(&streaks), static_cast<const WeatherEffect*>(&flakes)})
        for (int i = 1; i < WeatherEffect::kBands; ++i)
            EXPECT_LE(e->bandColours[i] >> 24, e->bandColours[i - 1] >> 24) << "alpha fades with distance";
    // The farthest band within one step of the far colour of each kind.
    EXPECT_NEAR(double(streaks.bandColours[7] >> 24), double(0x20), 1.0);
    EXPECT_NEAR(double(streaks.bandColours[7] & 0xFF), double(0x5A), 1.0);
    EXPECT_NEAR(double(flakes.bandColours[7] & 0xFF), double(0x8C), 1.0);
}

TEST_F(WeatherEffectTest, BandsByHorizontalDistance) {
    WeatherEffect2 e(nullptr, nullptr, 1, 0, kOrigin, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float d2;
        int32_t band;
    } cases[] = {{0.0f, 0},        {150.0f * 150.0f, 0}, {152.0f * 152.0f, 1}, {399.0f * 399.0f, 6},
                 {401.0f * 401.0f, 7},{1e30f, 7},           {nan, 7},             {-5.0f, 0}};
    // The bands are equal in squared distance, 160000 / 7 or about 22857 each: 150 squared is
    // 22500 and stays in band 0, 152 squared is 23104 and falls in band 1. Huge values and NaN
    // must be caught before a conversion to integer, where they would have no defined result.
    for (const auto& c : cases) EXPECT_EQ(e.BandOf(c.d2), c.band) << c.d2;
    EXPECT_EQ(e.BandColour(7), e.bandColours[7]);
}

TEST_F(WeatherEffectTest, DegreeTableHoldsSineAndCosine) {
    WeatherEffect2 e(nullptr, nullptr, 0, 0, kOrigin, 1.0f);
    ASSERT_TRUE(DegreeSinCosTableBuilt);
    // Rows are whole degrees; column 0 holds the sine and column 1 the cosine.
    EXPECT_NEAR(DegreeSinCosTable[90][0], 1.0f, 1e-6f);
    EXPECT_NEAR(DegreeSinCosTable[90][1], 0.0f, 1e-5f);
    EXPECT_NEAR(DegreeSinCosTable[180][1], -1.0f, 1e-6f);
}

TEST_F(WeatherEffectTest, ScatterPlacesEveryParticleInTheCylinder) {
    SetUniformWind(0.5f, -0.25f);
    const float at[3] = {1000.0f, 77.0f, -500.0f};
    WeatherEffect1 streaks(nullptr, nullptr, 1, 0, at, 1.0f);
    EXPECT_FLOAT_EQ(streaks.drift[0], 20.0f);
    EXPECT_FLOAT_EQ(streaks.drift[2], -10.0f);
    // Steps by two because a streak is the pair i and i + 1. The lower end is placed from the
    // upper one by the drift, 0.5 x 40 = 20 in x, and takes its colour too, so both ends share the
    // band of the upper end.
    for (int i = 0; i < WeatherEffect::kMaxParticles; i += 2) {
        const WeatherParticle& u = streaks.particles[size_t(i)];
        const WeatherParticle& l = streaks.particles[size_t(i) + 1];
        EXPECT_LE(std::hypot(u.x - at[0], u.z - at[2]), 400.01f);
        EXPECT_GE(u.y, 50.0f);
        EXPECT_LE(u.y, 300.0f);
        EXPECT_FLOAT_EQ(l.x, u.x + 20.0f);
        EXPECT_FLOAT_EQ(l.y, u.y - 1.0f);
        EXPECT_EQ(l.colour, u.colour);
        const float d2 = (u.x - at[0]) * (u.x - at[0]) + (u.z - at[2]) * (u.z - at[2]);
        EXPECT_EQ(u.colour, streaks.bandColours[streaks.BandOf(d2)]);
    }
    WeatherEffect2 flakes(nullptr, nullptr, 0, 0, at, 1.0f);
    flakes.bandPaletteIndices[0] = 3;
    for (const WeatherParticle& p : flakes.particles) {
        EXPECT_LE(std::hypot(p.x - at[0], p.z - at[2]), 400.01f);
        EXPECT_LT(p.colour, 256u) << "software drivers colour by palette index";
    }
}

TEST_F(WeatherEffectTest, RespawnsFarOrLowParticlesOnRespawnFramesOnly) {
    WeatherEffect2 e(nullptr, nullptr, 1, 0, kOrigin, 1.0f);
    ASSERT_EQ(e.SetDensity(3.0f / 1536.0f), 1);
    ASSERT_EQ(e.Count(), 3);
    // One particle just inside the radius of 400, one just outside it, and one just under the
    // lowest height of 50: the last two are due to respawn, the first has to stay.
    e.particles[0] = WeatherParticle{399.0f, 200.0f, 0.0f};
    e.particles[1] = WeatherParticle{0.0f, 200.0f, 401.0f};
    e.particles[2] = WeatherParticle{0.0f, 49.0f, 0.0f};
    Matrix4 m = Zero();
    // Frames 0..7 are no respawn frames; a frozen clock moves nothing.
    for (int frame = 0; frame < 8; ++frame) e.Update(0.0f, m, kOrigin);
    EXPECT_EQ(e.particles[1].z, 401.0f);
    EXPECT_EQ(e.particles[2].y, 49.0f);
    // The ninth update is frame 8, the first on which strays are looked for.
    e.Update(0.0f, m, kOrigin);
    EXPECT_EQ(e.particles[0].x, 399.0f);
    EXPECT_EQ(e.particles[0].y, 200.0f);
    for (int i : {1, 2}) {
        const WeatherParticle& p = e.particles[size_t(i)];
        const float d2 = p.x * p.x + p.z * p.z;
        EXPECT_LE(d2, 160000.5f) << i;
        // Higher the farther out: base + span x factor x d2, plus jitter.
        EXPECT_GE(p.y, 300.0f + 250.0f * 4.6875e-06f * d2 - 0.01f) << i;
        // At the rim d2 is 160000, so the factor gives 0.75 and the height 300 + 187.5 = 487.5;
        // jitter of up to 62.5 then ends at 550. At the centre the range is 300 to 362.5.
        EXPECT_LE(p.y, 300.0f + 250.0f * 4.6875e-06f * d2 + 62.51f) << i;
    }
}

TEST_F(WeatherEffectTest, ParticlesFallAndDriftWithTheWind) {
    SetUniformWind(0.25f, 0.0f);
    WeatherEffect2 e(nullptr, nullptr, 1, 0, kOrigin, 1.0f / 1536.0f);
    e.particles[0] = WeatherParticle{10.0f, 200.0f, 0.0f};
    Matrix4 m = Zero();
    e.Update(0.5f, m, kOrigin);
    // In half a second a wind of 0.25 carries the flake 0.25 x 80 x 0.5 = 10 sideways while it
    // falls 65 x 0.5 = 32.5.
    EXPECT_FLOAT_EQ(e.particles[0].x, 10.0f + 0.25f * 80.0f * 0.5f);
    EXPECT_FLOAT_EQ(e.particles[0].y, 200.0f - 65.0f * 0.5f);
}

TEST_F(WeatherEffectTest, AFrozenClockPredictsNoCameraMotion) {
    WeatherEffect1 e(nullptr, nullptr, 1, 0, kOrigin, 1.0f);
    Matrix4 m = Zero();
    const float moved[3] = {50.0f, 0.0f, 20.0f};
    const float later[3] = {90.0f, 0.0f, 20.0f};
    e.Update(0.1f, m, kOrigin);
    // The camera moves while no time passes, or negative time. A speed worked out by dividing that
    // move by the frame time would be infinite or NaN and would spread into the particles.
    for (float seconds : {0.0f, -0.5f}) {
        e.Update(seconds, m, moved);
        e.Update(seconds, m, later);
    }
    // Sixteen more updates take the effect past frame 8, so respawning also runs with whatever the
    // frozen frames left behind.
    for (int frame = 0; frame < 16; ++frame) e.Update(0.0f, m, later);
    EXPECT_TRUE(std::isfinite(e.meanFrameTime));
    for (const WeatherParticle& p : e.particles) {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_LT(p.colour >> 24, 256u);
    }
}

TEST_F(WeatherEffectTest, HardwareVerticesForAKnownMatrix) {
    WeatherEffect2 e(nullptr, nullptr, 1, 0, kOrigin, 3.0f / 1536.0f);
    e.SetViewRect(0, 0, 640, 480);
    e.particles[0] = WeatherParticle{10.0f, 20.0f, 2.0f, 0, 0x11223344u};
    e.particles[1] = WeatherParticle{1.0f, 1.0f, -1.0f, 0, 5u};  // behind the eye: left out
    e.particles[2] = WeatherParticle{0.0f, 0.0f, 4.0f, 0, 6u};
    Matrix4 m = Zero();
    m.m[0] = m.m[5] = m.m[10] = 1.0f;
    m.m[11] = 1.0f;  // w = z
    EXPECT_EQ(e.Draw(nullptr, m), 1);
    // Particle 1 leaves no gap: particle 2 becomes vertex 1. The first vertex lands at (1920,
    // -2160), outside the 640 x 480 view, and is still kept, so the vertices are not clipped to
    // the view here.
    ASSERT_EQ(e.HardwareVertexCount(), 2);
    const D3dTLVertex& v = e.HardwareVertices()[0];
    EXPECT_FLOAT_EQ(v.rhw, 0.5f);
    EXPECT_FLOAT_EQ(v.sx, 10.0f * 0.5f * 320.0f + 320.0f);
    EXPECT_FLOAT_EQ(v.sy, 20.0f * 0.5f * -240.0f + 240.0f);
    EXPECT_FLOAT_EQ(v.sz, 1.0f);
    EXPECT_EQ(v.color, 0x11223344u);
    EXPECT_EQ(e.HardwareVertices()[1].color, 6u);
    EXPECT_FLOAT_EQ(e.HardwareVertices()[1].sx, 320.0f);

    // A streak with one end behind the eye is left out whole.
    WeatherEffect1 s(nullptr, nullptr, 1, 0, kOrigin, 2.0f / 768.0f);
    s.SetViewRect(0, 0, 640, 480);
    s.particles[0] = WeatherParticle{0, 0, 1.0f};
    s.particles[1] = WeatherParticle{0, 0, -1.0f};
    s.particles[2] = WeatherParticle{0, 0, 1.0f};
    s.particles[3] = WeatherParticle{0, 0, 2.0f};
    s.Draw(nullptr, m);
    // Particles 0 and 1 are one streak and go together. The pair 2 and 3 remains, so vertex 1 is
    // particle 3 with w = 2 and rhw = 0.5.
    ASSERT_EQ(s.HardwareVertexCount(), 2);
    EXPECT_FLOAT_EQ(s.HardwareVertices()[1].rhw, 0.5f);
}

// Runs the software path once for each pixel depth, 8 and 16 bits, with a clip and view of 8 x 8
// to match the canvas.
class WeatherSoftware : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        GameSrand(3);
        SetUniformWind(0.0f, 0.0f);
        ViewClip = ClipRect{0, 0, 8, 8};
    }
    // x and y pass through, w = z, depth 0.25 / w of the range.
    static Matrix4 View() {
        Matrix4 m = Zero();
        m.m[0] = m.m[5] = 1.0f;
        m.m[11] = 1.0f;
        m.m[14] = 0.25f;
        return m;
    }
};
INSTANTIATE_TEST_SUITE_P(Depths, WeatherSoftware, ::testing::Values(8, 16));

TEST_P(WeatherSoftware, FlakesArePixelsBehindTheDepthTest) {
    test::Canvas canvas(GetParam(), 8, 8);
    canvas.SetDepth(6, 4, 100);  // something nearer already drawn there
    WeatherEffect2 e(nullptr, nullptr, 0, 0, kOrigin, 4.0f / 1536.0f);
    e.SetViewRect(0, 0, 8, 8);
    e.particles[0] = WeatherParticle{0.0f, 0.0f, 1.0f, 0, 9u};   // (4, 4), depth 16384
    // x is 1 / 2 x 4 + 4 = 6. The depth is 0.125 of the range, or 8192, which is farther than the
    // 100 stored there, so the pixel stays empty.
    e.particles[1] = WeatherParticle{1.0f, 0.0f, 2.0f, 0, 10u};  // (6, 4), hidden
    e.particles[2] = WeatherParticle{0.0f, 0.5f, 2.0f, 0, 11u};  // (4, 3)
    e.particles[3] = WeatherParticle{0.0f, 0.0f, -2.0f, 0, 12u}; // behind the eye
    // These particles lie below the respawn height, but the first frame is no respawn frame and no
    // time passes, so they are drawn where they were put.
    e.Update(0.0f, View(), kOrigin);
    int32_t drawn = 0;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            if (canvas.At(x, y) != 0) ++drawn;
    EXPECT_EQ(canvas.At(4, 4), canvas.Colour(9));
    EXPECT_EQ(canvas.At(4, 3), canvas.Colour(11));
    EXPECT_EQ(canvas.At(6, 4), 0u);
    EXPECT_EQ(drawn, 2);
    EXPECT_TRUE(canvas.PaddingIntact());
    // The effect was given no target of its own and drew through the global one, which must let go
    // of the canvas before it leaves scope.
    DetachDrawTargets();
}

TEST_P(WeatherSoftware, StreaksAreDepthTestedLines) {
    test::Canvas canvas(GetParam(), 8, 8);
    WeatherEffect1 e(nullptr, nullptr, 0, 0, kOrigin, 1.0f / 768.0f);
    e.SetViewRect(0, 0, 8, 8);
    ASSERT_EQ(e.Count(), 2);
    e.particles[0] = WeatherParticle{0.0f, 0.0f, 1.0f, 0, 20u};   // (4, 4)
    e.particles[1] = WeatherParticle{0.0f, -0.5f, 1.0f, 0, 20u};  // (4, 6)
    e.Update(0.0f, View(), kOrigin);
    // Both ends are drawn: y runs from 4 to 0.5 x 4 + 4 = 6. The checks after the loop make sure
    // the line neither overshoots nor widens.
    for (int32_t y = 4; y <= 6; ++y) EXPECT_EQ(canvas.At(4, y), canvas.Colour(20)) << y;
    EXPECT_EQ(canvas.At(4, 3), 0u);
    EXPECT_EQ(canvas.At(5, 5), 0u);
    DetachDrawTargets();
}

TEST_F(WeatherEffectTest, ADisabledEffectNeitherMovesNorScattersUntilEnabled) {
    WeatherEffect2 e(nullptr, nullptr, 1, 0, kOrigin, 1.0f);
    const int32_t resets = e.ParticleResets();
    const WeatherParticle before = e.particles[5];
    e.enabled = 0;
    Matrix4 m = Zero();
    e.Update(1.0f, m, kOrigin);
    const float far[3] = {5000.0f, 0.0f, 5000.0f};
    e.Scatter(nullptr, far);
    // A full second would have lowered an enabled flake by 65, and the scatter would have moved it
    // to the new centre.
    EXPECT_EQ(e.particles[5].y, before.y);
    EXPECT_EQ(e.ParticleResets(), resets);
    e.enabled = 1;
    e.Scatter(nullptr, far);
    // The counter rises once per scatter that takes effect, so the refused one left no trace in
    // it.
    EXPECT_EQ(e.ParticleResets(), resets + 1);
    for (const WeatherParticle& p : e.particles) EXPECT_LE(std::hypot(p.x - far[0], p.z - far[2]), 400.01f);
}

TEST_F(WeatherEffectTest, CreateMakesTheKindAndAnyOtherKindRemovesIt) {
    CreateWeatherEffect(1);
    ASSERT_NE(TheWeatherEffect, nullptr);
    EXPECT_EQ(TheWeatherEffect->Kind(), 1);
    EXPECT_EQ(TheWeatherEffect->Count(), 1536);
    // Replaces the effect that is still there from the line above, without a delete in between.
    CreateWeatherEffect(2);
    ASSERT_NE(TheWeatherEffect, nullptr);
    EXPECT_EQ(TheWeatherEffect->Kind(), 2);
    CreateWeatherEffect(3);
    EXPECT_EQ(TheWeatherEffect, nullptr);
}

}  // namespace
}  // namespace velmora
