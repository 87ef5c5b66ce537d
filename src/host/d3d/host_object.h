// Reference counting shared by the device's objects: the game keeps, adds
// and drops references the way it did with the platform's objects, and an
// object disappears with its last reference.
#pragma once

#include <cstdint>

namespace velmora {

class HostRefCounted {
public:
    HostRefCounted() = default;
    HostRefCounted(const HostRefCounted&) = delete;
    HostRefCounted& operator=(const HostRefCounted&) = delete;

    uint32_t AddRef() { return ++refs_; }
    uint32_t Release() {
        const uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~HostRefCounted() = default;

private:
    uint32_t refs_ = 1;
};

}  // namespace velmora
