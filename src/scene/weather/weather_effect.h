// The weather of a running game: streaks (kind 1) or flakes (kind 2)
// falling in a cylinder around the camera, drifting with the wind, coloured
// by distance in eight bands. Hardware drivers draw them as blended
// transformed vertices; software drivers draw them, during the update, into
// the locked render target with the overlay's depth-tested primitives.
#pragma once

#include <array>
#include <cstdint>

#include "game/projection.h"
#include "host/d3d/d3d_types.h"

namespace velmora {

class HostD3DDevice;
class HostDirect3D;
class HostMaterial;
struct Matrix4;

// One particle, laid out as a lit vertex: colour is ARGB on hardware
// drivers, a palette index on software drivers.
struct WeatherParticle {
    float x = 0, y = 0, z = 0;
    uint32_t reserved0 = 0;
    uint32_t colour = 0;
    uint32_t reserved1[3] = {};
};
static_assert(sizeof(WeatherParticle) == 32);

class WeatherEffect {
public:
    static constexpr int kMaxParticles = 1536;
    static constexpr int kBands = 8;

    WeatherEffect(int32_t kind, int32_t hardware, int32_t palettised, uint32_t nearColour, uint32_t farColour);
    virtual ~WeatherEffect();
    WeatherEffect(const WeatherEffect&) = delete;
    WeatherEffect& operator=(const WeatherEffect&) = delete;

    // Accepts 0..1 (1, the count follows), else 0 and nothing changes.
    virtual int32_t SetDensity(float density);
    // Re-seeds every particle around a position (when enabled); the first
    // argument is ignored.
    void Scatter(const float* ignored, const float position[3]);
    // Re-seeds every particle around a position, enabled or not.
    virtual void ScatterAll(const float position[3]) = 0;
    // One frame: seconds of the frame, the view-projection matrix (row
    // vectors) and the camera position.
    virtual void Update(float seconds, const Matrix4& viewProj, const float cameraPos[3]) = 0;
    // Returns 1; draws on hardware drivers (software drawing happened in
    // the update).
    int32_t Draw(HostD3DDevice* device, const Matrix4& viewProj);
    virtual int32_t DrawSoftware() { return 1; }
    virtual int32_t DrawHardware(HostD3DDevice* device, const Matrix4& viewProj) = 0;

    // halfWidth = width/2, negHalfHeight = -height/2, centre of the view.
    void SetViewRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // Camera tracking cleared, the constants of the cylinder set.
    void SetDefaults(float fallSpeed);
    // Only with a Direct3D object and device of a hardware driver; a failing
    // step leaves no material.
    void CreateMaterial(HostDirect3D* direct3D, HostD3DDevice* device, uint32_t rampSize);
    // Entry i: each channel near + i/7 (far - near), truncated.
    void BuildColourRamp(uint32_t nearColour, uint32_t farColour);
    void ColoursToPaletteIndices();

    // Band 0..7 of a horizontal squared distance (NaN and beyond: 7).
    int32_t BandOf(float distanceSquared) const;
    uint32_t BandColour(int32_t band) const { return hardware ? bandColours[band] : bandPaletteIndices[band]; }

    int32_t Kind() const { return kind_; }
    float Density() const { return density; }
    int32_t Count() const { return count; }
    float HalfWidth() const { return halfWidth; }
    float NegHalfHeight() const { return negHalfHeight; }
    float CentreX() const { return centreX; }
    float CentreY() const { return centreY; }
    // Scatters asked for after construction.
    int32_t ParticleResets() const { return scatters_; }
    // The position of the last scatter.
    const float* ParticleCentre() const { return scatterCentre_; }
    // The transformed vertices of the last hardware draw.
    const D3dTLVertex* HardwareVertices() const { return vertices_.data(); }
    int32_t HardwareVertexCount() const { return vertexCount_; }

