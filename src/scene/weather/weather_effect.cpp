/*
 * Supplies what the weather effects have in common: colours by distance, a material, random
 * placement, camera prediction, particle movement and the frame around drawing. Requests from the
 * simulation pass through three installed functions to TheWeatherEffect and do nothing while there
 * is none. BeginUpdate prepares one frame's camera, wind, flags and, for a software driver, the
 * target lock, whose result has to reach EndSoftwareDrawing. Draw then picks the hardware or
 * software path.
 */
#include "scene/weather/weather_effect.h"

#include <cmath>

#include "game/projection.h"
#include "game/weather_requests.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/art/gui_art.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/host_material.h"
#include "platform/base/game_random.h"
#include "render/framework/d3d_app.h"
#include "scene/weather/degree_sin_cos_table.h"
#include "scene/weather/weather_transform.h"
#include "world/wind_field.h"

namespace velmora {

WeatherEffect* TheWeatherEffect = nullptr;

namespace {
void SetCurrentDensity(float density) {
    if (TheWeatherEffect) TheWeatherEffect->SetDensity(density);
}
void ScatterCurrent(const float* viewMatrix, const float position[3]) {
    if (TheWeatherEffect) TheWeatherEffect->Scatter(viewMatrix, position);
}
}  // namespace

void InstallWeatherRequests() { TheWeatherRequests() = {&CreateWeatherEffect, &SetCurrentDensity, &ScatterCurrent}; }

namespace {
// The simulation's requests reach the weather from the moment it is linked
// in.
[[maybe_unused]] const bool g_requestsInstalled = (InstallWeatherRequests(), true);
}  // namespace

WeatherEffect::WeatherEffect(int32_t kind, int32_t hardwareDriver, int32_t palettisedDisplay, uint32_t nearColour,
                             uint32_t farColour)
    : hardware(hardwareDriver), palettised(palettisedDisplay), kind_(kind) {
    BuildDegreeSinCosTable();
    BuildColourRamp(nearColour, farColour);
    // Reads the ramp built by the line before, so the two cannot change places.
    ColoursToPaletteIndices();
}

WeatherEffect::~WeatherEffect() {
    if (material) material->Release();
}

int32_t WeatherEffect::SetDensity(float value) {
    // Phrased so that NaN is refused as well; a refused value leaves the earlier density in force.
    if (!(value >= 0.0f && value <= 1.0f)) return 0;
    density = value;
    return 1;
}

// The half height is stored negated, so subtracting it moves down: a 640 by 480 view at 0, 0 gives
// -240 and a centre of 320, 240.
void WeatherEffect::SetViewRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    halfWidth = float(width) * 0.5f;
    negHalfHeight = float(height) * -0.5f;
    centreX = float(x) + halfWidth;
    centreY = float(y) - negHalfHeight;
}

void WeatherEffect::SetDefaults(float speed) {
    for (float& v : previousCamera) v = 0.0f;
    meanFrameTime = 0.0f;
    // A count of zero makes the next PredictCamera take the camera as it is instead of deriving a
    // speed from the zeroed position.
    sampleCount = 0.0f;
    windScale = 80.0f;
    radius = 400.0f;
    // Some of these values depend on each other and have to change together: this is 400 * 400,
    // bandFactor is 7 / 160000 so that band 7 begins at the radius, and heightSpan is respawnBase
    // less floor, 300 - 50.
    radiusSquared = 160000.0f;
    heightFactor = 4.6875e-06f;
    respawnBase = 300.0f;
    floor = 50.0f;
    heightSpan = 250.0f;
    respawnJitter = 62.5f;
    respawnCounter = 0;
    recolourCounter = 0;
    fallSpeed = speed;
    bandFactor = 4.375e-05f;
}

