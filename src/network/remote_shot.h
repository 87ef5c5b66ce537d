// The stand-in of a shot that another machine saw hit a fortress this
// machine owns: the hit arrives as a message, and the owner applies it with
// an object of the shot's type, owner byte and firing fortress, so that the
// armour of the struck unit, the kill credit and the own/other rules of the
// shot's type come out as on the machine that fired it. The object is not
// this machine's (the firing machine counted the hit already) and lives
// only while the hit is applied.
#pragma once

#include <cstdint>

#include "unit/moving_object.h"

namespace velmora {

struct Fort;

class RemoteShot {
public:
    RemoteShot(int typeIndex, uint8_t shooter, Fort* firingFort, uint32_t netId);
    RemoteShot(const RemoteShot&) = delete;
    RemoteShot& operator=(const RemoteShot&) = delete;
    // Null when the type index names no shot type.
    MovingObject* Get() { return typed_ ? &object_ : nullptr; }

private:
    MovingObjectList active_;
    MovingObjectList free_;
    MovingObject object_;
    bool typed_ = false;
};

}  // namespace velmora
