// The device's matrices and render states, set once the 3D device exists.
#pragma once

#include <cstdint>

namespace velmora {

class HostD3DDevice;
class HostViewport;

// The bytes of the set-up buffer: projection and view transforms, ambient
// light 0, decal blending, Gouraud shading, specular on, exit.
inline constexpr uint32_t kDeviceSetupBufferSize = 64;

// Creates and loads the view, projection and identity matrix handles and
// runs the set-up buffer once on the viewport. 1, or 0 when a matrix or the
// buffer cannot be created or filled.
int32_t PrepareDeviceTransforms(HostD3DDevice* device, HostViewport* viewport);

// Writes the set-up instructions (at most kDeviceSetupBufferSize bytes);
// returns the bytes written.
uint32_t WriteDeviceSetupInstructions(uint8_t* out, uint32_t projection, uint32_t view);

// The handles it created (0 before).
uint32_t DeviceViewHandle();
uint32_t DeviceProjectionHandle();
uint32_t DeviceViewTransformHandle();

}  // namespace velmora