    int32_t enabled = 1;
    int32_t hardware = 0;
    int32_t palettised = 0;
    float halfWidth = 0, negHalfHeight = 0, centreX = 0, centreY = 0;
    float density = 0;
    HostMaterial* material = nullptr;
    D3dMaterialHandle materialHandle = 0;
    float previousCamera[3] = {};
    float meanFrameTime = 0;
    float sampleCount = 0;
    float windScale = 80;
    float radius = 400, radiusSquared = 160000;
    float heightFactor = 4.6875e-06f;
    float respawnBase = 300, floor = 50, heightSpan = 250, respawnJitter = 62.5f;
    uint32_t respawnCounter = 0;
    float fallSpeed = 0;
    float bandFactor = 4.375e-05f;
    uint32_t bandColours[kBands] = {};
    uint32_t recolourCounter = 0;
    uint8_t bandPaletteIndices[kBands] = {};
    std::array<WeatherParticle, kMaxParticles> particles{};
    int32_t count = 0;

protected:
    // What a frame's update starts from: the predicted camera, the frame's
    // seconds (never negative), the wind times windScale, whether this frame
    // respawns and recolours, and whether the particles are drawn during the
    // update (software drivers) into the target locked here.
    struct UpdateFrame {
        float at[3] = {};
        float step = 0;
        float wx = 0, wz = 0;
        bool respawnNow = false, recolourNow = false;
        bool software = false, locked = false;
        ScreenViewport viewport;
    };
    UpdateFrame BeginUpdate(float seconds, const float cameraPos[3]);
    void EndUpdate(const UpdateFrame& frame) { EndSoftwareDrawing(frame.locked); }
    // The steps of construction after the base: the kind's density and
    // count, the cylinder's constants with the kind's fall speed, the
    // material.
    void SetUp(HostDirect3D* direct3D, HostD3DDevice* device, float startDensity, float fallSpeed);
    // Draws the vertices of the last hardware transform as the kind's
    // primitive (lines or points) in the particles' blend states. Returns 1.
    int32_t DrawHardwareVertices(HostD3DDevice* device, uint32_t primitive);
    // A random point of the cylinder's disc around (px, pz): writes x and z
    // and returns the offset's squared length.
    float RandomDiscPoint(float px, float pz, float& x, float& z) const;
    static float RandomUnit();
    // Camera prediction: where the camera will be about one mean frame on.
    void PredictCamera(float seconds, const float camera[3], float out[3]);
    // Steps of the frame counters: whether to respawn and to recolour.
    void StepCounters(bool& respawnNow, bool& recolourNow);
    void MoveParticle(WeatherParticle& p, float wx, float wz, float seconds) const;
    bool NeedsRespawn(const WeatherParticle& p, const float at[3]) const;
    // Locks the render target when a display framework exists; headless
    // callers draw into whatever target they attached themselves.
    static bool BeginSoftwareDrawing();
    static void EndSoftwareDrawing(bool locked);
    // The 3D view's screen rectangle as the projection wants it.
    ScreenViewport ViewportOfView() const;

    std::array<D3dTLVertex, kMaxParticles> vertices_{};
    int32_t vertexCount_ = 0;

private:
    int32_t kind_;
    int32_t scatters_ = 0;
    float scatterCentre_[3] = {};
};

// Streaks: pairs of particles, upper end then lower end = upper + drift.
class WeatherEffect1 final : public WeatherEffect {
public:
    WeatherEffect1(HostDirect3D* direct3D, HostD3DDevice* device, int32_t hardware, int32_t palettised,
                   const float start[3], float density);
    int32_t SetDensity(float density) override;
    void ScatterAll(const float position[3]) override;
    // drift = (wx / 2, -1, wz / 2) of the wind times windScale.
    void SetDrift(float wx, float wz);
    void Update(float seconds, const Matrix4& viewProj, const float cameraPos[3]) override;
    int32_t DrawHardware(HostD3DDevice* device, const Matrix4& viewProj) override;
    void DrawStreakSoftware(const WeatherParticle& upper, const WeatherParticle& lower, const Matrix4& viewProj,
                            const ScreenViewport& viewport) const;

    float drift[3] = {0, -1, 0};
};

// Flakes: single particles drawn as points.
class WeatherEffect2 final : public WeatherEffect {
public:
    WeatherEffect2(HostDirect3D* direct3D, HostD3DDevice* device, int32_t hardware, int32_t palettised,
                   const float start[3], float density);
    int32_t SetDensity(float density) override;
    void ScatterAll(const float position[3]) override;
    void Update(float seconds, const Matrix4& viewProj, const float cameraPos[3]) override;
    int32_t DrawHardware(HostD3DDevice* device, const Matrix4& viewProj) override;
    void DrawFlakeSoftware(const WeatherParticle& flake, const Matrix4& viewProj,
                           const ScreenViewport& viewport) const;
};

// The weather effect of the running game (null when none).
extern WeatherEffect* TheWeatherEffect;
// Kind 1 streaks, 2 flakes, any other value none: replaces the global
// effect, made around the followed fortress with density 1.
void CreateWeatherEffect(int32_t kind);
void DeleteWeatherEffect();
// Makes the simulation's weather requests (game/weather_requests.h) reach
// the current weather. Done when the weather is linked in; the application
// calls it again at start-up.
void InstallWeatherRequests();

}  // namespace velmora
