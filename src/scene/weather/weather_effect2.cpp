/*
 * Runs flakes as independent particles, one slot each, with no drift or partner to keep in step.
 * Construction sets the constants before the scatter, which reads them. An update respawns or
 * recolours a flake, then moves it, then draws it on software drivers, so the pixel shows the new
 * position; hardware drivers get a point list built from the same array in the draw call.
 */
#include "scene/weather/weather_effect.h"

#include <algorithm>

#include "game/projection.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_primitives.h"
#include "scene/weather/weather_transform.h"

namespace velmora {
namespace {

constexpr uint32_t kFlakeNear = 0xFFFFFFFFu;
constexpr uint32_t kFlakeFar = 0x208C8C8Cu;
constexpr float kFlakeFallSpeed = 65.0f;

}  // namespace

WeatherEffect2::WeatherEffect2(HostDirect3D* direct3D, HostD3DDevice* device, int32_t hardwareDriver,
                               int32_t palettisedDisplay, const float start[3], float startDensity)
    : WeatherEffect(2, hardwareDriver, palettisedDisplay, kFlakeNear, kFlakeFar) {
    SetUp(direct3D, device, startDensity, kFlakeFallSpeed);
    ScatterAll(start);
}

int32_t WeatherEffect2::SetDensity(float value) {
    if (!WeatherEffect::SetDensity(value)) return 0;
    // One slot is one flake: density 0.5 gives 768, and 1 gives all 1536.
    count = std::min(int32_t(value * 1536.0f), kMaxParticles);
    return 1;
}

void WeatherEffect2::ScatterAll(const float position[3]) {
    particles.fill(WeatherParticle{});
    // Slots beyond the count are seeded too, ready for a higher density.
    for (WeatherParticle& p : particles) {
        const float d2 = RandomDiscPoint(position[0], position[2], p.x, p.z);
        p.y = floor + RandomUnit() * heightSpan;
        p.colour = BandColour(BandOf(d2));
    }
}

void WeatherEffect2::Update(float seconds, const Matrix4& viewProj, const float cameraPos[3]) {
    if (!enabled) return;
    const UpdateFrame frame = BeginUpdate(seconds, cameraPos);
    const float* at = frame.at;
    for (int i = 0; i < count; ++i) {
        WeatherParticle& p = particles[size_t(i)];
        if (frame.respawnNow && NeedsRespawn(p, at)) {
            const float d2 = RandomDiscPoint(at[0], at[2], p.x, p.z);
            // The start height grows with the squared distance: with the initial values, a flake
            // 200 units out starts at 346.875 plus jitter.
            p.y = respawnBase + heightSpan * heightFactor * d2 + respawnJitter * RandomUnit();
            p.colour = BandColour(BandOf(d2));
        } else if (frame.recolourNow) {
            // Distance is taken from the predicted camera, as for a respawn, so both ways of
            // colouring agree on the bands.
            const float dx = at[0] - p.x, dz = at[2] - p.z;
            p.colour = BandColour(BandOf(dx * dx + dz * dz));
        }
        MoveParticle(p, frame.wx, frame.wz, frame.step);
        if (frame.software) DrawFlakeSoftware(p, viewProj, frame.viewport);
    }
    EndUpdate(frame);
}

void WeatherEffect2::DrawFlakeSoftware(const WeatherParticle& flake, const Matrix4& viewProj,
                                       const ScreenViewport& viewport) const {
    const float point[3] = {flake.x, flake.y, flake.z};
    int32_t s[3];
    ProjectToScreen(viewProj, point, s, viewport);
    if (s[2] > 0 && DrawPrimitiveTable.DrawPixelZ)
        DrawPrimitiveTable.DrawPixelZ(s[0], s[1], s[2], uint8_t(flake.colour), ViewClip);
}

int32_t WeatherEffect2::DrawHardware(HostD3DDevice* device, const Matrix4& viewProj) {
    vertexCount_ = 0;
    // Rejected flakes leave no gap: the slot advances only on success, so the write index never
    // passes i.
    for (int i = 0; i < count; ++i)
        if (TransformWeatherParticle(particles[size_t(i)], viewProj, *this, vertices_[size_t(vertexCount_)]))
            ++vertexCount_;
    return DrawHardwareVertices(device, D3DPT_POINTLIST);
}

}  // namespace velmora
