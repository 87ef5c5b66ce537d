// Locking a whole surface for software drawing. A surface that cannot be
// locked leaves the screen unusable: the failure is fatal.
#pragma once

#include "host/display/surface.h"

namespace velmora {

// Locks the whole surface (waiting while it is busy); the pixels are at
// desc->surface. Null after the fatal report when it cannot.
void* SafeLock(Surface* surface, SurfaceDesc* desc);
void SafeUnlock(Surface* surface, SurfaceDesc* desc);

// The locked description as a plain view.
SurfaceView ViewOf(const SurfaceDesc& desc);

}  // namespace velmora
