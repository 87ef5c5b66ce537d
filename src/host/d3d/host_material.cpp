/*
 * Stores material descriptions and gives them numeric handles that can be resolved without the
 * object. A handle is made on the first GetHandle and entered in a shared table; Lookup reads the
 * material's current data through it, and the destructor removes the entry.
 */
#include "host/d3d/host_material.h"

#include <unordered_map>

namespace velmora {

namespace {

// Material handles, like texture handles, are numbers stored in buffers and
// other records; one process-wide table (main thread only) resolves them.
struct MaterialRegistry {
    // Plain pointers that hold no reference; the destructor's erase is what keeps them from
    // dangling.
    std::unordered_map<D3dMaterialHandle, const HostMaterial*> materials;
    D3dMaterialHandle next = 1;
};

MaterialRegistry& Materials() {
    static MaterialRegistry registry;
    return registry;
}

}  // namespace

HostMaterial* HostMaterial::Create() { return new HostMaterial(); }

HostMaterial::~HostMaterial() {
    if (handle_ != 0) Materials().materials.erase(handle_);
}

D3dResult HostMaterial::SetMaterial(const D3dMaterialData* data) {
    if (data == nullptr || data->size != kMaterialDataSize) return kD3dInvalidParams;
    data_ = *data;
    set_ = true;
    return kD3dOk;
}

D3dResult HostMaterial::GetMaterial(D3dMaterialData* data) const {
    if (data == nullptr || data->size != kMaterialDataSize) return kD3dInvalidParams;
    *data = data_;
    data->size = kMaterialDataSize;
    return kD3dOk;
}

D3dResult HostMaterial::GetHandle(HostD3DDevice* device, D3dMaterialHandle* out) {
    if (device == nullptr || out == nullptr) return kD3dInvalidParams;
    // Later calls return the same number, whichever device asks.
    if (handle_ == 0) {
        MaterialRegistry& reg = Materials();
        handle_ = reg.next++;
        // 0 means "no material", so the counter skips it: after 0xFFFFFFFF is handed out, next
        // wraps to 0 and is set to 1.
        if (reg.next == 0) reg.next = 1;
        reg.materials[handle_] = this;
    }
    *out = handle_;
    return kD3dOk;
}

bool HostMaterial::Lookup(D3dMaterialHandle handle, D3dMaterialData* out) {
    if (handle == 0) return false;
    MaterialRegistry& reg = Materials();
    auto it = reg.materials.find(handle);
    if (it == reg.materials.end()) return false;
    // out may be null when the caller only wants to know whether the handle exists.
    if (out) *out = it->second->data_;
    return true;
}

}  // namespace velmora
