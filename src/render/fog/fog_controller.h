// The depth-fog controller as model drawing reads it: the fog mode, the two
// words that suppress per-vertex fog, the 96-entry ramp of colours by
// squared depth, and the pair of small state buffers that switch the device
// into and out of per-vertex fog.
//
// Least version until depth fog is built: fog off, no state buffers, an
// all-zero ramp. The fields are those the fog code will fill.
#pragma once

#include <cstdint>

namespace velmora {

class HostExecuteBuffer;

constexpr int kFogRampSize = 96;

struct FogController {
    // 0 off; 1 fog colours go to the vertex colour word, 2 to the specular
    // word; any other non-zero mode writes white colour and no specular.
    int32_t mode = 0;
    // Per-vertex fog is left alone while either is non-zero.
    uint32_t suppress[2] = {};
    float rampStart = 0.0f;
    float rampScale = 0.0f;
    uint32_t ramp[kFogRampSize] = {};
    // Executed when the first instance with cached positions is drawn, and
    // when the first without follows; null = none.
    HostExecuteBuffer* vertexFogOn = nullptr;
    HostExecuteBuffer* vertexFogOff = nullptr;
    // The per-vertex fog state is in force on the device.
    int32_t fogOnActive = 0;

    // The ramp entry for a squared depth: index = integer part of
    // (v - start) x scale, clamped to 0..95.
    uint32_t RampValue(float value) const;
};

// The one fog controller of the scene. Global: the scene, the model drawer
// and the settings all work on the same fog state.
extern FogController TheFogController;

}  // namespace velmora
