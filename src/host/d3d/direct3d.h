// The 3D interface object: lists the devices, creates a device on a render
// target, and creates materials and viewports.
//
// Two devices are offered, both RGB (never mono or ramp): a hardware-like
// device (16-bit targets, alpha-blended Gouraud, modulate-alpha texture
// blending, vertex fog, perspective textures) and a software device that
// also draws into 8-bit targets and uses stippled alpha.
#pragma once

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/d3d_types.h"
#include "host/d3d/host_material.h"
#include "host/d3d/host_object.h"
#include "host/d3d/host_viewport.h"
#include "host/display/surface.h"

namespace velmora {

// Return 1 to go on, 0 to stop.
using EnumDevicesCallback = int (*)(const D3dGuid& guid, const char* description, const char* name,
                                    const D3dDeviceDesc& hardware, const D3dDeviceDesc& software,
                                    void* context);

// Identities of the two devices.
extern const D3dGuid kHardwareRgbDeviceGuid;
extern const D3dGuid kSoftwareRgbDeviceGuid;

class HostDirect3D final : public HostRefCounted {
public:
    static HostDirect3D* Create();

    D3dResult EnumDevices(EnumDevicesCallback callback, void* context) const;
    // The target's size and depth decide what is possible: the hardware-like
    // device draws only into 16-bit targets; both need 8 or 16 bits.
    D3dResult CreateDevice(const D3dGuid& guid, RenderTargetAccess* target, HostD3DDevice** out);
    // On a display render target; the depth surface attached to it (when
    // one is) is the depth buffer.
    D3dResult CreateDevice(const D3dGuid& guid, Surface* renderTarget, HostD3DDevice** out);
    D3dResult CreateMaterial(HostMaterial** out);
    D3dResult CreateViewport(HostViewport** out);

private:
    HostDirect3D() = default;
    ~HostDirect3D() override = default;
};

}  // namespace velmora
