// A reference to a target that degrades instead of dangling when its target
// goes: {kind 0 none, 1 unit, 2 point on a fortress, 3 world point, 4 moving
// object; reference; x, y, z}.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortUnit;
struct MovingObject;

enum TargetKind : int32_t {
    kTargetNone = 0,
    kTargetUnit = 1,        // reference: the FortUnit
    kTargetFortPoint = 2,   // reference: the Fort; the point in its frame
    kTargetWorldPoint = 3,  // world coordinates
    kTargetObject = 4,      // reference: the MovingObject
};

struct TargetRef {
    int32_t kind = 0;
    void* reference = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // A unit goes: kind 1 referring to it becomes a point on its fortress
    // at the unit's position.
    void OnUnitLost(const FortUnit* unit);
    // A fortress goes: kind 2 referring to it becomes a world point.
    void OnFortLost(const Fort* fort);
    // A moving object is released: kind 4 referring to it becomes a world
    // point at the object's position.
    void OnObjectLost(const MovingObject* object);
};

}  // namespace velmora
