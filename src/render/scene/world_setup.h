// The renderer's share of a game start and end: the world's set-up (world,
// scripts and mission machine), scene defaults, fog and weather.
//
// Least version: no world is loaded; the scripts are named and loaded
// through the script loaders and the mission machine is created.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The folders of the fourteen worlds (".\worlds\greyvale", ...).
const char* WorldFolder(int32_t world);
// Clamps CurrentWorld to 0..13, sets the fog mode, the world and script
// folders, loads the world and both scripts, creates the mission machine
// and, unless a saved game is being loaded, runs its entry 0 once.
void SetUpWorld();
// The world's script folder (".\aiscript\" + folder name) after SetUpWorld.
const std::string& WorldScriptFolder();
// Sets the script folder without setting up a world (tools and tests).
void SetWorldScriptFolder(const std::string& folder);

void InitSceneDefaults();
void FogControllerInit(int32_t modeFlag, int32_t deviceFlag);
void FogControllerRelease();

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

private:
    int32_t kind_;
    float density_ = 0.0f;
    float halfWidth_ = 0.0f;
    float negHalfHeight_ = 0.0f;
    float centreX_ = 0.0f;
    float centreY_ = 0.0f;
    int32_t particleResets_ = 0;
    float particleCentre_[3] = {};
};

// The weather effect of the running game (null when none).
extern WeatherEffect* TheWeatherEffect;
// Kind 0 none, 1, 2: replaces the global weather effect.
void CreateWeatherEffect(int32_t kind);
void DeleteWeatherEffect();

}  // namespace velmora
