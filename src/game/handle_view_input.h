// The 3D view's mouse and keys each frame: picking, commands, the cursor's
// shape.
//
// Least version until the view input is built: the call is counted.
#pragma once

#include <cstdint>

namespace velmora {

void HandleViewInput();
uint64_t ViewInputFrames();

}  // namespace velmora
