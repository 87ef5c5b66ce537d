// The interface sounds of the shell's screens: a click played at a volume
// and pan, and whether it still plays (a pressed button acts only once its
// click has ended). The running program plays through the sound manager;
// tests install their own.
#pragma once

#include <cstdint>

namespace velmora {

class ShellSounds {
public:
    virtual ~ShellSounds() = default;
    // Plays the sound key of the loaded bank; the answer names the voice
    // for IsPlaying (0: nothing plays).
    virtual uint32_t Play(int key, int32_t volume, int32_t pan) = 0;
    virtual bool IsPlaying(uint32_t voice) = 0;
};

// Null puts back the sound manager's.
void SetShellSounds(ShellSounds* sounds);
ShellSounds& TheShellSounds();

// The volume of a settings level (0..10, clamped) in hundredths of a
// decibel.
int32_t ShellLevelVolume(uint32_t level);

}  // namespace velmora