void WeatherEffect::CreateMaterial(HostDirect3D* direct3D, HostD3DDevice* device, uint32_t rampSize) {
    if (!hardware || !direct3D || !device) return;
    // The old material goes before the new one is tried, so a failure leaves none and a handle of
    // 0.
    if (material) material->Release();
    material = nullptr;
    materialHandle = 0;
    HostMaterial* made = nullptr;
    if (direct3D->CreateMaterial(&made) != kD3dOk || !made) return;
    D3dMaterialData data;
    data.diffuse = data.ambient = data.specular = D3dColorValue{1, 1, 1, 1};
    data.power = 1.0f;
    data.rampSize = rampSize;
    D3dMaterialHandle handle = 0;
    // The new material stays in a local until both calls succeed, so a half-made one is released
    // here and does not reach the members.
    if (made->SetMaterial(&data) != kD3dOk || made->GetHandle(device, &handle) != kD3dOk) {
        made->Release();
        return;
    }
    material = made;
    materialHandle = handle;
}

void WeatherEffect::SetUp(HostDirect3D* direct3D, HostD3DDevice* device, float startDensity, float speed) {
    SetDensity(startDensity);
    SetDefaults(speed);
    CreateMaterial(direct3D, device, 16);
}

// Each of the four bytes is blended on its own and truncated; band 0 is the near end and band 7
// the far end. A channel going from 255 to 0 has 255 * 6 / 7 = 218 in band 1.
void WeatherEffect::BuildColourRamp(uint32_t nearColour, uint32_t farColour) {
    for (int i = 0; i < kBands; ++i) {
        uint32_t colour = 0;
        for (int shift = 24; shift >= 0; shift -= 8) {
            const float c0 = float((nearColour >> shift) & 0xFF) / 255.0f;
            const float c1 = float((farColour >> shift) & 0xFF) / 255.0f;
            const uint32_t channel = uint32_t(255.0f * (c0 + float(i) / 7.0f * (c1 - c0)));
            colour |= (channel & 0xFF) << shift;
        }
        bandColours[i] = colour;
    }
}

void WeatherEffect::ColoursToPaletteIndices() {
    for (int i = 0; i < kBands; ++i) {
        const uint32_t c = bandColours[i];
        bandPaletteIndices[i] = NearestPaletteIndex(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
    }
}

// With the default factor, a particle 200 away has a squared distance of 40000, giving 1.75 and so
// band 1.
int32_t WeatherEffect::BandOf(float distanceSquared) const {
    const float band = distanceSquared * bandFactor;
    // Clamped as a float: NaN and huge distances land in the last band.
    if (!(band < 7.0f)) return 7;
    if (band < 0.0f) return 0;
    return int32_t(band);
}

// The low eleven bits run from 0 to 2047, so both 0 and 1 can come out.
float WeatherEffect::RandomUnit() { return float(GameRand() & 2047) / 2047.0f; }

// The distance is drawn evenly along the radius, not over the area, so points gather towards the
// centre: about half fall within half the radius. The result is the squared distance from px, pz.
float WeatherEffect::RandomDiscPoint(float px, float pz, float& x, float& z) const {
    const int a = GameRand() % 360;
    const float r = RandomUnit() * radius;
    const float ox = DegreeSinCosTable[a][1] * r;
    const float oz = DegreeSinCosTable[a][0] * r;
    x = px + ox;
    z = pz + oz;
    return ox * ox + oz * oz;
}

void WeatherEffect::PredictCamera(float seconds, const float camera[3], float out[3]) {
    if (sampleCount == 0.0f) {
        sampleCount = 1.0f;
        for (int k = 0; k < 3; ++k) previousCamera[k] = out[k] = camera[k];
        return;
    }
    // A frozen clock has no speed to predict with: the camera stays put.
    if (!(seconds > 0.0f)) {
        for (int k = 0; k < 3; ++k) previousCamera[k] = out[k] = camera[k];
        return;
    }
    // A running mean smooths uneven frames. After steps of 0.02 and 0.04 seconds it is 0.03; a
    // camera that moved 4 units in the second step has a speed of 100 and is placed 3 units ahead.
    meanFrameTime += (seconds - meanFrameTime) / sampleCount;
    sampleCount += 1.0f;
    for (int k = 0; k < 3; ++k) {
        out[k] = camera[k] + (camera[k] - previousCamera[k]) / seconds * meanFrameTime;
        previousCamera[k] = camera[k];
    }
}

// Each flag is read before its counter moves on. Counting from zero, respawning is off for eight
// calls and on for the next eight, and recolouring alternates every two.
void WeatherEffect::StepCounters(bool& respawnNow, bool& recolourNow) {
    respawnNow = (respawnCounter & 8u) != 0;
    ++respawnCounter;
    recolourNow = (recolourCounter & 2u) != 0;
    ++recolourCounter;
}

void WeatherEffect::MoveParticle(WeatherParticle& p, float wx, float wz, float seconds) const {
    p.x += wx * seconds;
    p.z += wz * seconds;
    p.y -= fallSpeed * seconds;
}

// Distance is measured on the horizontal plane, while the floor is a fixed world height. With a
// radius of 400, offsets of 300 and 300 give 180000, above 160000, so the particle respawns.
bool WeatherEffect::NeedsRespawn(const WeatherParticle& p, const float at[3]) const {
    const float dx = at[0] - p.x, dz = at[2] - p.z;
    return p.y < floor || dx * dx + dz * dz > radiusSquared;
}

bool WeatherEffect::BeginSoftwareDrawing() {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->renderTarget) return false;
    return LockRenderTargets() != 0;
}

