/*
 * Offers two fixed devices by GUID and creates the objects of the 3D interface. EnumDevices
 * reports each device with its descriptions; the GUID a caller picks comes back to CreateDevice,
 * where KindOf turns it into a device kind and TargetFits checks the target's depth before a
 * device is built. The two CreateDevice forms differ in ownership: one borrows the caller's target
 * access, the other wraps a surface and gives the wrapper to the device.
 */
#include "host/d3d/direct3d.h"

#include "host/d3d/device_caps.h"
#include "host/d3d/surface_target_access.h"

namespace velmora {

const D3dGuid kHardwareRgbDeviceGuid = {{0x56, 0x45, 0x4C, 0x4D, 0x48, 0x57, 0x52, 0x47, 0x42, 0x01, 0x00, 0x00,
                                         0x00, 0x00, 0x00, 0x01}};
const D3dGuid kSoftwareRgbDeviceGuid = {{0x56, 0x45, 0x4C, 0x4D, 0x53, 0x57, 0x52, 0x47, 0x42, 0x01, 0x00, 0x00,
                                         0x00, 0x00, 0x00, 0x02}};

HostDirect3D* HostDirect3D::Create() { return new HostDirect3D(); }

D3dResult HostDirect3D::EnumDevices(EnumDevicesCallback callback, void* context) const {
    if (callback == nullptr) return kD3dInvalidParams;
    D3dDeviceDesc hw, sw;
    DescribeDevice(D3dDeviceKind::kHardwareRgb, &hw, &sw);
    // The descriptions are locals passed by reference, so a callback that wants them later must
    // copy them. Returning 0 here means the software device is never offered.
    if (callback(kHardwareRgbDeviceGuid, "Accelerated RGB rasteriser", "Velmora RGB", hw, sw, context) == 0)
        return kD3dOk;
    DescribeDevice(D3dDeviceKind::kSoftwareRgb, &hw, &sw);
    // Last device, so the callback's answer no longer matters.
    callback(kSoftwareRgbDeviceGuid, "Software RGB rasteriser", "Velmora Software RGB", hw, sw, context);
    return kD3dOk;
}

namespace {

// On false, *kind is left unwritten; callers must return before reading it.
bool KindOf(const D3dGuid& guid, D3dDeviceKind* kind) {
    if (guid == kHardwareRgbDeviceGuid) *kind = D3dDeviceKind::kHardwareRgb;
    else if (guid == kSoftwareRgbDeviceGuid) *kind = D3dDeviceKind::kSoftwareRgb;
    else return false;
    return true;
}

// The hardware-like device draws only into 16-bit targets; the software one
// also into 8-bit targets.
bool TargetFits(D3dDeviceKind kind, const RenderTargetAccess& target) {
    const uint32_t bpp = target.BitsPerPixel();
    return bpp == 16 || (bpp == 8 && kind == D3dDeviceKind::kSoftwareRgb);
}

}  // namespace

// Once out itself is known to be valid it is cleared, so each later failure leaves the caller with
// null. The target is borrowed and must outlive the device.
D3dResult HostDirect3D::CreateDevice(const D3dGuid& guid, RenderTargetAccess* target, HostD3DDevice** out) {
    if (out == nullptr) return kD3dInvalidParams;
    *out = nullptr;
    D3dDeviceKind kind;
    if (target == nullptr || !KindOf(guid, &kind)) return kD3dInvalidParams;
    if (!TargetFits(kind, *target)) return kD3dInvalidPixelFormat;
    *out = HostD3DDevice::Create(kind, target);
    return *out ? kD3dOk : kD3dOutOfMemory;
}

D3dResult HostDirect3D::CreateDevice(const D3dGuid& guid, Surface* renderTarget, HostD3DDevice** out) {
    if (out == nullptr) return kD3dInvalidParams;
    *out = nullptr;
    D3dDeviceKind kind;
    if (renderTarget == nullptr || !KindOf(guid, &kind)) return kD3dInvalidParams;
    // A surface must have been made for 3D drawing, whatever its depth.
    if ((renderTarget->Caps() & DDSCAPS_3DDEVICE) == 0) return kD3dInvalidCaps;
    // Held by unique_ptr, so a refused depth frees the wrapper on return; on success ownership
    // moves into the device.
    auto access = std::make_unique<SurfaceTargetAccess>(renderTarget);
    if (!TargetFits(kind, *access)) return kD3dInvalidPixelFormat;
    *out = HostD3DDevice::Create(kind, std::move(access));
    return *out ? kD3dOk : kD3dOutOfMemory;
}

// The caller receives the material's first reference and ends it with Release.
D3dResult HostDirect3D::CreateMaterial(HostMaterial** out) {
    if (out == nullptr) return kD3dInvalidParams;
    *out = HostMaterial::Create();
    return kD3dOk;
}

D3dResult HostDirect3D::CreateViewport(HostViewport** out) {
    if (out == nullptr) return kD3dInvalidParams;
    *out = HostViewport::Create();
    return kD3dOk;
}

}  // namespace velmora
