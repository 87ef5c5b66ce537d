// The weather effect of a running game (rain or snow particles).
//
// Least version until weather is built: density, the view rectangle and
// particle resets are recorded; nothing is updated or drawn but counted.
#pragma once

#include <cstdint>

namespace velmora {

class HostD3DDevice;
struct Matrix4;

class WeatherEffect {
public:
    explicit WeatherEffect(int32_t kind) : kind_(kind) {}
    virtual ~WeatherEffect() = default;
    // Accepts 0..1, else 0 and nothing changes.
    int32_t SetDensity(float density);
    int32_t Kind() const { return kind_; }
    // Scatters the particles anew around a point seen through the view
    // matrix (after the camera jumped).
    void ResetParticles(const float* viewMatrix, const float position[3]);
    int32_t ParticleResets() const { return particleResets_; }
    // The point of the last re-scatter.
    const float* ParticleCentre() const { return particleCentre_; }
    float Density() const { return density_; }
    // The 3D view's projection to the screen: half the width, minus half
    // the height, and the view's centre.
    void SetViewRect(int32_t x, int32_t y, int32_t width, int32_t height);
    float HalfWidth() const { return halfWidth_; }
    float NegHalfHeight() const { return negHalfHeight_; }
    float CentreX() const { return centreX_; }
    float CentreY() const { return centreY_; }
    // One frame's particle motion around the camera position.
    void Update(float seconds, const Matrix4& view, const Matrix4& viewProj, const float cameraPos[3]);
    void Draw(HostD3DDevice* device, const Matrix4& view, const Matrix4& viewProj);
    int32_t Updates() const { return updates_; }
    int32_t Draws() const { return draws_; }

private:
    int32_t kind_;
    float density_ = 0.0f;
    float halfWidth_ = 0.0f;
    float negHalfHeight_ = 0.0f;
    float centreX_ = 0.0f;
    float centreY_ = 0.0f;
    int32_t particleResets_ = 0;
    float particleCentre_[3] = {};
    int32_t updates_ = 0;
    int32_t draws_ = 0;
};

// The weather effect of the running game (null when none).
extern WeatherEffect* TheWeatherEffect;
// Kind 0 none, 1, 2: replaces the global weather effect.
void CreateWeatherEffect(int32_t kind);
void DeleteWeatherEffect();

}  // namespace velmora
