// Distance fog: the fog mode and distances, what the device can do, the
// 96-entry ramp of fog values by squared depth that the model drawing writes
// into the vertices of instances with cached positions, and the two small
// state buffers that switch the device's per-vertex fog on and off.
#pragma once

#include <cstdint>

namespace velmora {

class HostDirect3D;
class HostD3DDevice;
class HostExecuteBuffer;
class HostViewport;

constexpr int kFogRampSize = 96;

// The fog mode and distances the scripts, the settings, the save games and
// the world set-up read and write. `lastMode`, `start` and `end` follow only
// the fogging modes 1 and 2, so a switch to "off" keeps them for later.
struct FogSettings {
    int32_t mode = 0;
    int32_t lastMode = 0;
    float start = 0.0f;
    float end = 0.0f;
};
// Global: one fog setting for the whole program.
extern FogSettings TheFogSettings;

struct FogController {
    // 0 off; 1 darkness (fade to black); 2 haze; 3 off for a while (the
    // builder and the editor); anything but 1 and 2 draws without fog.
    int32_t mode = 2;
    int32_t colourModelFlag = 0;
    // Set to `hardware` at every change: the scene sends the fog states and
    // clears it, so fog states are only ever sent to a hardware driver.
    int32_t applyPending = 0;
    int32_t hardware = 0;
    int32_t tableFog = 0;
    int32_t vertexFog = 1;
    // Haze that the device cannot show: no per-vertex fog is written.
    int32_t noFog = 0;
    int32_t invertHaze = 0;
    float end = 0.0f;
    float start = 0.0f;
    float startSquared = 0.0f;
    float scale = 0.0f;
    HostExecuteBuffer* fogOnBuffer = nullptr;
    HostExecuteBuffer* fogOffBuffer = nullptr;
    // Which of the two buffers the model drawing executed last (1: on).
    int32_t fogOnActive = 0;
    uint32_t ramp[kFogRampSize] = {};

    // Mode 2 from 680 to 750, no device. The buffers belong to the device
    // of the running game: the game's end releases them (Release), a copy
    // of the controller only borrows them.
    FogController();

    // Rebuilds unless mode, start and end all equal the stored values; a
    // negative distance asks for the mode's default.
    void SetMode(int32_t newMode, float newStart, float newEnd);
    void Rebuild(int32_t newMode, float newStart, float newEnd);
    // Reads the device's fog capabilities (hardware drivers only) and
    // rebuilds with the stored values.
    void Init(HostDirect3D* direct3d, HostD3DDevice* device, int32_t noColourModel, int32_t hardwareDriver);
    // The ramp entry for a squared distance: linear in the squared distance
    // between start and end. NaN counts as nearer than start; an end not
    // beyond start makes the fog complete from start on.
    uint32_t RampValue(float distanceSquared) const;
    // Sends the fog render states for the current mode.
    void Apply(HostDirect3D* direct3d, HostD3DDevice* device, HostViewport* viewport);
    // In haze: the two buffers switching per-vertex fog on and off.
    void BuildToggleBuffers(HostDirect3D* direct3d, HostD3DDevice* device, HostViewport* viewport);
    void Release();
    // Whether the model drawing writes per-vertex fog at all.
    bool WritesVertexFog() const { return mode != 0 && tableFog == 0 && noFog == 0; }
};

// The one fog controller of the program. Global: the scene, the model
// drawer, the settings and the scripts all work on the same fog state.
extern FogController TheFogController;

// The state buffer Apply sends: 56 bytes with table fog, 16 without. Writes
// into `out` (at least 56 bytes) and returns the bytes written.
uint32_t WriteFogStateInstructions(uint8_t* out, const FogController& fog);
// A toggle buffer's instructions (16 bytes): fog enable = `on`, exit.
uint32_t WriteFogToggleInstructions(uint8_t* out, int32_t on);

// The fog setting as the rest of the game speaks to it.
inline void FogControllerSetMode(int32_t mode, float start, float end) { TheFogController.SetMode(mode, start, end); }
inline int32_t FogControllerMode() { return TheFogController.mode; }
inline float FogControllerStart() { return TheFogController.start; }
inline float FogControllerEnd() { return TheFogController.end; }
// The view's far range: where fog is complete.
inline float FogControllerFarDistance() { return TheFogController.end; }

}  // namespace velmora

namespace velmora {

// For each of `count` consecutive 32-byte lit vertices: specular 0 and,
// with resetColour, colour white. A count below 1 does nothing. 1.
int32_t ResetExecRecords(void* vertices, int32_t count, int32_t resetColour);

}  // namespace velmora
