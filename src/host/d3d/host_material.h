// A material: the 80-byte description and its handle. Lit vertices carry
// their own colours, so drawing reads materials only for the viewport's
// background colour; the game still sets, reads and binds them.
#pragma once

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_types.h"
#include "host/d3d/host_object.h"

namespace velmora {

class HostD3DDevice;

class HostMaterial final : public HostRefCounted {
public:
    static HostMaterial* Create();

    D3dResult SetMaterial(const D3dMaterialData* data);
    D3dResult GetMaterial(D3dMaterialData* data) const;
    D3dResult GetHandle(HostD3DDevice* device, D3dMaterialHandle* out);

    // Resolves a handle; false for 0 or unknown handles.
    static bool Lookup(D3dMaterialHandle handle, D3dMaterialData* out);

private:
    HostMaterial() = default;
    ~HostMaterial() override;

    D3dMaterialData data_{};
    bool set_ = false;
    D3dMaterialHandle handle_ = 0;
};

}  // namespace velmora
