// The initial render states the framework gives every new device: one
// execute buffer of 188 bytes holding 19 render states, 3 light states
// (fog off) and the exit instruction.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr uint32_t kInitialRenderStateBufferSize = 188;
inline constexpr int kInitialRenderStateCount = 19;

// Writes the buffer. softwareWithout16BitTextures chooses the software
// column of states (nearest filtering first); gouraud the shade mode.
void BuildInitialRenderStates(uint8_t buffer[kInitialRenderStateBufferSize], bool softwareWithout16BitTextures,
                              bool gouraud);

}  // namespace velmora
