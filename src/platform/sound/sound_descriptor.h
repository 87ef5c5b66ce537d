// The 28-byte record of a sound key of the current sound bank.
#pragma once

#include <cstdint>

namespace velmora {

constexpr size_t kSoundDescriptorSize = 28;

struct SoundDescriptor {
    int16_t sampleIndex = -1;  // into the bank's samples; -1 silent
    uint8_t flags = 0;         // bits 0-2 play mode, bit 4 positional
    int8_t priority = 0;       // smaller is more important
    int8_t earlyThreshold = 0; // mode 2, see SoundManager
    int8_t lateThreshold = 0;
    int16_t baseVolume = 0;    // hundredths of a decibel within the inner radius
    float innerRadius = 0;
    float range = 0;           // the audible distance
    float exponent = 0;        // falloff exponent
    uint32_t lifetime = 0;     // ms a queued request stays wanted (0: no limit)
    uint32_t interval = 0;     // minimum ms between starts (0: none)

    int Mode() const { return flags & 7; }
    bool Positional() const { return (flags & 0x10) != 0; }
};

}  // namespace velmora