void WeatherEffect::EndSoftwareDrawing(bool locked) {
    if (locked) UnlockRenderTargets();
}

// Undoes SetViewRect. Halves of whole numbers are exact in floats at screen sizes, so an odd width
// such as 641 comes back unchanged.
ScreenViewport WeatherEffect::ViewportOfView() const {
    const float width = halfWidth * 2.0f, height = -negHalfHeight * 2.0f;
    return ScreenViewport{int32_t(centreX - halfWidth), int32_t(centreY + negHalfHeight), int32_t(width),
                          int32_t(height)};
}

// The view matrix is accepted to fit the request's signature and is not used.
void WeatherEffect::Scatter(const float*, const float position[3]) {
    if (!enabled) return;
    ++scatters_;
    for (int k = 0; k < 3; ++k) scatterCentre_[k] = position[k];
    ScatterAll(position);
}

WeatherEffect::UpdateFrame WeatherEffect::BeginUpdate(float seconds, const float cameraPos[3]) {
    UpdateFrame f;
    // Prediction comes first because the wind is sampled at the predicted position.
    PredictCamera(seconds, cameraPos, f.at);
    // A stopped clock or a NaN becomes a step of zero, which leaves particles where they are.
    f.step = seconds > 0.0f ? seconds : 0.0f;
    float wind[2];
    GetWind(f.at[0], f.at[2], wind);
    f.wx = wind[0] * windScale;
    f.wz = wind[1] * windScale;
    StepCounters(f.respawnNow, f.recolourNow);
    f.software = !hardware;
    f.locked = f.software && BeginSoftwareDrawing();
    f.viewport = ViewportOfView();
    return f;
}

int32_t WeatherEffect::DrawHardwareVertices(HostD3DDevice* device, uint32_t primitive) {
    if (!device) return 1;
    SetWeatherStates(device, materialHandle);
    // The vertices are already in screen coordinates. The states are set and restored even when
    // there are none to draw.
    if (vertexCount_ > 0)
        device->DrawPrimitive(primitive, D3DVT_TLVERTEX, vertices_.data(), uint32_t(vertexCount_),
                              D3DDP_DONOTUPDATEEXTENTS);
    RestoreWeatherStates(device);
    return 1;
}

int32_t WeatherEffect::Draw(HostD3DDevice* device, const Matrix4& viewProj) {
    if (!enabled) return 1;
    if (hardware) return DrawHardware(device, viewProj);
    return DrawSoftware();
}

}  // namespace velmora
