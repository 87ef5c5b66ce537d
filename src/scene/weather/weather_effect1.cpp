/*
 * Keeps the streaks as pairs of neighbouring slots, an even one for the upper end and the next for
 * the lower, so both ends are moved, coloured and respawned together. Construction needs its
 * order: the constants first, then the drift from the wind at the start position, then the
 * scatter, which places the lower ends with that drift. An update refreshes the drift, steps the
 * pairs within the count and, on software drivers, draws them as it goes; the hardware draw later
 * turns the same pairs into a line list.
 */
#include "scene/weather/weather_effect.h"

#include <algorithm>

#include "game/projection.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_primitives.h"
#include "scene/weather/weather_transform.h"
#include "world/wind_field.h"

namespace velmora {
namespace {

constexpr uint32_t kStreakNear = 0xC0ACACACu;
constexpr uint32_t kStreakFar = 0x205A5A5Au;
constexpr float kStreakFallSpeed = 80.0f;

}  // namespace

WeatherEffect1::WeatherEffect1(HostDirect3D* direct3D, HostD3DDevice* device, int32_t hardwareDriver,
                               int32_t palettisedDisplay, const float start[3], float startDensity)
    : WeatherEffect(1, hardwareDriver, palettisedDisplay, kStreakNear, kStreakFar) {
    SetUp(direct3D, device, startDensity, kStreakFallSpeed);
    float wind[2];
    GetWind(start[0], start[2], wind);
    SetDrift(wind[0] * windScale, wind[1] * windScale);
    ScatterAll(start);
}

void WeatherEffect1::SetDrift(float wx, float wz) {
    drift[0] = wx * 0.5f;
    drift[1] = -1.0f;
    drift[2] = wz * 0.5f;
}

int32_t WeatherEffect1::SetDensity(float value) {
    if (!WeatherEffect::SetDensity(value)) return 0;
    // Doubling after the truncation keeps the count even, so no streak loses an end: density 0.5
    // gives 384 streaks in 768 slots, and 1 fills the array.
    count = std::min(2 * int32_t(value * 768.0f), kMaxParticles);
    return 1;
}

void WeatherEffect1::ScatterAll(const float position[3]) {
    particles.fill(WeatherParticle{});
    // Seeds the whole array whatever the count is, so a later rise in density brings in streaks
    // that already have a place and a colour.
    for (int i = 0; i < kMaxParticles; i += 2) {
        WeatherParticle& upper = particles[size_t(i)];
        const float d2 = RandomDiscPoint(position[0], position[2], upper.x, upper.z);
        upper.y = floor + RandomUnit() * heightSpan;
        upper.colour = BandColour(BandOf(d2));
        WeatherParticle& lower = particles[size_t(i) + 1];
        lower.x = upper.x + drift[0];
        lower.y = upper.y + drift[1];
        lower.z = upper.z + drift[2];
        lower.colour = upper.colour;
    }
}

void WeatherEffect1::Update(float seconds, const Matrix4& viewProj, const float cameraPos[3]) {
    if (!enabled) return;
    const UpdateFrame frame = BeginUpdate(seconds, cameraPos);
    const float* at = frame.at;
    SetDrift(frame.wx, frame.wz);
    for (int i = 0; i + 1 < count; i += 2) {
        WeatherParticle& upper = particles[size_t(i)];
        WeatherParticle& lower = particles[size_t(i) + 1];
        // Only the upper end is tested, and the lower is rebuilt from it. The fresh drift shapes
        // just the streaks respawned here; the others keep the ends they have.
        if (frame.respawnNow && NeedsRespawn(upper, at)) {
            const float d2 = RandomDiscPoint(at[0], at[2], upper.x, upper.z);
            // Respawns start higher toward the rim: with the initial values, 300 at the centre and
            // 487.5 at a squared distance of 160000, before the jitter.
            upper.y = respawnBase + heightSpan * heightFactor * d2 + respawnJitter * RandomUnit();
            upper.colour = BandColour(BandOf(d2));
            lower.x = upper.x + drift[0];
            lower.y = upper.y + drift[1];
            lower.z = upper.z + drift[2];
            lower.colour = upper.colour;
        } else if (frame.recolourNow) {
            const float dx = at[0] - upper.x, dz = at[2] - upper.z;
            upper.colour = lower.colour = BandColour(BandOf(dx * dx + dz * dz));
        }
        MoveParticle(upper, frame.wx, frame.wz, frame.step);
        MoveParticle(lower, frame.wx, frame.wz, frame.step);
        if (frame.software) DrawStreakSoftware(upper, lower, viewProj, frame.viewport);
    }
    EndUpdate(frame);
}

void WeatherEffect1::DrawStreakSoftware(const WeatherParticle& upper, const WeatherParticle& lower,
                                        const Matrix4& viewProj, const ScreenViewport& viewport) const {
    const float a[3] = {upper.x, upper.y, upper.z};
    const float b[3] = {lower.x, lower.y, lower.z};
    int32_t sa[3], sb[3];
    ProjectToScreen(viewProj, a, sa, viewport);
    ProjectToScreen(viewProj, b, sb, viewport);
    // A streak with either end at depth zero or less is dropped whole, not clipped.
    if (sa[2] > 0 && sb[2] > 0 && DrawPrimitiveTable.DrawLineZAtStart)
        DrawPrimitiveTable.DrawLineZAtStart(sa[0], sa[1], sa[2], sb[0], sb[1], sb[2], uint8_t(upper.colour),
                                            ViewClip);
}

int32_t WeatherEffect1::DrawHardware(HostD3DDevice* device, const Matrix4& viewProj) {
    vertexCount_ = 0;
    for (int i = 0; i + 1 < count; i += 2) {
        D3dTLVertex& a = vertices_[size_t(vertexCount_)];
        D3dTLVertex& b = vertices_[size_t(vertexCount_) + 1];
        // The count advances only when both ends pass, so the next pair overwrites a half-written
        // one. A lone vertex would shift the pairing of every later line in the list.
        if (TransformWeatherParticle(particles[size_t(i)], viewProj, *this, a) &&
            TransformWeatherParticle(particles[size_t(i) + 1], viewProj, *this, b))
            vertexCount_ += 2;
    }
    return DrawHardwareVertices(device, D3DPT_LINELIST);
}

}  // namespace velmora
