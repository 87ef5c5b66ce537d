// A reference to a target that degrades instead of dangling when its target
// goes: {kind 0 none, 1 unit, 2 point on a fortress, 3 world point, 4 moving
// object; reference; x, y, z}.
#pragma once

#include <cstdint>

namespace velmora {

struct TargetRef {
    int32_t kind = 0;
    void* reference = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

}  // namespace velmora
