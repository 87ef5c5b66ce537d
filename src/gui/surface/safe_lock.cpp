/*
 * Brackets software drawing: SafeLock fills a description, ViewOf turns it into a view, and
 * SafeUnlock ends the access. The result of either call stays in LastDrawResult.
 */
#include "gui/surface/safe_lock.h"

#include "gui/surface/gui_display.h"
#include "gui/surface/gui_fatal.h"

namespace velmora {

void* SafeLock(Surface* surface, SurfaceDesc* desc) {
    *desc = SurfaceDesc{};
    LastDrawResult = surface ? surface->Lock(nullptr, desc, DDLOCK_WAIT) : DDERR_INVALIDOBJECT;
    if (Failed(LastDrawResult)) {
        GuiFatalError("Cannot SafeLock surface");
        desc->surface = nullptr;
        return nullptr;
    }
    return desc->surface;
}

void SafeUnlock(Surface* surface, SurfaceDesc* desc) {
    // The pixel pointer comes from the description, so pass the one SafeLock filled for this
    // surface.
    LastDrawResult = surface ? surface->Unlock(desc ? desc->surface : nullptr) : DDERR_INVALIDOBJECT;
    if (Failed(LastDrawResult)) GuiFatalError("Cannot SafeLock surface");
}

SurfaceView ViewOf(const SurfaceDesc& desc) {
    return SurfaceView{static_cast<uint8_t*>(desc.surface), desc.pitch, desc.width, desc.height, desc.pixelFormat};
}

}  // namespace velmora
